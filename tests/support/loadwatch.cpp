/*
 * Starts a program as a debuggee and pumps its debug events until it exits or the time runs out,
 * noting the file name of each library as it is mapped. Names are reduced to lower case before
 * they are stored, so WatchedRun::Loaded can compare them plainly. Only the started process is
 * debugged, not the processes it starts.
 */
#include "support/loadwatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "framework/handles.h"

namespace {

// The file name of a library the debuggee mapped, from the handle of its
// file that the debug event carries; "" when the system cannot tell.
std::string LibraryFileName(HANDLE hFile)
{
    // Windows Vista and later; looked up, as the tests build for XP's API.
    typedef DWORD(WINAPI * FinalPathFn)(HANDLE, LPWSTR, DWORD, DWORD);
    static const FinalPathFn finalPath = reinterpret_cast<FinalPathFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleW")));
    if (!finalPath || !hFile)
        return std::string();
    wchar_t path[MAX_PATH * 2];
    const DWORD cch = finalPath(hFile, path, MAX_PATH * 2, 0);
    // A result of the buffer's size or more is the length the path would have needed, not a length
    // written, so the buffer must not be read then.
    if (cch == 0 || cch >= MAX_PATH * 2)
        return std::string();
    std::wstring name(path, cch);
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name = name.substr(slash + 1);
    std::string lower;
    // Each UTF-16 unit outside ASCII becomes one '?', so such a name keeps its length but not its
    // spelling.
    for (wchar_t ch : name)
        lower += static_cast<char>(ch < 0x80 ? std::tolower(static_cast<int>(ch)) : '?');
    return lower;
}

} // namespace

bool WatchedRun::Loaded(const std::string& fileName) const
{
    // The comparison is exact: fileName must be given in lower case with its extension, as the
    // list holds it.
    return std::find(libraries.begin(), libraries.end(), fileName) != libraries.end();
}

WatchedRun RunWatchingLibraries(const std::wstring& commandLine, const std::string& folder, const wchar_t* desktop,
                                DWORD timeoutMs)
{
    WatchedRun run;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    std::wstring desktopName = desktop ? desktop : L"";
    if (desktop)
        si.lpDesktop = &desktopName[0];
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line it is given, so it gets a copy of its own.
    std::wstring line = commandLine;
    const std::wstring currentDir(folder.begin(), folder.end());
    if (!CreateProcessW(NULL, &line[0], NULL, NULL, FALSE, DEBUG_ONLY_THIS_PROCESS, NULL, currentDir.c_str(), &si,
                        &pi)) {
        ADD_FAILURE() << "cannot start the program to watch: error " << GetLastError();
        return run;
    }
    const CUniqueHandle process(pi.hProcess);
    const CUniqueHandle thread(pi.hThread);
    const DWORD startedAt = GetTickCount();
    bool breakpointSeen = false;
    for (;;) {
        const DWORD elapsed = GetTickCount() - startedAt;
        DEBUG_EVENT event = {};
        // The first test keeps the unsigned subtraction from wrapping: at 60001 ms elapsed of
        // 60000 the wait would otherwise last for weeks. The wait gets only what is left, so many
        // events cannot stretch the limit.
        if (elapsed >= timeoutMs || !WaitForDebugEvent(&event, timeoutMs - elapsed)) {
            TerminateProcess(pi.hProcess, 1);
            run.exitCode = -2;
            DebugActiveProcessStop(pi.dwProcessId);
            return run;
        }
        DWORD continueStatus = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            // The name is read before the handle is closed below, as the handle is its only
            // source. A library whose name cannot be told still adds an entry, "".
            run.libraries.push_back(LibraryFileName(event.u.LoadDll.hFile));
            if (event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The loader's breakpoint as the process starts is the
            // debugger's own; any other exception is the program's.
            if (!breakpointSeen && event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT)
                breakpointSeen = true;
            else
                continueStatus = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            run.exitCode = static_cast<int>(event.u.ExitProcess.dwExitCode);
            // The process finishes ending only once its exit event has been continued, so this
            // comes before the return.
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            return run;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
    }
}
