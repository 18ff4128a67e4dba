// The run's second removal step: the client's own files in its folder.
#include "run/reporter.h"
#include "common/messages.h"
#include "common/paths.h"
#include "registry/regaccess.h"
#include "registry/regcleaner.h"
#include "removal/clientfolder.h"
#include "removal/filestep.h"
#include "res/resource.h"

namespace {
const char kDefaultClientFolder[] = "c:\\diziva\\zezuruvur";
} // namespace

CString FindClientFolder(CRunReporter& reporter, CString* pAsRegistered, BOOL* pIsDefault, LONG* pOpenError)
{
    LONG openError = ERROR_SUCCESS;
    CString folder = ReadRegValue(kClientRegistrationKey, "Path", HKEY_LOCAL_MACHINE, &openError);
    if (openError == ERROR_ACCESS_DENIED)
        reporter.KeyAccessDenied(CString("HKEY_LOCAL_MACHINE\\") + kClientRegistrationKey);
    if (pOpenError)
        *pOpenError = openError;
    if (pIsDefault)
        *pIsDefault = folder.IsEmpty();
    if (folder.IsEmpty())
        folder = kDefaultClientFolder;
    if (pAsRegistered)
        *pAsRegistered = folder;
    return folder.MakeLower();
}

StepResult RemoveLocalFiles(const RunContext& ctx)
{
    // The texts name the folder in capitals; the files are asked for as the
    // registration spells it.
    const CString fileDir =
        AddBackslash(ctx.clientFolderAsRegistered.IsEmpty() ? ctx.clientFolder : ctx.clientFolderAsRegistered);
    CString clientDir = fileDir;
    clientDir.MakeUpper();
    const CString clientName = StripBackslash(clientDir);

    FileStepTexts texts;
    texts.notLocal = LoadResString(IDS_LOCAL_NOT_LOCAL) + "\n\n" + clientName;
    texts.noRoot = NoRootText(clientDir);
    texts.driveType = DriveTypeText(clientDir);
    texts.noList = NoListText(ctx, "client", "ZezurUvur32 Local Files");
    texts.allRemoved = LoadResString(IDS_LOCAL_REMOVED);
    texts.notAllRemoved = LoadResString(IDS_LOCAL_PARTIAL);
    texts.notFound = LoadResString(IDS_LOCAL_NOT_FOUND) + " \n\n" + clientName;

    return RunFileStep(ctx, fileDir, "ZezurUvur32 Local Files", LoadResString(IDS_LOCAL_TITLE), texts,
                       "client folder files");
}
