#include "registry/userhives.h"

#include <sddl.h>

#include <vector>

#include "common/paths.h"
#include "registry/regaccess.h"

const char kProfileListKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

namespace {

// Local system, local service and network service: the system's own
// accounts, whose profiles hold no user's desktop.
const wchar_t* const kServiceSids[] = {L"S-1-5-18", L"S-1-5-19", L"S-1-5-20"};

const wchar_t kHiveFileName[] = L"NTUSER.DAT";

BOOL IsServiceSid(const std::wstring& sid)
{
    for (const wchar_t* service : kServiceSids) {
        if (lstrcmpiW(sid.c_str(), service) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL IsSidText(const std::wstring& text)
{
    PSID sid = NULL;
    if (!ConvertStringSidToSidW(text.c_str(), &sid))
        return FALSE;
    LocalFree(sid);
    return TRUE;
}

// A profile's folder from its entry in the list, written as the system
// does ("%SystemDrive%\Users\name") and expanded with the machine's
// environment; "" when it names none.
std::wstring ReadProfileFolder(HKEY hList, const std::wstring& sid)
{
    // A SID is ASCII: its ANSI form is the same text.
    std::wstring folder = ReadRegStringW(NarrowToAnsi(sid), L"ProfileImagePath", hList);
    while (folder.size() > 3 && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

BOOL EnablePrivilege(HANDLE hToken, LPCWSTR name)
{
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(NULL, name, &privileges.Privileges[0].Luid))
        return FALSE;
    // It succeeds for a privilege the account does not hold, and says so
    // only in the last error.
    return AdjustTokenPrivileges(hToken, FALSE, &privileges, 0, NULL, NULL) && GetLastError() == ERROR_SUCCESS;
}

} // namespace

LONG ReadUserProfiles(const std::wstring& skipSid, std::vector<UserProfile>* pProfiles)
{
    pProfiles->clear();
    // The list is the machine's one, in the native view, whichever program
    // reads it.
    CUniqueKey list;
    const LONG rcOpen = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileListKey, 0,
                                      KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_WOW64_64KEY, list.put());
    if (rcOpen != ERROR_SUCCESS)
        return rcOpen;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256] = {0};
        DWORD cchName = 256;
        const LONG rc = RegEnumKeyExW(list.get(), index, name, &cchName, NULL, NULL, NULL, NULL);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS)
            return rc;
        const std::wstring sid = name;
        if (IsServiceSid(sid) || !IsSidText(sid) || lstrcmpiW(sid.c_str(), skipSid.c_str()) == 0)
            continue;
        UserProfile profile = {sid, ReadProfileFolder(list.get(), sid), std::wstring()};
        // Such a folder could never be opened: every item in it, and its
        // hive, would fail for a name the system cannot take.
        if (!profile.folder.empty() && !CanNameAFolder(profile.folder))
            profile.folderNotAPath.swap(profile.folder);
        pProfiles->push_back(profile);
    }
    return ERROR_SUCCESS;
}

namespace {

RunningAccountFacts ReadRunningAccount()
{
    RunningAccountFacts facts;
    CUniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
        return facts;
    DWORD cb = 0;
    GetTokenInformation(token.get(), TokenUser, NULL, 0, &cb);
    std::vector<BYTE> buffer(cb ? cb : 1);
    if (GetTokenInformation(token.get(), TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &cb)) {
        const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
        const BYTE* bytes = static_cast<const BYTE*>(sid);
        facts.sid.assign(bytes, bytes + GetLengthSid(sid));
        LPWSTR text = NULL;
        if (ConvertSidToStringSidW(sid, &text)) {
            facts.sidText = text;
            LocalFree(text);
        }
    }
    TOKEN_ELEVATION elevation = {};
    if (GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &cb)) {
        facts.elevationKnown = TRUE;
        facts.elevated = elevation.TokenIsElevated != 0;
    }
    return facts;
}

} // namespace

const RunningAccountFacts& RunningAccount()
{
    // The token does not change while the run lasts.
    static const RunningAccountFacts facts = ReadRunningAccount();
    return facts;
}

std::wstring RunningAccountSid()
{
    return RunningAccount().sidText;
}

DWORD EnableHivePrivileges()
{
    CUniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put()))
        return GetLastError();
    // Both are needed: the load and unload ask for restore, and reading a
    // hive file that its ACL keeps from the account asks for backup.
    for (LPCWSTR name : {L"SeBackupPrivilege", L"SeRestorePrivilege"}) {
        if (!EnablePrivilege(token.get(), name)) {
            const DWORD error = GetLastError();
            return error == ERROR_SUCCESS ? ERROR_NOT_ALL_ASSIGNED : error;
        }
    }
    return ERROR_SUCCESS;
}

std::wstring HiveMountName(const std::wstring& sid)
{
    return L"TarvikVelquor.Removal." + sid;
}

CUserHive::CUserHive(const UserProfile& profile)
{
    // A user who is logged on has the hive loaded under the SID: it is
    // changed where it is, and stays loaded.
    m_error = RegOpenKeyExW(HKEY_USERS, profile.sid.c_str(), 0, MAXIMUM_ALLOWED, m_root.put());
    if (m_error == ERROR_SUCCESS)
        return;
    m_root.reset();

    // A run that was stopped while it had the hive loaded left it under the
    // run's name, where it keeps the user from the profile at the next
    // logon: it goes first, and the hive is loaded afresh.
    const std::wstring mountName = HiveMountName(profile.sid);
    RegUnLoadKeyW(HKEY_USERS, mountName.c_str());

    if (profile.folder.empty()) {
        m_error = ERROR_PATH_NOT_FOUND;
        return;
    }
    m_hiveFile = profile.folder + L"\\" + kHiveFileName;
    m_error = RegLoadKeyW(HKEY_USERS, mountName.c_str(), m_hiveFile.c_str());
    if (m_error != ERROR_SUCCESS) {
        // Nothing of a load that failed may stay under HKEY_USERS (Wine
        // leaves the empty key it made for it).
        RegUnLoadKeyW(HKEY_USERS, mountName.c_str());
        return;
    }
    m_mountName = mountName;
    m_error = RegOpenKeyExW(HKEY_USERS, mountName.c_str(), 0, MAXIMUM_ALLOWED, m_root.put());
    if (m_error != ERROR_SUCCESS) {
        m_root.reset();
        Unload();
    }
}

CUserHive::~CUserHive()
{
    Unload();
}

LONG CUserHive::Unload()
{
    // Every handle into the hive must be closed first, or the unload fails.
    m_root.reset();
    if (m_mountName.empty())
        return ERROR_SUCCESS;
    const LONG rc = RegUnLoadKeyW(HKEY_USERS, m_mountName.c_str());
    m_mountName.clear();
    return rc;
}
