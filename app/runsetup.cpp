#include "app/runsetup.h"

#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "reginfo/inifile.h"
#include "app/clientfolder.h"
#include "run/reporter.h"

namespace {

const char kLanguageSection[] = "Language Codes";

} // namespace

CString RegInfoPathBesideProgram()
{
    CString path = GetExeFolder(TRUE) + kRegInfoFileName;
    return path.MakeLower();
}

DWORD ReadRegInfo(RunContext& ctx)
{
    if (ctx.regInfoPath.IsEmpty())
        ctx.regInfoPath = RegInfoPathBesideProgram();
    const DWORD error =
        PathExists(ctx.regInfoPath, FALSE) ? ctx.regInfo.Read(ctx.regInfoPath) : static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
    ctx.regInfoRead = error == ERROR_SUCCESS;
    return error;
}

LanguageTokens ReadLanguageTokens(const RunContext& ctx, BOOL* pFileMissing)
{
    LanguageTokens tokens;
    const LPCSTR keys[] = {"Interface Language", "Writing Tools"};
    CString* const values[] = {&tokens.interfaceToken, &tokens.writingToken};
    for (int i = 0; i < 2; ++i) {
        if (ctx.regInfoRead) {
            *values[i] = IniValue(ctx.regInfo, kLanguageSection, keys[i]);
        } else {
            *values[i] = kIniEmpty;
            ctx.reporter.Notice({msgFileNotFound, noticeError, stepNone, {ctx.regInfoPath}});
            if (pFileMissing)
                *pFileMissing = TRUE;
        }
        values[i]->MakeUpper();
    }
    return tokens;
}

void ResolveRunContext(RunContext& ctx)
{
    if (!ctx.regInfoRead)
        ReadRegInfo(ctx);
    ctx.systemFolder = GetSystemFolder();
    // The tokens come first: the client's other registrations name its
    // files as the information file lists them, tokens replaced.
    BOOL fileMissing = FALSE;
    ctx.tokens = ReadLanguageTokens(ctx, &fileMissing);
    if (ctx.clientFolder.IsEmpty()) {
        const FoundClientFolder found =
            FindClientFolder(ctx.reporter, ctx.regInfoRead ? &ctx.regInfo : nullptr, ctx.tokens);
        ctx.clientFolderAsFound = found.folder;
        ctx.clientFolderOrigin = found.origin;
        ctx.clientFolder = NarrowToAnsi(ShownLowerCase(found.folder));
        // A registration that cannot be read may name another folder than
        // the one the run then cleans.
        const LONG openError = found.registrationError;
        if (openError != ERROR_SUCCESS && !IsNotFoundCode(static_cast<DWORD>(openError)))
            ctx.unresolved.push_back("the client's App Paths registration cannot be read (error " +
                                     ErrorNumber(static_cast<DWORD>(openError)) +
                                     "), so the client folder may be another than " + ctx.clientFolder);
        for (const CString& unread : found.unread)
            ctx.unresolved.push_back("the client's registration " + unread +
                                     ", so the client folder may be another than " + ctx.clientFolder);
    } else {
        ctx.clientFolder.MakeLower();
    }
    if (fileMissing)
        ctx.unresolved.push_back("the information file's language codes cannot be read: " + ctx.regInfoPath);
}
