// What one removal run knows and hands to every step, and what each step
// hands back: the items it dealt with, counted by outcome.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "reginfo/profile.h"
#include "run/events.h"

class CRunReporter;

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
    outcomeKept,         // there, and left on purpose; why says why
};
const int kOutcomeCount = outcomeKept + 1;

// ItemResult::profile of the items in the all-users folders.
extern const wchar_t kAllUsersProfile[];

// One item: a file or folder by its path, a key by its path with the root
// spelt out, a value as "key : name".
struct ItemResult {
    ItemKind kind;
    ItemOutcome outcome;
    CString name;
    // The name as the system gave it, where it came as wide text (a shell
    // folder's path); "" otherwise. name is then its ANSI form, for showing.
    std::wstring wideName;
    DWORD error;   // for outcomeFailed
    Reason why;    // for outcomeRefused and outcomeKept
    // Whose item it is, where it is another user's (the profile's folder)
    // or all users' ("all users"); "" for the running account's and the
    // machine's.
    std::wstring profile;
    // For outcomeRefused: the link met on the way to the item (a folder that
    // is a link, or where a key path left its hive), which the run never
    // goes through; the item may then still be there. "" for every other
    // refusal, which is the information file's fault alone.
    std::wstring linkAt;
    // For outcomeKept: kept only until the system restarts, when the last
    // of the client's files go; a run after the restart removes it.
    BOOL keptUntilRestart = FALSE;
};

ItemResult MakeItem(ItemKind kind, ItemOutcome outcome, const CString& name, DWORD error = 0);
ItemResult MakeItemW(ItemKind kind, ItemOutcome outcome, const std::wstring& name, DWORD error = 0);
ItemResult RefusedItem(ItemKind kind, const CString& name, ReasonId why, std::vector<CString> args = {});
ItemResult KeptItem(ItemKind kind, const CString& name, ReasonId why);
// An item not touched because a link lies on the way to it (linkAt).
ItemResult LinkRefusedItem(ItemKind kind, const CString& name, const std::wstring& linkAt);
// The outcome of a deletion (in a preview: of looking) from its Win32 code:
// removed (would go), missing for the system's not-found codes, refused for
// kLinkOnTheWay (the link is linkAt), else failed.
ItemResult ItemFromCode(ItemKind kind, const CString& name, LONG code, BOOL preview,
                        const std::wstring& linkAt = std::wstring());

// What one step of the run did. Each item goes to the reporter as it is
// dealt with (RecordItem), and the step keeps only its counts: a step over
// a client of thousands of files holds no more than one over a few.
struct StepResult {
    StepKind kind = stepNone;
    int code = removeNone;           // the file steps: the engine's RemoveResult
    int counts[kOutcomeCount] = {};  // the items, by outcome
    // Of the refused items, those a link lay on the way to (linkAt).
    int linkRefusals = 0;
    // Of the kept items, those kept only until the restart (keptUntilRestart).
    int keptUntilRestart = 0;
    // What the step notes: why it did less than its list.
    std::vector<Reason> notes;
    // Why items the step should have looked at may remain unseen (a list
    // that cannot be found, a folder that cannot be read); empty when it
    // could tell about everything.
    std::vector<Reason> incomplete;
    // The message of the step's outcome it told last, if any (told: TRUE).
    BOOL told = FALSE;
    RunNotice outcome = {msgNotFound, noticeOutcome, stepNone, {}};
    // Whose items the step dealt with, as ItemResult::profile; each item
    // recorded for the step takes it.
    std::wstring profile;

    // Counts the item; RecordItem tells the reporter of it as well.
    void Add(const ItemResult& item);
    int Count(ItemOutcome which) const { return counts[which]; }
    // How many items the step dealt with, whatever became of them.
    int ItemCount() const;
};

// Items of the whole run, counted by outcome.
struct RunOutcome {
    BOOL started = FALSE;   // FALSE: the run could not start (no information file, no log)
    BOOL anotherRun = FALSE;   // another run was in progress; this one touched nothing
    int counts[kOutcomeCount] = {};
    // The refusals of items a link lay on the way to: counted with the
    // others, and the items may remain.
    int linkRefusals = 0;
    // The kept items that wait only for the restart (keptUntilRestart):
    // counted with the others.
    int keptUntilRestart = 0;
    std::vector<Reason> incomplete;   // every step's, and the run's own

    void AddStep(const StepResult& step);
    int Count(ItemOutcome outcome) const { return counts[outcome]; }
};

// The run's outcome as a code, which the process exits with under /exitcode;
// without it the program always ends with 0, except for a command line it
// does not understand, which stops it before anything is looked at.
enum ExitCode {
    exitComplete = 0,         // every listed item is gone or was never there
    exitItemsRemain = 1,      // items may remain: failed, kept, not reached, behind a link, or not all could be looked at
    exitCouldNotStart = 2,    // no information file beside the program, or the log cannot be opened
    exitAnotherRun = 1618,    // another run was in progress; nothing was touched
    exitBadCommandLine = 1639,   // a word of the command line is no switch, or gives one twice; nothing was touched
    exitRestartNeeded = 3010, // the rest goes when the system restarts
};
int ExitCodeFor(const RunOutcome& outcome);

// The information file's two language tokens, upper-cased ("" or "<EMPTY>"
// when not declared).
struct LanguageTokens {
    CString interfaceToken;
    CString writingToken;
};

