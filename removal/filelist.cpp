// The file-list engine: deletes the files that one list names from one
// folder, with progress, a question for each file that cannot be deleted,
// and Cancel between files.
#include "removal/filelist.h"

#include "run/reporter.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "framework/fileexception.h"
#include "removal/entrypath.h"
#include "res/resource.h"

namespace {

const int kDisplayChars = 35;

// An entry may spell two language tokens that the information file declares;
// they stand for the client's installed interface and writing-tools
// languages, which these codes name.
const char kInterfaceCode[] = "US";
const char kWritingCode[] = "EN";

CString ReplaceTokens(const CString& text, const LanguageTokens& tokens)
{
    CString result = ReplaceAll(tokens.interfaceToken, kInterfaceCode, text);
    return ReplaceAll(tokens.writingToken, kWritingCode, result);
}

// What one list entry becomes: its full path as the file system is asked
// for it, the same in lower case as the run shows and records it, and the
// two shortened texts the progress dialog shows for it.
struct EntryTexts {
    CString filePath;
    CString fullPath;
    CString displayName;
    CString displayFolder;
};

// The shortened texts are made only when a progress display shows them.
EntryTexts MakeEntryTexts(const CString& folder, const CString& entry, const LanguageTokens& tokens, BOOL forDisplay)
{
    EntryTexts texts;
    if (forDisplay) {
        CString name = ReplaceTokens(GetPathFileName(entry, TRUE), tokens);
        texts.displayName = ShortenPathForDisplay(name.MakeLower(), kDisplayChars);
        CString shownFolder = folder;
        texts.displayFolder = ShortenPathForDisplay(GetPathFolder(shownFolder.MakeLower() + entry, TRUE), kDisplayChars);
    }
    // Only the entry carries tokens: a language code can also be part of a
    // folder's name (a numeric one, say), and replacing it there would
    // point the path at another folder.
    // The file system is asked with the names as the folder and the list
    // spell them: a system whose file names keep their case finds such a
    // name at once, where a name in another case sends it searching the
    // folders on the way.
    texts.filePath = folder + ReplaceTokens(entry, tokens);
    texts.fullPath = texts.filePath;
    texts.fullPath.MakeLower();
    return texts;
}

// How the deletion of one listed file went: ERROR_SUCCESS, or the Win32 code
// of the failure.
DWORD DeleteListedFile(const CString& fullPath)
{
    try {
        CFile::Remove(fullPath);
    } catch (const CFileException& e) {
        return e.m_dwError;
    }
    return ERROR_SUCCESS;
}

// A file in use can still go when the system restarts: one another program
// holds (a sharing or lock violation), and one a program runs from or has
// loaded, which the system refuses as access denied.
BOOL ScheduleAtRestart(DWORD error, const CString& fullPath)
{
    const BOOL inUse = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                       (error == ERROR_ACCESS_DENIED && IsInUseAsProgram(fullPath));
    if (!inUse)
        return FALSE;
    return MoveFileExW(LongPathForm(WidenAnsi(fullPath)).c_str(), NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
}

CString FailurePrompt(const CString& fullPath)
{
    return LoadResString(IDS_REMOVE_FAILED) + " \n\n" + fullPath + "\n\n" + LoadResString(IDS_CONTINUE_REMOVING);
}

CString RefusedPrompt(const CString& fullPath)
{
    return LoadResString(IDS_ENTRY_REFUSED) + "\n\n" + fullPath + "\n\n" + LoadResString(IDS_CONTINUE_REMOVING);
}

// A failed file or a cancelled run means that something the list names may
// still be there, which the caller must not report as "not found".
int ResultCode(int removed, int failed)
{
    if (failed > 0)
        return removePartial;
    return removed > 0 ? removeAll : removeNone;
}

} // namespace

int RemoveFileList(const RunContext& ctx, CStringList* list, CString folder, CString title, StepResult* pStep)
{
    if (!list)
        return removeNoList;
    CRunReporter& reporter = ctx.reporter;
    const CString removing = LoadResString(IDS_LABEL_REMOVING);
    const CString from = LoadResString(IDS_LABEL_FROM);
    const CString searching = LoadResString(IDS_LABEL_SEARCHING);
    const CString folderLabel = LoadResString(IDS_LABEL_FOLDER);
    const CString failureTitle = LoadResString(IDS_FILE_REMOVE_ERROR);
    if (!ctx.preview && !reporter.BeginProgress(title, removing, from))
        return removeNoProgress;

    int removed = 0;
    int failed = 0;
    const WORD entryCount = static_cast<WORD>(list->GetCount());
    BOOL stopped = FALSE;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const CString& entry = list->GetNext(pos);
        const EntryTexts texts = MakeEntryTexts(folder, entry, ctx.tokens, reporter.ShowsProgress());
        if (stopped || reporter.CancelRequested()) {
            stopped = TRUE;
            RecordItem(ctx, pStep, MakeItem(itemFile, outcomeNotReached, texts.fullPath));
            continue;
        }
        reporter.ShowProgress(title, searching, folderLabel, texts.displayName, texts.displayFolder);

        // The list comes from outside the program: an entry that reaches
        // outside the folder being cleaned is refused before anything is
        // looked up, so what happens never depends on what lies out there.
        ItemResult item;
        CString question;
        DWORD lookUp = ERROR_SUCCESS;
        if (!IsEntryInsideFolder(ReplaceTokens(entry, ctx.tokens))) {
            item = RefusedItem(itemFile, texts.fullPath, "the entry reaches outside its folder");
            question = RefusedPrompt(texts.fullPath);
        } else if ((lookUp = LookUpPath(texts.filePath, FALSE)) != ERROR_SUCCESS) {
            // Only "not there" is missing; a file that could not be looked
            // at may well be there.
            if (IsNotFoundCode(lookUp)) {
                item = MakeItem(itemFile, outcomeMissing, texts.fullPath);
            } else {
                item = MakeItem(itemFile, outcomeFailed, texts.fullPath, lookUp);
                question = FailurePrompt(texts.fullPath);
            }
        } else if (ctx.preview) {
            item = MakeItem(itemFile, outcomeWouldRemove, texts.fullPath);
        } else {
            reporter.ShowProgress(title, removing, from, texts.displayName, texts.displayFolder);
            const DWORD error = DeleteListedFile(texts.filePath);
            if (error == ERROR_SUCCESS)
                item = MakeItem(itemFile, outcomeRemoved, texts.fullPath);
            else if (ctx.scheduleAtRestart && ScheduleAtRestart(error, texts.filePath))
                item = MakeItem(itemFile, outcomeScheduled, texts.fullPath);
            else {
                item = MakeItem(itemFile, outcomeFailed, texts.fullPath, error);
                question = FailurePrompt(texts.fullPath);
            }
        }
        RecordItem(ctx, pStep, item);

        if (item.outcome == outcomeRemoved || item.outcome == outcomeScheduled) {
            ++removed;
        } else if (item.outcome == outcomeFailed || item.outcome == outcomeRefused) {
            ++failed;
            if (!ctx.preview) {
                reporter.ShowProgress(failureTitle, removing, from, texts.displayName, texts.displayFolder);
                const int answer = reporter.AskToContinue(question);
                if (answer != kNotAsked && answer != IDYES)
                    stopped = TRUE;
            }
        }
        if (!stopped)
            reporter.StepProgress(entryCount);
    }

    // A cancel confirmed while the last texts were shown counts as well.
    if (!ctx.preview && reporter.EndProgress())
        stopped = TRUE;
    if (stopped)
        ++failed;
    return ResultCode(removed, failed);
}
