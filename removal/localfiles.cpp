// The run's second removal step: the client's own files in its folder.
#include "app/cleanupapp.h"

#include "common/messages.h"
#include "common/paths.h"
#include "registry/regaccess.h"
#include "removal/clientfolder.h"
#include "removal/filestep.h"
#include "res/resource.h"

CString g_strClientFolder;

namespace {
const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
const char kDefaultClientFolder[] = "c:\\diziva\\zezuruvur";
} // namespace

CString FindClientFolder()
{
    CString folder = g_strClientFolder;
    if (!folder.MakeLower().IsEmpty())
        return folder;
    folder = ReadRegValue(kAppPathsKey, "Path", HKEY_LOCAL_MACHINE);
    if (!folder.MakeLower().IsEmpty())
        return folder;
    return kDefaultClientFolder;
}

void CCleanupApp::RemoveLocalFiles()
{
    CString clientDir = AddBackslash(FindClientFolder());
    clientDir.MakeUpper();
    const CString clientName = StripBackslash(clientDir);

    FileStepTexts texts;
    texts.notLocal = LoadResString(IDS_LOCAL_NOT_LOCAL) + "\n\n" + clientName;
    texts.noRoot = NoRootText(clientDir);
    texts.driveType = DriveTypeText(clientDir);
    texts.noList = NoListText("client", "ZezurUvur32 Local Files");
    texts.allRemoved = LoadResString(IDS_LOCAL_REMOVED);
    texts.notAllRemoved = LoadResString(IDS_LOCAL_PARTIAL);
    texts.notFound = LoadResString(IDS_LOCAL_NOT_FOUND) + " \n\n" + clientName;

    RunFileStep(*this, clientDir, "ZezurUvur32 Local Files", LoadResString(IDS_LOCAL_TITLE), texts);
}
