// What the SYSTEM-folder step and the local-files step share: check the
// folder's drive, read the step's file list, hand it to the engine and turn
// the engine's result into one message.
#pragma once

#include "run/runcontext.h"

// The texts of one step's messages, composed by the step.
struct FileStepTexts {
    CString notLocal;
    CString noRoot;
    CString driveType;
    CString noList;
    CString allRemoved;
    CString notAllRemoved;
    CString notFound;
};

// folder: with trailing backslash, spelt as the file system is to be asked
// (what the run shows and records of it is in lower case); section: the information
// file's section that lists the files; title: the progress dialog's title;
// stepName: what the log calls the step.
StepResult RunFileStep(const RunContext& ctx, const CString& folder, LPCSTR section, const CString& title,
                       const FileStepTexts& texts, LPCSTR stepName);

// The texts that both steps word alike.
CString NoRootText(const CString& folder);
CString DriveTypeText(const CString& folder);
CString NoListText(const RunContext& ctx, LPCSTR kind, LPCSTR section);

// The run's two file steps.
StepResult RemoveSystemFiles(const RunContext& ctx);
StepResult RemoveLocalFiles(const RunContext& ctx);
