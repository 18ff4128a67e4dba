#include "common/files.h"

#include <shlobj.h>

#include "common/messages.h"
#include "common/paths.h"
#include "framework/pathforms.h"
#include "framework/handles.h"
#include "res/resource.h"

namespace {

BOOL IsFolderEntry(const WIN32_FIND_DATAA& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether s ends in a backslash character (not a trail byte of that value).
BOOL EndsWithBackslash(const CString& s)
{
    return !s.IsEmpty() && AddBackslash(s) == s;
}

// The root of path with its backslash, as the volume functions want it.
CString GetRootWithBackslash(const CString& path, BOOL resolveRelative)
{
    return AddBackslash(GetPathRoot(path, resolveRelative));
}

// TRUE when the volume information of the root of path can be read.
BOOL IsVolumeAvailable(const CString& path)
{
    const CString root = GetRootWithBackslash(path, FALSE);
    // An empty floppy or CD drive would otherwise make the system ask for a disk.
    const CErrorModeRestorer quiet(SetErrorMode(SEM_NOOPENFILEERRORBOX));
    char volumeName[100];
    char fileSystemName[100];
    DWORD cchMaxComponent = 0;
    DWORD fileSystemFlags = 0;
    return GetVolumeInformationA(root, volumeName, sizeof volumeName, NULL, &cchMaxComponent, &fileSystemFlags,
                                 fileSystemName, sizeof fileSystemName);
}

} // namespace

BOOL PathExists(CString path, BOOL foldersOnly)
{
    if (path.IsEmpty())
        return FALSE;
    path = ReplaceAll("\"", "", path);
    if (path.IsEmpty())
        return FALSE;
    if (EndsWithBackslash(path)) {
        // A root cannot be searched for; its volume answers instead.
        if (path.CompareNoCase(GetRootWithBackslash(path, FALSE)) == 0)
            return IsVolumeAvailable(path);
        path = StripBackslash(path);
    }
    // A plain name is answered by one attribute query; only a wildcard
    // pattern needs a search for its first match.
    if (path.Find('*') < 0 && path.Find('?') < 0) {
        const DWORD attributes = GetFileAttributesA(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (!foldersOnly || (attributes & FILE_ATTRIBUTE_DIRECTORY));
    }
    WIN32_FIND_DATAA data;
    const CUniqueFind search(FindFirstFileA(path, &data));
    if (!search.is_valid())
        return FALSE;
    return !foldersOnly || IsFolderEntry(data);
}

UINT GetPathDriveType(CString path)
{
    if (path.IsEmpty()) {
        path = GetCurrentFolder();
        if (path.IsEmpty())
            return DRIVE_UNKNOWN;
    }
    return GetDriveTypeA(GetRootWithBackslash(path, TRUE));
}

UINT GetPathDriveTypeW(const std::wstring& path)
{
    std::wstring below;
    const std::wstring root = IsAbsolutePathW(path) ? PathRootOf(path, &below) : std::wstring();
    if (root.empty())
        return DRIVE_NO_ROOT_DIR;
    return GetDriveTypeW(root.c_str());
}

BOOL IsExistingPathW(const std::wstring& path, BOOL foldersOnly)
{
    if (!IsAbsolutePathW(path))
        return FALSE;
    const CErrorModeRestorer quiet(SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS));
    const DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    return foldersOnly == ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

BOOL IsNotFoundCode(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

BOOL ChangeFolder(LPCSTR folder)
{
    return SetCurrentDirectoryA(StripBackslash(folder));
}

CString ChangeFolderErrorText(LPCSTR folder)
{
    return LoadResString(IDS_CHANGE_FOLDER_FAILED) + "\n\n" + StripBackslash(folder);
}

std::wstring CommonShellFolderW(int csidl)
{
    WCHAR folder[MAX_PATH] = {0};
    if (FAILED(SHGetFolderPathW(NULL, csidl | CSIDL_FLAG_DONT_VERIFY, NULL, SHGFP_TYPE_CURRENT, folder)))
        return std::wstring();
    return folder;
}
