// What one removal run knows and hands to every step, and what each step
// hands back: the outcome of every item it dealt with.
#pragma once

#include <vector>

#include "framework/cstring.h"

class CRunReporter;
class CWnd;

// Result codes of RemoveFileList.
enum RemoveResult {
    removeNone = 0,        // nothing removed and nothing failed
    removePartial = 1,     // at least one file failed, or the user cancelled
    removeAll = 2,         // at least one file removed, none failed
    removeNoList = 3,      // no list given; nothing done
    removeNoProgress = 4,  // the progress dialog could not be created
};

enum ItemKind { itemFile, itemFolder, itemKey, itemValue };

enum ItemOutcome {
    outcomeRemoved,      // deleted by this run
    outcomeMissing,      // was not there
    outcomeFailed,       // still there; error holds the Win32 code
    outcomeRefused,      // not touched, as the entry naming it is unsafe; why says how
    outcomeScheduled,    // to be deleted when the system restarts
    outcomeWouldRemove,  // preview: there, and a run would delete it
    outcomeNotReached,   // not looked at: the user cancelled or stopped the step
};

// One item: a file or folder by its path, a key by its path with the root
// spelt out, a value as "key : name".
struct ItemResult {
    ItemKind kind;
    ItemOutcome outcome;
    CString name;
    DWORD error;   // for outcomeFailed
    CString why;   // for outcomeRefused
};

ItemResult MakeItem(ItemKind kind, ItemOutcome outcome, const CString& name, DWORD error = 0);
ItemResult RefusedItem(ItemKind kind, const CString& name, const CString& why);
// The outcome of a deletion (in a preview: of looking) from its Win32 code:
// removed (would go), missing for ERROR_FILE_NOT_FOUND, else failed.
ItemResult ItemFromCode(ItemKind kind, const CString& name, LONG code, BOOL preview);

// What one step of the run did.
struct StepResult {
    CString name;                    // as the log names the step
    int code = removeNone;           // the file steps: the engine's RemoveResult
    std::vector<ItemResult> items;   // every item, in the order dealt with
    CString note;                    // why the step did less than its list, "" otherwise
};

// Items of the whole run, counted by outcome.
struct RunOutcome {
    BOOL started = FALSE;   // FALSE: the run could not start (no information file, no log)
    int counts[outcomeNotReached + 1] = {};

    void Add(const StepResult& step);
    int Count(ItemOutcome outcome) const { return counts[outcome]; }
};

// Exit codes with /exitcode; without it the program always ends with 0.
enum ExitCode {
    exitComplete = 0,         // every listed item is gone or was never there
    exitItemsRemain = 1,      // something listed is still there (failed, refused, not reached)
    exitCouldNotStart = 2,    // no information file beside the program, or the log cannot be opened
    exitRestartNeeded = 3010, // the rest goes when the system restarts
};
int ExitCodeFor(const RunOutcome& outcome);

// The command line's switches. "/noui" counts anywhere in the line, in any
// letter case; the others are words of their own: "/log=FILE" (quoted when
// FILE holds spaces), "/list", "/restart", "/exitcode".
struct RunSwitches {
    BOOL showUI = TRUE;
    CString logPath;
    BOOL preview = FALSE;
    BOOL scheduleAtRestart = FALSE;
    BOOL exitCode = FALSE;
};
RunSwitches ParseSwitches(const CString& cmdLine);
// Whether the command line asks for a silent run: "/noui" anywhere, in any
// letter case.
BOOL HasNoUiSwitch(CString cmdLine);

// The information file's two language tokens, upper-cased ("" or "<EMPTY>"
// when not declared).
struct LanguageTokens {
    CString interfaceToken;
    CString writingToken;
};

// Built once at the start of the run; every step reads it, none changes it.
struct RunContext {
    explicit RunContext(CRunReporter& runReporter) : reporter(runReporter) {}

    CString cmdLine;
    CString regInfoPath;    // "dizore.prg" beside the program, lower-case
    CString systemFolder;   // the SYSTEM folder, bare form
    CString clientFolder;   // lower-case: the App Paths registration, else the default
    // The same folder spelt as registered, which the file system is asked
    // with; "" where no other spelling is known (clientFolder serves then).
    CString clientFolderAsRegistered;
    LanguageTokens tokens;
    BOOL showUI = TRUE;
    BOOL preview = FALSE;
    BOOL scheduleAtRestart = FALSE;
    CString logPath;        // "" without /log
    CWnd* pParentWnd = NULL;
    CRunReporter& reporter;
};

// Tells the reporter an item's outcome and adds it to the step's result.
void RecordItem(const RunContext& ctx, StepResult* pStep, const ItemResult& item);

// The information file beside the program, lower-case.
CString RegInfoPathBesideProgram();
// Fills the folders and tokens of ctx from the system, the registry and the
// information file; what cannot be read is told to the reporter. A client
// folder already set (a setting) is kept, lower-cased.
void ResolveRunContext(RunContext& ctx);
// The two language tokens of the information file. A missing file is told
// to the reporter ("Error: File not found"), once per token.
LanguageTokens ReadLanguageTokens(const CString& regInfoPath, CRunReporter& reporter);

// The text of a Win32 error code, without its closing line break.
CString ErrorText(DWORD error);
