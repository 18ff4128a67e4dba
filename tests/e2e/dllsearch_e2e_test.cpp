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

#include <iterator>
#include <string>
#include <vector>

#include "support/loadwatch.h"
#include "support/program.h"
#include "support/sampleclient.h"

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

namespace {

// The libraries a run that shows nothing has no use for: the window,
// graphics, common-control and shell libraries.
const char* const kWindowLibraries[] = {"user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll"};

std::string Listed(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += name + " ";
    return list;
}

} // namespace

// A silent run loads none of them, logged or not, while it removes the
// sample client; a run over every user takes the shell library for the
// all-users folders. The control: a silent run that is about to show an
// error box loads the window library to ask whether anybody can see it
// (here nobody can, so the box's text goes to the standard error and the
// run ends), so the watch sees a library that is loaded.
TEST(LibrariesOfARun, ASilentRunLoadsNoWindowOrShellLibrary)
{
    struct Case {
        const char* what;
        const wchar_t* arguments;
        bool installed;           // the sample client, and its information file beside the program
        const wchar_t* desktop;   // nullptr: the test's own
        std::vector<std::string> loaded;     // of kWindowLibraries, what the run needs
        std::vector<std::string> notLoaded;  // the rest of them, but for what those import in turn
    };
    const std::vector<std::string> all(std::begin(kWindowLibraries), std::end(kWindowLibraries));
    const Case cases[] = {
        {"silent", L"/noui", true, nullptr, {}, all},
        {"silent, logged, its exit code asked", L"/noui /exitcode \"/log=C:\\zu-libraries.log\"", true, nullptr, {},
         all},
        {"silent, every user", L"/noui /allusers /exitcode", true, nullptr, {"shell32.dll"}, {"comctl32.dll"}},
        {"silent, an error box where nobody can see it", L"/noui", false, L"Service-0x0-3e7$\\Default",
         {"user32.dll"}, {"shell32.dll", "comctl32.dll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string folder = temp / "ZU Removal";
        const ProgramRun program(folder);
        if (c.installed) {
            const std::string sample = WindowsPathFromEnv("CLEANUP_SAMPLE_PRG");
            ASSERT_TRUE(!sample.empty() && CopyFileA(sample.c_str(), (folder + "\\dizore.prg").c_str(), FALSE))
                << "cannot copy the sample's information file (set CLEANUP_SAMPLE_PRG)";
            InstallSampleClient();
        }
        CUniqueStation station;
        if (c.desktop) {
            station.reset(CreateWindowStationW(L"Service-0x0-3e7$", 0, WINSTA_ALL_ACCESS, NULL));
            ASSERT_TRUE(station) << "cannot make the service window station: error " << GetLastError();
        }
        const std::string exe = program.ExePath();
        const WatchedRun run =
            RunWatchingLibraries(L"\"" + std::wstring(exe.begin(), exe.end()) + L"\" " + c.arguments, folder, c.desktop);
        if (c.installed) {
            EXPECT_FALSE(FileExists(SampleClientFolder() + "\\RurAzed.exe")) << "the run did not remove the client";
            UninstallSampleClient();
        }
        DeleteFileA("C:\\zu-libraries.log");
        EXPECT_EQ(0, run.exitCode);
        EXPECT_TRUE(run.Loaded("kernel32.dll")) << "the watch saw no library: " << Listed(run.libraries);
        for (const std::string& library : c.loaded)
            EXPECT_TRUE(run.Loaded(library)) << library << " not loaded: " << Listed(run.libraries);
        for (const std::string& library : c.notLoaded)
            EXPECT_FALSE(run.Loaded(library)) << library << " loaded: " << Listed(run.libraries);
    }
}
