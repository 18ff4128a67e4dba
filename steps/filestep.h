// The run's two file steps, the SYSTEM folder's and the client folder's,
// and what they share: check the folder's drive, read the step's file
// list, hand it to the engine and turn the engine's result into one
// message.
#pragma once

#include <string>

#include "run/reporter.h"

// folder: with trailing backslash, spelt as the file system is to be asked
// (what the run shows and records of it is in lower case); section: the
// information file's section that lists the files; trustedRoot: where the walk to the files starts (by
// default the folder's drive root); wideFolder: the folder in wide text,
// where the ANSI code page lacks some of its characters (folder is then its
// ANSI form, for showing), else "".
StepResult RunFileStep(const RunContext& ctx, StepKind kind, const CString& folder, LPCSTR section,
                       const CString& trustedRoot = CString(),
                       const std::wstring& wideFolder = std::wstring());

// The run's two file steps.
StepResult RemoveSystemFiles(const RunContext& ctx);
StepResult RemoveLocalFiles(const RunContext& ctx);
