/*
 * Turns a run's events into message boxes, a progress dialog and the cursor. FilesStarted creates
 * the dialog and FilesEnded destroys it; in between, the file and percentage calls only store what
 * is to be shown, and ShowPendingProgress paints it once the interval has passed, or sooner before
 * a notice or question. The cursor works alike: WantBusy stores the wish and ShowWantedCursor
 * applies it. Without a dialog the progress calls do nothing, so a silent run can make the same
 * calls.
 */
#include "app/windowreporter.h"

#include "app/texts.h"
#include "common/messages.h"
#include "progress/progressdlg.h"
#include "res/resource.h"

namespace {

// How often, at most, the progress dialog takes new texts and a new
// percentage, and the cursor changes between busy and idle: a file or
// registry entry may take a fraction of a millisecond, and faster changes
// than this cannot be seen but would cost most of the run in painting.
const DWORD kTextIntervalMs = 40;

} // namespace

CWindowReporter::CWindowReporter(Shows shows, CWnd* pParentWnd, BOOL previewSummary, UINT nIDTemplate)
    : m_shows(shows), m_pParentWnd(pParentWnd), m_bPreviewSummary(previewSummary), m_nIDTemplate(nIDTemplate)
{
}

CWindowReporter::~CWindowReporter()
{
}

void CWindowReporter::RunStarted(const RunContext& /*ctx*/)
{
}

void CWindowReporter::ShowBox(const CString& text, UINT style, NoticeKind kind)
{
    // Such a notice gets no box even under showAll.
    if (kind == noticeWrittenOnly)
        return;
    if (m_shows == showAll || (m_shows == showErrors && kind == noticeError)) {
        // Brings the dialog up to date first, as it stays visible behind the box.
        ShowPendingProgress();
        AppMessageBox(text, style);
        m_nBusyShown = -1;
    }
}

void CWindowReporter::Notice(const RunNotice& notice)
{
    ShowBox(NoticeText(notice), NoticeStyle(notice), notice.kind);
}

void CWindowReporter::KeyAccessDenied(const CString& /*keyPath*/)
{
    // Passed as an error, so a run that shows errors alone shows it too.
    ShowBox(KeyAccessDeniedText(), MB_OK | MB_ICONEXCLAMATION, noticeError);
}

