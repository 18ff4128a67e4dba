// DeleteRegTree and the deletion of values against a scratch key under
// HKEY_CURRENT_USER. State is set up and checked with plain Win32 calls.
#include <gtest/gtest.h>

#include <initializer_list>

#include "registry/regaccess.h"
#include "regtestkeys.h"
#include "support/scratch.h"

namespace {

// Runs the registry deletes on real keys kept below one scratch key. A test builds its keys
// through the fixture, makes the delete, then checks both its return code and which keys and
// values are gone or left. The checks for survivors matter as much as those for removal, since a
// delete that reaches too far would still report success.
class RegDeleteTest : public testing::Test {
protected:
    std::string Sub(const std::string& relative) const { return m_scratch.SubKey() + "\\" + relative; }

    // Creates each key below the scratch key with a value "v" naming it.
    void MakeKeys(std::initializer_list<const char*> relatives)
    {
        for (const char* relative : relatives)
            SetRegString(HKEY_CURRENT_USER, Sub(relative), "v", relative);
    }
    // These are non-fatal checks, so one wrong key does not hide the others, and the failing path
    // is printed.
    void ExpectKeys(bool exist, std::initializer_list<const char*> relatives)
    {
        for (const char* relative : relatives)
            EXPECT_EQ(exist, RegKeyExists(HKEY_CURRENT_USER, Sub(relative))) << relative;
    }

    ScratchKey m_scratch;
};

// Deletes one value of subKey as the registry step does, through a key
// opened for it alone.
LONG DeleteValue(const std::string& subKey, const std::string& name, HKEY root)
{
    return CRegValueKey(subKey.c_str(), root).Delete(name.c_str());
}

// In Shift-JIS, GBK and Big5 the trail byte of many characters has the value
// of "\": a path is split into its names only as wide text.
class RegDeleteDoubleByte : public RegDeleteTest {
protected:
    void SetUp() override
    {
        m_ch = DoubleByteCharEndingIn();
        if (m_ch.empty())
            GTEST_SKIP() << "code page " << GetACP() << " has no double-byte character ending in 0x5C";
    }
    std::string m_ch;
};

} // namespace

TEST_F(RegDeleteTest, TreeThreeLevelsDeepGoesAndNothingBesideIt)
{
    // Creating a deep path creates the keys above it too, so "Tree\\a" and "Tree\\a\\a1" exist
    // without being listed. "Tree2" begins with the text "Tree" and must not be taken for part of
    // it.
    MakeKeys({"Tree\\a\\a1\\a11", "Tree\\a\\a2", "Tree\\b", "Tree2\\x", "Other"});
    SetRegString(HKEY_CURRENT_USER, Sub("Tree"), "", "default");

    EXPECT_EQ(ERROR_SUCCESS, DeleteRegTree(Sub("Tree").c_str(), HKEY_CURRENT_USER));

    ExpectKeys(false, {"Tree", "Tree\\a", "Tree\\a\\a1"});
    ExpectKeys(true, {"Tree2", "Tree2\\x", "Other"});
    EXPECT_EQ("Tree2\\x", GetRegString(HKEY_CURRENT_USER, Sub("Tree2\\x"), "v"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, m_scratch.SubKey()));
}

TEST_F(RegDeleteTest, TreeBelowAnOpenedParentAndWithTrailingSeparator)
{
    MakeKeys({"P\\Tree\\a\\a1", "P\\Keep"});
    const CUniqueKey parent = OpenTestKey(HKEY_CURRENT_USER, Sub("P"));

    // The path is relative to the opened handle, not to a predefined root, and its trailing
    // separator must not keep "Tree" from being found.
    EXPECT_EQ(ERROR_SUCCESS, DeleteRegTree("Tree\\", parent.get()));

    ExpectKeys(false, {"P\\Tree"});
    ExpectKeys(true, {"P", "P\\Keep"});
}

TEST_F(RegDeleteTest, StopsAtASubkeyThatCannotBeDeleted)
{
    // Subkeys are enumerated in name order: a's subtree goes first, then
    // b1's leaf refuses, and nothing after it is touched.
    MakeKeys({"Tree\\a\\a1\\a11", "Tree\\b\\b1\\b11", "Tree\\b\\b2", "Tree\\c\\c1"});
    // The leaf must exist before it is locked, and the lock has to stay in scope across the
    // delete.
    DeleteDeniedKey locked(HKEY_CURRENT_USER, Sub("Tree\\b\\b1\\b11"));

    // The refusal happens at b11, three levels below Tree, and its code must reach the caller
    // unchanged.
    EXPECT_EQ(ERROR_ACCESS_DENIED, DeleteRegTree(Sub("Tree").c_str(), HKEY_CURRENT_USER));

    ExpectKeys(false, {"Tree\\a"});
    // Every ancestor of b11 stays because a key that still has a subkey cannot be removed. b2 and
    // c come later in name order, so they are never reached.
    ExpectKeys(true, {"Tree", "Tree\\b", "Tree\\b\\b1", "Tree\\b\\b1\\b11", "Tree\\b\\b2", "Tree\\c", "Tree\\c\\c1"});
    EXPECT_EQ("Tree\\b\\b2", GetRegString(HKEY_CURRENT_USER, Sub("Tree\\b\\b2"), "v"));
}

