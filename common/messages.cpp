/*
 * Wraps message boxes, string-table texts, cursors and system error texts in small calls. The only
 * state kept here is the title, which AppMessageBox reads through GetAppTitle for its caption.
 */
#include "common/messages.h"

#include "framework/winapp.h"

namespace {
CString g_strAppTitle;
} // namespace

void SetAppTitle(LPCSTR pszTitle)
{
    // Storing an empty title lets GetAppTitle fall back to the application name again.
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

BOOL IsWindowStationVisible()
{
    USEROBJECTFLAGS flags = {};
    DWORD cbNeeded = 0;
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, &cbNeeded))
        return TRUE;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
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

CString ErrorNumber(DWORD error)
{
    CString text;
    text.Format("%lu", static_cast<unsigned long>(error));
    return text;
}

CString ErrorText(DWORD error)
{
    char text[512] = {0};
    // System texts may hold inserts such as %1; no arguments are passed for them, so they must be
    // ignored.
    DWORD cch = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, text,
                               sizeof text, NULL);
    // "Access is denied.\r\n" goes from 19 characters to 17, keeping its full stop.
    while (cch > 0 && (text[cch - 1] == '\r' || text[cch - 1] == '\n' || text[cch - 1] == ' '))
        text[--cch] = '\0';
    // cch is 0 when the lookup failed or only blanks and line breaks came back.
    return cch > 0 ? CString(text) : CString("unknown error");
}
