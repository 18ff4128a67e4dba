// idle: a program that does nothing but stay running, for the tests that
// need a client program in use (copied over the client's own, then
// started). It ends by itself after two minutes, so that a test that dies
// before it ends it leaves nothing running for long.
#include <windows.h>

int main()
{
    Sleep(120000);
    return 0;
}
