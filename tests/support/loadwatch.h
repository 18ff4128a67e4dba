// The libraries a program loads while it runs, as a debugger sees them: the
// system tells a debugger of every library a process maps, whoever loads it
// and however (its imports, a library loading another, a load on first use).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct WatchedRun {
    int exitCode = -1;   // -2: it had to be ended for taking longer
    // Each library's file name in lower case ("user32.dll"), in the order
    // they were loaded.
    std::vector<std::string> libraries;

    bool Loaded(const std::string& fileName) const;
};

// Runs commandLine in folder as this process's debuggee until it ends (on
// desktop, as "station\desktop", when one is given), within timeoutMs.
WatchedRun RunWatchingLibraries(const std::wstring& commandLine, const std::string& folder,
                                const wchar_t* desktop = nullptr, DWORD timeoutMs = 60000);
