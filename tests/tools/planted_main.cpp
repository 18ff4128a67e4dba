// planted: a library that a test puts beside the program under the name of
// a system library (imm32.dll, uxtheme.dll, ...). Loaded, it leaves a marker
// file beside itself, its own path with ".loaded" added, and refuses to
// load, so that the process goes on with no code of it. A marker after a
// run shows that the program took a library from its own folder.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    WCHAR marker[MAX_PATH + 8];
    const DWORD cch = GetModuleFileNameW(instance, marker, MAX_PATH);
    if (cch > 0 && cch < MAX_PATH) {
        lstrcatW(marker, L".loaded");
        HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    return FALSE;
}
