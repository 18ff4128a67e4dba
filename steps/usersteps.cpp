#include "steps/usersteps.h"

#include <shlobj.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "common/walk.h"
#include "registry/regaccess.h"
#include "steps/regcleaner.h"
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
                       MakeReason(unseenShellFolder, {NarrowToAnsi(name), keyPath}, static_cast<DWORD>(queryError)));
    return folder;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    return (!folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\') + name;
}

// One of a user's shell folders as the run reaches it: from a root it
// trusts (a profile's folder, the all-users folder, the running account's
// own folder) down the names below it, through no link.
struct UserFolder {
    std::wstring root;
    std::wstring below;

    bool IsKnown() const { return !root.empty(); }
    std::wstring Path() const { return below.empty() ? root : JoinPath(root, below); }
};

// A folder of the account the run acts as, or of all users: the run's own,
// or the system's, and so opened as the system resolves it; only what lies
// below it is walked name by name.
UserFolder TrustedFolder(const std::wstring& folder)
{
    return {folder, std::wstring()};
}

// One shortcut (a file) or Start-menu folder tree in the walked folder:
// missing, to go (in a preview), removed, refused behind a link, or failed
// with the system's error. Only "not there" is missing: a path that could
// not be looked at may well be there.
ItemResult RemoveName(const RunContext& ctx, ItemKind kind, const CWalkedFolder& folder, const std::wstring& name)
{
    const BOOL tree = kind == itemFolder;
    std::wstring linkAt;
    return RemoveOrLookW(
        ctx, kind, JoinPath(folder.Path(), name),
        [&]() -> LONG {
            return static_cast<LONG>(tree ? RemoveTreeIn(folder, name, &linkAt) : DeleteFileIn(folder, name, &linkAt));
        },
        [&]() -> LONG {
            return static_cast<LONG>(tree ? LookForTreeIn(folder, name, &linkAt) : LookForFileIn(folder, name, &linkAt));
        },
        &linkAt);
}

// Whose shell folders a step cleans, for what its note says of an unknown
// one.
enum Whose { whoseUser, whoseAllUsers };

