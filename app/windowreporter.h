// What a person sees of a run: message boxes and the progress dialog, and a
// reporter that hands every event to two others (what is shown, and a log).
#pragma once

#include <memory>

#include "res/resource.h"
#include "run/reporter.h"

class CProgressDlg;
class CWnd;

// Message boxes and the progress dialog: all of them for an interactive run,
// the errors alone for a silent one, none when a log takes them.
class CWindowReporter : public CRunReporter {
public:
    enum Shows { showAll, showErrors, showNothing };
    // previewSummary: after a preview, one box says what it found and where
    // the list went. nIDTemplate: the progress dialog's template.
    CWindowReporter(Shows shows, CWnd* pParentWnd, BOOL previewSummary = FALSE, UINT nIDTemplate = IDD_PROGRESS);
    ~CWindowReporter() override;

    void RunStarted(const RunContext& ctx) override;
    void Notice(const CString& text, UINT style, NoticeKind kind) override;
    void KeyAccessDenied(const CString& keyPath) override;
    int AskToContinue(const CString& question) override;
    BOOL BeginProgress(const CString& title, const CString& label1, const CString& label2) override;
    void ShowProgress(const CString& title, const CString& label1, const CString& label2, const CString& text1,
                      const CString& text2) override;
    void StepProgress(WORD total) override;
    BOOL CancelRequested() override;
    BOOL ShowsProgress() const override { return m_progress != nullptr; }
    BOOL EndProgress() override;
    void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) override;
    void ShowBusy(BOOL busy) override;

private:
    // Puts the texts last given to ShowProgress, and the bar's percentage,
    // on the dialog, if they wait.
    void ShowPendingProgress();
    // Shows the cursor last asked for by ShowBusy, if it is not shown.
    void ShowWantedCursor();

    Shows m_shows;
    CWnd* m_pParentWnd;
    BOOL m_bPreviewSummary;
    UINT m_nIDTemplate;
    CString m_strListTarget;
    std::unique_ptr<CProgressDlg> m_progress;   // while a file list is worked on
    // The texts of the last ShowProgress, until the dialog shows them.
    CString m_pending[5];
    BOOL m_bPending = FALSE;
    int m_nPendingPercent = -1;   // the bar's percentage to show, -1: none waits
    DWORD m_dwShownAt = 0;   // tick count when texts were last put on the dialog
    // The cursor ShowBusy asked for, and the one set (-1: not known, after
    // a box, which sets the arrow and whose window may set its own).
    BOOL m_bBusyWanted = FALSE;
    int m_nBusyShown = -1;
    DWORD m_dwCursorAt = 0;   // tick count when the cursor was last set
};

// Every event to two reporters: what is shown (and answered) comes from the
// first; the second (a log) hears the answers too.
class CTeeReporter : public CRunReporter {
public:
    CTeeReporter(CRunReporter& shown, CRunReporter& log) : m_shown(shown), m_log(log) {}

    void RunStarted(const RunContext& ctx) override;
    void Notice(const CString& text, UINT style, NoticeKind kind) override;
    void KeyAccessDenied(const CString& keyPath) override;
    int AskToContinue(const CString& question) override;
    BOOL BeginProgress(const CString& title, const CString& label1, const CString& label2) override;
    void ShowProgress(const CString& title, const CString& label1, const CString& label2, const CString& text1,
                      const CString& text2) override;
    void StepProgress(WORD total) override;
    BOOL CancelRequested() override;
    BOOL EndProgress() override;
    void Item(const ItemResult& item) override;
    void Incomplete(const CString& reason) override;
    void StepEnded(const StepResult& step) override;
    void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) override;
    void ShowBusy(BOOL busy) override { m_shown.ShowBusy(busy); }
    BOOL ShowsProgress() const override { return m_shown.ShowsProgress(); }

private:
    CRunReporter& m_shown;
    CRunReporter& m_log;
};

// The text the program shows when a key cannot be opened for lack of rights.
extern const char kKeyAccessDeniedText[];
