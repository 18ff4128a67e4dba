// What the run knows of the client it removes, beside what the information
// file lists: the registration by which its folder is found, its program,
// and the information file's sections that name its files and entries.
#pragma once

#include <windows.h>

// The client's App Paths registration, below HKEY_LOCAL_MACHINE: the run
// finds the client's folder by its "Path" value.
extern const char kClientRegistrationKey[];
// The client's program, the file that registration is for.
extern const wchar_t kClientProgram[];
// The information file's sections: the files in the SYSTEM folder, the
// files in the client's folder, and the registry entries that are not
// relative to a folder (they list the client's Uninstall entry).
extern const char kSystemFilesSection[];
extern const char kLocalFilesSection[];
extern const char kRegistrySection[];

// Whether subKey below HKEY_LOCAL_MACHINE is a program's entry in the
// system's list of installed programs (a key right below
// SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall, or below the same
// key in Wow6432Node), which software inventories read. Spelt as
// IsSameKeyPath reads paths.
BOOL IsUninstallEntryKey(LPCSTR subKey);
