// The file-list engine: deletes the files that one list names from one
// folder, telling the run's reporter as it goes (each file looked for and
// removed, a question for each file that stays, Cancel between files).
#include "steps/filelist.h"

#include "common/files.h"
#include "common/paths.h"
#include "common/walk.h"
#include "framework/pathforms.h"
#include "steps/entrypath.h"
#include "run/reporter.h"

namespace {

// A file in use can still go when the system restarts: one another program
// holds (a sharing or lock violation), and one a program runs from or has
// loaded, which the system refuses as access denied. The path is the one
// the run has just walked to through no link.
BOOL ScheduleAtRestart(const std::wstring& path)
{
    return MoveFileExW(LongPathForm(path).c_str(), NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// The entry's path as the file system is asked for it. Only the entry
// carries tokens: a language code can also be part of a folder's name, and
// replacing it there would point at another folder.
std::wstring EntryPath(const FileRef& file)
{
    const std::wstring entry = WidenAnsi(file.resolved);
    return (file.wideFolder ? *file.wideFolder : WidenAnsi(file.folder)) + entry;
}

// The same in lower case, as the run shows and records it (its ANSI form).
CString ShownEntryPath(const FileRef& file)
{
    if (file.wideFolder)
        return NarrowToAnsi(ShownLowerCase(EntryPath(file)));
    CString shown = file.folder + file.resolved;
    return shown.MakeLower();
}

// The entry's item named whole, where its folder is wide text.
ItemResult NamedWhole(const FileRef& file, ItemResult item)
{
    if (file.wideFolder)
        item.wideName = ShownLowerCase(EntryPath(file));
    return item;
}

// A link's path in lower case, as every path of the step is shown.
std::wstring ShownLink(const std::wstring& linkAt)
{
    return ShownLowerCase(linkAt);
}

// The step's folder, reached once for all its entries from the root the
// run trusts, through no link; the outcome of that walk, which every entry
// shares when it failed.
struct StepFolder {
    CWalkedFolder walked;
    DWORD code = ERROR_SUCCESS;
    std::wstring linkAt;
};

// What the failed walk to the folder makes of an entry in it.
ItemResult ItemBehindFolder(const StepFolder& folder, const CString& shown)
{
    if (folder.code == kLinkOnTheWay)
        return LinkRefusedItem(itemFile, shown, ShownLink(folder.linkAt));
    return MakeItem(itemFile, IsNotFoundCode(folder.code) ? outcomeMissing : outcomeFailed, shown, folder.code);
}

// What became of one entry that the list names inside the folder. The file
// system is asked with the names as the folder and the list spell them (a
// system whose names keep their case finds such a name at once, where a name
// in another case sends it searching the folders on the way); the run shows
// and records the path in lower case.
ItemResult DealWithEntry(const RunContext& ctx, const FileRef& file, const StepFolder& folder)
{
    const CString shown = ShownEntryPath(file);
    const CString& entry = file.resolved;
    // The list comes from outside the program: an entry that reaches outside
    // the folder being cleaned is refused before anything is looked up, so
    // what happens never depends on what lies out there.
    if (!IsEntryInsideFolder(entry))
        return RefusedItem(itemFile, shown, refusedOutsideFolder);
    if (folder.code != ERROR_SUCCESS)
        return ItemBehindFolder(folder, shown);
    // Only "not there" is missing; a file that could not be looked at may
    // well be there.
    const std::wstring relative = WidenAnsi(entry);
    std::wstring linkAt;
    BOOL inUse = FALSE;
    ItemResult item = RemoveOrLook(
        ctx, itemFile, shown,
        [&]() -> LONG {
            return static_cast<LONG>(
                DeleteFileIn(folder.walked, relative, &linkAt, &inUse, [&] { ctx.reporter.Removing(file); }));
        },
        [&]() -> LONG { return static_cast<LONG>(LookForFileIn(folder.walked, relative, &linkAt)); }, &linkAt);
    if (!item.linkAt.empty())
        item.linkAt = ShownLink(item.linkAt);
    if (item.outcome == outcomeFailed && ctx.scheduleAtRestart && inUse && ScheduleAtRestart(EntryPath(file)))
        return MakeItem(itemFile, outcomeScheduled, shown);
    return item;
}

// The part of folder below root, when folder lies there; else the folder's
// own drive root, and the rest below it.
std::wstring RootAndBelow(const std::wstring& wideFolder, const CString& trustedRoot, std::wstring* pBelow)
{
    const std::wstring root = WidenAnsi(StripBackslash(trustedRoot));
    if (!root.empty() && wideFolder.size() >= root.size() &&
        lstrcmpiW(wideFolder.substr(0, root.size()).c_str(), root.c_str()) == 0 &&
        (wideFolder.size() == root.size() || wideFolder[root.size()] == L'\\' || root.back() == L'\\')) {
        *pBelow = wideFolder.substr(root.size());
        return root;
    }
    return PathRootOf(wideFolder, pBelow);
}

} // namespace

int RemoveFileList(const RunContext& ctx, CStringList* list, CString folder, StepKind step, StepResult* pStep,
                   const CString& trustedRoot, const std::wstring& wideFolder)
{
    if (!list)
        return removeNoList;
    CRunReporter& reporter = ctx.reporter;
    if (!reporter.FilesStarted(step))
        return removeNoProgress;

    StepFolder walked;
    std::wstring below;
    const std::wstring* pWide = wideFolder.empty() ? nullptr : &wideFolder;
    const std::wstring root = RootAndBelow(pWide ? wideFolder : WidenAnsi(folder), trustedRoot, &below);
    walked.code = root.empty() ? static_cast<DWORD>(ERROR_BAD_PATHNAME)
                               : OpenFolderBelow(root, below, &walked.walked, &walked.linkAt);

    int removed = 0;
    int failed = 0;
    const WORD entryCount = static_cast<WORD>(list->GetCount());
    BOOL stopped = FALSE;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const CString& entry = list->GetNext(pos);
        // The tokens are replaced once an entry, for every use of it.
        const CString resolved = ReplaceLanguageTokens(entry, ctx.tokens);
        const FileRef file = {folder, entry, resolved, pWide};
        if (stopped || reporter.CancelRequested()) {
            stopped = TRUE;
            RecordItem(ctx, pStep, NamedWhole(file, MakeItem(itemFile, outcomeNotReached, ShownEntryPath(file))));
            continue;
        }
        reporter.LookingFor(file);
        const ItemResult item = NamedWhole(file, DealWithEntry(ctx, file, walked));
        RecordItem(ctx, pStep, item);
        if (item.outcome == outcomeRemoved || item.outcome == outcomeScheduled) {
            ++removed;
        } else if (item.outcome == outcomeFailed || item.outcome == outcomeRefused) {
            // An entry that reaches outside the folder names no file of the
            // folder that stays; one behind a link may.
            if (item.outcome == outcomeFailed || !item.linkAt.empty())
                ++failed;
            const int answer = reporter.AskToGoOn(file, item);
            stopped = answer != kNotAsked && answer != IDYES;
        }
        if (!stopped)
            reporter.Advanced(entryCount);
    }

    // A cancel confirmed while the last texts were shown counts as well; a
    // failed file or a cancelled run means that something the list names
    // may still be there, which the caller must not report as "not found".
    if (reporter.FilesEnded() || stopped)
        ++failed;
    if (failed > 0)
        return removePartial;
    return removed > 0 ? removeAll : removeNone;
}
