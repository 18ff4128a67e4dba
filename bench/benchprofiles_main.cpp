// benchprofiles: other user profiles on the machine, for the benchmark of
// /allusers (scripts/bench.sh profiles). Each profile is what the program
// finds of an account that is not logged on: a ProfileList entry, a profile
// folder holding the sample client's desktop shortcuts and Start-menu trees
// (with one shortcut of another program beside each), and an NTUSER.DAT hive
// holding the client's per-user keys.
//
//   benchprofiles hive FILE
//       writes FILE, the hive every profile gets: a copy of the running
//       user's keys as the prefix made them (what a new user has), its
//       shell folders relative to the profile (%USERPROFILE%), and the
//       client's per-user keys as sample/dizore.prg names them, with values
//       of others beside them. It is saved with RegSaveKeyW (under Wine in
//       Wine's own text format, the only one Wine loads) and read back to
//       check it.
//   benchprofiles set FILE COUNT
//       ProfileList names the benchmark's profiles 1 to COUNT and no other
//       of them; each of those has its folder, shortcuts and Start-menu
//       trees put back and FILE copied to its NTUSER.DAT
//   benchprofiles left COUNT
//       prints how many of the client's shortcuts and trees are still in
//       profiles 1 to COUNT, and how many of the others' shortcuts are gone;
//       exit code 1 unless both are none
//
// The run's changes in a hive it loads cannot be looked at afterwards under
// Wine (unloading discards them), so the log says what went there; the
// files say what went from the folders.
#include <windows.h>

#include <sddl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// The benchmark's accounts: one made-up machine domain, relative ids from
// kFirstRid on. Only entries of this domain are ever deleted.
const wchar_t kDomainSid[] = L"S-1-5-21-1004336348-1177238915-682003330";
const DWORD kFirstRid = 2001;
const wchar_t kScratchKey[] = L"SOFTWARE\\ZU Bench Hive";
const wchar_t kCheckKey[] = L"ZU Bench Hive Check";
const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const wchar_t kDesktopValue[] = L"%USERPROFILE%\\Desktop";
const wchar_t kStartMenuValue[] = L"%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu";
const wchar_t kSettings[] = L"Software\\Diziva\\ZezurUvur\\Settings";
const wchar_t kRecent[] = L"Software\\Diziva\\ZezurUvur\\Recent";
const wchar_t kClient[] = L"Software\\Diziva\\ZezurUvur\\Client";
const wchar_t kThirdParty[] = L"Software\\Diziva\\ZezurUvur\\Client\\Third Party";
const wchar_t kClientFolder[] = L"C:\\Program Files\\Diziva\\ZezurUvur";

// The client's items in a profile folder, and the others' beside them.
const wchar_t* const kClientShortcuts[] = {L"Desktop\\ZezurUvur 5.lnk", L"Desktop\\ZezurUvur.lnk"};
const wchar_t* const kClientTrees[] = {L"Start Menu\\Programs\\ZezurUvur 5", L"Start Menu\\Programs\\ZezurUvur",
                                       L"Start Menu\\Programs\\Diziva ZezurUvur"};
const wchar_t* const kClientTreeFiles[] = {
    L"Start Menu\\Programs\\ZezurUvur 5\\ZezurUvur.lnk", L"Start Menu\\Programs\\ZezurUvur 5\\Tools\\Setup.lnk",
    L"Start Menu\\Programs\\ZezurUvur\\Readme.lnk", L"Start Menu\\Programs\\Diziva ZezurUvur\\Help\\Help.lnk"};
const wchar_t* const kOthersShortcuts[] = {L"Desktop\\Notepad.lnk", L"Start Menu\\Programs\\Accessories\\Notepad.lnk"};

[[noreturn]] void Fail(const char* what, const std::wstring& name, DWORD error)
{
    std::fprintf(stderr, "benchprofiles: %s %ls (error %lu)\n", what, name.c_str(), error);
    std::exit(1);
}

std::wstring Sid(int profile)
{
    return std::wstring(kDomainSid) + L"-" + std::to_wstring(kFirstRid + profile - 1);
}

std::wstring ProfileName(int profile)
{
    wchar_t name[32];
    std::swprintf(name, 32, L"zubench%03d", profile);
    return name;
}

