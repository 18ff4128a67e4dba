#include "run/runcontext.h"

#include "common/files.h"
#include "common/paths.h"
#include "run/reporter.h"

const wchar_t kAllUsersProfile[] = L"all users";

ItemResult MakeItem(ItemKind kind, ItemOutcome outcome, const CString& name, DWORD error)
{
    ItemResult item;
    item.kind = kind;
    item.outcome = outcome;
    item.name = name;
    item.error = error;
    return item;
}

ItemResult MakeItemW(ItemKind kind, ItemOutcome outcome, const std::wstring& name, DWORD error)
{
    ItemResult item = MakeItem(kind, outcome, NarrowToAnsi(name), error);
    item.wideName = name;
    return item;
}

ItemResult RefusedItem(ItemKind kind, const CString& name, ReasonId why, std::vector<CString> args)
{
    ItemResult item = MakeItem(kind, outcomeRefused, name);
    item.why = MakeReason(why, std::move(args));
    return item;
}

ItemResult KeptItem(ItemKind kind, const CString& name, ReasonId why)
{
    ItemResult item = MakeItem(kind, outcomeKept, name);
    item.why = MakeReason(why);
    return item;
}

ItemResult LinkRefusedItem(ItemKind kind, const CString& name, const std::wstring& linkAt)
{
    ItemResult item = MakeItem(kind, outcomeRefused, name);
    item.linkAt = linkAt;
    return item;
}

ItemResult ItemFromCode(ItemKind kind, const CString& name, LONG code, BOOL preview, const std::wstring& linkAt)
{
    if (static_cast<DWORD>(code) == kLinkOnTheWay)
        return LinkRefusedItem(kind, name, linkAt);
    if (code == ERROR_SUCCESS)
        return MakeItem(kind, preview ? outcomeWouldRemove : outcomeRemoved, name);
    if (IsNotFoundCode(static_cast<DWORD>(code)))
        return MakeItem(kind, outcomeMissing, name);
    return MakeItem(kind, outcomeFailed, name, static_cast<DWORD>(code));
}

void StepResult::Add(const ItemResult& item)
{
    ++counts[item.outcome];
    if (item.outcome == outcomeRefused && !item.linkAt.empty())
        ++linkRefusals;
    if (item.outcome == outcomeKept && item.keptUntilRestart)
        ++keptUntilRestart;
}

int StepResult::ItemCount() const
{
    int total = 0;
    for (int count : counts)
        total += count;
    return total;
}

void RunOutcome::AddStep(const StepResult& step)
{
    for (int outcome = outcomeRemoved; outcome < kOutcomeCount; ++outcome)
        counts[outcome] += step.counts[outcome];
    linkRefusals += step.linkRefusals;
    keptUntilRestart += step.keptUntilRestart;
    incomplete.insert(incomplete.end(), step.incomplete.begin(), step.incomplete.end());
}

int ExitCodeFor(const RunOutcome& outcome)
{
    if (outcome.anotherRun)
        return exitAnotherRun;
    if (!outcome.started)
        return exitCouldNotStart;
    // A refused entry is the information file's fault and stays a warning:
    // counted with it, no code could ever say that the run is done. An item
    // behind a link is the client's, and it may still be there. A
    // registration kept only until the client's last files go at the
    // restart is done with the restart and the run after it.
    if (outcome.Count(outcomeFailed) > 0 || outcome.Count(outcomeNotReached) > 0 ||
        outcome.Count(outcomeKept) > outcome.keptUntilRestart || outcome.linkRefusals > 0 ||
        !outcome.incomplete.empty())
        return exitItemsRemain;
    if (outcome.Count(outcomeScheduled) > 0 || outcome.keptUntilRestart > 0)
        return exitRestartNeeded;
    return exitComplete;
}

namespace {

// The tokens stand for the client's installed interface and writing-tools
// languages, which these codes name.
const char kInterfaceCode[] = "US";
const char kWritingCode[] = "EN";

} // namespace

// The second replacement works on the result of the first, so it also sees the text the first one
// put in.
CString ReplaceLanguageTokens(const CString& text, const LanguageTokens& tokens)
{
    CString result = ReplaceAll(tokens.interfaceToken, kInterfaceCode, text);
    return ReplaceAll(tokens.writingToken, kWritingCode, result);
}

ItemResult RemoveOrLook(const RunContext& ctx, ItemKind kind, const CString& name, const std::function<LONG()>& remove,
                        const std::function<LONG()>& look, const std::wstring* pLinkAt)
{
    const LONG code = ctx.preview ? look() : remove();
    return ItemFromCode(kind, name, code, ctx.preview, pLinkAt ? *pLinkAt : std::wstring());
}

ItemResult RemoveOrLookW(const RunContext& ctx, ItemKind kind, const std::wstring& name,
                         const std::function<LONG()>& remove, const std::function<LONG()>& look,
                         const std::wstring* pLinkAt)
{
    ItemResult item = RemoveOrLook(ctx, kind, NarrowToAnsi(name), remove, look, pLinkAt);
    item.wideName = name;
    return item;
}

void RecordItem(const RunContext& ctx, StepResult* pStep, const ItemResult& item)
{
    // An item of another user's profile says whose it is.
    if (item.profile.empty() && !pStep->profile.empty()) {
        ItemResult theirs = item;
        theirs.profile = pStep->profile;
        ctx.reporter.Item(theirs);
    } else {
        ctx.reporter.Item(item);
    }
    pStep->Add(item);
}

StepResult BeginStep(const RunContext& ctx, StepKind kind, const std::wstring& profile)
{
    StepResult step;
    step.kind = kind;
    step.profile = profile;
    ctx.reporter.StepStarted(kind);
    return step;
}

void MarkIncomplete(const RunContext& ctx, StepResult* pStep, const Reason& reason)
{
    ctx.reporter.Incomplete(reason);
    pStep->incomplete.push_back(reason);
}

void AddNote(StepResult* pStep, const Reason& note)
{
    pStep->notes.push_back(note);
}

void TellOutcome(const RunContext& ctx, StepResult* pStep, const RunNotice& notice)
{
    ctx.reporter.Notice(notice);
    pStep->told = TRUE;
    pStep->outcome = notice;
}
