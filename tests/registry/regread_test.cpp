// OpenRegKey, CloseRegKey and ReadRegValue against a scratch key under
// HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include "registry/regaccess.h"
#include "regtestkeys.h"
#include "support/scratch.h"

namespace {

class RegReadTest : public testing::Test {
protected:
    std::string Sub(const std::string& relative) const { return m_scratch.SubKey() + "\\" + relative; }

    ScratchKey m_scratch;
};

// A value of any type with the exact bytes given (no terminator added).
void SetRawValue(HKEY root, const std::string& subKey, const char* name, DWORD type, const std::string& bytes)
{
    const CUniqueKey key = OpenTestKey(root, subKey);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.get(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size())));
}

} // namespace

TEST_F(RegReadTest, ReadsTextTypesAsStoredAndOtherTypesAsEmpty)
{
    const std::string key = Sub("Values");
    const std::string longText(5000, 'x');
    SetRegString(HKEY_CURRENT_USER, key, "", "default text");
    SetRegString(HKEY_CURRENT_USER, key, "Plain", "C:\\Program Files\\ZezurUvur");
    SetRegString(HKEY_CURRENT_USER, key, "Expand", "%SystemRoot%\\system32", REG_EXPAND_SZ);
    SetRegMultiString(HKEY_CURRENT_USER, key, "Multi", {"first", "second", "third"});
    SetRegDword(HKEY_CURRENT_USER, key, "Dword", 0x41424344);   // "DCBA" in memory
    SetRegBinary(HKEY_CURRENT_USER, key, "Binary", {'t', 'e', 'x', 't', 0});
    SetRegString(HKEY_CURRENT_USER, key, "Long", longText);
    SetRegString(HKEY_CURRENT_USER, key, "Empty", "");
    // The longest data of the key, stored without a terminator: the text
    // must end where the data ends.
    SetRawValue(HKEY_CURRENT_USER, key, "Unterminated", REG_SZ, std::string(6000, 'u'));

    struct Case {
        const char* name;
        std::string want;
    };
    const Case cases[] = {
        {"", "default text"},
        {"Plain", "C:\\Program Files\\ZezurUvur"},
        {"Expand", "%SystemRoot%\\system32"},
        {"Multi", "first"},
        {"Dword", ""},
        {"Binary", ""},
        {"Long", longText},
        {"Empty", ""},
        {"Unterminated", std::string(6000, 'u')},
        {"Missing", ""},
        {"plain", "C:\\Program Files\\ZezurUvur"},   // value names ignore letter case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, std::string(ReadRegValue(key.c_str(), c.name, HKEY_CURRENT_USER)));
    }
}

TEST_F(RegReadTest, KeyWithoutValuesGivesEmptyText)
{
    const std::string key = Sub("NoValues");
    CreateRegKey(HKEY_CURRENT_USER, key + "\\Child");
    SetRegString(HKEY_CURRENT_USER, key + "\\Child", "", "child default");

    EXPECT_STREQ("", (LPCSTR)ReadRegValue(key.c_str(), "", HKEY_CURRENT_USER));
    EXPECT_STREQ("", (LPCSTR)ReadRegValue(key.c_str(), "Child", HKEY_CURRENT_USER));
}

TEST_F(RegReadTest, RootNamesInAnyCaseReachTheSameKey)
{
    SetRegString(HKEY_CURRENT_USER, Sub("Case"), "Path", "C:\\ZU");
    for (const char* root : {"HKEY_CURRENT_USER", "hkey_current_user", "HKey_Current_User"}) {
        SCOPED_TRACE(root);
        EXPECT_STREQ("C:\\ZU", (LPCSTR)ReadRegValue(Sub("Case").c_str(), "Path", RootKeyFromName(root)));
    }
}

TEST_F(RegReadTest, MissingKeyUnknownRootAndSubkeySyntaxGiveEmptyAndCreateNothing)
{
    SetRegString(HKEY_CURRENT_USER, Sub("Present"), "Name", "value");

    EXPECT_STREQ("", (LPCSTR)ReadRegValue(Sub("Absent").c_str(), "Name", HKEY_CURRENT_USER));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Absent")));
    EXPECT_STREQ("", (LPCSTR)ReadRegValue(Sub("Present").c_str(), "Name", RootKeyFromName("HKEY_PERFORMANCE_DATA")));
    EXPECT_STREQ("", (LPCSTR)ReadRegValue(Sub("Present").c_str(), "Name", NULL));
    // The subkey path goes to the registry unchanged, so a stray trailing
    // separator still finds the key.
    EXPECT_STREQ("value", (LPCSTR)ReadRegValue((Sub("Present") + "\\").c_str(), "Name", HKEY_CURRENT_USER));
}

TEST_F(RegReadTest, OpenRegKeyHandsOutAHandleOfItsOwn)
{
    SetRegString(HKEY_CURRENT_USER, Sub("Open"), "Name", "value");

    HKEY hKey = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(ERROR_SUCCESS, OpenRegKey("anything", &hKey, NULL));   // a null root is not an error here
    EXPECT_EQ(NULL, hKey);

    hKey = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, OpenRegKey(Sub("Absent").c_str(), &hKey, HKEY_CURRENT_USER));
    EXPECT_EQ(NULL, hKey);

    ASSERT_EQ(ERROR_SUCCESS, OpenRegKey(Sub("Open").c_str(), &hKey, HKEY_CURRENT_USER));
    ASSERT_NE(nullptr, hKey);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(hKey, "Name", NULL, NULL, NULL, NULL));
    CloseRegKey(hKey);
    CloseRegKey(NULL);

    // An empty path below an opened key: the handle handed out is a second
    // one, so closing it leaves the parent's handle working.
    const CUniqueKey parent = OpenTestKey(HKEY_CURRENT_USER, Sub("Open"));
    ASSERT_EQ(ERROR_SUCCESS, OpenRegKey("", &hKey, parent.get()));
    EXPECT_NE(parent.get(), hKey);
    CloseRegKey(hKey);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(parent.get(), "Name", NULL, NULL, NULL, NULL));
    EXPECT_STREQ("value", (LPCSTR)ReadRegValue("", "Name", parent.get()));
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(parent.get(), "Name", NULL, NULL, NULL, NULL));
}
