#include "removal/usersteps.h"

#include <shlobj.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "registry/regaccess.h"
#include "registry/regcleaner.h"
#include "registry/userhives.h"
#include "run/reporter.h"

namespace {

// Two key trees of the client that no manifest lists. Written as the client
// names them, with a leading backslash, which the registry refuses in a
// subkey path: the run strips it before deleting.
const char kThirdPartyTree[] = "\\Software\\Diziva\\ZezurUvur\\Client\\Third Party";
const char kC3poTree[] = "\\Software\\Diziva\\ZezurUvur\\5.0\\C3PO";

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// What a user's folders are set to, references unexpanded: the value the
// shell itself goes by. "Shell Folders" is the shell's copy of it, written
// when the user logs on, so for a user who has not logged on since a
// folder was moved it names the old one.
const char kUserShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The client's items in one of a user's shell folders: the shortcuts on the
// desktop, the folder trees in the Start menu.
struct ShellFolderItems {
    LPCWSTR folderName;    // as the shell names the folder, and its value
    LPCWSTR defaultTail;   // where a profile has it when its hive names none
    int commonCsidl;       // the all-users folder of the same kind
    ItemKind kind;
    std::vector<LPCSTR> names;
};
const ShellFolderItems kUserFolders[] = {
    {L"Desktop", L"Desktop", CSIDL_COMMON_DESKTOPDIRECTORY, itemFile, {"ZezurUvur 5.lnk", "ZezurUvur.lnk"}},
    {L"Start Menu",
     L"AppData\\Roaming\\Microsoft\\Windows\\Start Menu",
     CSIDL_COMMON_STARTMENU,
     itemFolder,
     {"Programs\\ZezurUvur 5", "Programs\\ZezurUvur", "Programs\\Diziva ZezurUvur"}},
};

// Variables that mean the same for every account, which a user's folder
// may be written with; any other one (%APPDATA%, %USERNAME%) would be the
// running account's, not the user's.
const wchar_t* const kMachineVariables[] = {L"SystemDrive", L"SystemRoot", L"windir",
                                            L"ProgramData", L"ALLUSERSPROFILE", L"PUBLIC"};

CString ErrorWords(LONG code)
{
    return "error " + ErrorNumber(static_cast<DWORD>(code)) + ": " + ErrorText(static_cast<DWORD>(code));
}

// One of the running account's shell folders ("Desktop", "Start Menu") as
// the system spells it, "" when none is registered. A key or value that is
// there but cannot be read leaves the step unable to tell what it holds.
std::wstring ReadShellFolder(const RunContext& ctx, LPCWSTR name, StepResult* pStep)
{
    LONG openError = ERROR_SUCCESS;
    LONG queryError = ERROR_SUCCESS;
    const std::wstring folder = ReadRegStringW(kShellFoldersKey, name, HKEY_CURRENT_USER, &openError, &queryError);
    const CString keyPath = CString("HKEY_CURRENT_USER\\") + kShellFoldersKey;
    if (openError == ERROR_ACCESS_DENIED)
        ctx.reporter.KeyAccessDenied(keyPath);
    if (queryError != ERROR_SUCCESS && !IsNotFoundCode(static_cast<DWORD>(queryError)))
        MarkIncomplete(ctx, pStep,
                       "the user's " + NarrowToAnsi(name) + " folder cannot be read from " + keyPath + " (" +
                           ErrorWords(queryError) + ")");
    return folder;
}

// One shortcut (a file) or Start-menu folder tree: missing, to go (in a
// preview), removed, or failed with the system's error. Only "not there" is
// missing: a path that could not be looked at may well be there.
ItemResult RemovePath(const RunContext& ctx, ItemKind kind, const std::wstring& path)
{
    const BOOL folder = kind == itemFolder;
    const DWORD lookUp = LookUpPathW(path, folder);
    if (IsNotFoundCode(lookUp))
        return MakeItemW(kind, outcomeMissing, path);
    if (lookUp != ERROR_SUCCESS)
        return MakeItemW(kind, outcomeFailed, path, lookUp);
    return RemoveOrLookW(
        ctx, kind, path,
        [&]() -> LONG {
            if (folder ? RemoveFolderTreeW(path) : DeleteOneFileW(path))
                return ERROR_SUCCESS;
            const DWORD error = GetLastError();
            return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : static_cast<LONG>(error);
        },
        [] { return static_cast<LONG>(ERROR_SUCCESS); });
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    return (!folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\') + name;
}

// Adds text to the step's note.
void AddNote(StepResult* pStep, const CString& text)
{
    pStep->note += (pStep->note.IsEmpty() ? CString() : CString("; ")) + text;
}

// The client's items in folder, one of whose shell folders; "" is told in
// the step's note as no such folder registered for whose.
void RemoveItemsIn(const RunContext& ctx, const std::wstring& folder, const ShellFolderItems& items,
                   const CString& whose, StepResult* pStep)
{
    if (folder.empty()) {
        AddNote(pStep, "no " + NarrowToAnsi(items.folderName) + " folder is registered for " + whose);
        return;
    }
    for (LPCSTR name : items.names)
        RecordItem(ctx, pStep, RemovePath(ctx, items.kind, JoinPath(folder, WidenAnsi(name))));
}

// The client's tree in one user's HKEY_CURRENT_USER (hUser: the running
// account's own, or another user's hive), named as the user's.
void RemoveUserTree(const RunContext& ctx, HKEY hUser, StepResult* pStep)
{
    const CString subKey = StripLeadingBackslash(kThirdPartyTree);
    std::wstring linkAt;
    RecordItem(ctx, pStep,
               RemoveOrLook(
                   ctx, itemKey, "HKEY_CURRENT_USER\\" + subKey, [&] { return DeleteRegTree(subKey, hUser, &linkAt); },
                   [&] { return FindRegKey(subKey, hUser, &linkAt); }, &linkAt));
}

// One of a user's shell folders ("Desktop", "Start Menu"): as the user's
// hive sets it, else as the shell last wrote it there, else the profile's
// default (tail below the profile's folder). A value that is there but
// cannot be read leaves the step unable to tell where the folder is.
std::wstring ProfileShellFolder(const RunContext& ctx, HKEY hHive, const std::wstring& profileFolder,
                                const ShellFolderItems& items, StepResult* pStep)
{
    const LPCWSTR name = items.folderName;
    if (hHive) {
        for (LPCSTR key : {kUserShellFoldersKey, kShellFoldersKey}) {
            DWORD type = REG_NONE;
            LONG queryError = ERROR_SUCCESS;
            const std::wstring stored = ReadRegStringRawW(key, name, hHive, &type, NULL, &queryError);
            if (queryError != ERROR_SUCCESS && !IsNotFoundCode(static_cast<DWORD>(queryError))) {
                MarkIncomplete(ctx, pStep,
                               "the user's " + NarrowToAnsi(name) + " folder cannot be read from the user's " + key +
                                   " (" + ErrorWords(queryError) + ")");
                return std::wstring();
            }
            const std::wstring folder = type == REG_EXPAND_SZ ? ExpandForProfile(stored, profileFolder) : stored;
            if (!folder.empty())
                return folder;
        }
    }
    return profileFolder.empty() ? std::wstring() : JoinPath(profileFolder, items.defaultTail);
}

// Why a profile's hive could not be opened: it has none (a profile whose
// folder went, or that never had a logon: none of the user's keys is there
// to remove), or it cannot be loaded (in use by another program, damaged),
// so that whatever the user's registry holds remains.
void TellNoHive(const RunContext& ctx, const UserProfile& profile, LONG error, StepResult* pStep)
{
    if (IsNotFoundCode(static_cast<DWORD>(error))) {
        AddNote(pStep, "the profile has no user hive (NTUSER.DAT)");
        return;
    }
    RecordItem(ctx, pStep, MakeItemW(itemKey, outcomeFailed, L"HKEY_USERS\\" + profile.sid, static_cast<DWORD>(error)));
    AddNote(pStep, "the user's hive (NTUSER.DAT) could not be loaded: its folders are looked for where a profile has "
                   "them by default");
}

// The user-scoped items of one other user: registry entries and tree in the
// user's hive, then the user's shortcuts and Start-menu trees.
StepResult RemoveFromProfile(const RunContext& ctx, const UserProfile& profile)
{
    StepResult step;
    step.name = "user's items";
    step.profile = profile.folder.empty() ? profile.sid : profile.folder;

    // The hive is held only while its keys are dealt with; the user's
    // folders are read from it first, or are the profile's defaults where
    // there is no hive to read.
    std::vector<std::wstring> folders;
    {
        CUserHive hive(profile);
        if (!hive.Root())
            TellNoHive(ctx, profile, hive.Error(), &step);
        for (const ShellFolderItems& items : kUserFolders)
            folders.push_back(ProfileShellFolder(ctx, hive.Root(), profile.folder, items, &step));
        if (hive.Root()) {
            CRegCleaner(ctx, hive.Root()).RunInto(&step);
            RemoveUserTree(ctx, hive.Root(), &step);
            const LONG unloadError = hive.Unload();
            if (unloadError != ERROR_SUCCESS) {
                // The user would get a temporary profile at the next logon
                // while the hive stays loaded under another name.
                RecordItem(ctx, &step,
                           MakeItemW(itemKey, outcomeFailed, L"HKEY_USERS\\" + HiveMountName(profile.sid),
                                     static_cast<DWORD>(unloadError)));
                AddNote(&step, "the user's hive could not be unloaded: it stays loaded until the system restarts");
            }
        }
    }
    for (size_t i = 0; i < folders.size(); ++i)
        RemoveItemsIn(ctx, folders[i], kUserFolders[i], "the user", &step);
    return step;
}

} // namespace

StepResult RemoveFixedTrees(const RunContext& ctx)
{
    StepResult step;
    step.name = "fixed registry trees";
    RemoveUserTree(ctx, HKEY_CURRENT_USER, &step);
    const CString subKey = StripLeadingBackslash(kC3poTree);
    std::wstring linkAt;
    RecordItem(ctx, &step,
               RemoveOrLook(
                   ctx, itemKey, "HKEY_LOCAL_MACHINE\\" + subKey,
                   [&] { return DeleteRegTree(subKey, HKEY_LOCAL_MACHINE, &linkAt); },
                   [&] { return FindRegKey(subKey, HKEY_LOCAL_MACHINE, &linkAt); }, &linkAt));
    return step;
}

StepResult RemoveShortcuts(const RunContext& ctx)
{
    StepResult step;
    step.name = "shortcuts and Start-menu folders";
    for (const ShellFolderItems& items : kUserFolders)
        RemoveItemsIn(ctx, ReadShellFolder(ctx, items.folderName, &step), items, "the user", &step);
    return step;
}

void RemoveFromEveryProfile(const RunContext& ctx, const std::function<void(const StepResult&)>& stepEnded)
{
    std::vector<UserProfile> profiles;
    const LONG listError = ReadUserProfiles(RunningAccountSid(), &profiles);
    if (listError != ERROR_SUCCESS) {
        StepResult step;
        step.name = "user profiles";
        MarkIncomplete(ctx, &step,
                       CString("the other users' items were not looked at: the list of user profiles cannot be "
                               "read from HKEY_LOCAL_MACHINE\\") +
                           kProfileListKey + " (" + ErrorWords(listError) + ")");
        stepEnded(step);
        return;
    }
    // Without the rights the loads fail, each told with its profile.
    EnableHivePrivileges();
    for (const UserProfile& profile : profiles)
        stepEnded(RemoveFromProfile(ctx, profile));
}

StepResult RemoveAllUsersShortcuts(const RunContext& ctx)
{
    StepResult step;
    step.name = "shortcuts and Start-menu folders";
    step.profile = kAllUsersProfile;
    for (const ShellFolderItems& items : kUserFolders)
        RemoveItemsIn(ctx, CommonShellFolderW(items.commonCsidl), items, "all users", &step);
    return step;
}

std::wstring ExpandForProfile(const std::wstring& text, const std::wstring& profileFolder)
{
    std::wstring result;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find(L'%', pos);
        const size_t close = open == std::wstring::npos ? std::wstring::npos : text.find(L'%', open + 1);
        if (close == std::wstring::npos) {
            result += text.substr(pos);
            break;
        }
        result += text.substr(pos, open - pos);
        const std::wstring name = text.substr(open + 1, close - open - 1);
        if (lstrcmpiW(name.c_str(), L"USERPROFILE") == 0) {
            if (profileFolder.empty())
                return std::wstring();
            result += profileFolder;
        } else {
            BOOL machineWide = FALSE;
            for (const wchar_t* variable : kMachineVariables)
                machineWide = machineWide || lstrcmpiW(name.c_str(), variable) == 0;
            WCHAR value[MAX_PATH] = {0};
            const DWORD cch = machineWide ? GetEnvironmentVariableW(name.c_str(), value, MAX_PATH) : 0;
            if (cch == 0 || cch >= MAX_PATH)
                return std::wstring();
            result += value;
        }
        pos = close + 1;
    }
    return result;
}
