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
void TellAboutFolder(const RunContext& ctx, StepResult* pStep, MessageId id, const CString& folder,
                     const std::wstring& wideFolder)
{
    TellOutcome(ctx, pStep, {id, noticeOutcome, pStep->kind, {folder}, wideFolder});
}

// The step did not get to its list, for this reason.
void MarkNotLooked(const RunContext& ctx, StepResult* pStep, ReasonId id, const CString& section = CString())
{
    Reason reason = MakeReason(id, section.IsEmpty() ? std::vector<CString>() : std::vector<CString>{section});
    reason.step = pStep->kind;
    MarkIncomplete(ctx, pStep, reason);
}

} // namespace

StepResult RunFileStep(const RunContext& ctx, StepKind kind, const CString& folder, LPCSTR section,
                       const CString& trustedRoot, const std::wstring& wideFolder)
{
    StepResult step = BeginStep(ctx, kind);
    // A step that does not get to its list leaves whatever the list names:
    // the run cannot tell that those files are gone.
    switch (ClassifyDrive(wideFolder.empty() ? GetPathDriveType(folder) : GetPathDriveTypeW(wideFolder))) {
    case driveLocal:
        break;
    case driveNotLocal:
        TellAboutFolder(ctx, &step, msgNotLocal, folder, wideFolder);
        MarkNotLooked(ctx, &step, unseenNotLocal);
        return step;
    case driveNoRoot:
        TellAboutFolder(ctx, &step, msgNoRoot, folder, wideFolder);
        MarkNotLooked(ctx, &step, unseenNoRoot);
        return step;
    case driveUnknown:
        TellAboutFolder(ctx, &step, msgDriveType, folder, wideFolder);
        MarkNotLooked(ctx, &step, unseenDriveType);
        return step;
    }

    CStringList files;
    if (!IniKeyNames(ctx.regInfo, &files, section)) {
        TellOutcome(ctx, &step, {msgNoList, noticeOutcome, kind, {ctx.regInfoPath, section}});
        TellOutcome(ctx, &step, {msgNoFilesRemoved, noticeOutcome, kind, {}});
        MarkNotLooked(ctx, &step, unseenNoFileList, section);
        return step;
    }

    step.code = RemoveFileList(ctx, &files, folder, kind, &step, trustedRoot, wideFolder);
    switch (step.code) {
    case removeAll:
        TellAboutFolder(ctx, &step, msgAllRemoved, folder, wideFolder);
        break;
    case removePartial:
        TellAboutFolder(ctx, &step, msgNotAllRemoved, folder, wideFolder);
        break;
    case removeNone:
        TellAboutFolder(ctx, &step, msgNotFound, folder, wideFolder);
        break;
    case removeNoList:
        TellAboutFolder(ctx, &step, msgInvalidList, folder, wideFolder);
        break;
    default:
        // The reporter has told it already.
        MarkNotLooked(ctx, &step, unseenNoProgress);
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
                       ctx.systemFolder);
}

StepResult RemoveLocalFiles(const RunContext& ctx)
{
    // The files are asked for as the folder was found, in wide text where
    // the ANSI code page lacks some of its characters.
    const std::wstring folder =
        AddBackslashW(ctx.clientFolderAsFound.empty() ? WidenAnsi(ctx.clientFolder) : ctx.clientFolderAsFound);
    const BOOL ansi = IsAnsiText(folder);
    return RunFileStep(ctx, stepClientFiles, NarrowToAnsi(folder), kLocalFilesSection, CString(),
                       ansi ? std::wstring() : folder);
}
