// Every text the run shows or writes of its messages, questions and
// progress, composed from the string table in one place for each.
#pragma once

#include <string>

#include "common/appendfile.h"
#include "run/reporter.h"

// A message as a box and the log word it: wide, with a folder that the
// ANSI code page does not hold named whole, and its ANSI form.
std::wstring NoticeTextW(const RunNotice& notice);
CString NoticeText(const RunNotice& notice);
// The box's style for it: OK with the information or the exclamation icon.
UINT NoticeStyle(const RunNotice& notice);
// The program's file version, "1.0.0.0", from its version resource.
CString ProgramVersion();
// A moment in UTC as ISO 8601 has it, to the second: "2027-01-03T12:34:56Z".
CString UtcTimeText(const FILETIME& moment);
// The program's name and version ("Tarvik Velquor 1.0.0.0"), and the same
// with the usage after it.
CString VersionText();
CString UsageText();
// Why a command line is not taken: a word that is no switch, or one that
// gives a switch a second, other value.
CString RefusedLineReason(BOOL givenTwice);
// What such a line is told as in a box and on the standard error: why, the
// word (one line already), and the usage.
CString BadSwitchText(const CString& word, BOOL givenTwice);
// The question put when an entry failed or was refused.
CString GoOnQuestion(const ItemResult& item);
// The title of a step's progress dialog.
CString StepTitle(StepKind step);
// Why the log could not be opened, for msgLogNotOpened: the system's error
// text, or what is wrong with the file or its way.
CString LogNotOpenedReason(AppendOutcome outcome, DWORD error);
// What a key that may not be opened is told as.
CString KeyAccessDeniedText();
// The two shortened texts the progress dialog shows for a file: its name
// with the tokens replaced, and its folder, in lower case.
CString ShownFileName(const FileRef& file);
CString ShownFileFolder(const FileRef& file);
