// User profiles and their hives against the prefix's real registry: hive
// files are made from scratch keys with RegSaveKeyW and loaded by the code
// under test as the run loads them; what stays under HKEY_USERS afterwards
// is read with plain Win32 calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/messages.h"
#include "registry/userhives.h"
#include "regtestkeys.h"
#include "support/scratch.h"

namespace {

// Test SIDs of a domain no real machine has.
const wchar_t kSid[] = L"S-1-5-21-7-7-7-1001";

bool UsersKeyExists(const std::wstring& name)
{
    CUniqueKey key;
    return RegOpenKeyExW(HKEY_USERS, name.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

bool HasSubKey(HKEY root, const char* subKey)
{
    CUniqueKey key;
    return RegOpenKeyExA(root, subKey, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// The profile list is the machine's one, in the native view, whichever
// program writes it.
const REGSAM kNativeView = KEY_WOW64_64KEY;

bool HasProfileEntry(const std::string& sid)
{
    CUniqueKey key;
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kProfileListKey) + "\\" + sid).c_str(), 0,
                         KEY_READ | kNativeView, key.put()) == ERROR_SUCCESS;
}

void SetProfileEntry(const std::string& sid, const std::string& folder, DWORD type = REG_SZ)
{
    CUniqueKey key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kProfileListKey) + "\\" + sid).c_str(),
                                             0, NULL, 0, KEY_ALL_ACCESS | kNativeView, NULL, key.put(), NULL));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.get(), "ProfileImagePath", 0, type,
                                            reinterpret_cast<const BYTE*>(folder.c_str()),
                                            static_cast<DWORD>(folder.size() + 1)));
}

void DeleteProfileEntry(const std::string& sid)
{
    CUniqueKey list;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_ALL_ACCESS | kNativeView, list.put()) ==
        ERROR_SUCCESS)
        RegDeleteKeyA(list.get(), sid.c_str());
}

void EnableTestPrivileges()
{
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), EnableHivePrivileges());
}

// A profile folder in a scratch folder, with a hive file holding the key
// "Software\Diziva\Marker".
class UserHiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnableTestPrivileges();
        m_profile.sid = kSid;
        m_profile.folder = WidenAnsi(m_folder.Path().c_str());
        CreateRegKey(HKEY_CURRENT_USER, m_hiveSource.SubKey() + "\\Software\\Diziva\\Marker");
        CUniqueKey source = OpenTestKey(HKEY_CURRENT_USER, m_hiveSource.SubKey());
        ASSERT_EQ(ERROR_SUCCESS, RegSaveKeyW(source.get(), HiveFile().c_str(), NULL));
    }
    void TearDown() override
    {
        // Whatever a failed check left loaded goes, so that the next test
        // finds HKEY_USERS as it was.
        RegUnLoadKeyW(HKEY_USERS, HiveMountName(kSid).c_str());
        RegUnLoadKeyW(HKEY_USERS, kSid);
    }
    std::wstring HiveFile() const { return m_profile.folder + L"\\NTUSER.DAT"; }

    TempFolder m_folder;
    ScratchKey m_hiveSource;
    UserProfile m_profile;
};

} // namespace

// A user who is not logged on: the hive is loaded from the profile for as
// long as it is held, under the run's own name, and unloaded after.
TEST_F(UserHiveTest, AHiveNotLoadedIsLoadedFromTheProfileAndUnloadedAfter)
{
    {
        CUserHive hive(m_profile);
        ASSERT_NE(nullptr, hive.Root()) << "error " << hive.Error();
        EXPECT_EQ(HiveFile(), hive.HiveFile());
        EXPECT_TRUE(HasSubKey(hive.Root(), "Software\\Diziva\\Marker"));
        EXPECT_TRUE(UsersKeyExists(HiveMountName(kSid)));
        EXPECT_FALSE(UsersKeyExists(kSid));
    }
    EXPECT_FALSE(UsersKeyExists(HiveMountName(kSid))) << "the hive stayed loaded";
}

// A user who is logged on: the hive is used where the logon loaded it and
// stays loaded.
TEST_F(UserHiveTest, AHiveTheUserHasLoadedIsUsedInPlaceAndStaysLoaded)
{
    ASSERT_EQ(ERROR_SUCCESS, RegLoadKeyW(HKEY_USERS, kSid, HiveFile().c_str()));
    {
        CUserHive hive(m_profile);
        ASSERT_NE(nullptr, hive.Root());
        EXPECT_TRUE(hive.HiveFile().empty());
        EXPECT_TRUE(HasSubKey(hive.Root(), "Software\\Diziva\\Marker"));
        EXPECT_FALSE(UsersKeyExists(HiveMountName(kSid)));
        EXPECT_EQ(ERROR_SUCCESS, hive.Unload());
    }
    EXPECT_TRUE(UsersKeyExists(kSid)) << "the user's own hive was unloaded";
}

// A run that was stopped left the hive loaded under the run's name: the
// next one unloads it and loads the hive afresh, and leaves nothing.
TEST_F(UserHiveTest, AHiveAStoppedRunLeftLoadedIsTakenOverAndUnloaded)
{
    ASSERT_EQ(ERROR_SUCCESS, RegLoadKeyW(HKEY_USERS, HiveMountName(kSid).c_str(), HiveFile().c_str()));
    {
        CUserHive hive(m_profile);
        ASSERT_NE(nullptr, hive.Root()) << "error " << hive.Error();
        EXPECT_TRUE(HasSubKey(hive.Root(), "Software\\Diziva\\Marker"));
    }
    EXPECT_FALSE(UsersKeyExists(HiveMountName(kSid)));
}

