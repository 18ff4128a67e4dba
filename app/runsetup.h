// What the run finds out before its first step, once: the information file
// beside the program, the folders and the language tokens, and how the run
// was started; or why it cannot start.
#pragma once

#include <string>

#include "run/runcontext.h"

// What a run is asked to do, from its command line and the machine it
// starts on: everything its context is built from.
struct RunSettings {
    RunStartedBy startedBy;
    BOOL preview = FALSE;
    BOOL scheduleAtRestart = FALSE;
    BOOL allUsers = FALSE;
    RunLockKind runLock = lockNone;
    DWORD runLockError = 0;   // for lockGlobalNamespaceFailed: why
    // Another run holds the lock: this one starts nothing.
    BOOL lockedOut = FALSE;
    // The client's folder as given (a test's), kept lower-cased; "": found
    // as the run finds it.
    CString clientFolder;
};

// A run's start: its context, complete when the run may start (started);
// else only what the log's header needs, and the message that tells why
// not (another run holds the lock, the information file is not there or
// cannot be read).
struct RunStart {
    explicit RunStart(CRunReporter& reporter) : ctx(reporter) {}

    RunContext ctx;
    BOOL started = FALSE;
    RunNotice whyNot = {msgRegInfoNotFound, noticeError, stepNone, {}};
};

// Builds the run's context, the one every step reads: reads the information
// file beside the program once, then the SYSTEM folder, the language tokens
// and the client's folder (what cannot be read is told to the reporter and
// kept in ctx.unresolved). A run kept out by the lock reads nothing.
RunStart StartRun(const RunSettings& settings, CRunReporter& reporter);
