#include "app/windowreporter.h"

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

const char kKeyAccessDeniedText[] = "ERROR: Unable to open key due to insufficient user access rights.";

CWindowReporter::CWindowReporter(Shows shows, CWnd* pParentWnd, BOOL previewSummary, UINT nIDTemplate)
    : m_shows(shows), m_pParentWnd(pParentWnd), m_bPreviewSummary(previewSummary), m_nIDTemplate(nIDTemplate)
{
}

CWindowReporter::~CWindowReporter()
{
}

void CWindowReporter::RunStarted(const RunContext& ctx)
{
    m_strListTarget = NarrowToAnsi(ctx.logPath);
}

void CWindowReporter::Notice(const CString& text, UINT style, NoticeKind kind)
{
    if (m_shows == showAll || (m_shows == showErrors && kind == noticeError)) {
        ShowPendingProgress();
        AppMessageBox(text, style);
        m_nBusyShown = -1;
    }
}

void CWindowReporter::KeyAccessDenied(const CString& /*keyPath*/)
{
    Notice(kKeyAccessDeniedText, MB_OK | MB_ICONEXCLAMATION, noticeError);
}

int CWindowReporter::AskToContinue(const CString& question)
{
    if (m_shows != showAll)
        return kNotAsked;
    // The dialog shows what the question is about while it is asked.
    ShowPendingProgress();
    const int answer = AppMessageBox(question, MB_YESNO | MB_ICONQUESTION);
    m_nBusyShown = -1;
    return answer;
}

BOOL CWindowReporter::BeginProgress(const CString& title, const CString& label1, const CString& label2)
{
    m_progress.reset();
    if (m_shows != showAll)
        return TRUE;
    std::unique_ptr<CProgressDlg> dialog(new CProgressDlg);
    if (!dialog->Create(m_nIDTemplate, m_pParentWnd)) {
        AppMessageBox("Error: Unable to create dialog", MB_ICONINFORMATION);
        AppMessageBox(LoadResString(IDS_ENGINE_NO_PROGRESS), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    dialog->SetTexts(title, label1, label2, "", "");
    dialog->ShowWindow(SW_SHOW);
    dialog->Invalidate(TRUE);
    dialog->UpdateWindow();
    m_progress = std::move(dialog);
    m_bPending = FALSE;
    m_nPendingPercent = -1;
    m_dwShownAt = GetTickCount();
    return TRUE;
}

void CWindowReporter::ShowProgress(const CString& title, const CString& label1, const CString& label2,
                                   const CString& text1, const CString& text2)
{
    if (!m_progress)
        return;
    m_pending[0] = title;
    m_pending[1] = label1;
    m_pending[2] = label2;
    m_pending[3] = text1;
    m_pending[4] = text2;
    m_bPending = TRUE;
    if (GetTickCount() - m_dwShownAt >= kTextIntervalMs)
        ShowPendingProgress();
}

void CWindowReporter::ShowPendingProgress()
{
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

void CWindowReporter::StepProgress(WORD total)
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
    m_progress->PumpMessages();
    return m_progress->m_bCancelled;
}

BOOL CWindowReporter::EndProgress()
{
    if (!m_progress)
        return FALSE;
    const BOOL cancelled = m_progress->m_bCancelled;
    m_progress->DestroyWindow();
    m_progress.reset();
    return cancelled;
}

void CWindowReporter::RunEnded(const RunOutcome& outcome, int /*outcomeCode*/, int /*exitCode*/)
{
    ShowWantedCursor();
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

void CWindowReporter::ShowBusy(BOOL busy)
{
    if (m_shows != showAll)
        return;
    m_bBusyWanted = busy;
    if (GetTickCount() - m_dwCursorAt >= kTextIntervalMs)
        ShowWantedCursor();
}

void CWindowReporter::ShowWantedCursor()
{
    if (m_shows != showAll)
        return;
    if (m_nBusyShown != (m_bBusyWanted ? 1 : 0)) {
        if (m_bBusyWanted)
            ShowWaitCursor();
        else
            RestoreCursor();
        m_nBusyShown = m_bBusyWanted ? 1 : 0;
    }
    m_dwCursorAt = GetTickCount();
}

void CTeeReporter::RunStarted(const RunContext& ctx)
{
    m_log.RunStarted(ctx);
    m_shown.RunStarted(ctx);
}

void CTeeReporter::Notice(const CString& text, UINT style, NoticeKind kind)
{
    m_log.Notice(text, style, kind);
    m_shown.Notice(text, style, kind);
}

void CTeeReporter::KeyAccessDenied(const CString& keyPath)
{
    m_log.KeyAccessDenied(keyPath);
    m_shown.KeyAccessDenied(keyPath);
}

int CTeeReporter::AskToContinue(const CString& question)
{
    const int answer = m_shown.AskToContinue(question);
    if (answer != kNotAsked)
        m_log.Answered(question, answer);
    return answer;
}

BOOL CTeeReporter::BeginProgress(const CString& title, const CString& label1, const CString& label2)
{
    m_log.BeginProgress(title, label1, label2);
    return m_shown.BeginProgress(title, label1, label2);
}

void CTeeReporter::ShowProgress(const CString& title, const CString& label1, const CString& label2,
                                const CString& text1, const CString& text2)
{
    m_shown.ShowProgress(title, label1, label2, text1, text2);
}

void CTeeReporter::StepProgress(WORD total)
{
    m_shown.StepProgress(total);
}

BOOL CTeeReporter::CancelRequested()
{
    return m_shown.CancelRequested();
}

BOOL CTeeReporter::EndProgress()
{
    return m_shown.EndProgress();
}

void CTeeReporter::Item(const ItemResult& item)
{
    m_log.Item(item);
    m_shown.Item(item);
}

void CTeeReporter::Incomplete(const CString& reason)
{
    m_log.Incomplete(reason);
    m_shown.Incomplete(reason);
}

void CTeeReporter::StepEnded(const StepResult& step)
{
    m_log.StepEnded(step);
    m_shown.StepEnded(step);
}

void CTeeReporter::RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode)
{
    m_log.RunEnded(outcome, outcomeCode, exitCode);
    m_shown.RunEnded(outcome, outcomeCode, exitCode);
}
