// Entry point of every test program: prepares the application object (when
// the program links one) as the program's own entry point does, stores the
// title so message boxes carry the program's caption, then runs the cases.
#include <gtest/gtest.h>

#include "common/messages.h"
#include "framework/winapp.h"

int main(int argc, char** argv)
{
    InitAppObject(GetModuleHandleA(NULL), "");
    SetAppTitle(LoadResString(57344));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
