// Which key paths name a system key, in every spelling the registry itself
// would read as the same key.
#include <gtest/gtest.h>

#include "registry/systemkeys.h"
#include "support/scratch.h"

TEST(SystemKey, WellKnownTreesInAnySpellingButNotTheKeysBelowThem)
{
    struct Case {
        HKEY root;
        const char* path;
        BOOL system;
    };
    const Case cases[] = {
        // The roots themselves.
        {HKEY_LOCAL_MACHINE, "", TRUE},
        {HKEY_CURRENT_USER, "\\\\", TRUE},
        {HKEY_DYN_DATA, "", TRUE},
        // The machine's trees, spelt as the registry would still read them.
        {HKEY_LOCAL_MACHINE, "SOFTWARE", TRUE},
        {HKEY_LOCAL_MACHINE, "software", TRUE},
        {HKEY_LOCAL_MACHINE, "\\Software\\", TRUE},
        {HKEY_LOCAL_MACHINE, "SYSTEM", TRUE},
        {HKEY_LOCAL_MACHINE, "Sam", TRUE},
        {HKEY_LOCAL_MACHINE, "SECURITY", TRUE},
        {HKEY_LOCAL_MACHINE, "HARDWARE\\\\", TRUE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\\\Microsoft\\\\Windows", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", TRUE},
        {HKEY_LOCAL_MACHINE, "software\\microsoft\\windows\\currentversion\\app paths\\", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\WOW6432NODE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", TRUE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\Classes", TRUE},
        // The machine's other hives, and every control set as the current one.
        {HKEY_LOCAL_MACHINE, "BCD00000000", TRUE},
        {HKEY_LOCAL_MACHINE, "drivers\\", TRUE},
        {HKEY_LOCAL_MACHINE, "\\ELAM", TRUE},
        {HKEY_LOCAL_MACHINE, "Components", TRUE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet", TRUE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\ControlSet001\\Control", TRUE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\ControlSet002", TRUE},
        {HKEY_LOCAL_MACHINE, "system\\controlset002\\services\\", TRUE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\\\ControlSet999\\Control", TRUE},
        // Each user's software tree, and each user's hive.
        {HKEY_CURRENT_USER, "Software", TRUE},
        {HKEY_CURRENT_USER, "SOFTWARE\\\\MICROSOFT\\", TRUE},
        {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", TRUE},
        {HKEY_USERS, ".DEFAULT", TRUE},
        {HKEY_USERS, "S-1-5-21-0-0-0-1000", TRUE},
        {HKEY_USERS, ".default\\Software\\Microsoft", TRUE},
        // A user's classes hive, as HKEY_CLASSES_ROOT's registrations.
        {HKEY_USERS, "S-1-5-21-0-0-0-1000_Classes", TRUE},
        {HKEY_USERS, "S-1-5-21-0-0-0-1000_classes\\CLSID", TRUE},
        {HKEY_USERS, "S-1-5-21-0-0-0-1000_Classes\\Interface\\", TRUE},
        {HKEY_USERS, "S-1-5-21-0-0-0-1000_Classes\\TypeLib", TRUE},
        {HKEY_USERS, "S-1-5-21-0-0-0-1000_Classes\\Wow6432Node\\AppID", TRUE},
        {HKEY_CLASSES_ROOT, "CLSID", TRUE},
        {HKEY_CURRENT_CONFIG, "Software", TRUE},
        // One level below, and look-alikes: the file's to delete.
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\ZezurUvur", FALSE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZezurUvur", FALSE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Sub", FALSE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\ZezurUvur", FALSE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\ZezurUvur.Document", FALSE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\zudriver", FALSE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\ControlSet002\\Services\\zudriver", FALSE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\ControlSet002\\Enum", FALSE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\ControlSet02", FALSE},      // not three digits
        {HKEY_LOCAL_MACHINE, "SYSTEM\\ControlSet0002", FALSE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\ControlSetABC", FALSE},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\ZezurUvur", FALSE},
        {HKEY_LOCAL_MACHINE, "DRIVERS\\ZezurUvur", FALSE},
        {HKEY_LOCAL_MACHINE, "ControlSet002", FALSE},            // only below SYSTEM
        {HKEY_LOCAL_MACHINE, "SOFTWARE ", FALSE},
        {HKEY_LOCAL_MACHINE, "SOFTWARE2", FALSE},
        {HKEY_LOCAL_MACHINE, "Microsoft", FALSE},
        {HKEY_CURRENT_USER, "Software\\ZezurUvur", FALSE},
        {HKEY_CURRENT_USER, "Control Panel\\ZezurUvur", FALSE},
        {HKEY_USERS, ".DEFAULT\\Software\\ZezurUvur", FALSE},
        {HKEY_USERS, "S-1-5-21-0-0-0-1000_Classes\\ZezurUvur.Document", FALSE},
        {HKEY_USERS, "S-1-5-21-0-0-0-1000_Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}", FALSE},
        {HKEY_USERS, "S-1-5-21-0-0-0-1000\\CLSID", FALSE},     // a user's own hive has no classes at its top
        {HKEY_CLASSES_ROOT, "ZezurUvur.Document", FALSE},
        {HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000001}", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.system, IsSystemKey(c.root, c.path));
    }
}

// A user's classes hive is told by its name's ending; in Shift-JIS, GBK and
// Big5 the trail byte of many characters has the value of "_", which then
// starts no such ending.
TEST(SystemKeyDoubleByte, TrailByteIsNoClassesHiveEnding)
{
    const std::string ch = DoubleByteCharEndingIn('_');
    if (ch.empty())
        GTEST_SKIP() << "code page " << GetACP() << " has no double-byte character ending in 0x5F";
    // The character's own "_" and then "Classes": no classes hive.
    const std::string lookAlike = "S-1-5-21-0-0-0-1000" + ch + "Classes";
    EXPECT_FALSE(IsSystemKey(HKEY_USERS, (lookAlike + "\\CLSID").c_str()));
    // The character, then a "_" of its own.
    const std::string classesHive = "S-1-5-21-0-0-0-1000" + ch + "_Classes";
    EXPECT_TRUE(IsSystemKey(HKEY_USERS, (classesHive + "\\CLSID").c_str()));
}
