#include "app/cleanupapp.h"

#include <clocale>
#include <memory>
#include <string>

#include "app/logreporter.h"
#include "app/reporter.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "reginfo/inifile.h"
#include "reginfo/profile.h"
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
        const LONG rc = ctx.preview ? FindRegKey(subKey, tree.root) : DeleteRegTree(subKey, tree.root);
        RecordItem(ctx, &step, ItemFromCode(itemKey, CString(tree.rootName) + "\\" + subKey, rc, ctx.preview));
    }
    return step;
}

// One of the user's shell folders ("Desktop", "Start Menu"), "" when none is
// registered.
CString ReadShellFolder(const RunContext& ctx, LPCSTR name)
{
    LONG openError = ERROR_SUCCESS;
    const CString folder = ReadRegValue(kShellFoldersKey, name, HKEY_CURRENT_USER, &openError);
    if (openError == ERROR_ACCESS_DENIED)
        ctx.reporter.KeyAccessDenied(CString("HKEY_CURRENT_USER\\") + kShellFoldersKey);
    return folder;
}

// One shortcut (a file) or Start-menu folder tree: missing, to go (in a
// preview), removed, or failed with the system's error.
ItemResult RemovePath(const RunContext& ctx, ItemKind kind, const CString& path)
{
    const BOOL folder = kind == itemFolder;
    if (!PathExists(path, folder))
        return MakeItem(kind, outcomeMissing, path);
    if (ctx.preview)
        return MakeItem(kind, outcomeWouldRemove, path);
    if (folder ? RemoveFolderTree(path) : DeleteOneFile(path))
        return MakeItem(kind, outcomeRemoved, path);
    return MakeItem(kind, outcomeFailed, path, GetLastError());
}


// The client's desktop shortcuts and Start-menu folder trees.
StepResult RemoveShortcuts(const RunContext& ctx)
{
    StepResult step;
    step.name = "shortcuts and Start-menu folders";
    const CString desktop = ReadShellFolder(ctx, "Desktop");
    if (desktop.IsEmpty())
        step.note = "no Desktop folder is registered for the user";
    for (LPCSTR name : kDesktopShortcuts) {
        if (desktop.IsEmpty())
            break;
        RecordItem(ctx, &step, RemovePath(ctx, itemFile, AddBackslash(desktop) + name));
    }

    const CString startMenu = ReadShellFolder(ctx, "Start Menu");
    if (startMenu.IsEmpty()) {
        step.note += CString(step.note.IsEmpty() ? "" : "; ") + "no Start Menu folder is registered for the user";
        return step;
    }
    for (LPCSTR name : kStartMenuFolders)
        RecordItem(ctx, &step, RemovePath(ctx, itemFolder, AddBackslash(startMenu) + name));
    return step;
}

// Tells the reporter a step's end and adds it to the run's outcome.
void EndStep(const RunContext& ctx, RunOutcome* pOutcome, const StepResult& step)
{
    ctx.reporter.StepEnded(step);
    pOutcome->Add(step);
}

} // namespace

BOOL ChangeToFolder(LPCSTR folder, CRunReporter& reporter)
{
    if (ChangeFolder(folder))
        return TRUE;
    reporter.Notice(ChangeFolderErrorText(folder), MB_OK | MB_ICONINFORMATION, noticeError);
    return FALSE;
}

