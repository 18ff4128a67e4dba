#include "support/unixlink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <vector>

#include "support/scratch.h"

namespace {

const DWORD kWaitMs = 15000;

// The host's path of a Windows path in the prefix, by Wine's own
// conversion (kernel32's wine_get_unix_file_name); "" when there is none.
std::string UnixPath(const std::string& windowsPath)
{
    typedef char*(CDECL * UnixNameFn)(LPCWSTR);
    const UnixNameFn toUnix = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return "";
    const int cch = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, NULL, 0);
    std::vector<wchar_t> wide(cch > 0 ? cch : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), cch);
    char* unix = toUnix(wide.data());
    if (!unix)
        return "";
    const std::string path = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Starts the host program that the environment variable names, with the
// words given (Wine splits the line as a Windows program's); "" when it
// started, else why not.
std::string StartHostProgram(const char* variable, const std::vector<std::string>& words)
{
    const std::string program = WindowsPathFromEnv(variable);
    if (program.empty())
        return std::string("set ") + variable;
    std::wstring commandLine = L"\"" + WideAscii(program) + L"\"";
    for (const std::string& word : words)
        commandLine += L" \"" + WideAscii(word) + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return "cannot start " + program + ": " + Win32ErrorText(GetLastError());
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
    return "";
}

// Whether done() came true within the wait, looked at every 20 ms.
bool WaitFor(const std::function<bool()>& done)
{
    for (DWORD waited = 0; waited < kWaitMs; waited += 20) {
        if (done())
            return true;
        Sleep(20);
    }
    return done();
}

} // namespace

bool MakeUnixLink(const std::string& linkPath, const std::string& targetPath)
{
    const std::string unixLink = UnixPath(linkPath);
    const std::string unixTarget = UnixPath(targetPath);
    if (unixLink.empty() || unixTarget.empty()) {
        ADD_FAILURE() << "cannot make the link " << linkPath << ": no host path for it or for " << targetPath
                      << " (is this Wine?)";
        return false;
    }
    if (Exists(linkPath)) {
        ADD_FAILURE() << "cannot make the link " << linkPath << ": something of that name is there";
        return false;
    }
    // A link shows only while its target is there.
    bool madeTarget = false;
    if (!Exists(targetPath)) {
        HANDLE target = CreateFileA(targetPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (target == INVALID_HANDLE_VALUE) {
            ADD_FAILURE() << "cannot make the link " << linkPath << ": its target " << targetPath
                          << " cannot be made for a while (" << Win32ErrorText(GetLastError()) << ")";
            return false;
        }
        CloseHandle(target);
        madeTarget = true;
    }
    const std::string notStarted = StartHostProgram("CLEANUP_HOST_LN", {"-s", "--", unixTarget, unixLink});
    const bool shown = notStarted.empty() && WaitFor([&] { return Exists(linkPath); });
    if (madeTarget && (!DeleteFileA(targetPath.c_str()) || Exists(targetPath))) {
        ADD_FAILURE() << "cannot remove " << targetPath << " again, made for the link " << linkPath << " ("
                      << Win32ErrorText(GetLastError()) << ")";
        return false;
    }
    if (!shown) {
        ADD_FAILURE() << "the host's ln did not make " << unixLink << " -> " << unixTarget
                      << (notStarted.empty() ? " in time" : ": " + notStarted);
        return false;
    }
    return true;
}

void RemoveUnixLink(const std::string& linkPath)
{
    const std::string unixLink = UnixPath(linkPath);
    // A link to nothing does not show, so what tells that rm is done is a
    // file of the test's own that it removes after the link.
    char tempFolder[MAX_PATH] = {0};
    char donePath[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, tempFolder);
    if (unixLink.empty() || !GetTempFileNameA(tempFolder, "rm", 0, donePath)) {
        ADD_FAILURE() << "cannot remove the link " << linkPath << ": no host path for it, or no file to wait on";
        return;
    }
    const std::string notStarted = StartHostProgram("CLEANUP_HOST_RM", {"-f", "--", unixLink, UnixPath(donePath)});
    if (!notStarted.empty() || !WaitFor([&] { return !Exists(donePath); })) {
        ADD_FAILURE() << "the host's rm did not remove the link " << linkPath
                      << (notStarted.empty() ? " in time" : ": " + notStarted);
        DeleteFileA(donePath);
    }
}
