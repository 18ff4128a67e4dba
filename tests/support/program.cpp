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
    if (source.empty() || !CopyFileA(source.c_str(), m_exePath.c_str(), FALSE))
        ADD_FAILURE() << "cannot copy the program from '" << source << "' (set CLEANUP_EXE)";
}

int ProgramRun::Run(const std::string& arguments, const std::vector<std::string>& script,
                    const std::string& currentDir)
{
    m_driver.Script(script);
    std::string commandLine = "\"" + m_exePath + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    const std::string& dir = currentDir.empty() ? m_folder : currentDir;
    return uidriver::RunWithDriver(m_driver, commandLine, dir.c_str(), kRunTimeoutMs);
}
