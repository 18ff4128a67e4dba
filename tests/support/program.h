// Runs the real program as a separate process, copied into a folder of the
// test's own, with the UI driver answering its windows.
#pragma once

#include <string>
#include <vector>

#include "driver/uidriver.h"
#include "framework/handles.h"
#include "support/scratch.h"

// A window station the test made (RunUnseenW's, one nobody can see).
typedef CUniqueAny<HWINSTA, decltype(&CloseWindowStation), CloseWindowStation> CUniqueStation;

class ProgramRun {
public:
    // Copies the program (named by CLEANUP_EXE) into folder as exeName.
    ProgramRun(const std::string& folder, const std::string& exeName = "cleanup.exe");

    // The copied program's full path.
    const std::string& ExePath() const { return m_exePath; }

    // Starts it with arguments (may be empty) in currentDir ("" for the
    // program's own folder), answers its boxes from script, and returns its
    // exit code; the run's boxes and progress texts are in Driver().
    int Run(const std::string& arguments, const std::vector<std::string>& script = {},
            const std::string& currentDir = "");
    // The same with wide arguments; what the program writes to its standard
    // output and error goes to the file outputPath when one is named.
    int RunW(const std::wstring& arguments, const std::vector<std::string>& script = {},
             const std::string& outputPath = "");

    // The same as RunW, started on the desktop of a window station nobody
    // can see, as a service or a job run as SYSTEM is, with a time limit of
    // timeoutMs: a box it shows there waits for ever, out of the driver's
    // sight. -2 when it had to be ended for taking longer.
    int RunUnseenW(const std::wstring& arguments, const std::string& outputPath, DWORD timeoutMs);

    uidriver::Driver& Driver() { return m_driver; }
    std::vector<uidriver::Box> Boxes() const { return m_driver.Boxes(); }

private:
    int RunOn(const std::wstring& arguments, const std::vector<std::string>& script, const std::string& outputPath,
              const wchar_t* desktop, DWORD timeoutMs);

    std::string m_folder;
    std::string m_exePath;
    uidriver::Driver m_driver;
};
