// The application object: start-up and the one fixed removal run.
#pragma once

#include "app/switches.h"
#include "app/windowreporter.h"
#include "framework/winapp.h"
#include "registry/removalrecord.h"
#include "run/runcontext.h"

class CCleanupApp : public CWinApp {
public:
    CCleanupApp();
    ~CCleanupApp() override;

    // Prepares the process, runs the removal and returns FALSE, so the
    // process ends at once.
    BOOL InitInstance() override;
    // The process's exit code: 0, or the run's outcome with /exitcode.
    int ExitInstance() override;

private:
    int m_nExitCode;
};

extern CCleanupApp theApp;

// The whole run on a started run's context (StartRun): what could not be
// resolved, then every step in its fixed order, telling the context's
// reporter. Returns what the run did to its items.
RunOutcome RunRemoval(const RunContext& ctx);

// What the windows of a run with these switches show: everything in an
// interactive run; in a silent run the few errors it has always shown,
// unless a log takes them or the caller asked for an exit code, so that a
// silent run that is watched by neither a person nor a log never waits on
// a window; in a preview nothing but its closing summary. seen: FALSE where
// nobody can see the process's windows (IsWindowStationVisible), where no
// silent run shows any.
CWindowReporter::Shows WindowsShownFor(const RunSwitches& switches, BOOL seen);

// The removal record of a run that ended with outcome, having read regInfo
// (null: none read), its log at logPath ("" for none), finished now.
RemovalRecord RemovalRecordOf(const RunOutcome& outcome, const CProfile* regInfo, const std::wstring& logPath);

// Makes folder the current folder; a failure is told to the reporter.
BOOL ChangeToFolder(LPCSTR folder, CRunReporter& reporter);
