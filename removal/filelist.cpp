// The file-list engine: deletes the files that one list names from one
// folder, telling the run's reporter as it goes (each file looked for and
// removed, a question for each file that stays, Cancel between files).
#include "removal/filelist.h"

#include "common/files.h"
#include "framework/fileexception.h"
#include "removal/entrypath.h"
#include "run/reporter.h"

namespace {

// How the deletion of one listed file went: ERROR_SUCCESS, or the Win32 code
// of the failure.
DWORD DeleteListedFile(const CString& path)
{
    try {
        CFile::Remove(path);
    } catch (const CFileException& e) {
        return e.m_dwError;
    }
    return ERROR_SUCCESS;
}

// A file in use can still go when the system restarts: one another program
// holds (a sharing or lock violation), and one a program runs from or has
// loaded, which the system refuses as access denied.
BOOL ScheduleAtRestart(DWORD error, const CString& path)
{
    const BOOL inUse = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                       (error == ERROR_ACCESS_DENIED && IsInUseAsProgram(path));
    if (!inUse)
        return FALSE;
    return MoveFileExW(LongPathForm(WidenAnsi(path)).c_str(), NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// The entry's path as the file system is asked for it. Only the entry
// carries tokens: a language code can also be part of a folder's name, and
// replacing it there would point at another folder.
CString EntryPath(const FileRef& file)
{
    return file.folder + ReplaceLanguageTokens(file.entry, file.tokens);
}

// The same in lower case, as the run shows and records it.
CString ShownEntryPath(const FileRef& file)
{
    CString shown = EntryPath(file);
    return shown.MakeLower();
}

// What became of one entry that the list names inside the folder. The file
// system is asked with the names as the folder and the list spell them (a
// system whose names keep their case finds such a name at once, where a name
// in another case sends it searching the folders on the way); the run shows
// and records the path in lower case.
ItemResult DealWithEntry(const RunContext& ctx, const FileRef& file)
{
    const CString path = EntryPath(file);
    const CString shown = ShownEntryPath(file);
    // The list comes from outside the program: an entry that reaches outside
    // the folder being cleaned is refused before anything is looked up, so
    // what happens never depends on what lies out there.
    if (!IsEntryInsideFolder(ReplaceLanguageTokens(file.entry, file.tokens)))
        return RefusedItem(itemFile, shown, "the entry reaches outside its folder");
    // Only "not there" is missing; a file that could not be looked at may
    // well be there.
    const DWORD lookUp = LookUpPath(path, FALSE);
    if (lookUp != ERROR_SUCCESS)
        return MakeItem(itemFile, IsNotFoundCode(lookUp) ? outcomeMissing : outcomeFailed, shown, lookUp);
    const ItemResult item = RemoveOrLook(
        ctx, itemFile, shown,
        [&]() -> LONG {
            ctx.reporter.Removing(file);
            return static_cast<LONG>(DeleteListedFile(path));
        },
        [] { return static_cast<LONG>(ERROR_SUCCESS); });
    if (item.outcome == outcomeFailed && ctx.scheduleAtRestart && ScheduleAtRestart(item.error, path))
        return MakeItem(itemFile, outcomeScheduled, shown);
    return item;
}

} // namespace

int RemoveFileList(const RunContext& ctx, CStringList* list, CString folder, StepKind step, StepResult* pStep)
{
    if (!list)
        return removeNoList;
    CRunReporter& reporter = ctx.reporter;
    if (!reporter.FilesStarted(step))
        return removeNoProgress;

    int removed = 0;
    int failed = 0;
    const WORD entryCount = static_cast<WORD>(list->GetCount());
    BOOL stopped = FALSE;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const FileRef file = {folder, list->GetNext(pos), ctx.tokens};
        if (stopped || reporter.CancelRequested()) {
            stopped = TRUE;
            RecordItem(ctx, pStep, MakeItem(itemFile, outcomeNotReached, ShownEntryPath(file)));
            continue;
        }
        reporter.LookingFor(file);
        const ItemResult item = DealWithEntry(ctx, file);
        RecordItem(ctx, pStep, item);
        if (item.outcome == outcomeRemoved || item.outcome == outcomeScheduled) {
            ++removed;
        } else if (item.outcome == outcomeFailed || item.outcome == outcomeRefused) {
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
