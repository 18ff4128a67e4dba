// The administrator's run over every user profile of the machine
// (/allusers). Besides the running account, which holds the sample client
// as every other test installs it, the machine has three more users, each
// with the client's per-user keys and values in its own hive, its two
// desktop shortcuts and its Start-menu trees, and beside each of them
// something that is not the client's:
//
//   A  logged on: its hive is loaded under HKEY_USERS\<SID> (by this test,
//      as the system does for a user who is logged on); its shell folders
//      are registered with %USERPROFILE% and its profile path with
//      %SystemDrive%;
//   B  not logged on: its hive lies in its NTUSER.DAT; only the old
//      "Shell Folders" key names its Start Menu, the Desktop is the default;
//   C  not logged on, named outside every ANSI code page (Łukasz), its
//      desktop moved into OneDrive under another name (Pulpit).
//
// The all-users desktop and Start Menu hold the client's shortcuts and trees
// too, and the profile list holds the service accounts and a backup entry
// (".bak"), each with a client shortcut on its desktop, which are no users
// to clean.
//
// Wine's RegUnLoadKey throws away what was changed in a hive it unloads
// (Windows writes it back to the file), so what a run deleted in B's and C's
// hives cannot be seen in their files afterwards: what went from their
// registry is read from the log, a "removed" line for each of their keys
// and values, while their folders are checked on the prefix itself. A's
// hive stays loaded all along, so its keys are checked on the registry.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/e2efixture.h"
#include "support/sampleclient.h"
#include "support/snapshot.h"

namespace {

const wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// The profile list is the machine's one, in the native view: a 32-bit test
// program under WoW64 writes it there, as the system has it.
const REGSAM kNativeView = KEY_WOW64_64KEY;
const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// A key beside the client's fixed tree, with a name that begins the same.
const char kDecoyKey[] = "Software\\Diziva\\ZezurUvur\\Client\\Third Party Tools";
// The name under HKEY_USERS that the program loads a user's hive as.
const char kLoadedHivePrefix[] = "tarvikvelquor.removal.";
// Any machine's users have SIDs of this form; these three are made up.
const wchar_t kMachineSid[] = L"S-1-5-21-1004336348-1177238915-682003330";

std::wstring Expanded(const std::wstring& text)
{
    WCHAR expanded[1024] = {0};
    ExpandEnvironmentStringsW(text.c_str(), expanded, 1024);
    return expanded;
}

std::wstring ShellFolder(int csidl)
{
    WCHAR path[MAX_PATH] = {0};
    EXPECT_EQ(S_OK, SHGetFolderPathW(NULL, csidl, NULL, SHGFP_TYPE_CURRENT, path)) << csidl;
    return path;
}

// The running account's string SID.
std::wstring OwnSid()
{
    HANDLE token = NULL;
    std::wstring sid;
    BYTE buffer[256];
    DWORD cb = 0;
    LPWSTR text = NULL;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) &&
        GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &cb) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
        sid = text;
        LocalFree(text);
    }
    if (token)
        CloseHandle(token);
    EXPECT_FALSE(sid.empty()) << "the running account's SID cannot be read";
    return sid;
}

std::wstring GetWideString(HKEY root, const std::wstring& subKey, const std::wstring& name, REGSAM view = 0)
{
    WCHAR data[1024] = {0};
    DWORD cb = sizeof data - sizeof(WCHAR);
    HKEY key = NULL;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return L"";
    const LONG rc = RegGetValueW(key, NULL, name.c_str(), RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, NULL,
                                 data, &cb);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? data : L"";
}

