#include "common/files.h"

#include <shlobj.h>

#include <vector>

#include "common/messages.h"
#include "common/paths.h"
#include "framework/fileexception.h"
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

BOOL IsDotEntry(LPCSTR name)
{
    return lstrcmpA(name, ".") == 0 || lstrcmpA(name, "..") == 0;
}

// The root of path with its backslash, as the volume functions want it.
CString GetRootWithBackslash(const CString& path, BOOL resolveRelative)
{
    return AddBackslash(GetPathRoot(path, resolveRelative));
}

// Fills names with the entries of pattern that are folders (other than "."
// and "..") or that are not, in the system's order; returns the first one.
CString CollectEntries(LPCSTR pattern, CStringList* names, BOOL wantFolders)
{
    if (!names)
        return CString();
    ShowWaitCursor();
    names->RemoveAll();
    if (pattern) {
        WIN32_FIND_DATAA data;
        const CUniqueFind search(FindFirstFileA(pattern, &data));
        for (BOOL found = search.is_valid(); found; found = FindNextFileA(search.get(), &data)) {
            if (wantFolders ? IsFolderEntry(data) && !IsDotEntry(data.cFileName) : !IsFolderEntry(data))
                names->AddTail(data.cFileName);
        }
    }
    RestoreCursor();
    return names->IsEmpty() ? CString() : names->GetHead();
}

DWORD AttributesOf(const std::wstring& path)
{
    return GetFileAttributesW(LongPathForm(path).c_str());
}

std::wstring WithBackslash(const std::wstring& path)
{
    return !path.empty() && path.back() == L'\\' ? path : path + L'\\';
}

std::wstring WithoutBackslash(const std::wstring& path)
{
    return path.size() > 3 && path.back() == L'\\' ? path.substr(0, path.size() - 1) : path;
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

BOOL IsExistingFolder(CString folder)
{
    folder = StripBackslash(folder);
    // Only a root of three characters or fewer keeps its backslash.
    if (EndsWithBackslash(folder) && folder.CompareNoCase(GetRootWithBackslash(folder, FALSE)) == 0)
        return IsVolumeAvailable(folder);
    return PathExists(folder, TRUE);
}

BOOL IsVolumeAvailable(CString path)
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

UINT GetPathDriveType(CString path)
{
    if (path.IsEmpty()) {
        path = GetCurrentFolder();
        if (path.IsEmpty())
            return DRIVE_UNKNOWN;
    }
    return GetDriveTypeA(GetRootWithBackslash(path, TRUE));
}

CString FindFiles(LPCSTR pattern, CStringList* names)
{
    return CollectEntries(pattern, names, FALSE);
}

CString FindSubfolders(LPCSTR pattern, CStringList* names)
{
    return CollectEntries(pattern, names, TRUE);
}

BOOL DeleteOneFile(CString path)
{
    return DeleteFileA(path);
}

BOOL DeleteOneFileW(const std::wstring& path)
{
    return DeleteFileW(LongPathForm(path).c_str());
}

BOOL IsNotFoundCode(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

DWORD LookUpPathW(const std::wstring& path, BOOL foldersOnly)
{
    if (path.empty())
        return ERROR_PATH_NOT_FOUND;
    const std::wstring bare = WithoutBackslash(path);
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (bare.find_first_of(L"*?") == std::wstring::npos) {
        attributes = AttributesOf(bare);
    } else {
        // A pattern is answered by its first match.
        WIN32_FIND_DATAW data;
        const CUniqueFind search(FindFirstFileW(LongPathForm(bare).c_str(), &data));
        if (search.is_valid())
            attributes = data.dwFileAttributes;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : error;
    }
    if (foldersOnly && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_PATH_NOT_FOUND;
    return ERROR_SUCCESS;
}

DWORD LookUpPath(const CString& path, BOOL foldersOnly)
{
    return LookUpPathW(WidenAnsi(path), foldersOnly);
}

BOOL IsInUseAsProgram(const CString& path)
{
    const std::wstring longForm = LongPathForm(WidenAnsi(path));
    const DWORD attributes = GetFileAttributesW(longForm.c_str());
    // A read-only file or a folder is refused for what it is, not for use.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return FALSE;
    // The account may open it for deletion, so what refused the deletion is
    // the system holding it as a program's or a library's image; or another
    // program holds it without sharing.
    const CUniqueFile file(CreateFileW(longForm.c_str(), DELETE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, NULL));
    return file.is_valid() || GetLastError() == ERROR_SHARING_VIOLATION;
}

BOOL RemoveFolderTree(LPCSTR folder)
{
    if (!folder)
        return FALSE;
    return RemoveFolderTreeW(WidenAnsi(folder));
}

BOOL RemoveFolderTreeW(const std::wstring& folder)
{
    const std::wstring bare = WithoutBackslash(folder);
    const DWORD attributes = AttributesOf(bare);
    // A junction or symbolic link to a folder is removed as itself: going
    // through it would delete what it points to, which is not part of the
    // tree being removed.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return RemoveDirectoryW(LongPathForm(bare).c_str());

    // Names are collected first and handled afterwards, files before
    // folders; an entry that has gone meanwhile is passed over by the
    // existence test before each step. Files are never made writable: a
    // read-only or locked file stays, and with it every folder above it.
    const std::wstring prefix = WithBackslash(folder);
    std::vector<std::wstring> files;
    std::vector<std::wstring> subfolders;
    WIN32_FIND_DATAW data;
    const CUniqueFind search(FindFirstFileW(LongPathForm(prefix + L"*.*").c_str(), &data));
    for (BOOL found = search.is_valid(); found; found = FindNextFileW(search.get(), &data)) {
        const std::wstring name = data.cFileName;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(name);
        else if (name != L"." && name != L"..")
            subfolders.push_back(name);
    }
    for (const std::wstring& name : files) {
        if (AttributesOf(prefix + name) != INVALID_FILE_ATTRIBUTES)
            DeleteOneFileW(prefix + name);
    }
    for (const std::wstring& name : subfolders) {
        const DWORD subAttributes = AttributesOf(prefix + name);
        // A folder that cannot be emptied ends the whole removal at once:
        // later subfolders and this folder are left as they are.
        if (subAttributes != INVALID_FILE_ATTRIBUTES && (subAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !RemoveFolderTreeW(prefix + name))
            return FALSE;
    }
    // Fails while anything is left inside, e.g. a file that could not go.
    return RemoveDirectoryW(LongPathForm(bare).c_str());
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
