// idle: a program that does nothing but stay running, for the tests that
// need a client program in use (copied over the client's own, then
// started). Given the name of an event, it sets it once it runs, so the
// test knows its image is in use. It ends by itself after two minutes, so
// that a test that dies before it ends it leaves nothing running for long.
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc > 1) {
        HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
        if (ready) {
            SetEvent(ready);
            CloseHandle(ready);
        }
    }
    Sleep(120000);
    return 0;
}
