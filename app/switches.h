// The command line, read into the run's switches.
#pragma once

#include <string>

#include "framework/cstring.h"

// The command line's switches.
//
// Without any administrator switch ("/log=FILE", "/list", "/restart",
// "/exitcode", "/allusers", "/record"), the line is read leniently, as the program always has:
// "/noui" counts anywhere in it, in any letter case, and any other word is
// ignored. Once a word names an administrator switch, even misspelt
// ("-list", "/LOG:x", "/exitcodes"), every word must be one of the
// program's switches exactly, or the run does not start.
//
// Two things hold on every line: a help word ("/?", "-?", "/h", "/help",
// "--help") or "/version" only tells and never removes anything, and the
// silent switches other removal tools take ("/quiet", "/qn", "/s",
// "/silent", "/verysilent", "-noui") count as "/noui".
struct RunSwitches {
    BOOL showUI = TRUE;
    std::wstring logPath;   // "" without /log
    BOOL preview = FALSE;
    BOOL scheduleAtRestart = FALSE;
    BOOL exitCode = FALSE;
    BOOL allUsers = FALSE;     // every user profile, and the all-users folders
    BOOL record = FALSE;       // leave the run's removal record in the registry
    BOOL help = FALSE;
    BOOL version = FALSE;
    BOOL strict = FALSE;       // an administrator switch was named
    std::wstring badWord;      // read strictly: the first word that is no switch
};
// cmdLine: the arguments, without the program's name, as wide text, so that a
// log path outside the ANSI code page stays whole.
RunSwitches ParseSwitches(const std::wstring& cmdLine);
// The same for an ANSI command line.
RunSwitches ParseSwitches(LPCSTR cmdLine);
// Whether the command line asks for a silent run: "/noui" anywhere, in any
// letter case.
BOOL HasNoUiSwitch(CString cmdLine);
