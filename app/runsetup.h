// What the run finds out before its first step: the information file beside
// the program, the folders and the language tokens.
#pragma once

#include "run/runcontext.h"

// The information file beside the program, lower-case.
CString RegInfoPathBesideProgram();
// Reads ctx.regInfoPath into ctx.regInfo, once: ERROR_SUCCESS, or the code
// of the open or read that failed (ERROR_FILE_NOT_FOUND for no file).
DWORD ReadRegInfo(RunContext& ctx);
// Reads the information file (unless read already) and fills the folders
// and tokens of ctx from the system, the registry and the
// information file; what cannot be read is told to the reporter. A client
// folder already set (a setting) is kept, lower-cased.
void ResolveRunContext(RunContext& ctx);
// The two language tokens of the information file read into ctx. A file
// that was not there is told to the reporter ("Error: File not found"),
// once per token, and set in *pFileMissing when given.
LanguageTokens ReadLanguageTokens(const RunContext& ctx, BOOL* pFileMissing = NULL);
