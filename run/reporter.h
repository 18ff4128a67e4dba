// The one place that decides what a run shows, asks and writes down. The
// steps tell the reporter what happens as it happens and take its answer
// where a question is part of the run (go on after a failure? cancelled?);
// they never show a window themselves.
#pragma once

#include "run/runcontext.h"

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
