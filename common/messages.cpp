#include "common/messages.h"

#include "framework/winapp.h"

namespace {
CString g_strAppTitle;
} // namespace

void SetAppTitle(LPCSTR pszTitle)
{
    g_strAppTitle = pszTitle;
}

CString GetAppTitle()
{
    CWinApp* app = CWinApp::GetCurrent();
    if (g_strAppTitle.IsEmpty() && app && !app->m_strAppName.IsEmpty())
        g_strAppTitle = app->m_strAppName;
    return g_strAppTitle;
}

int AppMessageBox(LPCSTR pszText, UINT nStyle)
{
    CWinApp* app = CWinApp::GetCurrent();
    HWND hOwner = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : NULL;
    CString caption = GetAppTitle();
    RestoreCursor();
    return MessageBoxA(hOwner, pszText, caption, nStyle);
}

CString LoadResString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

void ShowWaitCursor()
{
    SetCursor(LoadCursor(NULL, IDC_WAIT));
}

void RestoreCursor()
{
    SetCursor(LoadCursor(NULL, IDC_ARROW));
}
