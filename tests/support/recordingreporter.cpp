#include "support/recordingreporter.h"

#include "app/logwords.h"

void RecordingReporter::Notice(const RunNotice& notice)
{
    m_events.push_back("notice " + std::to_string(notice.id));
}

void RecordingReporter::KeyAccessDenied(const CString& keyPath)
{
    m_events.push_back("key " + std::string(keyPath));
}

BOOL RecordingReporter::FilesStarted(StepKind step)
{
    m_events.push_back("files " + std::to_string(step));
    return TRUE;
}

void RecordingReporter::LookingFor(const FileRef& file)
{
    ++m_lookedFor;
    m_events.push_back("looking " + std::string(file.entry));
}

void RecordingReporter::Removing(const FileRef& file)
{
    m_events.push_back("removing " + std::string(file.entry));
}

void RecordingReporter::Advanced(WORD /*total*/)
{
    m_events.push_back("advanced");
}

BOOL RecordingReporter::FilesEnded()
{
    m_events.push_back("ended");
    return FALSE;
}

BOOL RecordingReporter::CancelRequested()
{
    // Asked before each file is looked for: the next one would be the
    // (m_lookedFor + 1)th.
    return m_cancelFrom > 0 && m_lookedFor + 1 >= m_cancelFrom;
}

int RecordingReporter::AskToGoOn(const FileRef& /*file*/, const ItemResult& item)
{
    m_events.push_back(std::string("ask ") + OutcomeWord(item.outcome) + " " + std::string(item.name));
    return m_nextAnswer < m_answers.size() ? m_answers[m_nextAnswer++] : kNotAsked;
}

void RecordingReporter::Item(const ItemResult& item)
{
    m_events.push_back(std::string("item ") + OutcomeWord(item.outcome) + " " + std::string(item.name));
}

void RecordingReporter::Incomplete(const Reason& reason)
{
    m_events.push_back("incomplete " + std::string(ReasonText(reason)));
}