// The names right below HKEY_USERS, lower-case: the hives loaded now.
std::set<std::string> LoadedHives()
{
    std::set<std::string> names;
    WCHAR name[256];
    for (DWORD index = 0;; ++index) {
        DWORD cch = 256;
        if (RegEnumKeyExW(HKEY_USERS, index, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.insert(LowerAscii(Utf8Text(name)));
    }
    return names;
}

// One of the client's things, or a thing beside them, in one user's hive
// or folders.
struct UserItem {
    SampleItem::Kind kind;
    std::wstring path;   // a file or folder; or, for a key or value, its key below the hive's root
    std::string value;   // the value's name
    bool removed;        // what a run over every profile must delete
};

// The sample client's per-user items (its keys and values of
// HKEY_CURRENT_USER, its desktop shortcuts and Start-menu trees, and the
// things of others beside them) as one more user has them: on that user's
// desktop and Start Menu, and in its hive when it has one.
std::vector<UserItem> ItemsOfAUser(const std::wstring& desktop, const std::wstring& startMenu, bool hive)
{
    std::vector<UserItem> items;
    const std::string sampleDesktop = SampleDesktopFolder() + "\\";
    const std::string sampleStartMenu = SampleStartMenuFolder() + "\\";
    for (const SampleItem& item : SampleItems()) {
        if (item.kind == SampleItem::kKey || item.kind == SampleItem::kValue) {
            if (hive && item.root == HKEY_CURRENT_USER)
                items.push_back({item.kind, WideAscii(item.path), item.value, item.removedByRun});
        } else if (item.path.compare(0, sampleDesktop.size(), sampleDesktop) == 0) {
            items.push_back({item.kind, desktop + L"\\" + WideAscii(item.path.substr(sampleDesktop.size())), "",
                             item.removedByRun});
        } else if (item.path.compare(0, sampleStartMenu.size(), sampleStartMenu) == 0) {
            items.push_back({item.kind, startMenu + L"\\" + WideAscii(item.path.substr(sampleStartMenu.size())), "",
                             item.removedByRun});
        }
    }
    if (hive)
        items.push_back({SampleItem::kKey, WideAscii(kDecoyKey), "", false});
    return items;
}

// A shell-folder value in a user's hive.
struct ShellFolderValue {
    const wchar_t* key;
    const wchar_t* name;
    DWORD type;
    std::wstring data;
};

// Another user of the machine.
struct OtherUser {
    const char* what;
    std::wstring sid;
    std::wstring imagePath;   // ProfileImagePath as the profile list holds it
    DWORD imagePathType;
    bool loggedOn;            // its hive loaded under HKEY_USERS\<sid> all along
    std::vector<ShellFolderValue> shellFolders;
    std::wstring desktopBelowProfile;     // where its shell folders lead
    std::wstring startMenuBelowProfile;

    std::wstring Folder() const { return Expanded(imagePath); }
    std::wstring Desktop() const { return Folder() + desktopBelowProfile; }
    std::wstring StartMenu() const { return Folder() + startMenuBelowProfile; }
    std::wstring HiveFile() const { return Folder() + L"\\NTUSER.DAT"; }
    std::vector<UserItem> Items() const { return ItemsOfAUser(Desktop(), StartMenu(), true); }
};

std::vector<OtherUser> OtherUsers()
{
    const std::wstring machine = kMachineSid;
    return {
        {"A, logged on",
         machine + L"-1001",
         L"%SystemDrive%\\users\\Amira",
         REG_EXPAND_SZ,
         true,
         {{kUserShellFolders, L"Desktop", REG_EXPAND_SZ, L"%USERPROFILE%\\Desktop"},
          {kUserShellFolders, L"Start Menu", REG_EXPAND_SZ, L"%USERPROFILE%\\Start Menu"}},
         L"\\Desktop",
         L"\\Start Menu"},
        {"B, its hive in its file",
         machine + L"-1002",
         L"C:\\users\\Bruno",
         REG_SZ,
         false,
         {{kShellFolders, L"Start Menu", REG_SZ, L"C:\\users\\Bruno\\Menu"}},
         L"\\Desktop",
         L"\\Menu"},
        {"C, named outside the ANSI code pages, its desktop moved",
         machine + L"-1003",
         L"C:\\users\\\x0141ukasz",
         REG_EXPAND_SZ,
         false,
         {{kUserShellFolders, L"Desktop", REG_EXPAND_SZ, L"%USERPROFILE%\\OneDrive\\Pulpit"}},
         L"\\OneDrive\\Pulpit",
         L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
    };
}

// Entries of the profile list that are no users to clean, each with a client
// shortcut on the desktop its folder would have.
struct SkippedEntry {
    std::wstring name;
    std::wstring imagePath;
};

std::vector<SkippedEntry> SkippedEntries()
{
    return {
        // Windows keeps local system's below system32; here it lies beside the
        // others, where a 32-bit test program under WoW64 finds the same
        // folder as the program.
        {L"S-1-5-18", L"%SystemRoot%\\ServiceProfiles\\SystemProfile"},
        {L"S-1-5-19", L"%SystemRoot%\\ServiceProfiles\\LocalService"},
        {L"S-1-5-20", L"%SystemRoot%\\ServiceProfiles\\NetworkService"},
        // What Windows leaves when it could not load a profile.
        {std::wstring(kMachineSid) + L"-1002.bak", L"C:\\users\\Bruno.old"},
    };
}

// An item of the log as the tests compare them: "removed file C:\x",
// lower-case in its ASCII letters.
std::string ItemText(const std::string& outcome, const std::string& kind, const std::string& name)
{
    return LowerAscii(outcome + " " + kind + " " + name);
}

// The items the log names as one profile's (kLogAllUsers for the all-users
// folders), as ItemText gives them.
std::multiset<std::string> LoggedItems(const LogRecord& log, const std::string& profile)
{
    std::multiset<std::string> items;
    for (const LogItem& item : log.Items()) {
        if (item.profile == profile)
            items.insert(ItemText(item.outcome, item.kind, item.name));
    }
    return items;
}

// What the log names an item by, as ItemText gives it, for each item that
// a run must delete and that no other such item holds (a tree's line stands
// for all in it).
std::multiset<std::string> ExpectedItems(const std::vector<UserItem>& items, const std::string& outcome)
{
    std::multiset<std::string> expected;
    for (const UserItem& item : items) {
        if (!item.removed)
            continue;
        bool inTree = false;
        for (const UserItem& tree : items) {
            const bool folderTree = tree.kind == SampleItem::kFolder && item.kind != SampleItem::kKey &&
                                    item.kind != SampleItem::kValue;
            const bool keyTree = tree.kind == SampleItem::kKey &&
                                 (item.kind == SampleItem::kKey || item.kind == SampleItem::kValue);
            inTree = inTree || (tree.removed && (folderTree || keyTree) && &tree != &item &&
                                (item.path.compare(0, tree.path.size() + 1, tree.path + L"\\") == 0 ||
                                 (keyTree && item.kind == SampleItem::kValue && item.path == tree.path)));
        }
        if (inTree)
            continue;
        switch (item.kind) {
        case SampleItem::kFile:
            expected.insert(ItemText(outcome, "file", Utf8Text(item.path)));
            break;
        case SampleItem::kFolder:
            expected.insert(ItemText(outcome, "folder", Utf8Text(item.path)));
            break;
        case SampleItem::kKey:
            expected.insert(ItemText(outcome, "key", "HKEY_CURRENT_USER\\" + Utf8Text(item.path)));
            break;
        case SampleItem::kValue:
            expected.insert(ItemText(outcome, "value",
                                     "HKEY_CURRENT_USER\\" + Utf8Text(item.path) + " : " +
                                         (item.value.empty() ? "(default)" : item.value)));
            break;
        }
    }
    return expected;
}

// Whether the log has a line that ends a step of profile.
bool HasStepEnded(const LogRecord& log, const std::string& profile)
{
    for (const LogLine& line : log.Lines()) {
        if (line.kind == logStepEnded && line.step.profile == profile)
            return true;
    }
    return false;
}

// Whether an item or a step of the log is profile's, in any letter case.
bool NamesProfile(const LogRecord& log, const std::string& profile)
{
    for (const LogLine& line : log.Lines()) {
        const std::string& whose = line.kind == logItem ? line.item.profile : line.step.profile;
        if (!whose.empty() && LowerAscii(whose) == LowerAscii(profile))
            return true;
    }
    return false;
}

// The hives loaded now are those loaded before, and none is one the
// program loaded (whichever run left it: the system keeps a loaded hive
// until it is unloaded, and its user would get a temporary profile).
void ExpectHivesAsBefore(const std::set<std::string>& before)
{
    const std::set<std::string> now = LoadedHives();
    EXPECT_EQ(before, now) << "the hives loaded before the run and after it differ";
    for (const std::string& hive : now)
        EXPECT_NE(0u, hive.find(kLoadedHivePrefix)) << "left loaded: HKEY_USERS\\" << hive;
}

std::string Lines(const std::multiset<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += "  " + item + "\n";
    return text;
}

// A machine with more users than the running account, as the file's opening
// describes it, made in the test's prefix and taken down again afterwards.
class AllUsersTest : public SampleClientTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleClientTest::SetUp());
        EnablePrivilege(L"SeBackupPrivilege");
        EnablePrivilege(L"SeRestorePrivilege");
        m_ownSid = OwnSid();
        m_ownFolder = Expanded(GetWideString(HKEY_LOCAL_MACHINE, std::wstring(kProfileList) + L"\\" + m_ownSid,
                                             L"ProfileImagePath", kNativeView));
        ASSERT_FALSE(m_ownFolder.empty()) << "the running account is not in the profile list";

        for (const OtherUser& user : m_users)
            ASSERT_NO_FATAL_FAILURE(MakeUser(user));
        for (const SkippedEntry& entry : SkippedEntries()) {
            ASSERT_NO_FATAL_FAILURE(AddToProfileList(entry.name, entry.imagePath, REG_EXPAND_SZ));
            ASSERT_NO_FATAL_FAILURE(MakeFile(Expanded(entry.imagePath) + L"\\Desktop\\ZezurUvur.lnk"));
        }
        m_allUsers = ItemsOfAUser(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY), ShellFolder(CSIDL_COMMON_STARTMENU),
                                  false);
        for (const UserItem& item : m_allUsers)
            ASSERT_NO_FATAL_FAILURE(MakeItem(item, NULL));
        ASSERT_NO_FATAL_FAILURE(ExpectMachineMade());
    }

    void TearDown() override
    {
        for (const OtherUser& user : m_users) {
            if (user.loggedOn && m_hivesLoaded.count(user.sid)) {
                const LONG rc = RegUnLoadKeyW(HKEY_USERS, user.sid.c_str());
                EXPECT_EQ(ERROR_SUCCESS, rc) << "cannot unload " << Utf8Text(user.sid) << ": " << Win32ErrorText(rc);
            }
        }
        HKEY list = NULL;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_ALL_ACCESS | kNativeView, &list) == ERROR_SUCCESS) {
            for (const std::wstring& name : m_listed) {
                const LONG rc = RegDeleteKeyW(list, name.c_str());
                EXPECT_EQ(ERROR_SUCCESS, rc) << "profile list entry " << Utf8Text(name) << ": " << Win32ErrorText(rc);
            }
            RegCloseKey(list);
        }
        for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
            const DWORD attributes = GetFileAttributesW(made->c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES)
                continue;
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(*made);
            } else {
                EXPECT_TRUE(DeleteFileW(made->c_str())) << Utf8Text(*made) << ": " << Win32ErrorText(GetLastError());
            }
        }
        SampleClientTest::TearDown();
    }

    // Makes every missing folder of path; the topmost one it made is taken
    // down again at the end, with all in it.
    void MakeFolder(const std::wstring& path)
    {
        bool kept = false;
        for (size_t at = path.find(L'\\', 3);; at = path.find(L'\\', at + 1)) {
            const std::wstring folder = path.substr(0, at);
            if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
                ASSERT_TRUE(CreateDirectoryW(folder.c_str(), NULL))
                    << Utf8Text(folder) << ": " << Win32ErrorText(GetLastError());
                if (!kept)
                    m_made.push_back(folder);
                kept = true;
            }
            if (at == std::wstring::npos)
                break;
        }
    }

    void MakeFile(const std::wstring& path)
    {
        ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str())) << "left over: " << Utf8Text(path);
        ASSERT_NO_FATAL_FAILURE(MakeFolder(path.substr(0, path.rfind(L'\\'))));
        m_made.push_back(path);
        WriteTextFile(path, "sample content of " + Utf8Text(path) + "\r\n");
    }

    // A file or folder at its path, or a key or value below hive (NULL for
    // the items of folders only).
    void MakeItem(const UserItem& item, HKEY hive)
    {
        switch (item.kind) {
        case SampleItem::kFile:
            MakeFile(item.path);
            break;
        case SampleItem::kFolder:
            MakeFolder(item.path);
            break;
        case SampleItem::kKey:
            SetRegWideString(hive, item.path, L"InstalledBy", L"ZezurUvur setup", REG_SZ);
            break;
        case SampleItem::kValue:
            SetRegWideString(hive, item.path, WideAscii(item.value), L"sample data", REG_SZ);
            break;
        }
    }

    void AddToProfileList(const std::wstring& name, const std::wstring& imagePath, DWORD type)
    {
        const std::wstring key = std::wstring(kProfileList) + L"\\" + name;
        HKEY probe = NULL;
        ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | kNativeView, &probe))
            << "already in the profile list: " << Utf8Text(name);
        m_listed.push_back(name);
        SetRegWideString(HKEY_LOCAL_MACHINE, key, L"ProfileImagePath", imagePath, type, kNativeView);
    }

    // The user's hive is made under a scratch key and written to its
    // NTUSER.DAT as the system keeps it; a user who is logged on has it
    // loaded under HKEY_USERS.
    void MakeUser(const OtherUser& user)
    {
        ASSERT_NO_FATAL_FAILURE(AddToProfileList(user.sid, user.imagePath, user.imagePathType));
        ASSERT_NO_FATAL_FAILURE(MakeFolder(user.Folder()));
        const std::wstring hiveKey = WideAscii(m_scratch.SubKey()) + L"\\" + user.sid;
        HKEY hive = NULL;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, hiveKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS,
                                                 NULL, &hive, NULL));
        for (const UserItem& item : user.Items())
            MakeItem(item, hive);
        for (const ShellFolderValue& value : user.shellFolders)
            SetRegWideString(hive, value.key, value.name, value.data, value.type);
        const LONG saved = RegSaveKeyW(hive, user.HiveFile().c_str(), NULL);
        RegCloseKey(hive);
        ASSERT_EQ(ERROR_SUCCESS, saved) << Utf8Text(user.HiveFile()) << ": " << Win32ErrorText(saved);
        m_made.push_back(user.HiveFile());
        if (user.loggedOn) {
            const LONG loaded = RegLoadKeyW(HKEY_USERS, user.sid.c_str(), user.HiveFile().c_str());
            ASSERT_EQ(ERROR_SUCCESS, loaded) << Utf8Text(user.HiveFile()) << ": " << Win32ErrorText(loaded);
            m_hivesLoaded.insert(user.sid);
        }
    }

    // Whether each user's hive, as the program will find it, holds what it
    // must: the one loaded in place, the others read from their files.
    void ExpectMachineMade()
    {
        for (const OtherUser& user : m_users) {
            SCOPED_TRACE(user.what);
            const std::wstring mount = user.loggedOn ? user.sid : L"CleanupTests.Check." + user.sid;
            if (!user.loggedOn) {
                const LONG loaded = RegLoadKeyW(HKEY_USERS, mount.c_str(), user.HiveFile().c_str());
                ASSERT_EQ(ERROR_SUCCESS, loaded) << Utf8Text(user.HiveFile()) << ": " << Win32ErrorText(loaded);
            }
            for (const UserItem& item : user.Items()) {
                const std::string key = Utf8Text(mount + L"\\" + item.path);
                if (item.kind == SampleItem::kKey)
                    EXPECT_TRUE(RegKeyExists(HKEY_USERS, key)) << key;
                else if (item.kind == SampleItem::kValue)
                    EXPECT_TRUE(RegValueExists(HKEY_USERS, key, item.value)) << key << " : " << item.value;
                else
                    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(item.path.c_str())) << Utf8Text(item.path);
            }
            for (const ShellFolderValue& value : user.shellFolders)
                EXPECT_EQ(value.data, GetWideString(HKEY_USERS, mount + L"\\" + value.key, value.name))
                    << Utf8Text(value.name);
            if (!user.loggedOn) {
                EXPECT_EQ(ERROR_SUCCESS, RegUnLoadKeyW(HKEY_USERS, mount.c_str()));
            }
        }
    }

    // The whole prefix with the hive of the user who is logged on.
    Snapshot Now() const
    {
        SnapshotScope scope = PrefixScope();
        for (const OtherUser& user : m_users) {
            if (user.loggedOn)
                scope.keys.push_back({HKEY_USERS, Utf8Text(user.sid)});
        }
        return Snapshot(scope, &PristinePrefix());
    }

    std::string Log() const { return ReadTextFileW(LogPath()); }

    // The fleet's run over every profile, which must take the client from
    // each and nothing else, and leave loaded the hives that were: its log.
    std::string RunOverEveryProfile()
    {
        const std::set<std::string> hives = LoadedHives();
        const Snapshot before = Now();
        EXPECT_EQ(0, Run(L"/noui /allusers /exitcode {log}"));
        const Snapshot after = Now();
        ExpectRemoved(before, after, true);
        ExpectHivesAsBefore(hives);
        return Log();
    }

    // Each item as a record of the prefix holds it (a file of the user's
    // folders, a key or value of a loaded hive), with whether a run over
    // every profile deletes it; none for what lies in a hive file.
    struct Recorded {
        SnapshotEntry entry;
        bool removed;
        std::string what;
        std::wstring path;   // of a file or folder; "" for a key or value
    };
    std::vector<Recorded> RecordedItems() const
    {
        std::vector<Recorded> recorded;
        auto add = [&](const UserItem& item, const std::wstring* loadedAs) {
            const std::string file = Utf8Text(item.path);
            switch (item.kind) {
            case SampleItem::kFile:
                recorded.push_back({FileEntry(file), item.removed, "file   " + file, item.path});
                break;
            case SampleItem::kFolder:
                recorded.push_back({FolderEntry(file), item.removed, "folder " + file, item.path});
                break;
            case SampleItem::kKey:
            case SampleItem::kValue:
                if (loadedAs) {
                    const std::string key = Utf8Text(*loadedAs + L"\\" + item.path);
                    if (item.kind == SampleItem::kKey)
                        recorded.push_back({KeyEntry(HKEY_USERS, key), item.removed, "HKEY_USERS\\" + key, L""});
                    else
                        recorded.push_back({ValueEntry(HKEY_USERS, key, item.value), item.removed,
                                            "HKEY_USERS\\" + key + " : " + item.value, L""});
                }
                break;
            }
        };
        for (const OtherUser& user : m_users) {
            for (const UserItem& item : user.Items())
                add(item, user.loggedOn ? &user.sid : nullptr);
        }
        for (const UserItem& item : m_allUsers)
            add(item, nullptr);
        for (const SkippedEntry& entry : SkippedEntries()) {
            const std::string file = Utf8Text(Expanded(entry.imagePath) + L"\\Desktop\\ZezurUvur.lnk");
            recorded.push_back({FileEntry(file), false, "file   " + file + " (" + Utf8Text(entry.name) + ")", L""});
        }
        return recorded;
    }

    // Each of the sample's items in place or gone as the run over the
    // running account must leave it, and each other user's item as
    // othersCleaned says; nothing else gone, changed or new.
    void ExpectRemoved(const Snapshot& before, const Snapshot& after, bool othersCleaned) const
    {
        ExpectRemovedWhere(before, after, [&](const Recorded& item) { return othersCleaned && item.removed; });
    }

    // The same, each other user's item gone where goes says.
    template <typename Goes>
    void ExpectRemovedWhere(const Snapshot& before, const Snapshot& after, Goes goesFor) const
    {
        std::vector<SnapshotEntry> removed = ExpectSampleAsRunLeavesIt(before, after);
        for (const Recorded& item : RecordedItems()) {
            const bool goes = goesFor(item);
            EXPECT_TRUE(before.Has(item.entry)) << "not recorded: " << item.what;
            EXPECT_EQ(!goes, after.Has(item.entry)) << (goes ? "still there: " : "gone: ") << item.what;
            if (goes)
                removed.push_back(item.entry);
        }
        const SnapshotDiff unexplained = UnexplainedBy(CompareSnapshots(before, after), removed);
        EXPECT_TRUE(unexplained.Empty()) << "not the client's:\n" << unexplained.Text();
    }

    // The log's lines about each other user's items and the all-users
    // folders: exactly outcome for each of the client's (a key tree or
    // folder tree one line), none for anything else; and none at all for
    // the running account's own profile or the entries that are no users.
    void ExpectLoggedForEveryUser(const std::string& log, const std::string& outcome) const
    {
        const LogRecord record(log);
        for (const OtherUser& user : m_users) {
            SCOPED_TRACE(user.what);
            const std::string profile = Utf8Text(user.Folder());
            const std::multiset<std::string> logged = LoggedItems(record, profile);
            const std::multiset<std::string> expected = ExpectedItems(user.Items(), outcome);
            EXPECT_EQ(expected, logged) << "expected, of the profile " << profile << ":\n"
                                        << Lines(expected) << "logged:\n"
                                        << Lines(logged) << log;
            EXPECT_TRUE(HasStepEnded(record, profile)) << log;
        }
        const std::multiset<std::string> logged = LoggedItems(record, kLogAllUsers);
        const std::multiset<std::string> expected = ExpectedItems(m_allUsers, outcome);
        EXPECT_EQ(expected, logged) << "expected, of all users:\n"
                                    << Lines(expected) << "logged:\n"
                                    << Lines(logged) << log;
        EXPECT_TRUE(HasStepEnded(record, kLogAllUsers)) << log;
        EXPECT_FALSE(NamesProfile(record, Utf8Text(m_ownFolder)))
            << "the running account was cleaned again as another user:\n"
            << log;
        for (const SkippedEntry& entry : SkippedEntries()) {
            EXPECT_FALSE(NamesProfile(record, Utf8Text(Expanded(entry.imagePath))))
                << Utf8Text(entry.name) << " is no user to clean:\n"
                << log;
        }
    }

    ScratchKey m_scratch;
    std::vector<OtherUser> m_users = OtherUsers();
    std::vector<UserItem> m_allUsers;
    std::wstring m_ownSid;
    std::wstring m_ownFolder;
    std::vector<std::wstring> m_made;     // files and topmost folders made, in order
    std::vector<std::wstring> m_listed;   // profile list entries added
    std::set<std::wstring> m_hivesLoaded;
};

} // namespace