// No hive file is "not found"; a file that is no hive is the load's own
// error. Neither leaves anything under HKEY_USERS.
TEST_F(UserHiveTest, AHiveThatCannotBeLoadedGivesItsErrorAndLeavesNothing)
{
    struct Case {
        const char* what;
        std::wstring folder;
        const char* content;   // written as the hive file; nullptr: no file
        LONG error;
    };
    TempFolder noHive;
    TempFolder damaged;
    const Case cases[] = {
        {"no hive file", WidenAnsi(noHive.Path().c_str()), nullptr, ERROR_FILE_NOT_FOUND},
        {"no folder", L"", nullptr, ERROR_PATH_NOT_FOUND},
        {"no hive in the file", WidenAnsi(damaged.Path().c_str()), "this is no hive\r\n", ERROR_NOT_REGISTRY_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.content)
            WriteTextFile(static_cast<LPCSTR>(NarrowToAnsi(c.folder + L"\\NTUSER.DAT")), c.content);
        CUserHive hive({kSid, c.folder, std::wstring()});
        EXPECT_EQ(nullptr, hive.Root());
        EXPECT_EQ(c.error, hive.Error());
        EXPECT_FALSE(UsersKeyExists(HiveMountName(kSid)));
    }
}

// The list holds the system's own accounts and the copies it keeps of
// broken profiles beside the users: only the users come back, the running
// account's left out when asked, folders expanded.
TEST(UserProfiles, OnlyTheUsersComeBackWithTheirFoldersExpanded)
{
    const std::vector<std::string> added = {"S-1-5-18", "S-1-5-19", "S-1-5-20", "S-1-5-21-7-7-7-1001",
                                            "S-1-5-21-7-7-7-1001.bak", "S-1-5-21-7-7-7-1002", "NotASid"};
    // The service accounts may be there already; only what this test added
    // goes afterwards.
    std::vector<std::string> made;
    for (const std::string& sid : added) {
        if (!HasProfileEntry(sid))
            made.push_back(sid);
        SetProfileEntry(sid, "C:\\users\\" + sid);
    }
    SetProfileEntry("S-1-5-21-7-7-7-1001", "%SystemDrive%\\users\\anna\\", REG_EXPAND_SZ);

    std::vector<UserProfile> profiles;
    const LONG rc = ReadUserProfiles(L"S-1-5-21-7-7-7-1002", &profiles);
    for (const std::string& sid : made)
        DeleteProfileEntry(sid);
    ASSERT_EQ(ERROR_SUCCESS, rc);

    std::vector<std::wstring> found;
    for (const UserProfile& profile : profiles) {
        found.push_back(profile.sid);
        if (profile.sid == L"S-1-5-21-7-7-7-1001") {
            char drive[MAX_PATH] = {0};
            GetEnvironmentVariableA("SystemDrive", drive, MAX_PATH);
            EXPECT_EQ(std::string(drive) + "\\users\\anna", static_cast<LPCSTR>(NarrowToAnsi(profile.folder)));
        }
    }
    auto has = [&](const wchar_t* sid) { return std::find(found.begin(), found.end(), sid) != found.end(); };
    EXPECT_TRUE(has(L"S-1-5-21-7-7-7-1001"));
    for (const wchar_t* skipped : {L"S-1-5-18", L"S-1-5-19", L"S-1-5-20", L"S-1-5-21-7-7-7-1001.bak",
                                   L"S-1-5-21-7-7-7-1002", L"NotASid"})
        EXPECT_FALSE(has(skipped)) << static_cast<LPCSTR>(NarrowToAnsi(skipped));
}

// A folder no path could be is no folder: the profile comes back as one
// without a folder, saying what the list named, and every other profile as
// it is.
TEST(UserProfiles, AFolderThatCannotBeAPathIsNone)
{
    struct Case {
        const char* sid;
        std::string listed;
        const char* folder;
        const char* notAPath;
    };
    const Case cases[] = {
        {"S-1-5-21-7-7-7-1101", "C:\\users\\a|b", "", "C:\\users\\a|b"},
        {"S-1-5-21-7-7-7-1102", "C:\\users\\eve\nC:\\Windows", "", "C:\\users\\eve\nC:\\Windows"},
        {"S-1-5-21-7-7-7-1103", "C:\\users\\bob", "C:\\users\\bob", ""},
    };
    std::vector<std::string> made;
    for (const Case& c : cases) {
        if (!HasProfileEntry(c.sid))
            made.push_back(c.sid);
        SetProfileEntry(c.sid, c.listed);
    }
    std::vector<UserProfile> profiles;
    const LONG rc = ReadUserProfiles(L"", &profiles);
    for (const std::string& sid : made)
        DeleteProfileEntry(sid);
    ASSERT_EQ(ERROR_SUCCESS, rc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sid);
        const auto found = std::find_if(profiles.begin(), profiles.end(),
                                        [&](const UserProfile& p) { return p.sid == WidenAnsi(c.sid); });
        ASSERT_NE(profiles.end(), found);
        EXPECT_EQ(WidenAnsi(c.folder), found->folder);
        EXPECT_EQ(WidenAnsi(c.notAPath), found->folderNotAPath);
    }
}
