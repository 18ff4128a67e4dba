/*
 * Keeps a pointer to the application object constructed last, through which InitAppObject fills in
 * the instance, command line and, if empty, the name.
 */
#include "framework/winapp.h"

namespace {
CWinApp* g_pApp = NULL;
const UINT kAppTitleId = 57344;

CString ExeBaseName()
{
    CString path;
    DWORD cch = GetModuleFileNameA(NULL, path.GetBuffer(MAX_PATH), MAX_PATH);
    // A result of MAX_PATH means the path was cut off; it is dropped, and the name comes out
    // empty.
    path.ReleaseBuffer(cch < MAX_PATH ? static_cast<int>(cch) : 0);
    CString name = path.Mid(path.ReverseFind('\\') + 1);
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}
} // namespace

CWinApp::CWinApp(LPCSTR pszAppName)
    : m_strAppName(pszAppName), m_hInstance(NULL), m_pMainWnd(NULL)
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // An object constructed later may have replaced this one and must stay current.
    if (g_pApp == this)
        g_pApp = NULL;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

CWinApp* CWinApp::GetCurrent()
{
    return g_pApp;
}

void InitAppObject(HINSTANCE hInstance, LPCSTR pszCmdLine)
{
    CWinApp* app = CWinApp::GetCurrent();
    if (!app)
        return;
    app->m_hInstance = hInstance;
    app->m_strCmdLine = pszCmdLine;
    if (app->m_strAppName.IsEmpty() && !app->m_strAppName.LoadString(kAppTitleId))
        app->m_strAppName = ExeBaseName();
}