// The fleet's line: the client goes from every profile (the running
// account's, each other user's whether logged on or not, and the all-users
// folders), and nothing else does; every hive the run loaded is unloaded.
// C's items prove the wide names: its desktop lies below a folder named
// outside every ANSI code page, and the log (UTF-8) names it whole.
TEST_F(AllUsersTest, RemovesTheClientFromEveryProfileAndNothingElse)
{
    const std::string log = RunOverEveryProfile();
    ASSERT_EQ(0u, log.find("\xEF\xBB\xBF")) << "no UTF-8 log:\n" << log;
    ExpectLoggedForEveryUser(log, "removed");
    ExpectLogHolds(log, {LogWant::Header("mode", "removal, silent, every user profile"), LogWant::ExitCode(0)});
}

// A preview over every profile names each user's items as a run would
// remove them, loads and unloads the hives it reads, and changes nothing.
TEST_F(AllUsersTest, PreviewNamesEveryUsersItemsAndChangesNothing)
{
    const std::set<std::string> hives = LoadedHives();
    const Snapshot before = Now();
    EXPECT_EQ(0, Run(L"/list /noui /allusers {log}"));
    const SnapshotDiff diff = CompareSnapshots(before, Now());
    EXPECT_TRUE(diff.Empty()) << "the preview changed:\n" << diff.Text();
    ExpectHivesAsBefore(hives);

    const std::string log = Log();
    ExpectLoggedForEveryUser(log, "would-remove");
    ExpectLogHolds(log, {LogWant::LineStart(logEnded, "preview ended: ")});
}

