// The run's second removal step: the client's own files in its folder.
#include "run/reporter.h"
#include "common/paths.h"
#include "registry/regaccess.h"
#include "registry/regcleaner.h"
#include "removal/clientfolder.h"
#include "removal/filestep.h"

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
    // The files are asked for as the registration spells the folder.
    const CString folder =
        AddBackslash(ctx.clientFolderAsRegistered.IsEmpty() ? ctx.clientFolder : ctx.clientFolderAsRegistered);
    return RunFileStep(ctx, stepClientFiles, folder, "ZezurUvur32 Local Files", "client folder files");
}
