// The one place that decides what a run shows, asks and writes down. The
// steps tell the reporter what happens as it happens and take its answer
// where a question is part of the run (go on after a failure? cancelled?);
// they never show a window themselves.
#pragma once

#include <memory>

#include "app/runcontext.h"
#include "res/resource.h"

class CProgressDlg;

const int kNotAsked = -1;

// How a message of the run is meant: a step's outcome, which only an
// interactive run shows, or an error that a silent run shows as well.
enum NoticeKind { noticeOutcome, noticeError };

// A reporter overrides what it does; the rest does nothing by default: no
// question is put, no progress is shown, no item or step is kept.
class CRunReporter {
public:
    virtual ~CRunReporter() {}

    virtual void RunStarted(const RunContext& ctx) = 0;
    virtual void Notice(const CString& text, UINT style, NoticeKind kind) = 0;
    // A key could not be opened for lack of rights.
    virtual void KeyAccessDenied(const CString& keyPath) = 0;
    // A listed file is still there: whether to go on with the next one.
    // IDYES or IDNO as the user answered (anything but IDYES means no), or
    // kNotAsked when no question was put, which means go on.
    virtual int AskToContinue(const CString& /*question*/) { return kNotAsked; }
    // What the user answered to a question another reporter put.
    virtual void Answered(const CString& /*question*/, int /*answer*/) {}

    // The progress of one file list. FALSE from BeginProgress: the progress
    // display could not be made (and that has been told).
    virtual BOOL BeginProgress(const CString& /*title*/, const CString& /*label1*/, const CString& /*label2*/)
    {
        return TRUE;
    }
    virtual void ShowProgress(const CString& /*title*/, const CString& /*label1*/, const CString& /*label2*/,
                              const CString& /*text1*/, const CString& /*text2*/)
    {
    }
    virtual void StepProgress(WORD /*total*/) {}
    // Lets the user act (Cancel) and says whether the user has cancelled.
    virtual BOOL CancelRequested() { return FALSE; }
    // Whether ShowProgress shows anything, so its texts are worth making.
    virtual BOOL ShowsProgress() const { return FALSE; }
    // Ends the progress display; TRUE when the user had cancelled.
    virtual BOOL EndProgress() { return FALSE; }

    virtual void Item(const ItemResult& /*item*/) {}
    // The run cannot tell about everything it should have looked at: items
    // may remain unseen, for this reason.
    virtual void Incomplete(const CString& /*reason*/) {}
    virtual void StepEnded(const StepResult& /*step*/) {}
    // outcomeCode: the run's outcome as ExitCodeFor gives it; exitCode: the
    // code the process ends with (0 without /exitcode and in a preview).
    virtual void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) = 0;

    // The hourglass while a long step works (busy) and the arrow after it;
    // nothing where no window is shown.
    virtual void ShowBusy(BOOL /*busy*/) {}
};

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
