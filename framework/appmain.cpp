// The program's entry point: run the application object and end with its
// exit code.
#include "framework/winapp.h"

namespace {

// The system folder, as the loader's search flags name it.
const DWORD kSearchSystem32 = LOAD_LIBRARY_SEARCH_SYSTEM32;

// The image's load configuration. The linker finds it by its name
// (_load_config_used; on i686 with the target's leading underscore) and
// points the image's Load Configuration Directory at it. Windows reads its
// DependentLoadFlags (winnt.h still calls the field Reserved1) as the
// search flags for every library that the program's imports import in
// turn, so none of them comes from the program's folder. Everything else
// stays zero: no security cookie for the loader to fill in; no table of
// safe exception handlers, with which Windows on x86 would refuse every
// handler the table does not list (the i686 build unwinds with DWARF and
// lists none); no guard flags, which this structure is too short to hold.
constexpr IMAGE_LOAD_CONFIG_DIRECTORY LoadConfiguration()
{
    IMAGE_LOAD_CONFIG_DIRECTORY config = {};
    config.Size = sizeof config;
    config.Reserved1 = kSearchSystem32;
    return config;
}

// Libraries that are loaded by name from here on (Windows' own libraries
// load some on demand: the input method, the visual styles, COM) come from
// the system folder only, never from the program's folder or the current
// folder, where a user may have put one of that name beside the program.
// The run starts in its own folder, which a user may write to.
void LoadLibrariesFromTheSystemFolderOnly()
{
    // SetDefaultDllDirectories came with Windows 8 (and an update of
    // Windows 7); linked by name, the program would not start without it.
    typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
    const SetDefaultDllDirectoriesFn setDefaultDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefaultDirectories && setDefaultDirectories(kSearchSystem32))
        return;
    // Without it, at least the current folder leaves the search.
    SetDllDirectoryW(L"");
}

} // namespace

extern "C" {
extern const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used;
__attribute__((used)) const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used = LoadConfiguration();
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCmdLine, int)
{
    // First of all: what ran before (the C runtime's start-up, the static
    // objects' constructors) loads no library that is not loaded already.
    LoadLibrariesFromTheSystemFolderOnly();
    InitAppObject(hInstance, pszCmdLine);
    CWinApp* app = CWinApp::GetCurrent();
    // The exit code is the application's: this program's is 0 whatever the
    // run did, unless its caller asked for the outcome as the code.
    if (app && !app->InitInstance())
        return app->ExitInstance();
    return 0;
}
