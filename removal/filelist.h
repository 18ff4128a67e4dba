// The file-list engine: deletes the files that one list names from one
// folder, telling the run's reporter as it goes (progress, a question for
// each file that stays, Cancel between files), and adds the outcome of every
// entry to the step's result.
#pragma once

#include "run/runcontext.h"
#include "framework/collections.h"

// folder ends in a backslash. Returns a RemoveResult. In a preview nothing
// is deleted and nothing is asked: each entry is told as it would go.
int RemoveFileList(const RunContext& ctx, CStringList* list, CString folder, CString title, StepResult* pStep);
