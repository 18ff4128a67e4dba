// The machine's user profiles and their registry hives. A profile's hive is
// loaded under HKEY_USERS while its user is logged on; any other lies in
// the profile folder's NTUSER.DAT until something loads it.
#pragma once

#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/handles.h"

// The system's list of profiles, below HKEY_LOCAL_MACHINE.
extern const char kProfileListKey[];

// One user profile: the account's SID as text, and the profile folder
// ("" when the list names none, or names one that cannot be a folder).
struct UserProfile {
    std::wstring sid;
    std::wstring folder;
    // What the list names as the folder where that cannot be a folder's
    // path at all (C:\Users\a|b, a control character): the profile is one
    // without a folder, as one that names none. "" otherwise.
    std::wstring folderNotAPath;
};

// The profiles of the machine's users, in the list's order: the system's
// own service accounts (local system, local service, network service) and
// entries whose name is no SID (the ".bak" copies the system keeps of a
// broken profile) are left out, and so is skipSid, the account that is
// cleaned through HKEY_CURRENT_USER already. A folder that cannot be a
// folder's path is none (UserProfile::folderNotAPath). ERROR_SUCCESS, or the Win32
// code of a list that cannot be read.
LONG ReadUserProfiles(const std::wstring& skipSid, std::vector<UserProfile>* pProfiles);

// The account the process runs as, read from its token once, when first
// asked: its SID (empty when it cannot be told), as bytes and as text, and
// whether the token is elevated (elevationKnown: whether that could be read).
struct RunningAccountFacts {
    std::vector<BYTE> sid;
    std::wstring sidText;
    BOOL elevationKnown = FALSE;
    BOOL elevated = FALSE;
};
const RunningAccountFacts& RunningAccount();
// Its SID as text, "" when it cannot be told.
std::wstring RunningAccountSid();

// Enables the rights to load and unload a hive (backup and restore) for the
// process: ERROR_SUCCESS, or the code of the failure (ERROR_NOT_ALL_ASSIGNED
// for an account that does not hold them). A load without them fails with
// ERROR_PRIVILEGE_NOT_HELD, which is told with the profile's item.
DWORD EnableHivePrivileges();

// A profile's hive open for the run: the user's own where it is loaded,
// else loaded from the profile's NTUSER.DAT for as long as this lives and
// unloaded when it goes, on every way out of the run.
class CUserHive {
public:
    explicit CUserHive(const UserProfile& profile);
    ~CUserHive();
    CUserHive(const CUserHive&) = delete;
    CUserHive& operator=(const CUserHive&) = delete;

    // The hive's root key, standing for the user's HKEY_CURRENT_USER; NULL
    // when the hive could not be opened.
    HKEY Root() const { return m_root.get(); }
    // Why there is no root: ERROR_SUCCESS when there is one; a not-found
    // code when the profile has no hive file; else the load's failure.
    LONG Error() const { return m_error; }
    // The hive file, for a hive this run loads (or tried to); "" for one the
    // user's logon has loaded.
    const std::wstring& HiveFile() const { return m_hiveFile; }
    // Closes the root and unloads a hive this run loaded: ERROR_SUCCESS, or
    // the code of an unload that failed (the hive then stays loaded until
    // the system restarts). Called again, or for a hive the run did not
    // load, it does nothing.
    LONG Unload();

private:
    std::wstring m_mountName;   // below HKEY_USERS, for a hive this run loaded
    std::wstring m_hiveFile;
    CUniqueKey m_root;
    LONG m_error = ERROR_SUCCESS;
};

// The name below HKEY_USERS under which the run loads a profile's hive.
std::wstring HiveMountName(const std::wstring& sid);
