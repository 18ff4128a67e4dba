// The removal record against the prefix's real registry, read back with
// plain Win32 calls in the 64-bit view, where a detection rule looks.
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <string>

#include "registry/removalrecord.h"
#include "support/scratch.h"

namespace {

const REGSAM kSixtyFourBitView = KEY_WOW64_64KEY;

// The record key is the machine's one: the test takes it down as it found
// it (none), whatever the test did.
class RemovalRecordTest : public testing::Test {
protected:
    void SetUp() override
    {
        HKEY probe = NULL;
        ASSERT_NE(ERROR_SUCCESS,
                  RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRemovalRecordKey, 0, KEY_READ | kSixtyFourBitView, &probe))
            << "a record is there already";
    }
    void TearDown() override
    {
        HKEY vendor = NULL;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TarvikVelquor", 0, DELETE | KEY_ENUMERATE_SUB_KEYS |
                          kSixtyFourBitView, &vendor) != ERROR_SUCCESS)
            return;
        EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(vendor, L"ZezurUvur Removal"));
        RegCloseKey(vendor);
        EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TarvikVelquor"));
    }

    // A value's type and raw bytes.
    static std::string Raw(const wchar_t* name, DWORD* pType)
    {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRemovalRecordKey, 0, KEY_QUERY_VALUE | kSixtyFourBitView, &key));
        BYTE data[512] = {0};
        DWORD cb = sizeof data;
        *pType = REG_NONE;
        const LONG rc = RegQueryValueExW(key, name, NULL, pType, data, &cb);
        RegCloseKey(key);
        EXPECT_EQ(ERROR_SUCCESS, rc) << Utf8Text(name);
        return std::string(reinterpret_cast<const char*>(data), cb);
    }
    static DWORD Number(const wchar_t* name)
    {
        DWORD type = REG_NONE;
        const std::string raw = Raw(name, &type);
        EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type) << Utf8Text(name);
        EXPECT_EQ(4u, raw.size()) << Utf8Text(name);
        DWORD value = 0;
        memcpy(&value, raw.data(), raw.size() < 4 ? raw.size() : 4);
        return value;
    }
    // A string as stored, with its terminator, which a reader of the
    // registry's own tools needs.
    static std::wstring Text(const wchar_t* name)
    {
        DWORD type = REG_NONE;
        const std::string raw = Raw(name, &type);
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type) << Utf8Text(name);
        EXPECT_TRUE(raw.size() >= 2 && raw[raw.size() - 1] == 0 && raw[raw.size() - 2] == 0)
            << Utf8Text(name) << ": no terminator";
        return std::wstring(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / 2 - 1);
    }
};

} // namespace

// Each value under its name and type; a second record replaces every value
// of the first, an empty text included.
TEST_F(RemovalRecordTest, EveryValueIsWrittenAndASecondRecordReplacesTheFirst)
{
    RemovalRecord first;
    first.outcome = 3010;
    first.remaining = 4;
    first.atRestart = 2;
    first.finished = L"2027-01-03T12:34:56Z";
    first.version = L"1.0.0.0";
    first.informationFile = L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    first.log = L"C:\\Logs\\\x0443\x0434\x0430\x043b\x0435\x043d\x0438\x0435.log";
    ASSERT_EQ(ERROR_SUCCESS, WriteRemovalRecord(first));
    EXPECT_EQ(3010u, Number(L"Outcome"));
    EXPECT_EQ(4u, Number(L"Remaining"));
    EXPECT_EQ(2u, Number(L"AtRestart"));
    EXPECT_EQ(first.finished, Text(L"Finished"));
    EXPECT_EQ(first.version, Text(L"Version"));
    EXPECT_EQ(first.informationFile, Text(L"InformationFile"));
    EXPECT_EQ(first.log, Text(L"Log"));

    RemovalRecord second;
    second.outcome = 2;
    second.finished = L"2027-01-04T00:00:00Z";
    second.version = L"1.0.0.0";
    ASSERT_EQ(ERROR_SUCCESS, WriteRemovalRecord(second));
    EXPECT_EQ(2u, Number(L"Outcome"));
    EXPECT_EQ(0u, Number(L"Remaining"));
    EXPECT_EQ(0u, Number(L"AtRestart"));
    EXPECT_EQ(second.finished, Text(L"Finished"));
    EXPECT_EQ(L"", Text(L"InformationFile"));
    EXPECT_EQ(L"", Text(L"Log"));
}

// A key whose values nobody may set: the write gives the system's code,
// which the run then tells, and the earlier record stays as it was.
TEST_F(RemovalRecordTest, AKeyThatMayNotBeWrittenGivesTheSystemsCode)
{
    RemovalRecord record;
    ASSERT_EQ(ERROR_SUCCESS, WriteRemovalRecord(record));
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRemovalRecordKey, 0, WRITE_DAC | kSixtyFourBitView, &key));
    PSECURITY_DESCRIPTOR deny = NULL;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(D;;0x2;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                     &deny, NULL));
    EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, deny));
    LocalFree(deny);
    record.outcome = 1;
    EXPECT_EQ(ERROR_ACCESS_DENIED, WriteRemovalRecord(record));
    PSECURITY_DESCRIPTOR allow = NULL;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;KA;;;WD)", SDDL_REVISION_1, &allow, NULL));
    EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, allow));
    LocalFree(allow);
    RegCloseKey(key);
    EXPECT_EQ(0u, Number(L"Outcome"));
}
