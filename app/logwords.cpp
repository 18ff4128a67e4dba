#include "app/logwords.h"

#include "common/messages.h"
#include "common/paths.h"

LPCSTR OutcomeWord(ItemOutcome outcome)
{
    switch (outcome) {
    case outcomeRemoved:
        return "removed";
    case outcomeMissing:
        return "missing";
    case outcomeFailed:
        return "failed";
    case outcomeRefused:
        return "refused";
    case outcomeScheduled:
        return "at-restart";
    case outcomeWouldRemove:
        return "would-remove";
    case outcomeKept:
        return "kept";
    default:
        return "not-reached";
    }
}

LPCSTR KindWord(ItemKind kind)
{
    switch (kind) {
    case itemFile:
        return "file";
    case itemFolder:
        return "folder";
    case itemKey:
        return "key";
    default:
        return "value";
    }
}

namespace {

// The words of an item's line before its name, and after it.
CString ItemLead(const ItemResult& item)
{
    CString lead;
    lead.Format("%-12s %-6s ", OutcomeWord(item.outcome), KindWord(item.kind));
    return lead;
}

std::wstring ItemTail(const ItemResult& item)
{
    if (!item.linkAt.empty())
        return L"  (a link on the way: " + item.linkAt + L")";
    if (item.outcome == outcomeFailed)
        return WidenAnsi("  (error " + ErrorNumber(item.error) + ": " + ErrorText(item.error) + ")");
    if (item.outcome == outcomeRefused || item.outcome == outcomeKept)
        return WidenAnsi("  (" + ReasonText(item.why, item.keptUntilRestart) + ")");
    return std::wstring();
}

} // namespace

std::wstring ProfileTag(const std::wstring& profile)
{
    if (profile.empty())
        return std::wstring();
    return profile == kAllUsersProfile ? L"  (all users)" : L"  (profile " + profile + L")";
}

std::wstring ItemLineW(const ItemResult& item)
{
    // The name as the system gave it, where it came as wide text.
    const std::wstring name = item.wideName.empty() ? WidenAnsi(item.name) : item.wideName;
    return WidenAnsi(ItemLead(item)) + name + ProfileTag(item.profile) + ItemTail(item);
}

CString StepName(StepKind step)
{
    switch (step) {
    case stepSystemFiles:
        return "SYSTEM folder files";
    case stepClientFiles:
        return "client folder files";
    case stepRegistry:
        return "registry entries";
    case stepFixedTrees:
        return "fixed registry trees";
    case stepShortcuts:
        return "shortcuts and Start-menu folders";
    case stepUserProfiles:
        return "user profiles";
    case stepUserItems:
        return "user's items";
    default:
        return "run";
    }
}

namespace {

CString Arg(const Reason& reason, size_t index)
{
    return index < reason.args.size() ? reason.args[index] : CString();
}

CString ErrorWords(DWORD error)
{
    return "error " + ErrorNumber(error) + ": " + ErrorText(error);
}

// What a file step that did not get to its list did not look at.
CString NotLooked(const Reason& reason)
{
    return "the " + StepName(reason.step) + " were not looked at: ";
}

const char kDefaultFolderInstead[] = ": the profile's default folder is cleaned instead";
const char kMayBeAnother[] = ", so the client folder may be another than ";

} // namespace

CString ReasonText(const Reason& reason, BOOL untilRestart)
{
    switch (reason.id) {
    case refusedOutsideFolder:
        return "the entry reaches outside its folder";
    case refusedNoSuchRoot:
        return "no such root key";
    case refusedWholeRootKey:
        return "a whole root key is never deleted";
    case refusedSystemKey:
        return "a system key is never deleted";
    case refusedFolderOnShare:
        return "the user's " + Arg(reason, 0) + " folder is on a share, the user's data there is left alone" +
               kDefaultFolderInstead;
    case refusedFolderOutside:
        return "the user's " + Arg(reason, 0) + " folder lies outside the profile" + kDefaultFolderInstead;
    case keptFindsFolder:
    case keptShowsInstalled:
        return CString("the client's files are not all gone") + (untilRestart ? " until the next restart" : "") +
               (reason.id == keptFindsFolder ? ": a later run finds their folder by it"
                                             : ": software inventories tell by it that the client is installed");
    case unseenNotLocal:
        return NotLooked(reason) + "the folder is not on a local drive";
    case unseenNoRoot:
        return NotLooked(reason) + "the folder's root does not exist";
    case unseenDriveType:
        return NotLooked(reason) + "the folder's drive type cannot be determined";
    case unseenNoFileList:
        return NotLooked(reason) + "the information file has no list in section [" + Arg(reason, 0) + "]";
    case unseenNoProgress:
        return NotLooked(reason) + "the progress dialog could not be made";
    case unseenNoRegistryEntries:
        return "the registry entries were not looked at: the information file has no entries in section [" +
               Arg(reason, 0) + "]";
    case unseenShellFolder:
        return "the user's " + Arg(reason, 0) + " folder cannot be read from " + Arg(reason, 1) + " (" +
               ErrorWords(reason.error) + ")";
    case unseenUserShellFolder:
        return "the user's " + Arg(reason, 0) + " folder cannot be read from the user's " + Arg(reason, 1) + " (" +
               ErrorWords(reason.error) + ")";
    case unseenProfileList:
        return "the other users' items were not looked at: the list of user profiles cannot be read from " +
               Arg(reason, 0) + " (" + ErrorWords(reason.error) + ")";
    case unseenRegistration:
        return "the client's App Paths registration cannot be read (error " + ErrorNumber(reason.error) + ")" +
               kMayBeAnother + Arg(reason, 0);
    case unseenClue:
        return "the client's registration " + Arg(reason, 0) + " cannot be read (error " + ErrorNumber(reason.error) +
               ")" + kMayBeAnother + Arg(reason, 1);
    case noteNoFolderForUser:
        return "no " + Arg(reason, 0) + " folder is registered for the user";
    case noteNoFolderForAllUsers:
        return "no " + Arg(reason, 0) + " folder is registered for all users";
    case noteNoHive:
        return "the profile has no user hive (NTUSER.DAT)";
    case noteHiveNotLoaded:
        return "the user's hive (NTUSER.DAT) could not be loaded: its folders are looked for where a profile has "
               "them by default";
    case noteHiveNotUnloaded:
        return "the user's hive could not be unloaded: it stays loaded until the system restarts";
    case noteProfileNotAPath:
        return "the profile list names a folder that cannot be a path: " + Arg(reason, 0);
    default:
        return CString();
    }
}
