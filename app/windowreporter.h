// What a person sees of a run: message boxes and the progress dialog.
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

    // Where a preview's list goes, for its closing summary: the log's path
    // ("" for the standard output).
    void ListGoesTo(const CString& logPath) { m_strListTarget = logPath; }

    void RunStarted(const RunContext& ctx) override;
    void Notice(const RunNotice& notice) override;
    void KeyAccessDenied(const CString& keyPath) override;
    BOOL FilesStarted(StepKind step) override;
    void LookingFor(const FileRef& file) override;
    void Removing(const FileRef& file) override;
    void Advanced(WORD total) override;
    BOOL FilesEnded() override;
    BOOL CancelRequested() override;
    int AskToGoOn(const FileRef& file, const ItemResult& item) override;
    void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) override;
    // The hourglass while a step works, the arrow between steps and after
    // the run.
    void StepStarted(StepKind step) override;
    void Item(const ItemResult& item) override;
    void StepEnded(const StepResult& step) override;

private:
    // The words of the progress dialog, loaded once a step.
    struct DialogWords {
        CString title, removing, from, searching, folder, failureTitle;
    };

    // Gives the dialog a new set of texts about file, under title with the
    // two labels. The dialog takes them at most a few times a second, and
    // always before a box.
    void HandOverFile(const CString& title, const CString& label1, const CString& label2, const FileRef& file);
    // A box, if the run shows one of this kind.
    void ShowBox(const CString& text, UINT style, NoticeKind kind);
    // Puts the texts last handed over, and the bar's percentage, on the
    // dialog, if they wait.
    void ShowPendingProgress();
    // The hourglass (busy) or the arrow from now on, shown at most a few
    // times a second; nothing where no window is shown.
    void WantBusy(BOOL busy);
    // Shows the cursor last wanted, if it is not shown.
    void ShowWantedCursor();
    // Asked by the dialog when the user presses Cancel or its close box.
    BOOL ConfirmCancel();

    Shows m_shows;
    CWnd* m_pParentWnd;
    BOOL m_bPreviewSummary;
    UINT m_nIDTemplate;
    CString m_strListTarget;
    std::unique_ptr<CProgressDlg> m_progress;   // while a file list is worked on
    DialogWords m_words;                        // while the dialog is up
    // The texts last handed over, until the dialog shows them.
    CString m_pending[5];
    BOOL m_bPending = FALSE;
    int m_nPendingPercent = -1;   // the bar's percentage to show, -1: none waits
    DWORD m_dwShownAt = 0;   // tick count when texts were last put on the dialog
    // The cursor wanted, and the one set (-1: not known, after
    // a box, which sets the arrow and whose window may set its own).
    BOOL m_bBusyWanted = FALSE;
    int m_nBusyShown = -1;
    DWORD m_dwCursorAt = 0;   // tick count when the cursor was last set
};
