/*
 * Copies the program under test into the test's folder, then runs that copy with a driver
 * answering its windows. Both run methods load the script into the same driver before the start
 * and share one time limit.
 */
#include "support/program.h"

#include <gtest/gtest.h>

namespace {
const DWORD kRunTimeoutMs = 60000;
}

ProgramRun::ProgramRun(const std::string& folder, const std::string& exeName)
    : m_folder(folder), m_exePath(folder + "\\" + exeName)
{
    std::string source = WindowsPathFromEnv("CLEANUP_EXE");
    MakeFolders(folder);
    // FALSE lets the copy replace a file already there. A failed copy is recorded as a test
    // failure, but the object is still built.
    if (source.empty() || !CopyFileA(source.c_str(), m_exePath.c_str(), FALSE))
        ADD_FAILURE() << "cannot copy the program from '" << source << "' (set CLEANUP_EXE)";
}

int ProgramRun::Run(const std::string& arguments, const std::vector<std::string>& script,
                    const std::string& currentDir)
{
    m_driver.Script(script);
    // The quotes keep a path with spaces in one piece.
    std::string commandLine = "\"" + m_exePath + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    const std::string& dir = currentDir.empty() ? m_folder : currentDir;
    return uidriver::RunWithDriver(m_driver, commandLine, dir.c_str(), kRunTimeoutMs);
}

int ProgramRun::RunW(const std::wstring& arguments, const std::vector<std::string>& script,
                     const std::string& outputPath)
{
    m_driver.Script(script);
    // Widens char by char with no code page conversion, so the path must be plain ASCII.
    std::wstring commandLine = L"\"" + std::wstring(m_exePath.begin(), m_exePath.end()) + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    HANDLE hOutput = NULL;
    if (!outputPath.empty()) {
        // TRUE makes the handle inheritable, which a child process needs to write through it.
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
        hOutput = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
        // Returns -1 without starting the program.
        if (hOutput == INVALID_HANDLE_VALUE) {
            ADD_FAILURE() << "cannot make the output file " << outputPath;
            return -1;
        }
    }
    const int code = uidriver::RunWithDriverW(m_driver, commandLine, m_folder.c_str(), kRunTimeoutMs, nullptr, hOutput);
    if (hOutput)
        CloseHandle(hOutput);
    return code;
}