// The client's items in folder, one of whose shell folders; an unknown one
// is told in the step's note as no such folder registered.
void RemoveItemsIn(const RunContext& ctx, const UserFolder& folder, const ShellFolderItems& items, Whose whose,
                   StepResult* pStep)
{
    if (!folder.IsKnown()) {
        AddNote(pStep, MakeReason(whose == whoseUser ? noteNoFolderForUser : noteNoFolderForAllUsers,
                                  {NarrowToAnsi(items.folderName)}));
        return;
    }
    CWalkedFolder walked;
    std::wstring linkAt;
    const DWORD opened = OpenFolderBelow(folder.root, folder.below, &walked, &linkAt);
    for (LPCSTR name : items.names) {
        const std::wstring wideName = WidenAnsi(name);
        if (opened == ERROR_SUCCESS) {
            RecordItem(ctx, pStep, RemoveName(ctx, items.kind, walked, wideName));
            continue;
        }
        // The folder itself could not be reached: each item in it shares why.
        const std::wstring path = JoinPath(folder.Path(), wideName);
        ItemResult item = ItemFromCode(items.kind, NarrowToAnsi(path), static_cast<LONG>(opened), ctx.preview, linkAt);
        item.wideName = path;
        RecordItem(ctx, pStep, item);
    }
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

// A folder the user's hive names, taken only where it is a plain local
// path inside the user's own profile: the hive is the user's to write, and
// a run as SYSTEM must not clean where a user points it. Any other value is
// told and not followed; on a share it is the user's data on the server,
// which is never opened.
BOOL IsFolderOfTheProfile(const RunContext& ctx, const std::wstring& value, const std::wstring& profileFolder,
                          const ShellFolderItems& items, std::wstring* pBelow, StepResult* pStep)
{
    const PathPlace place = PlaceOfPath(value, profileFolder, pBelow);
    if (place == placeInside)
        return TRUE;
    ItemResult item = RefusedItem(itemFolder, NarrowToAnsi(value),
                                  place == placeShare ? refusedFolderOnShare : refusedFolderOutside,
                                  {NarrowToAnsi(items.folderName)});
    item.wideName = value;
    RecordItem(ctx, pStep, item);
    return FALSE;
}

// One of a user's shell folders ("Desktop", "Start Menu"): as the user's
// hive sets it, else as the shell last wrote it there, else the profile's
// default (tail below the profile's folder); walked from the profile's
// folder. A value that is there but cannot be read leaves the step unable
// to tell where the folder is.
UserFolder ProfileShellFolder(const RunContext& ctx, HKEY hHive, const std::wstring& profileFolder,
                              const ShellFolderItems& items, StepResult* pStep)
{
    if (profileFolder.empty())
        return UserFolder();
    UserFolder folder = {profileFolder, items.defaultTail};
    if (!hHive)
        return folder;
    const LPCWSTR name = items.folderName;
    for (LPCSTR key : {kUserShellFoldersKey, kShellFoldersKey}) {
        DWORD type = REG_NONE;
        LONG queryError = ERROR_SUCCESS;
        const std::wstring stored = ReadRegStringRawW(key, name, hHive, &type, NULL, &queryError);
        if (queryError != ERROR_SUCCESS && !IsNotFoundCode(static_cast<DWORD>(queryError))) {
            MarkIncomplete(ctx, pStep,
                           MakeReason(unseenUserShellFolder, {NarrowToAnsi(name), key}, static_cast<DWORD>(queryError)));
            return UserFolder();
        }
        const std::wstring value = type == REG_EXPAND_SZ ? ExpandForProfile(stored, profileFolder) : stored;
        if (value.empty())
            continue;
        std::wstring below;
        if (IsFolderOfTheProfile(ctx, value, profileFolder, items, &below, pStep))
            folder.below = below;
        return folder;
    }
    return folder;
}

// Why a profile's hive could not be opened: it has none (a profile whose
// folder went, or that never had a logon: none of the user's keys is there
// to remove), or it cannot be loaded (in use by another program, damaged),
// so that whatever the user's registry holds remains.
void TellNoHive(const RunContext& ctx, const UserProfile& profile, LONG error, StepResult* pStep)
{
    if (IsNotFoundCode(static_cast<DWORD>(error))) {
        AddNote(pStep, MakeReason(noteNoHive));
        return;
    }
    RecordItem(ctx, pStep, MakeItemW(itemKey, outcomeFailed, L"HKEY_USERS\\" + profile.sid, static_cast<DWORD>(error)));
    AddNote(pStep, MakeReason(noteHiveNotLoaded));
}

// The user-scoped items of one other user: registry entries and tree in the
// user's hive, then the user's shortcuts and Start-menu trees.
StepResult RemoveFromProfile(const RunContext& ctx, const UserProfile& profile)
{
    StepResult step = BeginStep(ctx, stepUserItems, profile.folder.empty() ? profile.sid : profile.folder);
    if (!profile.folderNotAPath.empty())
        AddNote(&step, MakeReason(noteProfileNotAPath, {NarrowToAnsi(profile.folderNotAPath)}));

    // The hive is held only while its keys are dealt with; the user's
    // folders are read from it first, or are the profile's defaults where
    // there is no hive to read.
    std::vector<UserFolder> folders;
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
                AddNote(&step, MakeReason(noteHiveNotUnloaded));
            }
        }
    }
    for (size_t i = 0; i < folders.size(); ++i)
        RemoveItemsIn(ctx, folders[i], kUserFolders[i], whoseUser, &step);
    return step;
}

} // namespace

StepResult RemoveFixedTrees(const RunContext& ctx)
{
    StepResult step = BeginStep(ctx, stepFixedTrees);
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
    StepResult step = BeginStep(ctx, stepShortcuts);
    for (const ShellFolderItems& items : kUserFolders)
        RemoveItemsIn(ctx, TrustedFolder(ReadShellFolder(ctx, items.folderName, &step)), items, whoseUser, &step);
    return step;
}

void RemoveFromEveryProfile(const RunContext& ctx, const std::function<void(const StepResult&)>& stepEnded)
{
    std::vector<UserProfile> profiles;
    const LONG listError = ReadUserProfiles(RunningAccountSid(), &profiles);
    if (listError != ERROR_SUCCESS) {
        StepResult step = BeginStep(ctx, stepUserProfiles);
        MarkIncomplete(ctx, &step,
                       MakeReason(unseenProfileList, {CString("HKEY_LOCAL_MACHINE\\") + kProfileListKey},
                                  static_cast<DWORD>(listError)));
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
    StepResult step = BeginStep(ctx, stepShortcuts, kAllUsersProfile);
    for (const ShellFolderItems& items : kUserFolders)
        RemoveItemsIn(ctx, TrustedFolder(CommonShellFolderW(items.commonCsidl)), items, whoseAllUsers, &step);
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
