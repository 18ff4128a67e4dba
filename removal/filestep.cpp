#include "removal/filestep.h"

#include "app/cleanupapp.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "reginfo/inifile.h"
#include "res/resource.h"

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

// The steps' messages appear only while the UI is on; a silent run ends the
// step at the same point without them.
void Report(const CCleanupApp& app, const CString& text, UINT style)
{
    if (app.m_bShowUI)
        AppMessageBox(text, style);
}

} // namespace

CString RegInfoPathForMessages()
{
    CString path = GetExeFolder(TRUE) + kRegInfoFileName;
    return path.MakeLower();
}

CString NoRootText(const CString& folder)
{
    return "Error: The root directory does not exist\n\n" + folder;
}

CString DriveTypeText(const CString& folder)
{
    return "Error: The drive type cannot be determined\n\n" + folder;
}

CString NoListText(LPCSTR kind, LPCSTR section)
{
    return CString("Error: Unable to locate ") + kind + " file list in file:\n\n" + RegInfoPathForMessages() +
           "\n\n" + section;
}

void RunFileStep(CCleanupApp& app, const CString& folder, LPCSTR section, const CString& title,
                 const FileStepTexts& texts)
{
    switch (ClassifyDrive(GetPathDriveType(folder))) {
    case driveLocal:
        break;
    case driveNotLocal:
        Report(app, texts.notLocal, MB_OK | MB_ICONEXCLAMATION);
        return;
    case driveNoRoot:
        Report(app, texts.noRoot, MB_OK | MB_ICONEXCLAMATION);
        return;
    case driveUnknown:
        Report(app, texts.driveType, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    CStringList files;
    if (!ReadIniKeyNames(&files, section, RegInfoPathForMessages())) {
        Report(app, texts.noList, MB_OK | MB_ICONEXCLAMATION);
        Report(app, LoadResString(IDS_NO_FILES_REMOVED), MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    switch (app.RemoveFileList(&files, folder, title)) {
    case removeAll:
        Report(app, texts.allRemoved, MB_OK | MB_ICONINFORMATION);
        break;
    case removePartial:
        Report(app, texts.notAllRemoved, MB_OK | MB_ICONEXCLAMATION);
        break;
    case removeNone:
        Report(app, texts.notFound, MB_OK | MB_ICONINFORMATION);
        break;
    case removeNoList:
        Report(app, "Error: Invalid file list", MB_OK | MB_ICONEXCLAMATION);
        break;
    default:
        break;   // the engine has reported it already
    }
}
