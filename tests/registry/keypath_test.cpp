// Root names and key path text: RootKeyFromName, KeyPathRoot, KeyPathAfter,
// StripLeadingBackslash.
#include <gtest/gtest.h>

#include "registry/regaccess.h"

// Checks the text helpers that split a registry path, with no registry key opened. Each test walks
// a table of inputs and expected results. RootKeyFromName turns a root's name into its predefined
// handle, or NULL for other text. KeyPathRoot cuts out the first component, and its result is fed
// to KeyPathAfter to get what follows, so that pair is checked together as well as KeyPathAfter
// alone.
TEST(RootKeyFromName, MapsTheSixRootNamesInAnyCaseAndNothingElse)
{
    struct Case {
        const char* name;
        HKEY want;
    };
    const Case cases[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", HKEY_DYN_DATA},
        {"hkey_local_machine", HKEY_LOCAL_MACHINE},
        {"Hkey_Current_User", HKEY_CURRENT_USER},
        {"HKEY_PERFORMANCE_DATA", NULL},
        {"HKLM", NULL},
        {"", NULL},
        {"HKEY_USERS\\", NULL},           // the whole text must match
        {"HKEY_USERS\\.DEFAULT", NULL},
        {" HKEY_USERS", NULL},
        {"HKEY_USER", NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, RootKeyFromName(c.name));
    }
}

TEST(KeyPath, RootAndRestTakeAPathApart)
{
    struct Case {
        const char* path;
        const char* root;
        const char* rest;   // KeyPathAfter(path, root)
    };
    // The root comes back in the letter case of the path, not normalised.
    const Case cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Diziva", "HKEY_CURRENT_USER", "Software\\Diziva"},
        {"\\HKEY_CURRENT_USER\\Software\\Diziva", "HKEY_CURRENT_USER", "Software\\Diziva"},
        {"hkey_local_machine\\Software", "hkey_local_machine", "Software"},
        {"HKEY_USERS", "HKEY_USERS", ""},
        {"HKEY_USERS\\", "HKEY_USERS", ""},
        {"HKEY_USERS\\\\x", "HKEY_USERS", "\\x"},        // only one backslash goes
        {"\\\\HKEY_USERS\\x", "", "\\HKEY_USERS\\x"},   // two leading: the root is empty
        {"HKEY_LOCAL_MACHINE\\Software\\A B\\C.D\\", "HKEY_LOCAL_MACHINE", "Software\\A B\\C.D\\"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CString root = KeyPathRoot(c.path);
        EXPECT_STREQ(c.root, (LPCSTR)root);
        // KeyPathAfter gets the root just cut from the same path, so its case-exact search finds
        // it even when spelled "hkey_local_machine". An empty root matches at the start, and one
        // backslash is still dropped.
        EXPECT_STREQ(c.rest, (LPCSTR)KeyPathAfter(c.path, root));
    }
}

TEST(KeyPathAfter, FindsTheFirstCaseExactOccurrence)
{
    struct Case {
        const char* path;
        const char* component;
        const char* want;
    };
    // An empty result has two meanings: the component was not found, or nothing follows it. The
    // component may stand anywhere in the path and may itself span several keys, as
    // "Software\\Diziva" does.
    const Case cases[] = {
        {"HKEY_CURRENT_USER\\Software\\HKEY_CURRENT_USER\\x", "HKEY_CURRENT_USER", "Software\\HKEY_CURRENT_USER\\x"},
        {"hkey_current_user\\Software", "HKEY_CURRENT_USER", ""},   // the search heeds letter case
        {"hkey_current_user", "HKEY_CURRENT_USER", ""},
        {"HKEY_USERS\\x", "HKEY_LOCAL_MACHINE", ""},
        {"Software\\Diziva\\ZezurUvur", "Diziva", "ZezurUvur"},
        {"Software\\Diziva", "Software\\Diziva", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.component);
        EXPECT_STREQ(c.want, (LPCSTR)KeyPathAfter(c.path, c.component));
    }
}

TEST(StripLeadingBackslash, RemovesOneLeadingBackslashOnly)
{
    struct Case {
        const char* in;
        const char* want;
    };
    // Trailing separators stay, and a lone backslash leaves empty text.
    const Case cases[] = {
        {"\\Software", "Software"},
        {"\\\\Software", "\\Software"},
        {"Software\\", "Software\\"},
        {"\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_STREQ(c.want, (LPCSTR)StripLeadingBackslash(c.in));
    }
}
