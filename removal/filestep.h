// What the SYSTEM-folder step and the local-files step share: check the
// folder's drive, read the step's file list, hand it to the engine and turn
// the engine's result into one message.
#pragma once

#include "framework/cstring.h"

class CCleanupApp;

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

// folder: with trailing backslash, in upper case; section: the information
// file's section that lists the files; title: the progress dialog's title.
void RunFileStep(CCleanupApp& app, const CString& folder, LPCSTR section, const CString& title,
                 const FileStepTexts& texts);

// The information file's path as the steps name it in their messages.
CString RegInfoPathForMessages();

// The texts that both steps word alike.
CString NoRootText(const CString& folder);
CString DriveTypeText(const CString& folder);
CString NoListText(LPCSTR kind, LPCSTR section);
