/*
 * Parses the command line into switches, fills the run context before the steps work, and turns
 * what the steps report into an exit code. The item makers build an ItemResult, RecordItem passes
 * it to the reporter and keeps it in the step's result, RunOutcome::Add folds that step into the
 * totals, and ExitCodeFor reads the totals. ResolveRunContext sets the information file's path
 * before it reads the language tokens from that file. Doubts about folder or tokens go into
 * ctx.unresolved as sentences, so the run carries on with what it has.
 */
#include "app/runcontext.h"

#include <cwchar>
#include <initializer_list>

#include "app/reporter.h"
#include "common/files.h"
#include "common/paths.h"
#include "reginfo/inifile.h"
#include "removal/clientfolder.h"

namespace {

const char kLanguageSection[] = "Language Codes";
const char kFileNotFoundText[] = "Error: File not found\n\n";

// The words of a command line: separated by blanks, a double-quoted part
// taken whole without its quotes ("/log=C:\My Logs\x.log" in quotes, or
// /log="C:\My Logs\x.log").
std::vector<std::wstring> CommandWords(const std::wstring& cmdLine)
{
    std::vector<std::wstring> words;
    std::wstring word;
    bool inWord = false;
    bool quoted = false;
    for (const wchar_t ch : cmdLine) {
        // A quote only toggles the state and is dropped, so /log="C:\My Logs\x.log" becomes the
        // one word /log=C:\My Logs\x.log. It also starts a word, so an empty pair of quotes yields
        // an empty word. An unclosed quote makes the rest of the line one word.
        if (ch == L'"') {
            quoted = !quoted;
            inWord = true;
        } else if ((ch == L' ' || ch == L'\t') && !quoted) {
            // After the first blank inWord is false, so a run of blanks adds no empty words.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    // The last word has no blank after it to push it.
    if (inWord)
        words.push_back(word);
    return words;
}

std::wstring LowerWide(std::wstring text)
{
    // The call changes the buffer in place by its counted length; an empty string has nothing to
    // convert.
    if (!text.empty())
        CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool IsOneOf(const std::wstring& word, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names) {
        if (word == name)
            return true;
    }
    return false;
}

// Whether a word (lower-case) names one of the administrator switches, even
// misspelt or with another lead character: "-list", "/log:x", "/exitcodes".
bool NamesAdministratorSwitch(const std::wstring& word)
{
    // A word without a lead character ("log") gives 0, and an empty word or one of lead characters
    // alone ("--") gives npos; neither can be a switch.
    const size_t lead = word.find_first_not_of(L"/-");
    if (lead == 0 || lead == std::wstring::npos)
        return false;
    const std::wstring name = word.substr(lead);
    for (const wchar_t* stem : {L"log", L"list", L"restart", L"exitcode"}) {
        // Only the start has to match: "/logfile" counts through "log", while "/lo" is too short
        // and does not.
        if (name.compare(0, wcslen(stem), stem) == 0)
            return true;
    }
    return false;
}

} // namespace

ItemResult MakeItem(ItemKind kind, ItemOutcome outcome, const CString& name, DWORD error)
{
    ItemResult item;
    item.kind = kind;
    item.outcome = outcome;
    item.name = name;
    item.error = error;
    return item;
}

// The item carries both forms: name holds the narrowed text, wideName the text exactly as given.
ItemResult MakeItemW(ItemKind kind, ItemOutcome outcome, const std::wstring& name, DWORD error)
{
    ItemResult item = MakeItem(kind, outcome, NarrowToAnsi(name), error);
    item.wideName = name;
    return item;
}

ItemResult RefusedItem(ItemKind kind, const CString& name, const CString& why)
{
    ItemResult item = MakeItem(kind, outcomeRefused, name);
    item.why = why;
    return item;
}

ItemResult KeptItem(ItemKind kind, const CString& name, const CString& why)
{
    ItemResult item = MakeItem(kind, outcomeKept, name);
    item.why = why;
    return item;
}

// An item that was already gone must not count as a failure, so the not-found codes are sorted out
// before the rest. The code itself is kept only in a failed item.
ItemResult ItemFromCode(ItemKind kind, const CString& name, LONG code, BOOL preview)
{
    if (code == ERROR_SUCCESS)
        return MakeItem(kind, preview ? outcomeWouldRemove : outcomeRemoved, name);
    if (IsNotFoundCode(static_cast<DWORD>(code)))
        return MakeItem(kind, outcomeMissing, name);
    return MakeItem(kind, outcomeFailed, name, static_cast<DWORD>(code));
}

void RunOutcome::Add(const StepResult& step)
{
    // The outcome is the index into counts, so the array needs a slot for each ItemOutcome value.
    for (const ItemResult& item : step.items)
        ++counts[item.outcome];
    incomplete.insert(incomplete.end(), step.incomplete.begin(), step.incomplete.end());
}

// The first matching test wins, so the order is the ranking. One failed and three scheduled items
// give exitItemsRemain, as a restart would not settle the failed one; three scheduled items alone
// give exitRestartNeeded. Missing and would-remove items do not affect the code.
int ExitCodeFor(const RunOutcome& outcome)
{
    if (outcome.anotherRun)
        return exitAnotherRun;
    if (!outcome.started)
        return exitCouldNotStart;
    // A refused entry is the information file's fault and stays a warning:
    // counted with it, no code could ever say that the run is done.
    if (outcome.Count(outcomeFailed) > 0 || outcome.Count(outcomeNotReached) > 0 ||
        outcome.Count(outcomeKept) > 0 || !outcome.incomplete.empty())
        return exitItemsRemain;
    if (outcome.Count(outcomeScheduled) > 0)
        return exitRestartNeeded;
    return exitComplete;
}

// The line is passed by value, so lowering it leaves the caller's text alone. This is a plain
// substring search: "/nouix" matches too, and a match at the very start gives 0, hence the test
// for >= 0.
BOOL HasNoUiSwitch(CString cmdLine)
{
    return cmdLine.MakeLower().Find("/noui") >= 0;
}

RunSwitches ParseSwitches(const std::wstring& cmdLine)
{
    RunSwitches switches;
    const std::vector<std::wstring> words = CommandWords(cmdLine);
    // Strictness must be settled before any word is judged, because the administrator switch may
    // come last: in "foo /list" the word foo is already a bad word.
    for (const std::wstring& word : words)
        switches.strict = switches.strict || NamesAdministratorSwitch(LowerWide(word));
    // Read leniently, as it always has been, "/noui" counts wherever it
    // stands; read strictly, it is a word like every other.
    if (!switches.strict)
        switches.showUI = !HasNoUiSwitch(NarrowToAnsi(cmdLine));
    for (const std::wstring& word : words) {
        // Switches are matched on the lowered copy, but the log path is cut from the word itself
        // to keep its letter case: "/LOG=C:\Logs\A.txt" gives C:\Logs\A.txt. A bare "/log=" has
        // just 5 characters and stays unknown.
        const std::wstring name = LowerWide(word);
        bool known = true;
        if (IsOneOf(name, {L"/?", L"-?", L"/h", L"/help", L"--help"}))
            switches.help = TRUE;
        else if (name == L"/version")
            switches.version = TRUE;
        else if (IsOneOf(name, {L"/noui", L"-noui", L"/quiet", L"/qn", L"/s", L"/silent", L"/verysilent"}))
            switches.showUI = FALSE;
        else if (name == L"/list")
            switches.preview = TRUE;
        else if (name == L"/restart")
            switches.scheduleAtRestart = TRUE;
        else if (name == L"/exitcode")
            switches.exitCode = TRUE;
        else if (name.compare(0, 5, L"/log=") == 0 && name.size() > 5)
            switches.logPath = word.substr(5);
        else
            known = false;
        // An empty badWord means that none was found, so an empty quoted word is stored as a
        // visible pair of quotes. Later bad words do not replace the first.
        if (!known && switches.strict && switches.badWord.empty())
            switches.badWord = word.empty() ? std::wstring(L"\"\"") : word;
    }
    return switches;
}

RunSwitches ParseSwitches(LPCSTR cmdLine)
{
    return ParseSwitches(WidenAnsi(cmdLine));
}

void RecordItem(const RunContext& ctx, StepResult* pStep, const ItemResult& item)
{
    ctx.reporter.Item(item);
    pStep->items.push_back(item);
}

// Once added to the run's outcome, a single reason is enough for exitItemsRemain, even if no item
// failed.
void MarkIncomplete(const RunContext& ctx, StepResult* pStep, const CString& reason)
{
    ctx.reporter.Incomplete(reason);
    pStep->incomplete.push_back(reason);
}

CString RegInfoPathBesideProgram()
{
    CString path = GetExeFolder(TRUE) + kRegInfoFileName;
    return path.MakeLower();
}

LanguageTokens ReadLanguageTokens(const CString& regInfoPath, CRunReporter& reporter, BOOL* pFileMissing)
{
    LanguageTokens tokens;
    // Keys and values are paired by index, so both arrays and the loop's limit must change
    // together.
    const LPCSTR keys[] = {"Interface Language", "Writing Tools"};
    CString* const values[] = {&tokens.interfaceToken, &tokens.writingToken};
    for (int i = 0; i < 2; ++i) {
        BOOL missing = FALSE;
        *values[i] = ReadIniValue(kLanguageSection, keys[i], regInfoPath, TRUE, &missing);
        if (missing) {
            // The flag is only ever set, never cleared, so the caller has to start it at FALSE.
            reporter.Notice(kFileNotFoundText + regInfoPath, MB_OK | MB_ICONINFORMATION, noticeError);
            if (pFileMissing)
                *pFileMissing = TRUE;
        }
        values[i]->MakeUpper();
    }
    return tokens;
}

void ResolveRunContext(RunContext& ctx)
{
    ctx.regInfoPath = RegInfoPathBesideProgram();
    ctx.systemFolder = GetSystemFolder();
    if (ctx.clientFolder.IsEmpty()) {
        LONG openError = ERROR_SUCCESS;
        ctx.clientFolder =
            FindClientFolder(ctx.reporter, &ctx.clientFolderAsRegistered, &ctx.clientFolderIsDefault, &openError);
        // A registration that cannot be read may name another folder than
        // the default one the run then cleans.
        if (openError != ERROR_SUCCESS && !IsNotFoundCode(static_cast<DWORD>(openError)))
            ctx.unresolved.push_back("the client's App Paths registration cannot be read (error " +
                                     ErrorNumber(static_cast<DWORD>(openError)) +
                                     "), so the client folder may be another than " + ctx.clientFolder);
    } else {
        ctx.clientFolder.MakeLower();
    }
    // One flag serves both tokens, so a missing file adds one reason to unresolved although it is
    // reported for each token.
    BOOL fileMissing = FALSE;
    ctx.tokens = ReadLanguageTokens(ctx.regInfoPath, ctx.reporter, &fileMissing);
    if (fileMissing)
        ctx.unresolved.push_back("the information file's language codes cannot be read: " + ctx.regInfoPath);
}

CString ErrorNumber(DWORD error)
{
    CString text;
    // Unsigned formatting keeps codes with the top bit set positive: 0x80070005 becomes
    // 2147942405.
    text.Format("%lu", static_cast<unsigned long>(error));
    return text;
}

CString ErrorText(DWORD error)
{
    char text[512] = {0};
    // Some system messages hold placeholders such as %1; as no arguments are passed, inserts must
    // be ignored.
    DWORD cch = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, text,
                               sizeof text, NULL);
    // "Access is denied." with its line break comes back as 19 characters and is cut to 17.
    while (cch > 0 && (text[cch - 1] == '\r' || text[cch - 1] == '\n' || text[cch - 1] == ' '))
        text[--cch] = '\0';
    return cch > 0 ? CString(text) : CString("unknown error");
}
