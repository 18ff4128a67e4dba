// ReadRegStringW and ReadRegStringRawW against a scratch key under
// HKEY_CURRENT_USER: the text of a string value as stored and expanded,
// the codes of the open and of the whole read, and keys that are missing,
// named oddly or opened by an empty path.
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

// A value of any type with the exact bytes given (no terminator added), set
// through the wide call, which stores string data as it is given.
void SetRawValue(HKEY root, const std::string& subKey, const wchar_t* name, DWORD type, const void* data, size_t cb)
{
    const CUniqueKey key = OpenTestKey(root, subKey);
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(cb)));
}

// What a read gave: the text and the codes of its open and of the whole read.
struct Read {
    std::wstring text;
    LONG openError = -1;
    LONG queryError = -1;
};

Read ReadString(const std::string& subKey, const std::wstring& name, HKEY root)
{
    Read read;
    read.text = ReadRegStringW(subKey.c_str(), name.c_str(), root, &read.openError, &read.queryError);
    return read;
}

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {0};
    const DWORD cch = GetEnvironmentVariableW(name, value, MAX_PATH);
    return cch > 0 && cch < MAX_PATH ? value : L"";
}

} // namespace

TEST_F(RegReadTest, ReadsTheTwoTextTypesAndRefusesEveryOther)
{
    const std::string key = Sub("Values");
    const std::string longText(5000, 'x');
    SetRegString(HKEY_CURRENT_USER, key, "", "default text");
    SetRegString(HKEY_CURRENT_USER, key, "Plain", "C:\\Program Files\\ZezurUvur");
    SetRegString(HKEY_CURRENT_USER, key, "Expand", "%SystemRoot%\\system32", REG_EXPAND_SZ);
    SetRegMultiString(HKEY_CURRENT_USER, key, "Multi", {"first", "second", "third"});
    SetRegDword(HKEY_CURRENT_USER, key, "Dword", 0x00410042);   // "BA" as wide text in memory
    SetRegBinary(HKEY_CURRENT_USER, key, "Binary", {'t', 0, 'e', 0, 'x', 0, 't', 0, 0, 0});
    SetRegString(HKEY_CURRENT_USER, key, "Long", longText);
    SetRegString(HKEY_CURRENT_USER, key, "Empty", "");
    // The longest data of the key, stored without a terminator: the text
    // must end where the data ends.
    const std::wstring unterminated(6000, L'u');
    SetRawValue(HKEY_CURRENT_USER, key, L"Unterminated", REG_SZ, unterminated.data(),
                unterminated.size() * sizeof(wchar_t));
    // A name and a text that no ANSI code page holds all of.
    const std::wstring wideName = L"Name \x0416\x4E2D";
    const std::wstring wideText = L"C:\\Users\\\x0416\x4E2D";
    SetRegWideString(HKEY_CURRENT_USER, WideAscii(key), wideName, wideText);
    const std::wstring systemRoot = Environment(L"SystemRoot");
    ASSERT_NE(L"", systemRoot);

    struct Case {
        std::wstring name;
        std::wstring stored;
        DWORD type;
        LONG queryError;
        std::wstring expanded;   // ReadRegStringW's text where it differs from the stored one
    };
    const Case cases[] = {
        {L"", L"default text", REG_SZ, ERROR_SUCCESS, L""},
        {L"Plain", L"C:\\Program Files\\ZezurUvur", REG_SZ, ERROR_SUCCESS, L""},
        {L"Expand", L"%SystemRoot%\\system32", REG_EXPAND_SZ, ERROR_SUCCESS, systemRoot + L"\\system32"},
        {L"Multi", L"", REG_NONE, ERROR_INVALID_DATATYPE, L""},
        {L"Dword", L"", REG_NONE, ERROR_INVALID_DATATYPE, L""},
        {L"Binary", L"", REG_NONE, ERROR_INVALID_DATATYPE, L""},
        {L"Long", WideAscii(longText), REG_SZ, ERROR_SUCCESS, L""},
        {L"Empty", L"", REG_SZ, ERROR_SUCCESS, L""},
        {L"Unterminated", unterminated, REG_SZ, ERROR_SUCCESS, L""},
        {L"Missing", L"", REG_NONE, ERROR_FILE_NOT_FOUND, L""},
        {L"plain", L"C:\\Program Files\\ZezurUvur", REG_SZ, ERROR_SUCCESS, L""},   // names ignore letter case
        {wideName, wideText, REG_SZ, ERROR_SUCCESS, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.name));
        DWORD type = 0xFFFF;
        LONG openError = -1, queryError = -1;
        EXPECT_EQ(c.stored,
                  ReadRegStringRawW(key.c_str(), c.name.c_str(), HKEY_CURRENT_USER, &type, &openError, &queryError));
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(ERROR_SUCCESS, openError);
        EXPECT_EQ(c.queryError, queryError);

        const Read read = ReadString(key, c.name, HKEY_CURRENT_USER);
        EXPECT_EQ(c.expanded.empty() ? c.stored : c.expanded, read.text);
        EXPECT_EQ(ERROR_SUCCESS, read.openError);
        EXPECT_EQ(c.queryError, read.queryError);
    }
}

