// File-system services: existence tests, the current folder and drive
// types. Each reports by its result and shows nothing.
#pragma once

#include <string>

#include "common/walk.h"
#include "framework/collections.h"

// TRUE when something of that name exists (a folder, when foldersOnly).
// Double quotes are ignored, a root answers through its volume (whose
// information must be readable; the system's "insert a disk" box is
// suppressed meanwhile), and a wildcard pattern is answered by its first
// match.
BOOL PathExists(CString path, BOOL foldersOnly);
// GetDriveType of the root of path (the current folder's drive for "").
UINT GetPathDriveType(CString path);
// The same for a wide path, which must be absolute: DRIVE_NO_ROOT_DIR for
// one that names no drive or share.
UINT GetPathDriveTypeW(const std::wstring& path);
// Whether path, an absolute path (a drive's or a share's), names an existing
// folder (foldersOnly) or file, as the system answers for it (a link is
// followed: nothing is changed through this). A relative path names none.
BOOL IsExistingPathW(const std::wstring& path, BOOL foldersOnly);

// Whether a look-up's code means "not there" (no such file, or no such
// folder on the way), as against "could not look" (access denied, a name
// too long or invalid).
BOOL IsNotFoundCode(DWORD error);
// Makes folder (trailing backslash ignored) the current folder.
BOOL ChangeFolder(LPCSTR folder);
// What a failed ChangeFolder(folder) tells the user: "Error: Unable to
// change to folder:" with the folder, without trailing backslash.
CString ChangeFolderErrorText(LPCSTR folder);

// The folder for all users that the shell knows by csidl
// (CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_STARTMENU), as wide text;
// "" when the system has none. Nothing is made that is not there.
std::wstring CommonShellFolderW(int csidl);
