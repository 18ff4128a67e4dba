// Where the program's libraries come from. A user who may write to the
// program's folder can put a library there under a system library's name;
// a run that loaded it would run the user's code with the run's rights.
// The test plants such libraries (tests/tools/planted_main.cpp, which
// leaves a marker when loaded) and tells Wine's loader to prefer a library
// it finds on the search path over its own, as Windows does for a library
// that is not one of its known ones.
//
// What is planted are the libraries that an interactive run loads by name
// once it runs (measured with WINEDEBUG=+loaddll): the display driver and
// the visual styles. The others it loads then are left out, as no program
// can keep them to the system folder under Wine: user32 loads the input
// method (imm32) while the process starts, before any of the program's
// code runs, and the input method loads COM (ole32, combase, rpcrt4) as
// delay-loaded imports, which Wine's loader looks for on the process's
// default path, the program's folder first, whatever the program asked.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace {

// Each by its file's name and the name Wine's overrides know it by.
struct PlantedName {
    const char* file;
    const char* wineName;
};
const PlantedName kPlanted[] = {{"uxtheme.dll", "uxtheme"}, {"winex11.drv", "winex11.drv"}};

// Wine's load order for the planted names in one program (by its file
// name), while the object lives: the library found on the search path
// first, Wine's own only without one. Wine reads WINEDLLOVERRIDES from the
// environment it was started with, never from one a Windows program hands
// on, so the overrides are the program's own in Wine's registry key.
class NativeFirst {
public:
    explicit NativeFirst(const std::string& exeName)
        : m_key("Software\\Wine\\AppDefaults\\" + exeName)
    {
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, m_key)) << "left over by another test: " << m_key;
        for (const PlantedName& name : kPlanted)
            SetRegString(HKEY_CURRENT_USER, m_key + "\\DllOverrides", name.wineName, "native,builtin");
    }
    ~NativeFirst() { DeleteRegKeyTree(HKEY_CURRENT_USER, m_key); }
    NativeFirst(const NativeFirst&) = delete;
    NativeFirst& operator=(const NativeFirst&) = delete;

private:
    std::string m_key;
};

class PlantedLibraryTest : public testing::Test {
protected:
    void Plant(const std::string& folder)
    {
        const std::string planted = WindowsPathFromEnv("CLEANUP_PLANTED_DLL");
        ASSERT_FALSE(planted.empty()) << "set CLEANUP_PLANTED_DLL";
        MakeFolders(folder);
        for (const PlantedName& name : kPlanted)
            ASSERT_TRUE(CopyFileA(planted.c_str(), (folder + "\\" + name.file).c_str(), FALSE))
                << name.file << ": " << Win32ErrorText(GetLastError());
    }

    // The planted libraries that were loaded, by their markers.
    static std::vector<std::string> Loaded(const std::string& folder)
    {
        std::vector<std::string> loaded;
        for (const PlantedName& name : kPlanted) {
            if (FileExists(folder + "\\" + name.file + ".loaded"))
                loaded.push_back(name.file);
        }
        return loaded;
    }

    // Runs the control program from a copy in folder until it ends.
    static void RunPlainWindow(const std::string& folder)
    {
        const std::string source = WindowsPathFromEnv("CLEANUP_PLAINWINDOW_EXE");
        const std::string copy = folder + "\\plainwindow.exe";
        ASSERT_TRUE(!source.empty() && CopyFileA(source.c_str(), copy.c_str(), FALSE))
            << "cannot copy the control program from '" << source << "' (set CLEANUP_PLAINWINDOW_EXE)";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        std::string commandLine = "\"" + copy + "\"";
        ASSERT_TRUE(CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &si, &pi))
            << Win32ErrorText(GetLastError());
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 30000)) << "the control program did not end";
        TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }

    TempFolder m_temp;
};

} // namespace

// A program that keeps the system's default search loads every planted
// library from its own folder: what is planted, and how, would be loaded.
// The program, in a folder planted alike and started alike, shows its
// progress dialog and its three boxes with the system's own libraries and
// loads none of the planted ones.
TEST_F(PlantedLibraryTest, APlainProgramLoadsThemAndTheProgramNone)
{
    const std::string control = m_temp / "plain";
    ASSERT_NO_FATAL_FAILURE(Plant(control));
    const std::string folder = m_temp / "ZU Removal";
    ProgramRun program(folder);
    ASSERT_NO_FATAL_FAILURE(Plant(folder));
    // A SYSTEM list with a file that is not there and no client list: a
    // progress dialog, then three boxes.
    WriteTextFile(folder + "\\dizore.prg", "[ZezurUvur32 System Files]\r\nzunothere.dll=\r\n");

    const NativeFirst plainPrefersPlanted("plainwindow.exe");
    const NativeFirst programPrefersPlanted("cleanup.exe");
    ASSERT_NO_FATAL_FAILURE(RunPlainWindow(control));
    std::vector<std::string> all;
    for (const PlantedName& name : kPlanted)
        all.push_back(name.file);
    EXPECT_EQ(all, Loaded(control))
        << "the control program did not load what was planted beside it";

    EXPECT_EQ(0, program.Run("", {"ok", "ok", "ok"}));
    EXPECT_EQ(std::vector<std::string>(), Loaded(folder)) << "loaded from the program's folder";
    EXPECT_TRUE(program.Driver().SawProgressDialog()) << program.Driver().Transcript();
    ASSERT_EQ(3u, program.Boxes().size()) << program.Driver().Transcript();
    EXPECT_EQ(0u, program.Boxes()[0].text.find("Files installed by the ZezurUvur client were not found"))
        << program.Boxes()[0].text;
}
