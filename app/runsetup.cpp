#include "app/runsetup.h"

#include "app/clientfolder.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "reginfo/inifile.h"
#include "run/reporter.h"

namespace {

const char kLanguageSection[] = "Language Codes";

// The information file beside the program, lower-case.
CString RegInfoPathBesideProgram()
{
    CString path = GetExeFolder(TRUE) + kRegInfoFileName;
    return path.MakeLower();
}

// The two language tokens of the information file read into ctx.
LanguageTokens ReadLanguageTokens(const RunContext& ctx)
{
    LanguageTokens tokens;
    tokens.interfaceToken = IniValue(ctx.regInfo, kLanguageSection, "Interface Language");
    tokens.writingToken = IniValue(ctx.regInfo, kLanguageSection, "Writing Tools");
    tokens.interfaceToken.MakeUpper();
    tokens.writingToken.MakeUpper();
    return tokens;
}

// The folders and tokens of a context whose information file was read.
void ResolveFolders(RunContext& ctx, const CString& givenClientFolder)
{
    ctx.systemFolder = GetSystemFolder();
    // The tokens come first: the client's other registrations name its
    // files as the information file lists them, tokens replaced.
    ctx.tokens = ReadLanguageTokens(ctx);
    if (givenClientFolder.IsEmpty()) {
        const FoundClientFolder found = FindClientFolder(ctx.reporter, &ctx.regInfo, ctx.tokens);
        ctx.clientFolderAsFound = found.folder;
        ctx.clientFolderOrigin = found.origin;
        ctx.clientFolder = NarrowToAnsi(ShownLowerCase(found.folder));
        // A registration that cannot be read may name another folder than
        // the one the run then cleans.
        const LONG openError = found.registrationError;
        if (openError != ERROR_SUCCESS && !IsNotFoundCode(static_cast<DWORD>(openError)))
            ctx.unresolved.push_back(
                MakeReason(unseenRegistration, {ctx.clientFolder}, static_cast<DWORD>(openError)));
        for (Reason unread : found.unread) {
            unread.args.push_back(ctx.clientFolder);
            ctx.unresolved.push_back(unread);
        }
    } else {
        ctx.clientFolder = givenClientFolder;
        ctx.clientFolder.MakeLower();
    }
}

} // namespace

RunStart StartRun(const RunSettings& settings, CRunReporter& reporter)
{
    RunStart start(reporter);
    RunContext& ctx = start.ctx;
    ctx.startedBy = settings.startedBy;
    ctx.preview = settings.preview;
    ctx.scheduleAtRestart = settings.scheduleAtRestart;
    ctx.allUsers = settings.allUsers;
    ctx.runLock = settings.runLock;
    ctx.runLockError = settings.runLockError;
    ctx.regInfoPath = RegInfoPathBesideProgram();
    if (settings.lockedOut) {
        start.whyNot = {msgAnotherRun, noticeError, stepNone, {}};
        return start;
    }
    // Read once, here, for every step. A file that is there but cannot be
    // read (another program holds it without sharing, or the account may
    // not read it) would otherwise read as a file that lists nothing.
    if (!PathExists(ctx.regInfoPath, FALSE)) {
        start.whyNot = {msgRegInfoNotFound, noticeError, stepNone, {ctx.regInfoPath}};
        return start;
    }
    const DWORD readError = ctx.regInfo.Read(ctx.regInfoPath);
    if (readError != ERROR_SUCCESS) {
        start.whyNot = {msgRegInfoUnreadable, noticeError, stepNone, {ctx.regInfoPath, ErrorText(readError)}};
        return start;
    }
    ctx.regInfoRead = TRUE;
    ResolveFolders(ctx, settings.clientFolder);
    start.started = TRUE;
    return start;
}