RunOutcome RunRemoval(RunContext& ctx)
{
    RunOutcome outcome;
    const CString regInfoPath = RegInfoPathBesideProgram();
    if (!PathExists(regInfoPath, FALSE)) {
        ctx.regInfoPath = regInfoPath;
        ctx.reporter.RunStarted(ctx);
        ctx.reporter.Notice(LoadResString(IDS_REGINFO_NOT_FOUND) + "\n\n" + regInfoPath,
                            MB_OK | MB_ICONEXCLAMATION, noticeError);
        return outcome;
    }
    // A file that is there but cannot be read (another program holds it
    // without sharing, or the account may not read it) would otherwise read
    // as a file that lists nothing.
    std::string bytes;
    const DWORD readError = ReadProfileBytes(regInfoPath, &bytes);
    std::string().swap(bytes);
    if (readError != ERROR_SUCCESS) {
        ctx.regInfoPath = regInfoPath;
        ctx.reporter.RunStarted(ctx);
        ctx.reporter.Notice(LoadResString(IDS_REGINFO_UNREADABLE) + "\n\n" + regInfoPath + "\n\n" +
                                ErrorText(readError),
                            MB_OK | MB_ICONEXCLAMATION, noticeError);
        return outcome;
    }
    outcome.started = TRUE;
    ResolveRunContext(ctx);
    ctx.reporter.RunStarted(ctx);

    ctx.reporter.ShowBusy(TRUE);
    EndStep(ctx, &outcome, RemoveSystemFiles(ctx));
    EndStep(ctx, &outcome, RemoveLocalFiles(ctx));
    ctx.reporter.ShowBusy(FALSE);

    EndStep(ctx, &outcome, CRegCleaner(ctx).Run());

    ctx.reporter.ShowBusy(TRUE);
    EndStep(ctx, &outcome, RemoveFixedTrees(ctx));
    EndStep(ctx, &outcome, RemoveShortcuts(ctx));
    ctx.reporter.ShowBusy(FALSE);
    return outcome;
}

CCleanupApp::CCleanupApp() : CWinApp(NULL), m_nExitCode(0)
{
}

CCleanupApp::~CCleanupApp()
{
}

BOOL CCleanupApp::InitInstance()
{
    const RunSwitches switches = ParseSwitches(m_strCmdLine);
    // Only a progress dialog needs an owner: a run that shows none never
    // starts the display's driver for it.
    CWnd* pParentWnd = switches.showUI && !switches.preview ? CWnd::GetDesktopWindow() : NULL;

    // Where the run's record goes: the log file, or for a preview without
    // one the standard output, when the caller gave the program one.
    DWORD logError = ERROR_SUCCESS;
    std::unique_ptr<CLogReporter> log;
    if (!switches.logPath.IsEmpty())
        log = CLogReporter::OpenFile(switches.logPath, &logError);
    else if (switches.preview)
        log = CLogReporter::OpenStandardOutput();

    // What is shown: everything in an interactive run; in a silent run the
    // few errors it has always shown, unless a log takes them, so that a
    // logged silent run never waits on a window; in a preview nothing but
    // its closing summary.
    CWindowReporter::Shows shows = CWindowReporter::showAll;
    if (switches.preview || (!switches.showUI && !switches.logPath.IsEmpty()))
        shows = CWindowReporter::showNothing;
    else if (!switches.showUI)
        shows = CWindowReporter::showErrors;
    CWindowReporter windows(shows, pParentWnd, switches.preview && switches.showUI);
    std::unique_ptr<CTeeReporter> tee;
    if (log)
        tee.reset(new CTeeReporter(windows, *log));
    CRunReporter& reporter = tee ? static_cast<CRunReporter&>(*tee) : windows;

    // The three-dimensional control look is the platform's own: nothing to enable.
    setlocale(LC_ALL, ".ACP");
    ChangeToFolder(GetExeFolder(FALSE), reporter);
    SetAppTitle(LoadResString(IDS_APP_TITLE));

    RunContext ctx(reporter);
    ctx.cmdLine = m_strCmdLine;
    ctx.showUI = switches.showUI;
    ctx.preview = switches.preview;
    ctx.scheduleAtRestart = switches.scheduleAtRestart;
    ctx.logPath = switches.logPath;
    ctx.pParentWnd = pParentWnd;

    RunOutcome outcome;
    if (!switches.logPath.IsEmpty() && !log) {
        // As with any installer's log: a run that was asked to keep a record
        // and cannot does not start, so nothing is ever removed unrecorded.
        // It is said in a box when the run may show one at all.
        CWindowReporter told(switches.showUI ? CWindowReporter::showAll : CWindowReporter::showNothing, pParentWnd);
        told.Notice(LoadResString(IDS_LOG_NOT_OPENED) + "\n\n" + switches.logPath + "\n\n" + ErrorText(logError),
                    MB_OK | MB_ICONEXCLAMATION, noticeError);
    } else {
        outcome = RunRemoval(ctx);
    }
    const int code = ExitCodeFor(outcome);
    reporter.RunEnded(outcome, code);
    if (switches.exitCode && !switches.preview)
        m_nExitCode = code;
    return FALSE;
}

int CCleanupApp::ExitInstance()
{
    return m_nExitCode;
}
