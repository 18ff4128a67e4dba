// The words of the log: what an outcome, a kind of item, a step and every
// reason of the run are called, and an item's line. The log reporter and
// nothing else composes its lines from them.
#pragma once

#include <string>

#include "run/runcontext.h"

// The words a log uses for an outcome and for a kind of item.
LPCSTR OutcomeWord(ItemOutcome outcome);
LPCSTR KindWord(ItemKind kind);
// What the log calls a step.
CString StepName(StepKind step);
// A reason in the log's words. untilRestart: for a registration kept, that
// it is kept only until the restart.
CString ReasonText(const Reason& reason, BOOL untilRestart = FALSE);
// Whose an item or step is, where it is not the running account's or the
// machine's: "  (profile <folder>)", "  (all users)", else "".
std::wstring ProfileTag(const std::wstring& profile);
// The line of one item, without the time stamp, with the name as the system
// gave it where it came as wide text.
std::wstring ItemLineW(const ItemResult& item);
