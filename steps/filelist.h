// The file-list engine: deletes the files that one list names from one
// folder, telling the run's reporter as it goes (progress, a question for
// each file that stays, Cancel between files), and counts the outcome of
// every entry in the step's result.
#pragma once

#include <string>

#include "framework/collections.h"
#include "run/reporter.h"

// folder ends in a backslash; step: whose files they are. Returns a
// RemoveResult. In a preview nothing is deleted: each entry is told as it
// would go. The folder and every entry's file are reached from trustedRoot
// (by default the folder's drive root), one name at a time, through no
// link: an entry behind one is refused and may remain. An entry refused
// for reaching outside the folder is the list's fault, not a file that
// stays: it leaves the result as the other entries make it. wideFolder: the
// folder in wide text where the ANSI code page lacks some of its characters
// (folder is then its ANSI form, and the entries' items carry their wide
// names), else "".
int RemoveFileList(const RunContext& ctx, CStringList* list, CString folder, StepKind step, StepResult* pStep,
                   const CString& trustedRoot = CString(), const std::wstring& wideFolder = std::wstring());
