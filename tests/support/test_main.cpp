// Entry point of every test program: prepares the application object as the
// program's own entry point does, then runs the test cases.
#include <gtest/gtest.h>

#include "framework/winapp.h"

int main(int argc, char** argv)
{
    InitAppObject(GetModuleHandleA(NULL), "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
