// The one place that decides what a run shows, asks and writes down. The
// steps tell the reporter what happens, in events (a step's files begun, a
// file looked for or removed, an item's outcome, a message by what it
// says), and take its answer where a question is part of the run (go on
// after a failure? cancelled?). They never compose a text, choose an icon
// or show a window: the reporters alone do.
#pragma once

#include <string>
#include <vector>

#include "run/runcontext.h"

const int kNotAsked = -1;

// One entry of a file list as the engine deals with it: the folder (with
// backslash, spelt as the file system is asked), the entry as listed, and
// the same with its language tokens replaced.
struct FileRef {
    const CString& folder;
    const CString& entry;
    const CString& resolved;
    // The folder in wide text, where the ANSI code page lacks some of its
    // characters (folder is then its ANSI form, for showing); null otherwise.
    const std::wstring* wideFolder = nullptr;
};

// A reporter overrides what it does; the rest does nothing by default: no
// question is put, no progress is shown, no item or step is kept.
class CRunReporter {
public:
    virtual ~CRunReporter() {}

    virtual void RunStarted(const RunContext& ctx) = 0;
    // A step begun; StepEnded follows.
    virtual void StepStarted(StepKind /*step*/) {}
    virtual void Notice(const RunNotice& notice) = 0;
    // A key could not be opened for lack of rights.
    virtual void KeyAccessDenied(const CString& keyPath) = 0;

    // The files of a step: begun (FALSE: its progress display could not be
    // made, which has been told), each entry looked for and removed, one
    // more of total dealt with, and ended (TRUE: the user had cancelled).
    virtual BOOL FilesStarted(StepKind /*step*/) { return TRUE; }
    virtual void LookingFor(const FileRef& /*file*/) {}
    virtual void Removing(const FileRef& /*file*/) {}
    virtual void Advanced(WORD /*total*/) {}
    virtual BOOL FilesEnded() { return FALSE; }
    // Lets the user act (Cancel) and says whether the user has cancelled.
    virtual BOOL CancelRequested() { return FALSE; }
    // An entry failed or was refused (item): whether to go on with the next
    // one. IDYES or IDNO as the user answered (anything but IDYES means no),
    // or kNotAsked when no question was put, which means go on.
    virtual int AskToGoOn(const FileRef& /*file*/, const ItemResult& /*item*/) { return kNotAsked; }
    // What the user answered to the question another reporter put.
    virtual void Answered(const ItemResult& /*item*/, int /*answer*/) {}

    virtual void Item(const ItemResult& /*item*/) {}
    // The run cannot tell about everything it should have looked at: items
    // may remain unseen, for this reason.
    virtual void Incomplete(const Reason& /*reason*/) {}
    virtual void StepEnded(const StepResult& /*step*/) {}
    // outcomeCode: the run's outcome as ExitCodeFor gives it; exitCode: the
    // code the process ends with (0 without /exitcode and in a preview).
    virtual void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) = 0;
};

// Hands every event on to another reporter; a reporter that only adds to
// some events overrides those.
class CForwardingReporter : public CRunReporter {
public:
    explicit CForwardingReporter(CRunReporter& inner) : m_inner(inner) {}

    void RunStarted(const RunContext& ctx) override { m_inner.RunStarted(ctx); }
    void StepStarted(StepKind step) override { m_inner.StepStarted(step); }
    void Notice(const RunNotice& notice) override { m_inner.Notice(notice); }
    void KeyAccessDenied(const CString& keyPath) override { m_inner.KeyAccessDenied(keyPath); }
    BOOL FilesStarted(StepKind step) override { return m_inner.FilesStarted(step); }
    void LookingFor(const FileRef& file) override { m_inner.LookingFor(file); }
    void Removing(const FileRef& file) override { m_inner.Removing(file); }
    void Advanced(WORD total) override { m_inner.Advanced(total); }
    BOOL FilesEnded() override { return m_inner.FilesEnded(); }
    BOOL CancelRequested() override { return m_inner.CancelRequested(); }
    int AskToGoOn(const FileRef& file, const ItemResult& item) override { return m_inner.AskToGoOn(file, item); }
    void Answered(const ItemResult& item, int answer) override { m_inner.Answered(item, answer); }
    void Item(const ItemResult& item) override { m_inner.Item(item); }
    void Incomplete(const Reason& reason) override { m_inner.Incomplete(reason); }
    void StepEnded(const StepResult& step) override { m_inner.StepEnded(step); }
    void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) override
    {
        m_inner.RunEnded(outcome, outcomeCode, exitCode);
    }

private:
    CRunReporter& m_inner;
};