// Without the switch the run is today's: the running account only. The
// other users and the all-users folders keep all they had.
TEST_F(AllUsersTest, WithoutTheSwitchOnlyTheRunningAccountIsCleaned)
{
    const Snapshot before = Now();
    EXPECT_EQ(0, Run(L"/noui /exitcode {log}"));
    ExpectRemoved(before, Now(), false);

    const std::string log = Log();
    const LogRecord record(log);
    for (const LogLine& line : record.Lines()) {
        EXPECT_EQ("", line.item.profile) << line.text;
        EXPECT_EQ("", line.step.profile) << line.text;
    }
    ExpectLogHolds(log, {LogWant::Header("mode", "removal, silent"), LogWant::ExitCode(0)});
}

// A user whose hive cannot be loaded (here a damaged NTUSER.DAT) is one
// failed item, and the outcome says items may remain; the user's shortcuts
// are still looked for where a profile has them by default (B's desktop is
// there, its Start Menu is not: only its unreadable hive names that), the
// other users are cleaned as ever, and nothing stays loaded.
TEST_F(AllUsersTest, AHiveThatCannotBeLoadedIsAFailureAndTheRunGoesOn)
{
    const OtherUser& damaged = m_users[1];
    ASSERT_FALSE(damaged.loggedOn);
    WriteTextFile(damaged.HiveFile(), "this is no hive\r\n");
    const std::set<std::string> hives = LoadedHives();
    const Snapshot before = Now();
    EXPECT_EQ(1, Run(L"/noui /allusers /exitcode {log}"));

    const std::wstring keptBelow = damaged.StartMenu() + L"\\";
    ExpectRemovedWhere(before, Now(), [&](const Recorded& item) {
        return item.removed && item.path.compare(0, keptBelow.size(), keptBelow) != 0;
    });
    ExpectHivesAsBefore(hives);

    const std::string log = Log();
    std::multiset<std::string> expected;
    expected.insert(ItemText("failed", "key", "HKEY_USERS\\" + Utf8Text(damaged.sid)));
    for (const char* name : {"ZezurUvur 5.lnk", "ZezurUvur.lnk"})
        expected.insert(ItemText("removed", "file", Utf8Text(damaged.Desktop()) + "\\" + name));
    const std::string defaultPrograms =
        Utf8Text(damaged.Folder()) + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
    for (const char* name : {"ZezurUvur 5", "ZezurUvur", "Diziva ZezurUvur"})
        expected.insert(ItemText("missing", "folder", defaultPrograms + name));
    EXPECT_EQ(expected, LoggedItems(LogRecord(log), Utf8Text(damaged.Folder()))) << log;
    ExpectLogHolds(log, {LogWant::ExitCode(1)});
}

