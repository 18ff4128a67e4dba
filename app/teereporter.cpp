/*
 * Sends the events overridden here to the log first and then, through the base class, to the
 * reporter that shows them, so an event is recorded before a box can hold up the run.
 */
#include "app/teereporter.h"

void CTeeReporter::RunStarted(const RunContext& ctx)
{
    m_log.RunStarted(ctx);
    CForwardingReporter::RunStarted(ctx);
}

void CTeeReporter::Notice(const RunNotice& notice)
{
    m_log.Notice(notice);
    CForwardingReporter::Notice(notice);
}

void CTeeReporter::KeyAccessDenied(const CString& keyPath)
{
    m_log.KeyAccessDenied(keyPath);
    CForwardingReporter::KeyAccessDenied(keyPath);
}

BOOL CTeeReporter::FilesStarted(StepKind step)
{
    m_log.FilesStarted(step);
    // The log hears of the step too, but its result is dropped: the shown reporter alone decides
    // whether the files are worked on.
    return CForwardingReporter::FilesStarted(step);
}

int CTeeReporter::AskToGoOn(const FileRef& file, const ItemResult& item)
{
    // The order is reversed here, as the log needs the answer. kNotAsked is passed back but not
    // recorded.
    const int answer = CForwardingReporter::AskToGoOn(file, item);
    if (answer != kNotAsked)
        m_log.Answered(item, answer);
    return answer;
}

void CTeeReporter::Item(const ItemResult& item)
{
    m_log.Item(item);
    CForwardingReporter::Item(item);
}

void CTeeReporter::Incomplete(const Reason& reason)
{
    m_log.Incomplete(reason);
    CForwardingReporter::Incomplete(reason);
}

void CTeeReporter::StepEnded(const StepResult& step)
{
    m_log.StepEnded(step);
    CForwardingReporter::StepEnded(step);
}

void CTeeReporter::RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode)
{
    m_log.RunEnded(outcome, outcomeCode, exitCode);
    CForwardingReporter::RunEnded(outcome, outcomeCode, exitCode);
}
