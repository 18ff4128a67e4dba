#include "app/cleanupapp.h"

#include <clocale>

#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "reginfo/inifile.h"
#include "registry/regaccess.h"
#include "registry/regcleaner.h"
#include "removal/clientfolder.h"
#include "res/resource.h"

CCleanupApp theApp;

namespace {

// Two key trees of the client that no manifest lists. Written as the client
// names them, with a leading backslash, which the registry refuses in a
// subkey path: the run strips it before deleting.
const char kThirdPartyTree[] = "\\Software\\Diziva\\ZezurUvur\\Client\\Third Party";
const char kC3poTree[] = "\\Software\\Diziva\\ZezurUvur\\5.0\\C3PO";

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kDesktopShortcuts[] = {"ZezurUvur 5.lnk", "ZezurUvur.lnk"};
const char* const kStartMenuFolders[] = {
    "Programs\\ZezurUvur 5", "Programs\\ZezurUvur", "Programs\\Diziva ZezurUvur"};

void DeleteDesktopShortcuts()
{
    CString desktop = ReadRegValue(kShellFoldersKey, "Desktop", HKEY_CURRENT_USER);
    if (desktop.IsEmpty())
        return;
    for (LPCSTR name : kDesktopShortcuts) {
        CString path = AddBackslash(desktop) + name;
        if (PathExists(path, FALSE))
            DeleteOneFile(path);
    }
}

void RemoveStartMenuFolders()
{
    CString startMenu = ReadRegValue(kShellFoldersKey, "Start Menu", HKEY_CURRENT_USER);
    if (startMenu.IsEmpty())
        return;
    for (LPCSTR name : kStartMenuFolders)
        RemoveFolderTree(AddBackslash(startMenu) + name);
}

} // namespace

BOOL HasNoUiSwitch(CString cmdLine)
{
    return cmdLine.MakeLower().Find("/noui") >= 0;
}

CCleanupApp::CCleanupApp() : CWinApp(NULL), m_bShowUI(TRUE), m_pParentWnd(NULL)
{
}

CCleanupApp::~CCleanupApp()
{
    m_pParentWnd = NULL;
}

BOOL CCleanupApp::InitInstance()
{
    CString cmdLine = m_strCmdLine;
    // The three-dimensional control look is the platform's own: nothing to enable.
    setlocale(LC_ALL, ".ACP");
    ChangeFolder(GetExeFolder(FALSE));
    SetAppTitle(LoadResString(IDS_APP_TITLE));
    if (!cmdLine.IsEmpty() && HasNoUiSwitch(cmdLine))
        m_bShowUI = FALSE;
    m_pParentWnd = CWnd::GetDesktopWindow();
    RunRemoval();
    return FALSE;
}

void CCleanupApp::RunRemoval()
{
    CString regInfoPath = GetExeFolder(TRUE) + kRegInfoFileName;
    regInfoPath.MakeLower();
    if (!PathExists(regInfoPath, FALSE)) {
        AppMessageBox(LoadResString(IDS_REGINFO_NOT_FOUND) + "\n\n" + regInfoPath,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The local-files step and the registry cleaner's "[ZEZURUVUR]" token
    // both name the folder that the client is really installed in; the
    // cleaner takes the setting when it is constructed.
    g_strClientFolder = FindClientFolder();
    CRegCleaner cleaner;

    ShowWaitCursor();
    RemoveSystemFiles();
    RemoveLocalFiles();
    RestoreCursor();

    cleaner.Run(m_bShowUI);

    ShowWaitCursor();
    DeleteRegTree(StripLeadingBackslash(kThirdPartyTree), HKEY_CURRENT_USER);
    DeleteRegTree(StripLeadingBackslash(kC3poTree), HKEY_LOCAL_MACHINE);
    DeleteDesktopShortcuts();
    RemoveStartMenuFolders();
    RestoreCursor();
}
