// plainwindow: a program that shows a window for a moment and keeps the
// system's default search for libraries, as every program has it that does
// not restrict it. Libraries planted beside it under the names of system
// libraries are loaded from there: the tests' control for the program,
// which restricts its search to the system folder.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    HWND window = CreateWindowExW(0, L"BUTTON", L"plainwindow", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL,
                                  NULL, NULL);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    DestroyWindow(window);
    return 0;
}
