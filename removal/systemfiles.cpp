// The run's first removal step: the client's files in the SYSTEM folder.
#include "common/messages.h"
#include "common/paths.h"
#include "removal/filestep.h"
#include "res/resource.h"

StepResult RemoveSystemFiles(const RunContext& ctx)
{
    // The texts name the folder in capitals; the files are asked for as the
    // system spells it.
    const CString fileDir = AddBackslash(ctx.systemFolder);
    CString sysDir = fileDir;
    sysDir.MakeUpper();
    const CString sysName = StripBackslash(sysDir);

    FileStepTexts texts;
    texts.notLocal = LoadResString(IDS_SYS_NOT_LOCAL_1) + " " + sysName + " " + LoadResString(IDS_SYS_NOT_LOCAL_2) +
                     "\n\n" + sysDir;
    texts.noRoot = NoRootText(sysDir);
    texts.driveType = DriveTypeText(sysDir);
    texts.noList = NoListText(ctx, "system", "ZezurUvur32 System Files");
    texts.allRemoved = LoadResString(IDS_SYS_REMOVED_1) + " " + sysName + " " + LoadResString(IDS_SYS_REMOVED_2);
    texts.notAllRemoved =
        LoadResString(IDS_SYS_PARTIAL_1) + " " + sysName + " " + LoadResString(IDS_SYS_PARTIAL_2);
    texts.notFound = LoadResString(IDS_SYS_NOT_FOUND) + " \n\n" + sysName;

    return RunFileStep(ctx, fileDir, "ZezurUvur32 System Files", LoadResString(IDS_SYS_TITLE), texts,
                       "SYSTEM folder files");
}
