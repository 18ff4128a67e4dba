#include "support/recordingreporter.h"

#include "app/logwords.h"

namespace {

std::string Joined(const std::vector<CString>& args)
{
    std::string text;
    for (size_t i = 0; i < args.size(); ++i)
        text += (i ? " | " : ": ") + std::string(args[i]);
    return text;
}

const char* AnswerWord(int answer)
{
    switch (answer) {
    case IDYES:
        return "yes";
    case IDNO:
        return "no";
    case kNotAsked:
        return "not asked";
    default:
        return "?";
    }
}

} // namespace

std::string RecordingReporter::NoticeLine(const RunNotice& notice)
{
    return "notice " + std::to_string(notice.id) + " " + std::to_string(notice.kind) + " " +
           std::to_string(notice.step) + Joined(notice.args);
}

std::string RecordingReporter::IncompleteLine(const Reason& reason)
{
    return "incomplete " + std::to_string(reason.id) + " " + std::to_string(reason.step) + Joined(reason.args);
}

void RecordingReporter::Clear()
{
    m_events.clear();
    m_notices.clear();
    m_incompletes.clear();
    m_items.clear();
    m_lastFolder.clear();
    m_nextAnswer = 0;
    m_lookedFor = 0;
}

void RecordingReporter::StepStarted(StepKind step)
{
    m_events.push_back("step " + std::to_string(step));
}

void RecordingReporter::StepEnded(const StepResult& step)
{
    m_events.push_back("step ended " + std::to_string(step.kind));
}

void RecordingReporter::Notice(const RunNotice& notice)
{
    m_notices.push_back(notice);
    m_events.push_back(NoticeLine(notice));
}

void RecordingReporter::KeyAccessDenied(const CString& keyPath)
{
    m_events.push_back("key " + std::string(keyPath));
}

BOOL RecordingReporter::FilesStarted(StepKind step)
{
    m_events.push_back("files " + std::to_string(step) + (m_failProgress ? " (no progress)" : ""));
    return m_failProgress ? FALSE : TRUE;
}

void RecordingReporter::SawFile(const char* what, const FileRef& file)
{
    m_lastFolder = file.folder;
    std::string line = what + std::string(" ") + std::string(file.entry);
    if (file.resolved != file.entry)
        line += " as " + std::string(file.resolved);
    m_events.push_back(line);
}

void RecordingReporter::LookingFor(const FileRef& file)
{
    ++m_lookedFor;
    SawFile("looking", file);
}

void RecordingReporter::Removing(const FileRef& file)
{
    SawFile("removing", file);
}

void RecordingReporter::Advanced(WORD total)
{
    m_events.push_back("advanced " + std::to_string(total));
}

bool RecordingReporter::Cancelled() const
{
    // The next file would be the (m_lookedFor + 1)th.
    return m_cancelFrom > 0 && m_lookedFor + 1 >= m_cancelFrom;
}

BOOL RecordingReporter::FilesEnded()
{
    const bool cancelled = Cancelled();
    m_events.push_back(cancelled ? "files ended, cancelled" : "files ended");
    return cancelled ? TRUE : FALSE;
}

BOOL RecordingReporter::CancelRequested()
{
    if (!Cancelled())
        return FALSE;
    m_events.push_back("cancelled");
    return TRUE;
}

int RecordingReporter::AskToGoOn(const FileRef& /*file*/, const ItemResult& item)
{
    const int answer = m_nextAnswer < m_answers.size() ? m_answers[m_nextAnswer++] : kNotAsked;
    m_events.push_back(std::string("ask ") + OutcomeWord(item.outcome) + " " + std::string(item.name) + ": " +
                       AnswerWord(answer));
    return answer;
}

RecordingReporter::Tally RecordingReporter::TallyOf(const std::vector<ItemResult>& items)
{
    Tally tally;
    for (const ItemResult& item : items) {
        ++tally.counts[item.outcome];
        tally.linkRefusals += item.outcome == outcomeRefused && !item.linkAt.empty();
        tally.keptUntilRestart += item.outcome == outcomeKept && item.keptUntilRestart;
    }
    return tally;
}

void RecordingReporter::Item(const ItemResult& item)
{
    m_items.push_back(item);
    m_events.push_back(std::string("item ") + OutcomeWord(item.outcome) + " " + std::string(item.name));
}

void RecordingReporter::Incomplete(const Reason& reason)
{
    m_incompletes.push_back(reason);
    m_events.push_back(IncompleteLine(reason));
}
