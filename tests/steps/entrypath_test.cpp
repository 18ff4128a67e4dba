// Which list entries stay inside the folder they are relative to. The
// engine's own tests show what a refused entry then does.
#include <gtest/gtest.h>

#include "steps/entrypath.h"

TEST(IsEntryInsideFolder, RefusesEveryWayOutOfTheFolder)
{
    struct Case {
        const char* entry;
        BOOL inside;
    };
    const Case cases[] = {
        {"zu1.dll", TRUE},
        {"Sub Dir\\zu1.dll", TRUE},
        {"sub/zu1.dll", TRUE},
        {"zu..1.dll", TRUE},         // dots inside a name are no step up
        {"..zu1.dll", TRUE},
        {".\\zu1.dll", TRUE},        // one dot stays where it is
        {"..\\zu1.dll", FALSE},
        {"../zu1.dll", FALSE},
        {"sub\\..\\zu1.dll", FALSE}, // even when it would come back in
        {"sub\\..", FALSE},
        {"..", FALSE},
        {"...\\zu1.dll", FALSE},     // the system drops trailing dots
        {". .\\zu1.dll", FALSE},     // ... and trailing spaces
        {"\\zu1.dll", FALSE},        // rooted
        {"/zu1.dll", FALSE},
        {"C:zu1.dll", FALSE},        // a drive's current folder
        {"C:\\zu1.dll", FALSE},
        {"\\\\server\\share\\zu1.dll", FALSE},
        {"zu1.dll:stream", FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(c.inside, IsEntryInsideFolder(c.entry));
    }
}
