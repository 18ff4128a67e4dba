/*
 * Copies the program under test into a folder and runs that copy, with a driver answering its
 * boxes from a script. Run takes narrow text and a current folder; RunW and RunUnseenW both go
 * through RunOn, which can also catch the output in a file and name another desktop.
 */
#include "support/program.h"

#include <gtest/gtest.h>

#include "framework/handles.h"

namespace {
const DWORD kRunTimeoutMs = 60000;
} // namespace

ProgramRun::ProgramRun(const std::string& folder, const std::string& exeName)
    : m_folder(folder), m_exePath(folder + "\\" + exeName)
{
    std::string source = WindowsPathFromEnv("CLEANUP_EXE");
    MakeFolders(folder);
    // The folder has to exist before the copy, and an older copy there is overwritten. A failure
    // is reported but does not stop the constructor.
    if (source.empty() || !CopyFileA(source.c_str(), m_exePath.c_str(), FALSE))
        ADD_FAILURE() << "cannot copy the program from '" << source << "' (set CLEANUP_EXE)";
}

int ProgramRun::Run(const std::string& arguments, const std::vector<std::string>& script,
                    const std::string& currentDir)
{
    // The script is set anew before each run, so answers are given for this run alone.
    m_driver.Script(script);
    std::string commandLine = "\"" + m_exePath + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    const std::string& dir = currentDir.empty() ? m_folder : currentDir;
    return uidriver::RunWithDriver(m_driver, commandLine, dir.c_str(), kRunTimeoutMs);
}

int ProgramRun::RunW(const std::wstring& arguments, const std::vector<std::string>& script,
                     const std::string& outputPath)
{
    return RunOn(arguments, script, outputPath, nullptr, kRunTimeoutMs);
}

int ProgramRun::RunUnseenW(const std::wstring& arguments, const std::string& outputPath, DWORD timeoutMs)
{
    // The window station the system gives services of the SYSTEM account
    // (logon session 0x3e7): it is not visible, and a program started on
    // its desktop finds WSF_VISIBLE unset.
    CUniqueStation station(CreateWindowStationW(L"Service-0x0-3e7$", 0, WINSTA_ALL_ACCESS, NULL));
    if (!station) {
        ADD_FAILURE() << "cannot make the service window station: error " << GetLastError();
        return -1;
    }
    // The script is empty, as nobody is to answer a box here. The station's handle stays open in
    // this function until the run is over.
    return RunOn(arguments, {}, outputPath, L"Service-0x0-3e7$\\Default", timeoutMs);
}

int ProgramRun::RunOn(const std::wstring& arguments, const std::vector<std::string>& script,
                      const std::string& outputPath, const wchar_t* desktop, DWORD timeoutMs)
{
    m_driver.Script(script);
    // Widens the path character by character, which is right only for ASCII paths.
    std::wstring commandLine = L"\"" + std::wstring(m_exePath.begin(), m_exePath.end()) + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    HANDLE hOutput = NULL;
    if (!outputPath.empty()) {
        // The handle must be inheritable for the started program to write through it.
        // CREATE_ALWAYS empties the file, so it holds the output of the latest run only.
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
        hOutput = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
        if (hOutput == INVALID_HANDLE_VALUE) {
            ADD_FAILURE() << "cannot make the output file " << outputPath;
            return -1;
        }
    }
    const int code =
        uidriver::RunWithDriverW(m_driver, commandLine, m_folder.c_str(), timeoutMs, nullptr, hOutput, desktop);
    // Closed only after the run; without an output path the handle is NULL and there is nothing to
    // close.
    if (hOutput)
        CloseHandle(hOutput);
    return code;
}
