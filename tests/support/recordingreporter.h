// A reporter that keeps every event as a line of text and answers from a
// script, so that the engine and the steps can be watched without a
// desktop and without a window's timing. The lines name messages, steps
// and reasons by their ids, never by how a reporter words them.
#pragma once

#include <string>
#include <vector>

#include "run/reporter.h"

class RecordingReporter : public CRunReporter {
public:
    // Answers for the go-on questions to come (IDYES, IDNO); once they run
    // out, none is put (kNotAsked).
    void AnswerGoOn(const std::vector<int>& answers) { m_answers = answers; }
    // From the nth file looked for on (1: the first), the user has cancelled;
    // one past the list's last: cancelled while its last texts were shown,
    // which the end of the files tells.
    void CancelFrom(int nth) { m_cancelFrom = nth; }
    // The progress display cannot be made: FilesStarted says so.
    void FailProgress() { m_failProgress = true; }

    // One line per event, in order:
    //   "step <kind>", "step ended <kind>"     StepStarted, StepEnded
    //   "files <kind>"                          FilesStarted (" (no progress)" when it fails)
    //   "looking <entry>", "removing <entry>"   with " as <resolved>" where the tokens changed it
    //   "advanced <total>"
    //   "cancelled"                             CancelRequested, each time it says so
    //   "files ended" ("files ended, cancelled" when it says so)
    //   "ask <outcome> <name>: yes|no|not asked"
    //   "item <outcome> <name>"
    //   NoticeLine(notice), IncompleteLine(reason)
    //   "key <path>"                            KeyAccessDenied
    const std::vector<std::string>& Events() const { return m_events; }
    // The notices and the reasons for what was unseen, whole, in order.
    const std::vector<RunNotice>& Notices() const { return m_notices; }
    const std::vector<Reason>& Incompletes() const { return m_incompletes; }
    // Every item told, whole, in order: the test's own record of them, as
    // the run keeps only their counts.
    const std::vector<ItemResult>& Items() const { return m_items; }
    // Items counted here, by outcome, as a step's result counts them.
    struct Tally {
        int counts[kOutcomeCount] = {};
        int linkRefusals = 0;
        int keptUntilRestart = 0;
    };
    static Tally TallyOf(const std::vector<ItemResult>& items);
    // The folder of the last file looked for or removed, as the engine gave it.
    const std::string& LastFolder() const { return m_lastFolder; }
    // Forgets what was recorded (not the script).
    void Clear();

    // "notice <id> <kind> <step>", then ": " and the arguments joined by
    // " | ", if it has any.
    static std::string NoticeLine(const RunNotice& notice);
    // "incomplete <id> <step>", then ": " and the arguments as above.
    static std::string IncompleteLine(const Reason& reason);

    void RunStarted(const RunContext& /*ctx*/) override {}
    void StepStarted(StepKind step) override;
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
    void StepEnded(const StepResult& step) override;
    void RunEnded(const RunOutcome& /*outcome*/, int /*outcomeCode*/, int /*exitCode*/) override {}

private:
    // Whether the user has cancelled, before the next file is looked for.
    bool Cancelled() const;
    void SawFile(const char* what, const FileRef& file);

    std::vector<std::string> m_events;
    std::vector<RunNotice> m_notices;
    std::vector<Reason> m_incompletes;
    std::vector<ItemResult> m_items;
    std::string m_lastFolder;
    std::vector<int> m_answers;
    size_t m_nextAnswer = 0;
    int m_cancelFrom = 0;
    bool m_failProgress = false;
    int m_lookedFor = 0;
};