std::wstring ProfileFolder(int profile)
{
    return L"C:\\users\\" + ProfileName(profile);
}

// A profile-relative item path ("Desktop\..." or "Start Menu\...") in the
// folders the hive's shell folders name.
std::wstring ItemPath(int profile, const wchar_t* item)
{
    const std::wstring rest = item;
    if (rest.compare(0, 8, L"Desktop\\") == 0)
        return ProfileFolder(profile) + L"\\" + rest;
    return ProfileFolder(profile) + L"\\AppData\\Roaming\\Microsoft\\Windows\\" + rest;
}

void EnablePrivilege(const wchar_t* name)
{
    HANDLE token = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token))
        return;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(NULL, name, &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, NULL, NULL);
    CloseHandle(token);
}

HKEY CreateKey(HKEY root, const std::wstring& subKey)
{
    HKEY key = NULL;
    const LONG rc = RegCreateKeyExW(root, subKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    if (rc != ERROR_SUCCESS)
        Fail("cannot create key", subKey, static_cast<DWORD>(rc));
    return key;
}

void SetString(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& data,
               DWORD type = REG_SZ)
{
    HKEY key = CreateKey(root, subKey);
    const LONG rc = RegSetValueExW(key, name.empty() ? NULL : name.c_str(), 0, type,
                                   reinterpret_cast<const BYTE*>(data.c_str()),
                                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        Fail("cannot set a value of", subKey, static_cast<DWORD>(rc));
}

void SetDword(HKEY key, const wchar_t* name, DWORD data)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

// The names of an open key's subkeys.
std::vector<std::wstring> SubKeyNames(HKEY key)
{
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD cch = 256;
        if (RegEnumKeyExW(key, i, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    return names;
}

// Deletes a key with everything below it (RegDeleteTreeW is not on XP).
void DeleteTree(HKEY root, const std::wstring& subKey)
{
    HKEY key = NULL;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        const std::vector<std::wstring> children = SubKeyNames(key);
        RegCloseKey(key);
        for (const std::wstring& child : children)
            DeleteTree(root, subKey + L"\\" + child);
    }
    RegDeleteKeyW(root, subKey.c_str());
}

// Copies the values and subkeys of one open key into another, as they are
// (RegCopyTreeW is not on XP either). The depth bound stops a registry link
// that points back up.
void CopyTree(HKEY from, HKEY to, int depth)
{
    if (depth > 32)
        return;
    DWORD cchMaxName = 0, cbMaxData = 0, cchMaxSubKey = 0;
    RegQueryInfoKeyW(from, NULL, NULL, NULL, NULL, &cchMaxSubKey, NULL, NULL, &cchMaxName, &cbMaxData, NULL, NULL);
    std::vector<wchar_t> name(cchMaxName + 2);
    std::vector<BYTE> data(cbMaxData + 2);
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(name.size());
        DWORD cb = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueW(from, i, name.data(), &cch, NULL, &type, data.data(), &cb) != ERROR_SUCCESS)
            break;
        RegSetValueExW(to, name.data(), 0, type, data.data(), cb);
    }
    std::vector<wchar_t> subKey(cchMaxSubKey + 2);
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(subKey.size());
        if (RegEnumKeyExW(from, i, subKey.data(), &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        // Volatile keys belong to a logged-on session, never to a hive file.
        if (depth == 0 && _wcsicmp(subKey.data(), L"Volatile Environment") == 0)
            continue;
        HKEY fromChild = NULL, toChild = NULL;
        if (RegOpenKeyExW(from, subKey.data(), 0, KEY_READ, &fromChild) != ERROR_SUCCESS)
            continue;
        if (RegCreateKeyExW(to, subKey.data(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &toChild, NULL) == ERROR_SUCCESS) {
            CopyTree(fromChild, toChild, depth + 1);
            RegCloseKey(toChild);
        }
        RegCloseKey(fromChild);
    }
}

std::wstring SystemFolder()
{
    wchar_t path[MAX_PATH] = {0};
    GetSystemDirectoryW(path, MAX_PATH);
    return path;
}

// The client's per-user keys as the sample client has them for the running
// user: what sample/dizore.prg's HKEY_CURRENT_USER entries and the fixed
// Third Party tree name (six items: five values and one tree), and values of
// others that a run must leave.
void AddClientKeys(HKEY hive)
{
    SetString(hive, kSettings, L"LastUser", L"sample data");
    SetString(hive, kSettings, L"WindowPos", L"sample data");
    SetString(hive, kSettings, L"", L"sample data");
    SetString(hive, kSettings, L"Language", L"sample data");
    SetString(hive, kRecent, std::wstring(kClientFolder) + L"\\RurAzed.exe", L"sample data");
    SetString(hive, kRecent, L"[system]zuenv1.dll", L"sample data");
    SetString(hive, kRecent, SystemFolder() + L"\\zuenv1.dll", L"sample data");
    SetString(hive, kClient, L"Keep", L"sample data");
    SetString(hive, kThirdParty, L"InstalledBy", L"ZezurUvur setup");
    SetString(hive, std::wstring(kThirdParty) + L"\\Plugins", L"InstalledBy", L"ZezurUvur setup");
}

BOOL ValueIs(HKEY root, const std::wstring& subKey, const wchar_t* name, const std::wstring& expected)
{
    wchar_t data[512] = {0};
    DWORD cb = sizeof data - sizeof(wchar_t);
    HKEY key = NULL;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    const LONG rc = RegQueryValueExW(key, name, NULL, NULL, reinterpret_cast<BYTE*>(data), &cb);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && expected == data;
}

// Loads the hive file just written under HKEY_USERS and looks for what the
// run is to find in it.
void CheckHive(const std::wstring& file)
{
    LONG rc = RegLoadKeyW(HKEY_USERS, kCheckKey, file.c_str());
    if (rc != ERROR_SUCCESS)
        Fail("cannot load the hive just written,", file, static_cast<DWORD>(rc));
    const std::wstring root = kCheckKey;
    const BOOL ok = ValueIs(HKEY_USERS, root + L"\\" + kSettings, L"LastUser", L"sample data") &&
                    ValueIs(HKEY_USERS, root + L"\\" + kRecent, L"[system]zuenv1.dll", L"sample data") &&
                    ValueIs(HKEY_USERS, root + L"\\" + kThirdParty + L"\\Plugins", L"InstalledBy",
                            L"ZezurUvur setup") &&
                    ValueIs(HKEY_USERS, root + L"\\" + kUserShellFolders, L"Desktop", kDesktopValue) &&
                    ValueIs(HKEY_USERS, root + L"\\" + kUserShellFolders, L"Start Menu", kStartMenuValue);
    rc = RegUnLoadKeyW(HKEY_USERS, kCheckKey);
    if (!ok)
        Fail("the hive read back lacks the client's keys or the shell folders:", file, 0);
    if (rc != ERROR_SUCCESS)
        Fail("cannot unload the hive just checked,", file, static_cast<DWORD>(rc));
}

int MakeHive(const std::wstring& file)
{
    EnablePrivilege(L"SeBackupPrivilege");
    EnablePrivilege(L"SeRestorePrivilege");
    DeleteTree(HKEY_LOCAL_MACHINE, kScratchKey);
    HKEY scratch = CreateKey(HKEY_LOCAL_MACHINE, kScratchKey);
    HKEY user = NULL;
    LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, NULL, 0, KEY_READ, &user);
    if (rc != ERROR_SUCCESS)
        Fail("cannot open", L"HKEY_CURRENT_USER", static_cast<DWORD>(rc));
    CopyTree(user, scratch, 0);
    RegCloseKey(user);
    // The running user's folders are no other user's: Windows fills Shell
    // Folders in at the user's logon, from User Shell Folders.
    DeleteTree(scratch, kShellFolders);
    SetString(scratch, kUserShellFolders, L"Desktop", kDesktopValue, REG_EXPAND_SZ);
    SetString(scratch, kUserShellFolders, L"Start Menu", kStartMenuValue, REG_EXPAND_SZ);
    AddClientKeys(scratch);
    DeleteFileW(file.c_str());
    rc = RegSaveKeyW(scratch, file.c_str(), NULL);
    RegCloseKey(scratch);
    DeleteTree(HKEY_LOCAL_MACHINE, kScratchKey);
    if (rc != ERROR_SUCCESS)
        Fail("cannot save the hive to", file, static_cast<DWORD>(rc));
    CheckHive(file);
    return 0;
}

void MakeFolders(const std::wstring& path)
{
    for (size_t slash = path.find(L'\\', 3); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), NULL);
    CreateDirectoryW(path.c_str(), NULL);
}

void WriteShortcut(const std::wstring& path)
{
    MakeFolders(path.substr(0, path.rfind(L'\\')));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        Fail("cannot write", path, GetLastError());
    const char content[] = "sample shortcut\r\n";
    DWORD written = 0;
    WriteFile(h, content, sizeof content - 1, &written, NULL);
    CloseHandle(h);
}

void AddProfileEntry(HKEY list, int profile)
{
    HKEY key = CreateKey(list, Sid(profile));
    const std::wstring path = L"%SystemDrive%\\users\\" + ProfileName(profile);
    RegSetValueExW(key, L"ProfileImagePath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    PSID sid = NULL;
    if (ConvertStringSidToSidW(Sid(profile).c_str(), &sid)) {
        RegSetValueExW(key, L"Sid", 0, REG_BINARY, static_cast<const BYTE*>(sid), GetLengthSid(sid));
        LocalFree(sid);
    }
    SetDword(key, L"Flags", 0);
    SetDword(key, L"State", 0);
    RegCloseKey(key);
}

// The profile number of a ProfileList entry of the benchmark's domain, 0
// for any other entry.
int ProfileOfEntry(const std::wstring& name)
{
    const std::wstring domain = std::wstring(kDomainSid) + L"-";
    if (name.compare(0, domain.size(), domain) != 0)
        return 0;
    const long rid = std::wcstol(name.c_str() + domain.size(), NULL, 10);
    return rid >= static_cast<long>(kFirstRid) ? static_cast<int>(rid - kFirstRid + 1) : 0;
}

int SetProfiles(const std::wstring& hive, int count)
{
    HKEY list = CreateKey(HKEY_LOCAL_MACHINE, kProfileList);
    for (const std::wstring& entry : SubKeyNames(list)) {
        if (ProfileOfEntry(entry) > count)
            DeleteTree(list, entry);
    }
    for (int profile = 1; profile <= count; ++profile) {
        AddProfileEntry(list, profile);
        for (const wchar_t* item : kClientTreeFiles)
            WriteShortcut(ItemPath(profile, item));
        for (const wchar_t* item : kClientShortcuts)
            WriteShortcut(ItemPath(profile, item));
        for (const wchar_t* item : kOthersShortcuts)
            WriteShortcut(ItemPath(profile, item));
        const std::wstring ntuser = ProfileFolder(profile) + L"\\NTUSER.DAT";
        if (!CopyFileW(hive.c_str(), ntuser.c_str(), FALSE))
            Fail("cannot copy the hive to", ntuser, GetLastError());
    }
    RegCloseKey(list);
    return 0;
}

int Left(int count)
{
    int left = 0, othersGone = 0;
    for (int profile = 1; profile <= count; ++profile) {
        for (const wchar_t* item : kClientShortcuts)
            left += GetFileAttributesW(ItemPath(profile, item).c_str()) != INVALID_FILE_ATTRIBUTES;
        for (const wchar_t* item : kClientTrees)
            left += GetFileAttributesW(ItemPath(profile, item).c_str()) != INVALID_FILE_ATTRIBUTES;
        for (const wchar_t* item : kOthersShortcuts)
            othersGone += GetFileAttributesW(ItemPath(profile, item).c_str()) == INVALID_FILE_ATTRIBUTES;
    }
    std::printf("%d left, %d of others' gone\n", left, othersGone);
    return left == 0 && othersGone == 0 ? 0 : 1;
}

} // namespace

int main()
{
    // The hive's path may hold any character: the command line is read wide.
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc == 3 && std::wcscmp(argv[1], L"hive") == 0)
        return MakeHive(argv[2]);
    if (argv && argc == 4 && std::wcscmp(argv[1], L"set") == 0)
        return SetProfiles(argv[2], _wtoi(argv[3]));
    if (argv && argc == 3 && std::wcscmp(argv[1], L"left") == 0)
        return Left(_wtoi(argv[2]));
    std::fprintf(stderr, "usage: benchprofiles hive FILE | set FILE COUNT | left COUNT\n");
    return 2;
}
