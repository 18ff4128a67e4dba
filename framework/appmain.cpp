// The program's entry point: run the application object and end with its
// exit code.
#include "framework/winapp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCmdLine, int)
{
    InitAppObject(hInstance, pszCmdLine);
    CWinApp* app = CWinApp::GetCurrent();
    // The exit code is the application's: this program's is 0 whatever the
    // run did, unless its caller asked for the outcome as the code.
    if (app && !app->InitInstance())
        return app->ExitInstance();
    return 0;
}