namespace {

// A profile the list names as a fleet's machines have them, beside A, B and
// C: a user whose desktop is redirected to a file server, on the network or
// off it (a laptop away from the office), and entries whose folder no path
// could be.
struct AwkwardProfile {
    const char* name;
    std::wstring sid;
    std::wstring imagePath;   // ProfileImagePath as the list holds it
    // For a folder that can be a path: the user is made as A, B and C are,
    // with these values in its hive.
    std::vector<ShellFolderValue> shellFolders;
    bool canBeAPath;
    // The share is there (Wine reaches "\\server\share" in the prefix's
    // dosdevices\unc folder) and holds shortcuts of the client's names,
    // the user's own on the server.
    bool shareReachable;
    std::vector<LogWant> wantLog;       // each in the log (UTF-8)
};

const wchar_t kShareDesktop[] = L"\\\\fileserver\\home$\\carol\\Desktop";

std::vector<AwkwardProfile> AwkwardProfiles()
{
    const std::wstring machine = kMachineSid;
    const LogItem refused("refused", "folder", "\\\\fileserver\\home$\\carol\\Desktop", "C:\\users\\carol",
                          "the user's Desktop folder is on a share, the user's data there is left alone: the "
                          "profile's default folder is cleaned instead");
    const LogItem defaultDesktop("removed", "file", "C:\\users\\carol\\Desktop\\ZezurUvur.lnk", "C:\\users\\carol");
    return {
        {"DesktopOnAShare", machine + L"-1004", L"C:\\users\\carol",
         {{kUserShellFolders, L"Desktop", REG_EXPAND_SZ, kShareDesktop}}, true, true, {refused, defaultDesktop}},
        // Only the shell's own copy names the share, and the server cannot
        // be reached.
        {"DesktopOnAShareOffTheNetwork", machine + L"-1004", L"C:\\users\\carol",
         {{kShellFolders, L"Desktop", REG_SZ, kShareDesktop}}, true, false, {refused, defaultDesktop}},
        {"ProfilePathWithABar", machine + L"-1005", L"C:\\Users\\a|b", {}, false, false,
         {LogWant::LineStart(logStepEnded, "user's items  (profile " + Utf8Text(machine) +
                                               "-1005): no items | the profile list names a folder that cannot be a "
                                               "path: C:\\Users\\a|b; the profile has no user hive (NTUSER.DAT)")}},
        {"ProfilePathWithAControlCharacter", machine + L"-1006", L"C:\\Users\\eve\x01", {}, false, false,
         {LogWant::LineStart(logStepEnded, "user's items  (profile " + Utf8Text(machine) +
                                               "-1006): no items | the profile list names a folder that cannot be a "
                                               "path: C:\\Users\\eve?")}},
    };
}

// The share's folder as the prefix holds it, reached through Wine's own
// path of the host's file system; "" outside Wine.
std::wstring ShareInThePrefix(const std::wstring& share)
{
    WCHAR prefix[MAX_PATH] = {0};
    if (!GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH))
        return L"";
    std::wstring path = std::wstring(L"\\\\?\\unix") + prefix + L"/dosdevices/unc/" + share.substr(2);
    for (wchar_t& ch : path) {
        if (ch == L'/')
            ch = L'\\';
    }
    return path;
}

