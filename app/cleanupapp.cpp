#include "app/cleanupapp.h"

#include <clocale>
#include <memory>
#include <string>

#include "app/logreporter.h"
#include "app/runsetup.h"
#include "app/switches.h"
#include "app/texts.h"
#include "app/windowreporter.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "framework/handles.h"
#include "registry/regaccess.h"
#include "registry/regcleaner.h"
#include "removal/filestep.h"
#include "res/resource.h"

CCleanupApp theApp;

namespace {

// Two key trees of the client that no manifest lists. Written as the client
// names them, with a leading backslash, which the registry refuses in a
// subkey path: the run strips it before deleting.
const char kThirdPartyTree[] = "\\Software\\Diziva\\ZezurUvur\\Client\\Third Party";
const char kC3poTree[] = "\\Software\\Diziva\\ZezurUvur\\5.0\\C3PO";

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kDesktopShortcuts[] = {"ZezurUvur 5.lnk", "ZezurUvur.lnk"};
const char* const kStartMenuFolders[] = {
    "Programs\\ZezurUvur 5", "Programs\\ZezurUvur", "Programs\\Diziva ZezurUvur"};

// The two fixed key trees: each one item.
StepResult RemoveFixedTrees(const RunContext& ctx)
{
    StepResult step;
    step.name = "fixed registry trees";
    const struct {
        LPCSTR path;
        HKEY root;
        LPCSTR rootName;
    } trees[] = {{kThirdPartyTree, HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                 {kC3poTree, HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}};
    for (const auto& tree : trees) {
        const CString subKey = StripLeadingBackslash(tree.path);
        RecordItem(ctx, &step,
                   RemoveOrLook(
                       ctx, itemKey, CString(tree.rootName) + "\\" + subKey,
                       [&] { return DeleteRegTree(subKey, tree.root); }, [&] { return FindRegKey(subKey, tree.root); }));
    }
    return step;
}

// One of the user's shell folders ("Desktop", "Start Menu") as the system
// spells it, "" when none is registered. A key or value that is there but
// cannot be read leaves the step unable to tell what it holds.
std::wstring ReadShellFolder(const RunContext& ctx, LPCWSTR name, StepResult* pStep)
{
    LONG openError = ERROR_SUCCESS;
    LONG queryError = ERROR_SUCCESS;
    const std::wstring folder = ReadRegStringW(kShellFoldersKey, name, HKEY_CURRENT_USER, &openError, &queryError);
    const CString keyPath = CString("HKEY_CURRENT_USER\\") + kShellFoldersKey;
    if (openError == ERROR_ACCESS_DENIED)
        ctx.reporter.KeyAccessDenied(keyPath);
    if (queryError != ERROR_SUCCESS && !IsNotFoundCode(static_cast<DWORD>(queryError)))
        MarkIncomplete(ctx, pStep,
                       "the user's " + NarrowToAnsi(name) + " folder cannot be read from " + keyPath + " (error " +
                           ErrorNumber(static_cast<DWORD>(queryError)) + ": " +
                           ErrorText(static_cast<DWORD>(queryError)) + ")");
    return folder;
}

// One shortcut (a file) or Start-menu folder tree: missing, to go (in a
// preview), removed, or failed with the system's error. Only "not there" is
// missing: a path that could not be looked at may well be there.
ItemResult RemovePath(const RunContext& ctx, ItemKind kind, const std::wstring& path)
{
    const BOOL folder = kind == itemFolder;
    const DWORD lookUp = LookUpPathW(path, folder);
    if (IsNotFoundCode(lookUp))
        return MakeItemW(kind, outcomeMissing, path);
    if (lookUp != ERROR_SUCCESS)
        return MakeItemW(kind, outcomeFailed, path, lookUp);
    return RemoveOrLookW(
        ctx, kind, path,
        [&]() -> LONG {
            if (folder ? RemoveFolderTreeW(path) : DeleteOneFileW(path))
                return ERROR_SUCCESS;
            const DWORD error = GetLastError();
            return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : static_cast<LONG>(error);
        },
        [] { return static_cast<LONG>(ERROR_SUCCESS); });
}

std::wstring JoinPath(const std::wstring& folder, LPCSTR name)
{
    return (!folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\') + WidenAnsi(name);
}

// The client's desktop shortcuts and Start-menu folder trees.
StepResult RemoveShortcuts(const RunContext& ctx)
{
    StepResult step;
    step.name = "shortcuts and Start-menu folders";
    const std::wstring desktop = ReadShellFolder(ctx, L"Desktop", &step);
    if (desktop.empty())
        step.note = "no Desktop folder is registered for the user";
    for (LPCSTR name : kDesktopShortcuts) {
        if (desktop.empty())
            break;
        RecordItem(ctx, &step, RemovePath(ctx, itemFile, JoinPath(desktop, name)));
    }

    const std::wstring startMenu = ReadShellFolder(ctx, L"Start Menu", &step);
    if (startMenu.empty()) {
        step.note += CString(step.note.IsEmpty() ? "" : "; ") + "no Start Menu folder is registered for the user";
        return step;
    }
    for (LPCSTR name : kStartMenuFolders)
        RecordItem(ctx, &step, RemovePath(ctx, itemFolder, JoinPath(startMenu, name)));
    return step;
}

// Whether the client-folder step left none of the client's files behind
// that it knows of: none failed or unreached, and the list was gone through.
BOOL AreClientFilesGone(const StepResult& step)
{
    if (!step.incomplete.empty())
        return FALSE;
    for (const ItemResult& item : step.items) {
        if (item.outcome == outcomeFailed || item.outcome == outcomeNotReached)
            return FALSE;
    }
    return TRUE;
}

// Tells the reporter a step's end and adds it to the run's outcome.
void EndStep(const RunContext& ctx, RunOutcome* pOutcome, const StepResult& step)
{
    ctx.reporter.StepEnded(step);
    pOutcome->AddStep(step);
}

} // namespace

BOOL ChangeToFolder(LPCSTR folder, CRunReporter& reporter)
{
    if (ChangeFolder(folder))
        return TRUE;
    reporter.Notice({msgChangeFolderFailed, noticeError, stepNone, {folder}});
    return FALSE;
}

RunOutcome RunRemoval(RunContext& ctx)
{
    RunOutcome outcome;
    const CString regInfoPath = RegInfoPathBesideProgram();
    if (!PathExists(regInfoPath, FALSE)) {
        ctx.regInfoPath = regInfoPath;
        ctx.reporter.RunStarted(ctx);
        ctx.reporter.Notice({msgRegInfoNotFound, noticeError, stepNone, {regInfoPath}});
        return outcome;
    }
    // Read once, here, for every step. A file that is there but cannot be
    // read (another program holds it without sharing, or the account may
    // not read it) would otherwise read as a file that lists nothing.
    ctx.regInfoPath = regInfoPath;
    const DWORD readError = ReadRegInfo(ctx);
    if (readError != ERROR_SUCCESS) {
        ctx.reporter.RunStarted(ctx);
        ctx.reporter.Notice({msgRegInfoUnreadable, noticeError, stepNone, {regInfoPath, ErrorText(readError)}});
        return outcome;
    }
    outcome.started = TRUE;
    ResolveRunContext(ctx);
    ctx.reporter.RunStarted(ctx);
    for (const CString& reason : ctx.unresolved) {
        ctx.reporter.Incomplete(reason);
        outcome.incomplete.push_back(reason);
    }

    ctx.reporter.ShowBusy(TRUE);
    EndStep(ctx, &outcome, RemoveSystemFiles(ctx));
    const StepResult localFiles = RemoveLocalFiles(ctx);
    EndStep(ctx, &outcome, localFiles);
    ctx.reporter.ShowBusy(FALSE);

    // While any of the client's files is still there, its registration is
    // what lets a later run find them: it goes with the run that removes
    // the last of them.
    EndStep(ctx, &outcome, CRegCleaner(ctx, !AreClientFilesGone(localFiles)).Run());

    ctx.reporter.ShowBusy(TRUE);
    EndStep(ctx, &outcome, RemoveFixedTrees(ctx));
    EndStep(ctx, &outcome, RemoveShortcuts(ctx));
    ctx.reporter.ShowBusy(FALSE);
    return outcome;
}

namespace {

// One removal run at a time on a machine: a second one would find the
// first one's deletions under way and report them as its own failures.
const wchar_t kRunMutexName[] = L"Global\\TarvikVelquor.ZezurUvurRemoval";

// Holds the machine-wide run lock for its lifetime, when it could take it.
class CRunLock {
public:
    CRunLock() : m_mutex(CreateMutexW(NULL, FALSE, kRunMutexName))
    {
        if (!m_mutex) {
            // Made by a run of another account, which this one may not open.
            m_bBusy = GetLastError() == ERROR_ACCESS_DENIED;
            return;
        }
        // A run that ended without letting go (killed) leaves the lock
        // abandoned, and free.
        const DWORD wait = WaitForSingleObject(m_mutex.get(), 0);
        m_bHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        m_bBusy = wait == WAIT_TIMEOUT;
    }
    ~CRunLock()
    {
        if (m_bHeld)
            ReleaseMutex(m_mutex.get());
    }
    CRunLock(const CRunLock&) = delete;
    CRunLock& operator=(const CRunLock&) = delete;

    // Whether another run holds it.
    BOOL IsBusy() const { return m_bBusy; }

private:
    CUniqueHandle m_mutex;
    BOOL m_bHeld = FALSE;
    BOOL m_bBusy = FALSE;
};

// The program's arguments as the system was given them, wide, without the
// program's own name.
std::wstring ArgumentsW()
{
    const wchar_t* p = GetCommandLineW();
    bool quoted = false;
    for (; *p && (quoted || (*p != L' ' && *p != L'\t')); ++p) {
        if (*p == L'"')
            quoted = !quoted;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

// Writes text to the standard output or error, when the caller gave the
// program one; FALSE when there is none.
BOOL WriteToStream(DWORD stream, const CString& text)
{
    HANDLE hStream = StandardStream(stream);
    if (!hStream)
        return FALSE;
    CString lines;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '\n')
            lines += '\r';
        lines += text[i];
    }
    const std::string utf8 = Utf8FromWide(WidenAnsi(lines + "\r\n"));
    DWORD cbWritten = 0;
    return WriteFile(hStream, utf8.data(), static_cast<DWORD>(utf8.size()), &cbWritten, NULL);
}

// Help and version, and a command line the program cannot take, are said
// before anything is looked at: in a box unless the run is silent, and on
// the standard stream when there is one.
void TellBeforeRun(const RunSwitches& switches, const CString& text, UINT style, DWORD stream)
{
    WriteToStream(stream, text);
    if (switches.showUI)
        AppMessageBox(text, style);
}

// A silent run watched by neither a person nor a log, only by its caller's
// reading of the exit code.
BOOL IsUnattended(const RunSwitches& switches)
{
    return !switches.showUI && (!switches.logPath.empty() || switches.exitCode);
}

} // namespace

CWindowReporter::Shows WindowsShownFor(const RunSwitches& switches)
{
    if (switches.preview || IsUnattended(switches))
        return CWindowReporter::showNothing;
    return switches.showUI ? CWindowReporter::showAll : CWindowReporter::showErrors;
}

CCleanupApp::CCleanupApp() : CWinApp(NULL), m_nExitCode(0)
{
}

CCleanupApp::~CCleanupApp()
{
}

BOOL CCleanupApp::InitInstance()
{
    const std::wstring cmdLine = ArgumentsW();
    const RunSwitches switches = ParseSwitches(cmdLine);
    SetAppTitle(LoadResString(IDS_APP_TITLE));

    // Asking for help never removes anything, whatever else the line holds.
    if (switches.help || switches.version) {
        TellBeforeRun(switches, switches.help ? UsageText() : VersionText(), MB_OK | MB_ICONINFORMATION,
                      STD_OUTPUT_HANDLE);
        return FALSE;
    }
    // A line that names the administrator switches is taken at its word:
    // one it does not understand is not guessed at, and nothing runs.
    if (!switches.badWord.empty()) {
        TellBeforeRun(switches, BadSwitchText(NarrowToAnsi(switches.badWord)), MB_OK | MB_ICONEXCLAMATION,
                      STD_ERROR_HANDLE);
        m_nExitCode = exitBadCommandLine;
        return FALSE;
    }

    // Only a progress dialog needs an owner: a run that shows none never
    // starts the display's driver for it.
    CWnd* pParentWnd = switches.showUI && !switches.preview ? CWnd::GetDesktopWindow() : NULL;

    // Where the run's record goes: the log file, or for a preview without
    // one the standard output, when the caller gave the program one.
    DWORD logError = ERROR_SUCCESS;
    std::unique_ptr<CLogReporter> log;
    if (!switches.logPath.empty())
        log = CLogReporter::OpenFile(switches.logPath, &logError);
    else if (switches.preview)
        log = CLogReporter::OpenStandardOutput();

    if (log)
        log->DescribeStart(cmdLine, switches.showUI);
    CWindowReporter windows(WindowsShownFor(switches), pParentWnd, switches.preview && switches.showUI);
    windows.ListGoesTo(NarrowToAnsi(switches.logPath));
    // Without a log, what a box would have said goes to the standard error.
    std::unique_ptr<CErrorStreamReporter> errors;
    if (IsUnattended(switches) && !log)
        errors = CErrorStreamReporter::Open();
    std::unique_ptr<CTeeReporter> tee;
    if (log)
        tee.reset(new CTeeReporter(windows, *log));
    else if (errors)
        tee.reset(new CTeeReporter(windows, *errors));
    CRunReporter& reporter = tee ? static_cast<CRunReporter&>(*tee) : windows;

    // The three-dimensional control look is the platform's own: nothing to enable.
    setlocale(LC_ALL, ".ACP");
    ChangeToFolder(GetExeFolder(FALSE), reporter);

    RunContext ctx(reporter);
    ctx.preview = switches.preview;
    ctx.scheduleAtRestart = switches.scheduleAtRestart;

    RunOutcome outcome;
    if (!switches.logPath.empty() && !log) {
        // As with any installer's log: a run that was asked to keep a record
        // and cannot does not start, so nothing is ever removed unrecorded.
        // It is said in a box when the run may show one at all.
        const RunNotice notice = {msgLogNotOpened, noticeError, stepNone,
                                  {NarrowToAnsi(switches.logPath), ErrorText(logError)}};
        WriteToStream(STD_ERROR_HANDLE, NoticeText(notice));
        CWindowReporter told(switches.showUI ? CWindowReporter::showAll : CWindowReporter::showNothing, pParentWnd);
        told.Notice(notice);
    } else {
        const CRunLock lock;
        if (lock.IsBusy()) {
            outcome.anotherRun = TRUE;
            ctx.regInfoPath = RegInfoPathBesideProgram();
            reporter.RunStarted(ctx);
            reporter.Notice({msgAnotherRun, noticeError, stepNone, {}});
        } else {
            outcome = RunRemoval(ctx);
        }
    }
    const int outcomeCode = ExitCodeFor(outcome);
    // A preview changes nothing, so it ends with 0 whatever it found.
    m_nExitCode = switches.exitCode && !switches.preview ? outcomeCode : 0;
    reporter.RunEnded(outcome, outcomeCode, m_nExitCode);
    return FALSE;
}

int CCleanupApp::ExitInstance()
{
    return m_nExitCode;
}