BOOL CWindowReporter::FilesStarted(StepKind step)
{
    // Drops a dialog left from an earlier step, so that after a failed Create no progress call
    // finds one. A run without windows needs no dialog and reports success.
    m_progress.reset();
    if (m_shows != showAll)
        return TRUE;
    std::unique_ptr<CProgressDlg> dialog(new CProgressDlg);
    if (!dialog->Create(m_nIDTemplate, m_pParentWnd)) {
        AppMessageBox(LoadResString(IDS_NO_DIALOG), MB_ICONINFORMATION);
        AppMessageBox(LoadResString(IDS_ENGINE_NO_PROGRESS), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    m_words = {StepTitle(step),
               LoadResString(IDS_LABEL_REMOVING),
               LoadResString(IDS_LABEL_FROM),
               LoadResString(IDS_LABEL_SEARCHING),
               LoadResString(IDS_LABEL_FOLDER),
               LoadResString(IDS_FILE_REMOVE_ERROR)};
    // The callback holds this reporter's address, which is sound because the reporter owns the
    // dialog.
    dialog->ConfirmCancelWith([this] { return ConfirmCancel(); });
    dialog->SetTexts(m_words.title, m_words.removing, m_words.from, "", "");
    dialog->ShowWindow(SW_SHOW);
    dialog->Invalidate(TRUE);
    dialog->UpdateWindow();
    m_progress = std::move(dialog);
    // Clears what an earlier step left waiting, so that it cannot appear in the new dialog; the
    // interval counts from now.
    m_bPending = FALSE;
    m_nPendingPercent = -1;
    m_dwShownAt = GetTickCount();
    return TRUE;
}

void CWindowReporter::LookingFor(const FileRef& file)
{
    HandOverFile(m_words.title, m_words.searching, m_words.folder, file);
}

void CWindowReporter::Removing(const FileRef& file)
{
    HandOverFile(m_words.title, m_words.removing, m_words.from, file);
}

int CWindowReporter::AskToGoOn(const FileRef& file, const ItemResult& item)
{
    // Comes before the check, but without a dialog it does nothing.
    HandOverFile(m_words.failureTitle, m_words.removing, m_words.from, file);
    if (m_shows != showAll)
        return kNotAsked;
    // The dialog shows what the question is about while it is asked.
    ShowPendingProgress();
    const int answer = AppMessageBox(GoOnQuestion(item), MB_YESNO | MB_ICONQUESTION);
    m_nBusyShown = -1;
    return answer;
}

BOOL CWindowReporter::ConfirmCancel()
{
    return AppMessageBox(LoadResString(IDS_CANCEL_QUESTION), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CWindowReporter::HandOverFile(const CString& title, const CString& label1, const CString& label2,
                                   const FileRef& file)
{
    // The shortened texts are made only while a dialog shows them.
    if (!m_progress)
        return;
    m_pending[0] = title;
    m_pending[1] = label1;
    m_pending[2] = label2;
    m_pending[3] = ShownFileName(file);
    m_pending[4] = ShownFileFolder(file);
    m_bPending = TRUE;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x20 is 48
    // ms, so the texts are shown. Texts that come too early wait, and the next file's replace
    // them.
    if (GetTickCount() - m_dwShownAt >= kTextIntervalMs)
        ShowPendingProgress();
}

void CWindowReporter::ShowPendingProgress()
{
    // Returns without restarting the interval when nothing waits.
    if (!m_progress || (!m_bPending && m_nPendingPercent < 0))
        return;
    if (m_bPending)
        m_progress->ShowTexts(m_pending[0], m_pending[1], m_pending[2], m_pending[3], m_pending[4]);
    if (m_nPendingPercent >= 0)
        m_progress->SetPercent(m_nPendingPercent);
    m_bPending = FALSE;
    m_nPendingPercent = -1;
    m_dwShownAt = GetTickCount();
}

void CWindowReporter::Advanced(WORD total)
{
    if (!m_progress)
        return;
    // The sum advances with every item; the bar shows it with the texts.
    m_nPendingPercent = m_progress->AdvanceProgress(total);
    if (GetTickCount() - m_dwShownAt >= kTextIntervalMs)
        ShowPendingProgress();
}

BOOL CWindowReporter::CancelRequested()
{
    if (!m_progress)
        return FALSE;
    // A press of Cancel arrives as a window message, so messages are pumped before the flag is
    // read; a run that never calls this could not be cancelled.
    m_progress->PumpMessages();
    return m_progress->m_bCancelled;
}

BOOL CWindowReporter::FilesEnded()
{
    if (!m_progress)
        return FALSE;
    // The flag lives in the dialog and must be read before the dialog goes. Texts still waiting
    // are dropped with it.
    const BOOL cancelled = m_progress->m_bCancelled;
    m_progress->DestroyWindow();
    m_progress.reset();
    return cancelled;
}

void CWindowReporter::RunEnded(const RunOutcome& outcome, int /*outcomeCode*/, int /*exitCode*/)
{
    // Called directly, past the interval: the arrow wanted by the last StepEnded may have been
    // held back, and no later event would set it.
    ShowWantedCursor();
    // The summary depends on m_bPreviewSummary, not on m_shows, and is left out for a run that
    // never started.
    if (!m_bPreviewSummary || !outcome.started)
        return;
    CString counts;
    counts.Format(LoadResString(IDS_PREVIEW_COUNTS), outcome.Count(outcomeWouldRemove),
                  outcome.Count(outcomeMissing), outcome.Count(outcomeRefused));
    CString where = m_strListTarget.IsEmpty() ? LoadResString(IDS_PREVIEW_ON_OUTPUT)
                                              : LoadResString(IDS_PREVIEW_IN_LOG) + "\n\n" + m_strListTarget;
    AppMessageBox(LoadResString(IDS_PREVIEW_DONE) + "\n\n" + counts + "\n\n" + where,
                  MB_OK | MB_ICONINFORMATION);
}

void CWindowReporter::StepStarted(StepKind /*step*/)
{
    WantBusy(TRUE);
}

void CWindowReporter::Item(const ItemResult& /*item*/)
{
    // A box may have set the arrow meanwhile.
    WantBusy(TRUE);
}

void CWindowReporter::StepEnded(const StepResult& /*step*/)
{
    WantBusy(FALSE);
}

void CWindowReporter::WantBusy(BOOL busy)
{
    if (m_shows != showAll)
        return;
    m_bBusyWanted = busy;
    // A change that comes too early stays in m_bBusyWanted until a later call applies it.
    if (GetTickCount() - m_dwCursorAt >= kTextIntervalMs)
        ShowWantedCursor();
}

void CWindowReporter::ShowWantedCursor()
{
    if (m_shows != showAll)
        return;
    // After a box m_nBusyShown is -1, which equals neither 0 nor 1, so the cursor is set again
    // even if the wish is unchanged.
    if (m_nBusyShown != (m_bBusyWanted ? 1 : 0)) {
        if (m_bBusyWanted)
            ShowWaitCursor();
        else
            RestoreCursor();
        m_nBusyShown = m_bBusyWanted ? 1 : 0;
    }
    m_dwCursorAt = GetTickCount();
}
