#include "app/cleanupapp.h"

#include <clocale>
#include <memory>
#include <string>

#include "app/logreporter.h"
#include "app/runlock.h"
#include "app/runsetup.h"
#include "app/switches.h"
#include "app/teereporter.h"
#include "app/texts.h"
#include "app/windowreporter.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "framework/handles.h"
#include "registry/regaccess.h"
#include "steps/regcleaner.h"
#include "registry/removalrecord.h"
#include "steps/filestep.h"
#include "steps/usersteps.h"
#include "res/resource.h"

CCleanupApp theApp;

namespace {

// Which of the client's registrations stay after the client-folder step:
// none when it left none of the client's files behind that it knows of;
// all while one failed, was not reached or lies behind a link, or the list
// was not gone through; all until the restart when the last go then.
KeepRegistrations RegistrationsToKeep(const StepResult& step)
{
    if (!step.incomplete.empty())
        return keepFilesRemain;
    if (step.Count(outcomeFailed) > 0 || step.Count(outcomeNotReached) > 0 || step.linkRefusals > 0)
        return keepFilesRemain;
    return step.Count(outcomeScheduled) > 0 ? keepUntilRestart : keepNone;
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

RunOutcome RunRemoval(const RunContext& ctx)
{
    RunOutcome outcome;
    outcome.started = TRUE;
    for (const Reason& reason : ctx.unresolved) {
        ctx.reporter.Incomplete(reason);
        outcome.incomplete.push_back(reason);
    }

    EndStep(ctx, &outcome, RemoveSystemFiles(ctx));
    const StepResult localFiles = RemoveLocalFiles(ctx);
    EndStep(ctx, &outcome, localFiles);

    // While any of the client's files is still there, its registration is
    // what lets a later run find them, and its Uninstall entry what tells
    // inventories that it is there: they go with the run that removes the
    // last of them.
    EndStep(ctx, &outcome, CRegCleaner(ctx, RegistrationsToKeep(localFiles)).Run());

    EndStep(ctx, &outcome, RemoveFixedTrees(ctx));
    EndStep(ctx, &outcome, RemoveShortcuts(ctx));
    // The running account is one of the users; the others' items, and all
    // users' shortcuts, only when asked for.
    if (ctx.allUsers) {
        RemoveFromEveryProfile(ctx, [&](const StepResult& step) { EndStep(ctx, &outcome, step); });
        EndStep(ctx, &outcome, RemoveAllUsersShortcuts(ctx));
    }
    return outcome;
}

namespace {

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

// A text from outside (a word of the command line, a path) as one
// printable line, for a text that the program composes of several lines.
CString Printable(const std::wstring& text)
{
    return NarrowToAnsi(PrintableText(text));
}

// Writes text to the standard output or error, when the caller gave the
// program one; FALSE when there is none. Each line of the text is a line
// of the stream; what the text holds from outside (a word of the command
// line, a path) is one line already (Printable), so only the program's own
// texts break lines.
BOOL WriteToStream(DWORD stream, const CString& text)
{
    HANDLE hStream = StandardStream(stream);
    if (!hStream)
        return FALSE;
    const std::wstring wide = WidenAnsi(text);
    std::wstring lines;
    for (size_t start = 0; start <= wide.size();) {
        size_t end = wide.find(L'\n', start);
        if (end == std::wstring::npos)
            end = wide.size();
        // A system message's own "\r\n" is a line end too.
        const size_t cch = end > start && wide[end - 1] == L'\r' ? end - 1 - start : end - start;
        lines += PrintableText(wide.substr(start, cch)) + L"\r\n";
        start = end + 1;
    }
    const std::string utf8 = Utf8FromWide(lines);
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
// reading of the exit code; or any run that nobody can see (seen: FALSE),
// whose boxes would wait for an answer that never comes.
BOOL IsUnattended(const RunSwitches& switches, BOOL seen)
{
    return !seen || (!switches.showUI && (!switches.logPath.empty() || switches.exitCode));
}

// A line the program does not take leaves a short record in each log it
// names, so that no log's last line is an earlier run's: the header, why,
// and the closing line with the exit code. A log that cannot be opened is
// not written; the refusal is told as it is without a log.
void RecordRefusedLine(const RunSwitches& switches, const RunStartedBy& startedBy)
{
    for (const std::wstring& path : switches.logPaths) {
        CString whyNot;
        const std::unique_ptr<CLogReporter> log = CLogReporter::OpenFile(path, &whyNot);
        if (!log)
            continue;
        log->LineRefused(startedBy, RefusedLineReason(switches.givenTwice), switches.badWord);
        log->RunEnded(RunOutcome(), exitBadCommandLine, exitBadCommandLine);
    }
}

// The errors of a silent run that shows them in boxes: whether anybody can
// see a box is asked at the first one, so that a run without an error never
// loads the window library. Where nobody can, each box's text goes to the
// standard error instead, as for any run that nobody sees.
class CBoxesWhereSeen : public CForwardingReporter {
public:
    explicit CBoxesWhereSeen(CRunReporter& windows) : CForwardingReporter(windows) {}

    void Notice(const RunNotice& notice) override
    {
        if (notice.kind != noticeError || Seen())
            CForwardingReporter::Notice(notice);
        else if (m_errors)
            m_errors->Notice(notice);
    }
    void KeyAccessDenied(const CString& keyPath) override
    {
        if (Seen())
            CForwardingReporter::KeyAccessDenied(keyPath);
        else if (m_errors)
            m_errors->KeyAccessDenied(keyPath);
    }

private:
    BOOL Seen()
    {
        if (m_asked)
            return m_seen;
        m_asked = TRUE;
        m_seen = IsWindowStationVisible();
        if (!m_seen)
            m_errors = CErrorStreamReporter::Open();
        return m_seen;
    }

    BOOL m_asked = FALSE;
    BOOL m_seen = TRUE;
    std::unique_ptr<CErrorStreamReporter> m_errors;
};

} // namespace

RemovalRecord RemovalRecordOf(const RunOutcome& outcome, const CProfile* regInfo, const std::wstring& logPath)
{
    RemovalRecord record;
    record.outcome = static_cast<DWORD>(ExitCodeFor(outcome));
    // What may still be there: the items a later run would try again.
    record.remaining = static_cast<DWORD>(outcome.Count(outcomeFailed) + outcome.Count(outcomeKept) +
                                          outcome.Count(outcomeNotReached) + outcome.linkRefusals);
    record.atRestart = static_cast<DWORD>(outcome.Count(outcomeScheduled));
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    record.finished = WidenAnsi(UtcTimeText(now));
    record.version = WidenAnsi(ProgramVersion());
    if (regInfo)
        record.informationFile = WidenAnsi(regInfo->Source().sha256.c_str());
    record.log = logPath;
    return record;
}

namespace {

// Writes the run's removal record. One that cannot be written is told to the
// reporter, never in a box; where neither a log nor the standard error's
// reporter takes it (writtenDown FALSE), on the standard error directly.
// The exit code stays the run's.
void LeaveRemovalRecord(const RunOutcome& outcome, const CProfile* regInfo, const std::wstring& logPath,
                        CRunReporter& reporter, BOOL writtenDown)
{
    const LONG rc = WriteRemovalRecord(RemovalRecordOf(outcome, regInfo, logPath));
    if (rc == ERROR_SUCCESS)
        return;
    const DWORD error = static_cast<DWORD>(rc);
    const RunNotice notice = {msgRecordNotWritten,
                              noticeWrittenOnly,
                              stepNone,
                              {"HKEY_LOCAL_MACHINE\\" + NarrowToAnsi(kRemovalRecordKey),
                               "error " + ErrorNumber(error) + ": " + ErrorText(error)}};
    reporter.Notice(notice);
    if (!writtenDown) {
        const std::unique_ptr<CErrorStreamReporter> errors = CErrorStreamReporter::Open();
        if (errors)
            errors->Notice(notice);
    }
}

} // namespace

CWindowReporter::Shows WindowsShownFor(const RunSwitches& switches, BOOL seen)
{
    if (switches.preview || IsUnattended(switches, seen))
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
    RunStartedBy startedBy;
    startedBy.commandLine = ArgumentsW();
    RunSwitches switches = ParseSwitches(startedBy.commandLine);
    SetAppTitle(LoadResString(IDS_APP_TITLE));
    // Where nobody can see a window (a service's window station, a job run
    // as SYSTEM), a box would wait for ever: whatever the line asks, the
    // run shows none and tells what a box would have said to the log or the
    // standard error, as a silent run with /exitcode does. The exit code
    // stays the one the line asks for. Only a line that asks for windows
    // asks the system now; a silent one that shows its errors asks at its
    // first box (CBoxesWhereSeen), and one that a log or its exit code
    // watches shows none either way: a silent run never loads the window
    // library to ask.
    const BOOL seen = switches.showUI ? IsWindowStationVisible() : TRUE;
    if (!seen)
        switches.showUI = FALSE;
    startedBy.interactive = switches.showUI;
    startedBy.windowsSeen = seen;

    // Asking for help never removes anything, whatever else the line holds.
    if (switches.help || switches.version) {
        TellBeforeRun(switches, switches.help ? UsageText() : VersionText(), MB_OK | MB_ICONINFORMATION,
                      STD_OUTPUT_HANDLE);
        return FALSE;
    }
    // A line that names the administrator switches is taken at its word:
    // one it does not understand is not guessed at, and nothing runs.
    if (!switches.badWord.empty()) {
        RecordRefusedLine(switches, startedBy);
        TellBeforeRun(switches, BadSwitchText(Printable(switches.badWord), switches.givenTwice),
                      MB_OK | MB_ICONEXCLAMATION, STD_ERROR_HANDLE);
        m_nExitCode = exitBadCommandLine;
        return FALSE;
    }

    // Only a progress dialog needs an owner: a run that shows none never
    // starts the display's driver for it.
    CWnd* pParentWnd = switches.showUI && !switches.preview ? CWnd::GetDesktopWindow() : NULL;

    // Where the run's record goes: the log file, or for a preview without
    // one the standard output, when the caller gave the program one.
    CString logNotOpened;
    std::unique_ptr<CLogReporter> log;
    if (!switches.logPath.empty())
        log = CLogReporter::OpenFile(switches.logPath, &logNotOpened);
    else if (switches.preview)
        log = CLogReporter::OpenStandardOutput();

    CWindowReporter windows(WindowsShownFor(switches, seen), pParentWnd, switches.preview && switches.showUI);
    windows.ListGoesTo(NarrowToAnsi(switches.logPath));
    CBoxesWhereSeen silentBoxes(windows);
    CRunReporter& shown = !switches.showUI && WindowsShownFor(switches, seen) == CWindowReporter::showErrors
                              ? static_cast<CRunReporter&>(silentBoxes)
                              : windows;
    // Without a log, what a box would have said goes to the standard error.
    std::unique_ptr<CErrorStreamReporter> errors;
    if (IsUnattended(switches, seen) && !log)
        errors = CErrorStreamReporter::Open();
    std::unique_ptr<CTeeReporter> tee;
    if (log)
        tee.reset(new CTeeReporter(shown, *log));
    else if (errors)
        tee.reset(new CTeeReporter(shown, *errors));
    CRunReporter& reporter = tee ? static_cast<CRunReporter&>(*tee) : shown;

    // The three-dimensional control look is the platform's own: nothing to enable.
    setlocale(LC_ALL, ".ACP");
    ChangeToFolder(GetExeFolder(FALSE), reporter);

    RunSettings settings;
    settings.startedBy = startedBy;
    settings.preview = switches.preview;
    settings.scheduleAtRestart = switches.scheduleAtRestart;
    settings.allUsers = switches.allUsers;

    // The removal record tells a distribution tool's detection rule what
    // the run came to. A preview changes nothing and leaves none; a run
    // that another run's lock kept out leaves none either, as it touches
    // nothing and the run that holds the lock writes the last word.
    const BOOL leavesRecord = switches.record && !switches.preview;
    const BOOL writtenDown = log || errors;
    RunOutcome outcome;
    if (!switches.logPath.empty() && !log) {
        // As with any installer's log: a run that was asked to keep a record
        // and cannot does not start, so nothing is ever removed unrecorded.
        // It is said in a box when the run may show one at all.
        const RunNotice notice = {msgLogNotOpened, noticeError, stepNone,
                                  {Printable(switches.logPath), logNotOpened}};
        WriteToStream(STD_ERROR_HANDLE, NoticeText(notice));
        CWindowReporter told(switches.showUI ? CWindowReporter::showAll : CWindowReporter::showNothing, pParentWnd);
        told.Notice(notice);
        if (leavesRecord) {
            const CRunLock lock;
            if (!lock.IsBusy())
                LeaveRemovalRecord(outcome, nullptr, std::wstring(), reporter, writtenDown);
        }
    } else {
        const CRunLock lock;
        settings.runLock = lock.Kind();
        settings.runLockError = lock.NamespaceError();
        settings.lockedOut = lock.IsBusy();
        const RunStart start = StartRun(settings, reporter);
        reporter.RunStarted(start.ctx);
        if (!start.started) {
            outcome.anotherRun = settings.lockedOut;
            reporter.Notice(start.whyNot);
        } else {
            outcome = RunRemoval(start.ctx);
        }
        // Written while the lock is held, so that two runs' records never
        // mix; a run that another run's lock kept out leaves none.
        if (leavesRecord && !settings.lockedOut)
            LeaveRemovalRecord(outcome, start.ctx.regInfoRead ? &start.ctx.regInfo : nullptr,
                               log ? log->Path() : std::wstring(), reporter, writtenDown);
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
