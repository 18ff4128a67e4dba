/*
 * Runs one file-removal step from drive check to outcome message. RunFileStep classifies the
 * folder's drive, reads the entry names from the step's section of the information file, and
 * passes them to RemoveFileList, whose result code selects one of the texts the caller composed.
 * The StepResult is filled along the way: the engine gets a pointer to it, TellOutcome sets its
 * note, and MarkIncomplete is called wherever the list was never worked through.
 */
#include "removal/filestep.h"

#include "run/reporter.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "reginfo/inifile.h"
#include "removal/filelist.h"
#include "res/resource.h"

namespace {

enum DriveClass { driveLocal, driveNotLocal, driveNoRoot, driveUnknown };

// Optical drives count as not local, along with network ones. The default case takes DRIVE_UNKNOWN
// and any value not listed, so an unfamiliar type stops the step rather than passing as local.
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

// A step's outcome: a box in an interactive run, a line in a log, nothing
// in a silent run; that is the reporter's to decide. A preview removes
// nothing, so it tells no outcome of a removal.
void TellOutcome(const RunContext& ctx, StepResult* pStep, const CString& text, UINT style)
{
    // Assignment replaces an earlier note, so the last outcome told is the one kept.
    pStep->note = text;
    ctx.reporter.Notice(text, style, noticeOutcome);
}

} // namespace

CString NoRootText(const CString& folder)
{
    return "Error: The root directory does not exist\n\n" + folder;
}

CString DriveTypeText(const CString& folder)
{
    return "Error: The drive type cannot be determined\n\n" + folder;
}

CString NoListText(const RunContext& ctx, LPCSTR kind, LPCSTR section)
{
    // The CString at the front makes each + a string concatenation; two bare char pointers cannot
    // be added.
    return CString("Error: Unable to locate ") + kind + " file list in file:\n\n" + ctx.regInfoPath + "\n\n" +
           section;
}

StepResult RunFileStep(const RunContext& ctx, const CString& folder, LPCSTR section, const CString& title,
                       const FileStepTexts& texts, LPCSTR stepName)
{
    StepResult step;
    step.name = stepName;
    // A step that does not get to its list leaves whatever the list names:
    // the run cannot tell that those files are gone.
    const CString notLooked = CString("the ") + stepName + " were not looked at: ";
    switch (ClassifyDrive(GetPathDriveType(folder))) {
    case driveLocal:
        break;
    case driveNotLocal:
        TellOutcome(ctx, &step, texts.notLocal, MB_OK | MB_ICONEXCLAMATION);
        MarkIncomplete(ctx, &step, notLooked + "the folder is not on a local drive");
        return step;
    case driveNoRoot:
        TellOutcome(ctx, &step, texts.noRoot, MB_OK | MB_ICONEXCLAMATION);
        MarkIncomplete(ctx, &step, notLooked + "the folder's root does not exist");
        return step;
    case driveUnknown:
        TellOutcome(ctx, &step, texts.driveType, MB_OK | MB_ICONEXCLAMATION);
        MarkIncomplete(ctx, &step, notLooked + "the folder's drive type cannot be determined");
        return step;
    }

    CStringList files;
    if (!IniKeyNames(ctx.regInfo, &files, section)) {
        TellOutcome(ctx, &step, texts.noList, MB_OK | MB_ICONEXCLAMATION);
        // Sent straight to the reporter, so the step's note keeps the more specific noList text.
        ctx.reporter.Notice(LoadResString(IDS_NO_FILES_REMOVED), MB_OK | MB_ICONEXCLAMATION, noticeOutcome);
        MarkIncomplete(ctx, &step,
                       notLooked + "the information file has no list in section [" + section + "]");
        return step;
    }

    step.code = RemoveFileList(ctx, &files, folder, title, &step);
    // Tested before the preview return, so a preview that could not start is marked incomplete
    // too.
    if (step.code == removeNoProgress)
        MarkIncomplete(ctx, &step, notLooked + "the progress dialog could not be made");
    if (ctx.preview)
        return step;
    switch (step.code) {
    // Missing entries do not prevent this result: two files removed and three not found still give
    // removeAll, and a file scheduled for restart counts as removed.
    case removeAll:
        TellOutcome(ctx, &step, texts.allRemoved, MB_OK | MB_ICONINFORMATION);
        break;
    // One failed or refused entry, or a cancel, is enough, even when nothing was removed.
    case removePartial:
        TellOutcome(ctx, &step, texts.notAllRemoved, MB_OK | MB_ICONEXCLAMATION);
        break;
    // Nothing was removed and nothing failed, which also covers a section without entries.
    case removeNone:
        TellOutcome(ctx, &step, texts.notFound, MB_OK | MB_ICONINFORMATION);
        break;
    case removeNoList:
        TellOutcome(ctx, &step, "Error: Invalid file list", MB_OK | MB_ICONEXCLAMATION);
        break;
    default:
        break;   // the reporter has told it already
    }
    return step;
}