class AllUsersAwkwardProfileTest : public AllUsersTest, public testing::WithParamInterface<AwkwardProfile> {
protected:
    AllUsersAwkwardProfileTest()
    {
        const AwkwardProfile& p = GetParam();
        if (p.canBeAPath)
            m_users.push_back({p.name, p.sid, p.imagePath, REG_SZ, false, p.shellFolders, L"\\Desktop",
                               L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"});
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AllUsersTest::SetUp());
        const AwkwardProfile& p = GetParam();
        if (!p.canBeAPath) {
            ASSERT_NO_FATAL_FAILURE(AddToProfileList(p.sid, p.imagePath, REG_SZ));
        }
        if (p.shareReachable) {
            m_server = ShareInThePrefix(L"\\\\fileserver");
            ASSERT_FALSE(m_server.empty()) << "no WINEPREFIX";
            ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_server.c_str())) << "left over: " << Utf8Text(m_server);
            const std::wstring desktop = ShareInThePrefix(kShareDesktop);
            for (size_t at = desktop.find(L"\\dosdevices\\"); at != std::wstring::npos;
                 at = desktop.find(L'\\', at + 1))
                CreateDirectoryW(desktop.substr(0, at).c_str(), NULL);
            ASSERT_TRUE(CreateDirectoryW(desktop.c_str(), NULL)) << Win32ErrorText(GetLastError());
            for (const wchar_t* name : {L"\\ZezurUvur.lnk", L"\\ZezurUvur 5.lnk"}) {
                const HANDLE file = CreateFileW((desktop + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
                ASSERT_NE(INVALID_HANDLE_VALUE, file) << Win32ErrorText(GetLastError());
                CloseHandle(file);
                // The run could reach it, were it to open the share.
                ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((std::wstring(kShareDesktop) + name).c_str()))
                    << "the share cannot be reached";
            }
        }
    }