TEST_F(RegReadTest, ASubkeyIsNoValue)
{
    const std::string key = Sub("NoValues");
    CreateRegKey(HKEY_CURRENT_USER, key + "\\Child");
    SetRegString(HKEY_CURRENT_USER, key + "\\Child", "", "child default");

    for (const wchar_t* name : {L"", L"Child"}) {
        SCOPED_TRACE(Utf8Text(name));
        const Read read = ReadString(key, name, HKEY_CURRENT_USER);
        EXPECT_EQ(L"", read.text);
        EXPECT_EQ(ERROR_SUCCESS, read.openError);
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, read.queryError);
    }
}

TEST_F(RegReadTest, RootNamesInAnyCaseReachTheSameKey)
{
    SetRegString(HKEY_CURRENT_USER, Sub("Case"), "Path", "C:\\ZU");
    for (const char* root : {"HKEY_CURRENT_USER", "hkey_current_user", "HKey_Current_User"}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(L"C:\\ZU", ReadString(Sub("Case"), L"Path", RootKeyFromName(root)).text);
    }
}

TEST_F(RegReadTest, MissingKeyUnknownRootAndSubkeySyntaxGiveTheirCodesAndCreateNothing)
{
    SetRegString(HKEY_CURRENT_USER, Sub("Present"), "Name", "value");

    Read read = ReadString(Sub("Absent"), L"Name", HKEY_CURRENT_USER);
    EXPECT_EQ(L"", read.text);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, read.openError);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, read.queryError);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Absent")));

    // A root the names do not know is no root: the open is no failure, the
    // read on the key it did not open is.
    for (HKEY root : {RootKeyFromName("HKEY_PERFORMANCE_DATA"), HKEY(NULL)}) {
        read = ReadString(Sub("Present"), L"Name", root);
        EXPECT_EQ(L"", read.text);
        EXPECT_EQ(ERROR_SUCCESS, read.openError);
        EXPECT_EQ(ERROR_INVALID_HANDLE, read.queryError);
    }

    // The subkey path goes to the registry as it reads it, so a stray
    // trailing separator still finds the key.
    EXPECT_EQ(L"value", ReadString(Sub("Present") + "\\", L"Name", HKEY_CURRENT_USER).text);
}

// An empty path below an opened key opens a second handle, which goes with
// the operation: the key's own handle goes on working.
TEST_F(RegReadTest, AnEmptyPathReadsTheParentThroughAHandleOfItsOwn)
{
    SetRegString(HKEY_CURRENT_USER, Sub("Open"), "Name", "value");
    const CUniqueKey parent = OpenTestKey(HKEY_CURRENT_USER, Sub("Open"));

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(L"value", ReadString("", L"Name", parent.get()).text);
        {
            const CRegValueKey values("", parent.get());
            EXPECT_EQ(ERROR_SUCCESS, values.Find("Name"));
        }
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(parent.get(), "Name", NULL, NULL, NULL, NULL));
    }
}