// Which lock keeps a second run out, as the log's header names it.
enum RunLockKind {
    lockNone,                   // none taken (a run made by a test)
    lockPrivateNamespace,       // a mutex in the administrators' private namespace
    lockGlobalNoNamespaces,     // a mutex of a global name: the system has no private namespaces
    lockGlobalNamespaceFailed,  // the same: this account could not make or open the namespace
};

// How a folder was read from a registration's text that names it (the App
// Paths "Path" value): the folder, and what was done to the text to get it.
struct FolderReading {
    std::wstring folder;
    BOOL unquoted = FALSE;   // its quotes were taken off
    int element = 0;         // the element of a ';'-separated list it is, from 1; 0: the text is no list
    BOOL trimmed = FALSE;    // spaces, or trailing backslashes, were trimmed
};

// Where the run found the client's folder.
enum ClientFolderSource {
    folderGiven,               // given to the run (a context made by a test)
    folderRegistered,          // App Paths' "Path" value as it stands
    folderRegisteredReading,   // a plain reading of "Path" (ClientFolderOrigin::reading)
    folderRegisteredProgram,   // the folder of the program App Paths' default value names
    folderRegisteredNotThere,  // "Path" as it stands, though neither it nor the program names a folder there
    folderFromClue,            // another registration of the client (ClientFolderOrigin::clue)
    folderDefault,             // the built-in default: no registration names the client's folder
};

struct ClientFolderOrigin {
    ClientFolderSource source = folderGiven;
    FolderReading reading;   // for folderRegisteredReading
    // For folderFromClue: the registration, as "key : value name".
    std::wstring clue;
};

// How the program was started, as the log's header tells it.
struct RunStartedBy {
    std::wstring commandLine;   // the arguments, without the program's name
    BOOL interactive = TRUE;    // the run shows its progress and asks
    // FALSE where nobody can see the process's windows (its window station
    // is not visible), so that the run shows none.
    BOOL windowsSeen = TRUE;
};

// Built once at the start of the run (StartRun); every step reads it, none
// changes it.
struct RunContext {
    explicit RunContext(CRunReporter& runReporter) : reporter(runReporter) {}

    RunStartedBy startedBy;
    CString regInfoPath;    // "dizore.prg" beside the program, lower-case
    // The information file, read once at the start: every step reads from
    // this, so a file changed meanwhile cannot give two steps two views.
    CProfile regInfo;
    BOOL regInfoRead = FALSE;   // FALSE: the file was not there or not readable
    CString systemFolder;   // the SYSTEM folder, bare form
    // The client folder in lower case, for showing (its ANSI form, where
    // the ANSI code page lacks some of its characters).
    CString clientFolder;
    // The same folder spelt as it was found, in wide text, which the file
    // system is asked with; "" where no other spelling is known
    // (clientFolder serves then).
    std::wstring clientFolderAsFound;
    ClientFolderOrigin clientFolderOrigin;
    LanguageTokens tokens;
    // What the run could not find out while resolving (the client's
    // registration could not be read).
    std::vector<Reason> unresolved;
    BOOL preview = FALSE;
    BOOL scheduleAtRestart = FALSE;
    // The user-scoped items go in every user profile of the machine and in
    // the all-users folders, not only the running account's.
    BOOL allUsers = FALSE;
    RunLockKind runLock = lockNone;
    DWORD runLockError = 0;   // for lockGlobalNamespaceFailed: why
    CRunReporter& reporter;
};

// The one place where a preview differs from a removal: a preview looks
// where a removal deletes, and tells what it found as what a removal would
// do. remove and look give a Win32 code: ERROR_SUCCESS when the item went
// (or is there), a not-found code when it was not there, kLinkOnTheWay when
// a link lay on the way (which they then put in *pLinkAt), else the failure.
ItemResult RemoveOrLook(const RunContext& ctx, ItemKind kind, const CString& name, const std::function<LONG()>& remove,
                        const std::function<LONG()>& look, const std::wstring* pLinkAt = nullptr);
// The same for an item named by the system in wide text.
ItemResult RemoveOrLookW(const RunContext& ctx, ItemKind kind, const std::wstring& name,
                         const std::function<LONG()>& remove, const std::function<LONG()>& look,
                         const std::wstring* pLinkAt = nullptr);

// text with the information file's two language tokens replaced by the
// codes of the client's installed languages.
CString ReplaceLanguageTokens(const CString& text, const LanguageTokens& tokens);

// Tells the reporter an item's outcome and counts it in the step's result.
void RecordItem(const RunContext& ctx, StepResult* pStep, const ItemResult& item);
// A step begun: its result, of whose items (profile, as
// ItemResult::profile), and the reporter told.
StepResult BeginStep(const RunContext& ctx, StepKind kind, const std::wstring& profile = std::wstring());
// Tells the reporter that the step could not look at everything it should
// have, and why, and adds that to the step's result.
void MarkIncomplete(const RunContext& ctx, StepResult* pStep, const Reason& reason);
// Adds a note to the step's result.
void AddNote(StepResult* pStep, const Reason& note);
// Tells the reporter the step's outcome, and keeps it as the one the step
// told last.
void TellOutcome(const RunContext& ctx, StepResult* pStep, const RunNotice& notice);
