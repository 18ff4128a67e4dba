// The command line, read into the run's switches.
#pragma once

#include <string>
#include <vector>

#include "framework/cstring.h"

// The command line's switches.
//
// A switch begins with a lead: "/", "-", "--", or one of the dashes a
// document or a mail program puts for a hyphen (U+2013 en dash, U+2014 em
// dash, U+2212 minus sign); all count alike, in any letter case.
//
// Without any administrator switch ("/log=FILE", "/list", "/restart",
// "/exitcode", "/allusers", "/record"), the line is read leniently, as the
// program always has: "/noui" counts anywhere in it, in any letter case, and
// any other word is ignored. Once a word names an administrator switch, even
// misspelt (NamesAdministratorSwitch), every word must be one of the
// program's switches exactly, and each switch may be given twice only with
// the same value, or the run does not start.
//
// Three things hold on every line: a help word ("/?", "/h", "/help", or
// "help" and "?" as words of their own) or "/version" only tells and never
// removes anything; the silent switches other removal tools and deployment
// templates take ("/quiet", "/qn", "/s", "/silent", "/verysilent",
// "/suppressmsgboxes") count as "/noui"; and "/norestart" is taken and
// changes nothing, as the program never restarts the computer itself.
// msiexec's "/l*v FILE", "/l* FILE" and "/log FILE" (two words) are
// "/log=FILE".
struct RunSwitches {
    // FALSE for a silent run; on a line that is not taken, also when any
    // word looks as if it asked for one ("/noui/exitcode", "/nuoi"), so
    // that the refusal waits on no box where a silent run was meant.
    BOOL showUI = TRUE;
    std::wstring logPath;   // "" without /log
    // Every log file the line names, each once, in order: where a line
    // that is not taken is recorded.
    std::vector<std::wstring> logPaths;
    BOOL preview = FALSE;
    BOOL scheduleAtRestart = FALSE;
    BOOL exitCode = FALSE;
    BOOL allUsers = FALSE;     // every user profile, and the all-users folders
    BOOL record = FALSE;       // leave the run's removal record in the registry
    BOOL help = FALSE;
    BOOL version = FALSE;
    BOOL strict = FALSE;       // an administrator switch was named
    // Read strictly: the first word that is no switch, or that gives a
    // switch a second, other value (givenTwice).
    std::wstring badWord;
    BOOL givenTwice = FALSE;
};
// cmdLine: the arguments, without the program's name, as wide text, so that a
// log path outside the ANSI code page stays whole.
RunSwitches ParseSwitches(const std::wstring& cmdLine);
// The same for an ANSI command line.
RunSwitches ParseSwitches(LPCSTR cmdLine);
// Whether the command line asks for a silent run as a lenient line does:
// "noui" anywhere right after a lead character, in any letter case
// ("-x/NoUi", "/nouix", "--noui").
BOOL HasNoUiSwitch(const std::wstring& cmdLine);
BOOL HasNoUiSwitch(const CString& cmdLine);
