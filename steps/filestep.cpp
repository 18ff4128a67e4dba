#include "steps/filestep.h"

#include "run/client.h"
#include "run/reporter.h"
#include "common/files.h"
#include "common/paths.h"
#include "reginfo/inifile.h"
#include "steps/filelist.h"

namespace {

enum DriveClass { driveLocal, driveNotLocal, driveNoRoot, driveUnknown };

DriveClass ClassifyDrive(UINT driveType)
{
    switch (driveType) {
    case DRIVE_REMOVABLE:
    case DRIVE_FIXED:
    case DRIVE_RAMDISK:
        return driveLocal;
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
        return driveNotLocal;
    case DRIVE_NO_ROOT_DIR:
        return driveNoRoot;
    default:
        return driveUnknown;
    }
}

// A message of the step, about its folder, and the outcome it tells: a box
// in an interactive run, a line in a log, nothing in a silent run or a
// preview; that is the reporter's to decide.
void TellOutcome(const RunContext& ctx, StepKind kind, MessageId id, const CString& folder,
                 const std::wstring& wideFolder)
{
    ctx.reporter.Notice({id, noticeOutcome, kind, {folder}, wideFolder});
}

} // namespace

StepResult RunFileStep(const RunContext& ctx, StepKind kind, const CString& folder, LPCSTR section,
                       LPCSTR stepName, const CString& trustedRoot, const std::wstring& wideFolder)
{
    StepResult step;
    step.name = stepName;
    // A step that does not get to its list leaves whatever the list names:
    // the run cannot tell that those files are gone.
    const CString notLooked = CString("the ") + stepName + " were not looked at: ";
    switch (ClassifyDrive(wideFolder.empty() ? GetPathDriveType(folder) : GetPathDriveTypeW(wideFolder))) {
    case driveLocal:
        break;
    case driveNotLocal:
        TellOutcome(ctx, kind, msgNotLocal, folder, wideFolder);
        MarkIncomplete(ctx, &step, notLooked + "the folder is not on a local drive");
        return step;
    case driveNoRoot:
        TellOutcome(ctx, kind, msgNoRoot, folder, wideFolder);
        MarkIncomplete(ctx, &step, notLooked + "the folder's root does not exist");
        return step;
    case driveUnknown:
        TellOutcome(ctx, kind, msgDriveType, folder, wideFolder);
        MarkIncomplete(ctx, &step, notLooked + "the folder's drive type cannot be determined");
        return step;
    }

    CStringList files;
    if (!IniKeyNames(ctx.regInfo, &files, section)) {
        ctx.reporter.Notice({msgNoList, noticeOutcome, kind, {ctx.regInfoPath, section}});
        ctx.reporter.Notice({msgNoFilesRemoved, noticeOutcome, kind, {}});
        MarkIncomplete(ctx, &step,
                       notLooked + "the information file has no list in section [" + section + "]");
        return step;
    }

    step.code = RemoveFileList(ctx, &files, folder, kind, &step, trustedRoot, wideFolder);
    switch (step.code) {
    case removeAll:
        TellOutcome(ctx, kind, msgAllRemoved, folder, wideFolder);
        break;
    case removePartial:
        TellOutcome(ctx, kind, msgNotAllRemoved, folder, wideFolder);
        break;
    case removeNone:
        TellOutcome(ctx, kind, msgNotFound, folder, wideFolder);
        break;
    case removeNoList:
        TellOutcome(ctx, kind, msgInvalidList, folder, wideFolder);
        break;
    default:
        // The reporter has told it already.
        MarkIncomplete(ctx, &step, notLooked + "the progress dialog could not be made");
        break;
    }
    return step;
}

StepResult RemoveSystemFiles(const RunContext& ctx)
{
    // The files are asked for as the system spells the folder, and reached
    // from the folder itself, opened by that name: under WoW64 the system
    // gives a 32-bit program its own SYSTEM folder by it, which a walk from
    // the drive's root would leave.
    return RunFileStep(ctx, stepSystemFiles, AddBackslash(ctx.systemFolder), kSystemFilesSection,
                       "SYSTEM folder files", ctx.systemFolder);
}

StepResult RemoveLocalFiles(const RunContext& ctx)
{
    // The files are asked for as the folder was found, in wide text where
    // the ANSI code page lacks some of its characters.
    const std::wstring folder =
        AddBackslashW(ctx.clientFolderAsFound.empty() ? WidenAnsi(ctx.clientFolder) : ctx.clientFolderAsFound);
    const BOOL ansi = IsAnsiText(folder);
    return RunFileStep(ctx, stepClientFiles, NarrowToAnsi(folder), kLocalFilesSection, "client folder files",
                       CString(), ansi ? std::wstring() : folder);
}
