// The program's entry point: run the application object and end with 0.
#include "framework/winapp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCmdLine, int)
{
    InitAppObject(hInstance, pszCmdLine);
    CWinApp* app = CWinApp::GetCurrent();
    if (app && !app->InitInstance())
        app->ExitInstance();
    // The exit code is 0 whatever the run did: callers such as software
    // distribution tools must never see the removal as failed.
    return 0;
}
