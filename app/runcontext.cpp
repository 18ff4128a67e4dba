#include "app/runcontext.h"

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
std::vector<CString> CommandWords(const CString& cmdLine)
{
    std::vector<CString> words;
    CString word;
    BOOL inWord = FALSE;
    BOOL quoted = FALSE;
    for (int i = 0; i < cmdLine.GetLength(); ++i) {
        const char ch = cmdLine[i];
        if (ch == '"') {
            quoted = !quoted;
            inWord = TRUE;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.Empty();
            inWord = FALSE;
        } else {
            word += ch;
            inWord = TRUE;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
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

ItemResult RefusedItem(ItemKind kind, const CString& name, const CString& why)
{
    ItemResult item = MakeItem(kind, outcomeRefused, name);
    item.why = why;
    return item;
}

ItemResult ItemFromCode(ItemKind kind, const CString& name, LONG code, BOOL preview)
{
    if (code == ERROR_SUCCESS)
        return MakeItem(kind, preview ? outcomeWouldRemove : outcomeRemoved, name);
    if (code == ERROR_FILE_NOT_FOUND)
        return MakeItem(kind, outcomeMissing, name);
    return MakeItem(kind, outcomeFailed, name, static_cast<DWORD>(code));
}

void RunOutcome::Add(const StepResult& step)
{
    for (const ItemResult& item : step.items)
        ++counts[item.outcome];
}

int ExitCodeFor(const RunOutcome& outcome)
{
    if (!outcome.started)
        return exitCouldNotStart;
    if (outcome.Count(outcomeFailed) > 0 || outcome.Count(outcomeRefused) > 0 ||
        outcome.Count(outcomeNotReached) > 0)
        return exitItemsRemain;
    if (outcome.Count(outcomeScheduled) > 0)
        return exitRestartNeeded;
    return exitComplete;
}

BOOL HasNoUiSwitch(CString cmdLine)
{
    return cmdLine.MakeLower().Find("/noui") >= 0;
}

RunSwitches ParseSwitches(const CString& cmdLine)
{
    RunSwitches switches;
    // As it always has, "/noui" counts wherever it stands.
    switches.showUI = !HasNoUiSwitch(cmdLine);
    for (const CString& word : CommandWords(cmdLine)) {
        CString name = word;
        name.MakeLower();
        if (name == "/list")
            switches.preview = TRUE;
        else if (name == "/restart")
            switches.scheduleAtRestart = TRUE;
        else if (name == "/exitcode")
            switches.exitCode = TRUE;
        else if (name.Left(5) == "/log=")
            switches.logPath = word.Mid(5);
    }
    return switches;
}

void RecordItem(const RunContext& ctx, StepResult* pStep, const ItemResult& item)
{
    ctx.reporter.Item(item);
    pStep->items.push_back(item);
}

CString RegInfoPathBesideProgram()
{
    CString path = GetExeFolder(TRUE) + kRegInfoFileName;
    return path.MakeLower();
}

LanguageTokens ReadLanguageTokens(const CString& regInfoPath, CRunReporter& reporter)
{
    LanguageTokens tokens;
    const LPCSTR keys[] = {"Interface Language", "Writing Tools"};
    CString* const values[] = {&tokens.interfaceToken, &tokens.writingToken};
    for (int i = 0; i < 2; ++i) {
        BOOL missing = FALSE;
        *values[i] = ReadIniValue(kLanguageSection, keys[i], regInfoPath, TRUE, &missing);
        if (missing)
            reporter.Notice(kFileNotFoundText + regInfoPath, MB_OK | MB_ICONINFORMATION, noticeError);
        values[i]->MakeUpper();
    }
    return tokens;
}

void ResolveRunContext(RunContext& ctx)
{
    ctx.regInfoPath = RegInfoPathBesideProgram();
    ctx.systemFolder = GetSystemFolder();
    if (ctx.clientFolder.IsEmpty())
        ctx.clientFolder = FindClientFolder(ctx.reporter, &ctx.clientFolderAsRegistered);
    else
        ctx.clientFolder.MakeLower();
    ctx.tokens = ReadLanguageTokens(ctx.regInfoPath, ctx.reporter);
}

CString ErrorText(DWORD error)
{
    char text[512] = {0};
    DWORD cch = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, text,
                               sizeof text, NULL);
    while (cch > 0 && (text[cch - 1] == '\r' || text[cch - 1] == '\n' || text[cch - 1] == ' '))
        text[--cch] = '\0';
    return cch > 0 ? CString(text) : CString("unknown error");
}
