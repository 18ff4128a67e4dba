// A reporter that keeps every event as a line of text and answers from a
// script, so that the engine and the steps can be watched without a
// desktop and without a window's timing.
#pragma once

#include <string>
#include <vector>

#include "run/reporter.h"

class RecordingReporter : public CRunReporter {
public:
    // Answers for the go-on questions to come (IDYES, IDNO); once they run
    // out, none is put (kNotAsked).
    void AnswerGoOn(const std::vector<int>& answers) { m_answers = answers; }
    // From the nth file looked for on (1: the first), the user has cancelled.
    void CancelFrom(int nth) { m_cancelFrom = nth; }

    // One line per event: "files <step>", "looking <entry>", "removing
    // <entry>", "advanced", "ended", "ask <outcome> <name>", "item <outcome>
    // <name>", "notice <id>", "incomplete <reason>", "key <path>".
    const std::vector<std::string>& Events() const { return m_events; }

    void RunStarted(const RunContext& /*ctx*/) override {}
    void Notice(const RunNotice& notice) override;
    void KeyAccessDenied(const CString& keyPath) override;
    BOOL FilesStarted(StepKind step) override;
    void LookingFor(const FileRef& file) override;
    void Removing(const FileRef& file) override;
    void Advanced(WORD total) override;
    BOOL FilesEnded() override;
    BOOL CancelRequested() override;
    int AskToGoOn(const FileRef& file, const ItemResult& item) override;
    void Item(const ItemResult& item) override;
    void Incomplete(const Reason& reason) override;
    void RunEnded(const RunOutcome& /*outcome*/, int /*outcomeCode*/, int /*exitCode*/) override {}

private:
    std::vector<std::string> m_events;
    std::vector<int> m_answers;
    size_t m_nextAnswer = 0;
    int m_cancelFrom = 0;
    int m_lookedFor = 0;
};
