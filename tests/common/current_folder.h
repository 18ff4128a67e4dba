// Test helpers shared by the path and file tests: a scope that makes a folder
// the current folder and puts the previous one back.
#pragma once

#include <windows.h>

#include <string>

// Makes folder the process's current folder for the object's lifetime, with
// plain Win32 calls; a failed change is reported as a test failure.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const std::string& folder);
    ~CurrentFolderScope();
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::string m_previous;
};

// The current folder as the system reports it.
std::string CurrentFolder();