TEST_F(RegDeleteTest, SubkeyNameTooLongToEnumerateLeavesTheKey)
{
    // Wine accepts a 256-character key name, one more than the name buffer
    // holds: the enumeration fails, so the key cannot be emptied.
    const std::string longName(256, 'n');
    MakeKeys({"Tree\\a"});
    {
        const CUniqueKey tree = OpenTestKey(HKEY_CURRENT_USER, Sub("Tree"));
        HKEY hLong = NULL;
        // The name is created relative to the open handle of Tree, and the block closes both
        // handles before the delete runs.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(tree.get(), longName.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hLong, NULL));
        RegCloseKey(hLong);
    }

    EXPECT_NE(ERROR_SUCCESS, DeleteRegTree(Sub("Tree").c_str(), HKEY_CURRENT_USER));

    // Only Tree and its long-named child are checked. Whether "Tree\\a" was removed before the
    // enumeration failed is left open.
    ExpectKeys(true, {"Tree"});
    // Wine opens such a name only relative to its parent's handle.
    const CUniqueKey tree = OpenTestKey(HKEY_CURRENT_USER, Sub("Tree"));
    EXPECT_TRUE(RegKeyExists(tree.get(), longName));
    // The scratch key's clean-up enumerates with the same buffer size.
    RegDeleteKeyA(tree.get(), longName.c_str());
}

TEST_F(RegDeleteTest, PathThatNamesTheParentIsRefusedAndDeletesNothing)
{
    MakeKeys({"Parent\\a\\a1", "Parent\\b"});
    SetRegString(HKEY_CURRENT_USER, Sub("Parent"), "", "default");
    const CUniqueKey parent = OpenTestKey(HKEY_CURRENT_USER, Sub("Parent"));

    // Each of these paths names no key below the parent, so opening it would give the parent
    // itself and the delete would empty that. The cast gives the list a single element type, which
    // NULL beside string literals would not.
    for (const char* subKey : {static_cast<const char*>(NULL), "", "\\", "\\\\\\"}) {
        SCOPED_TRACE(subKey ? subKey : "(null)");
        EXPECT_EQ(ERROR_BAD_PATHNAME, DeleteRegTree(subKey, parent.get()));
        // The keys are made once for all four paths, so checking inside the loop ties the first
        // damage to the path that caused it.
        ExpectKeys(true, {"Parent", "Parent\\a", "Parent\\a\\a1", "Parent\\b"});
        EXPECT_EQ("default", GetRegString(HKEY_CURRENT_USER, Sub("Parent"), ""));
    }
}

TEST_F(RegDeleteTest, MissingKeyOrUnknownRootChangesNothing)
{
    MakeKeys({"Tree\\a"});

    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteRegTree(Sub("Absent").c_str(), HKEY_CURRENT_USER));
    // Here the first part of the path exists. Failing further down must neither delete Tree nor
    // create the missing keys.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteRegTree(Sub("Tree\\absent\\a").c_str(), HKEY_CURRENT_USER));
    // RootKeyFromName gives NULL for this name, so this line and the next both pass a null root.
    // OpenRegKey calls that a success with a NULL key, yet the delete must report a failure.
    EXPECT_NE(ERROR_SUCCESS, DeleteRegTree(Sub("Tree").c_str(), RootKeyFromName("HKEY_PERFORMANCE_DATA")));
    EXPECT_NE(ERROR_SUCCESS, DeleteRegTree(Sub("Tree").c_str(), NULL));

    ExpectKeys(true, {"Tree", "Tree\\a"});
    ExpectKeys(false, {"Absent", "Tree\\absent"});
}

TEST_F(RegDeleteTest, ValueDeletionRemovesOnlyTheNamedValue)
{
    const std::string key = Sub("Values");
    SetRegString(HKEY_CURRENT_USER, key, "", "default");
    SetRegString(HKEY_CURRENT_USER, key, "First", "1");
    SetRegDword(HKEY_CURRENT_USER, key, "Second", 2);
    CreateRegKey(HKEY_CURRENT_USER, key + "\\First");

    EXPECT_EQ(ERROR_SUCCESS, DeleteValue(key, "First", HKEY_CURRENT_USER));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, key, "First"));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, key, "Second"));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, key, ""));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, key + "\\First"));   // a subkey of that name is no value

    EXPECT_EQ(ERROR_SUCCESS, DeleteValue(key, "", RootKeyFromName("hkey_current_user")));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, key, ""));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, key, "Second"));

    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteValue(key, "First", HKEY_CURRENT_USER));   // already gone
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DeleteValue(Sub("Absent"), "Second", HKEY_CURRENT_USER));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Absent")));
    EXPECT_NE(ERROR_SUCCESS, DeleteValue(key, "Second", RootKeyFromName("HKEY_PERFORMANCE_DATA")));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, key, "Second"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, key));
}

TEST_F(RegDeleteDoubleByte, TrailByteIsNoSeparator)
{
    const std::string folder = Sub(m_ch + "Dir");
    const std::string tree = folder + "\\" + m_ch;
    SetRegString(HKEY_CURRENT_USER, tree + "\\" + m_ch + "Sub", "v", "1");
    SetRegString(HKEY_CURRENT_USER, tree, m_ch, "1");
    SetRegString(HKEY_CURRENT_USER, tree, "Keep", "1");

    EXPECT_EQ(ERROR_SUCCESS, DeleteValue(tree, m_ch, HKEY_CURRENT_USER));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, tree, m_ch));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, tree, "Keep"));
    EXPECT_EQ(ERROR_SUCCESS, FindRegKey(tree.c_str(), HKEY_CURRENT_USER));
    EXPECT_EQ(ERROR_SUCCESS, DeleteRegTree(tree.c_str(), HKEY_CURRENT_USER));

    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, tree));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, folder));
}
