// A reporter that hands every event to two others: what is shown, which
// answers, and the record of the run.
#pragma once

#include "run/reporter.h"

// Every event to what is shown (which answers), and the record of the run
// to a second reporter (a log), which hears the answers too.
class CTeeReporter : public CForwardingReporter {
public:
    CTeeReporter(CRunReporter& shown, CRunReporter& log) : CForwardingReporter(shown), m_log(log) {}

    void RunStarted(const RunContext& ctx) override;
    void Notice(const RunNotice& notice) override;
    void KeyAccessDenied(const CString& keyPath) override;
    BOOL FilesStarted(StepKind step) override;
    int AskToGoOn(const FileRef& file, const ItemResult& item) override;
    void Item(const ItemResult& item) override;
    void Incomplete(const Reason& reason) override;
    void StepEnded(const StepResult& step) override;
    void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) override;

private:
    CRunReporter& m_log;
};
