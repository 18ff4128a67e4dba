// Entry point of every test program: prepares the application object (when
// the program links one) as the program's own entry point does, stores the
// title so message boxes carry the program's caption, then runs the cases.
//
// A program whose tests put files beside the executable (as the program's
// own registry information file lies beside it) runs from a copy inside the
// Wine prefix, so that nothing is written next to the build's output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/messages.h"
#include "framework/winapp.h"

namespace {

const char kCopiesFolder[] = "C:\\cleanup-tests\\programs";

std::string OwnPath()
{
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, path, MAX_PATH);
    return path;
}

// The command line without the program's name.
std::string Arguments()
{
    const char* p = GetCommandLineA();
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
        if (*p == '"')
            quoted = !quoted;
    }
    return p;
}

// Runs a copy of this program from inside the prefix; -1 when it cannot.
int RunFromCopy()
{
    std::string own = OwnPath();
    std::string name = own.substr(own.rfind('\\') + 1);
    CreateDirectoryA("C:\\cleanup-tests", NULL);
    CreateDirectoryA(kCopiesFolder, NULL);
    std::string folder = std::string(kCopiesFolder) + "\\" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), NULL);
    std::string copy = folder + "\\" + name;
    if (!CopyFileA(own.c_str(), copy.c_str(), FALSE))
        return -1;
    std::string commandLine = "\"" + copy + "\"" + Arguments();
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    DWORD code = static_cast<DWORD>(-1);
    if (CreateProcessA(NULL, &commandLine[0], NULL, NULL, TRUE, 0, NULL, folder.c_str(), &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
    return static_cast<int>(code);
}

bool WantsCopyInPrefix()
{
    return std::getenv("CLEANUP_TEST_IN_PREFIX") != NULL &&
           _strnicmp(OwnPath().c_str(), kCopiesFolder, sizeof kCopiesFolder - 1) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (WantsCopyInPrefix())
        return RunFromCopy();
    InitAppObject(GetModuleHandleA(NULL), "");
    SetAppTitle(LoadResString(57344));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