    void TearDown() override
    {
        if (!m_server.empty())
            RemoveTree(m_server);
        AllUsersTest::TearDown();
    }

    std::wstring m_server;   // the share's server, as the prefix holds it, when made
};

} // namespace

// The redirected desktop is refused, never opened, and the profile's
// default desktop is cleaned; a profile whose folder cannot be a path is
// one without a folder. Neither is a failure: the run ends 0, every other
// user is cleaned, and nothing else changes.
TEST_P(AllUsersAwkwardProfileTest, IsNoFailureAndLeavesTheOthersCleaned)
{
    const AwkwardProfile& p = GetParam();
    const std::string log = RunOverEveryProfile();
    const LogRecord record(log);
    ExpectLogHolds(log, p.wantLog);
    EXPECT_TRUE(record.Items("failed").empty()) << log;
    const LogEnd end = record.End();
    EXPECT_EQ(0, end.counts.count("failed") ? end.counts.at("failed") : -1) << log;
    ExpectLogHolds(log, {LogWant::ExitCode(0)});
    if (p.shareReachable) {
        for (const wchar_t* name : {L"\\ZezurUvur.lnk", L"\\ZezurUvur 5.lnk"})
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((std::wstring(kShareDesktop) + name).c_str()))
                << "gone from the share: " << Utf8Text(name);
    }
    std::printf("  %s: exit code 0; %s\n", p.name, record.Lines().empty() ? "no log" : record.Lines().back().text.c_str());
}

namespace {

// A profile is named by its name alone, in test names and messages.
void PrintTo(const AwkwardProfile& profile, std::ostream* os)
{
    *os << profile.name;
}

std::string AwkwardProfileName(const testing::TestParamInfo<AwkwardProfile>& param)
{
    return param.param.name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Profiles, AllUsersAwkwardProfileTest, testing::ValuesIn(AwkwardProfiles()),
                         AwkwardProfileName);
