#include "common/files.h"

#include "common/messages.h"
#include "common/paths.h"

namespace {

// Owns one directory search; the search is closed when the object goes.
class CScopedFind {
public:
    CScopedFind(LPCSTR pattern, WIN32_FIND_DATAA* data) : m_h(FindFirstFileA(pattern, data)) {}
    ~CScopedFind() { Close(); }
    CScopedFind(const CScopedFind&) = delete;
    CScopedFind& operator=(const CScopedFind&) = delete;

    // FindFirstFile reports failure as INVALID_HANDLE_VALUE, not NULL.
    BOOL IsOpen() const { return m_h != INVALID_HANDLE_VALUE; }
    BOOL Next(WIN32_FIND_DATAA* data) { return IsOpen() && FindNextFileA(m_h, data); }
    void Close()
    {
        if (IsOpen()) {
            FindClose(m_h);
            m_h = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE m_h;
};

// Sets the process error mode for its lifetime and puts the previous one back.
class CScopedErrorMode {
public:
    explicit CScopedErrorMode(UINT mode) : m_previous(SetErrorMode(mode)) {}
    ~CScopedErrorMode() { SetErrorMode(m_previous); }
    CScopedErrorMode(const CScopedErrorMode&) = delete;
    CScopedErrorMode& operator=(const CScopedErrorMode&) = delete;

private:
    UINT m_previous;
};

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

// Whether folder (bare or with backslash) is a junction or a symbolic link
// to a folder. Such a link is removed as itself: going through it would
// delete what it points to, which is not part of the tree being removed.
BOOL IsFolderLink(const CString& folder)
{
    const DWORD attributes = GetFileAttributesA(StripBackslash(folder));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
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
        CScopedFind search(pattern, &data);
        for (BOOL found = search.IsOpen(); found; found = search.Next(&data)) {
            if (wantFolders ? IsFolderEntry(data) && !IsDotEntry(data.cFileName) : !IsFolderEntry(data))
                names->AddTail(data.cFileName);
        }
    }
    RestoreCursor();
    return names->IsEmpty() ? CString() : names->GetHead();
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
    CScopedFind search(path, &data);
    if (!search.IsOpen())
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
    CScopedErrorMode quiet(SEM_NOOPENFILEERRORBOX);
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

BOOL RemoveFolderTree(LPCSTR folder)
{
    if (!folder)
        return FALSE;
    if (IsFolderLink(folder))
        return RemoveDirectoryA(StripBackslash(folder));

    const CString prefix = AddBackslash(folder);
    const CString pattern = prefix + "*.*";
    // Names are collected first and handled afterwards; an entry that has
    // gone meanwhile is passed over by the existence test before each step.
    // Files are never made writable: a read-only or locked file stays, and
    // with it every folder above it.
    CStringList names;
    FindFiles(pattern, &names);
    for (POSITION pos = names.GetHeadPosition(); pos;) {
        const CString full = prefix + names.GetNext(pos);
        if (PathExists(full, FALSE))
            DeleteOneFile(full);
    }

    FindSubfolders(pattern, &names);
    for (POSITION pos = names.GetHeadPosition(); pos;) {
        const CString full = prefix + names.GetNext(pos);
        // A folder that cannot be emptied ends the whole removal at once:
        // later subfolders and this folder are left as they are.
        if (IsExistingFolder(full) && !RemoveFolderTree(full))
            return FALSE;
    }
    // Fails while anything is left inside, e.g. a file that could not go.
    return RemoveDirectoryA(folder);
}

BOOL ChangeFolder(LPCSTR folder)
{
    return SetCurrentDirectoryA(StripBackslash(folder));
}

CString ChangeFolderErrorText(LPCSTR folder)
{
    return "Error: Unable to change to folder:\n\n" + StripBackslash(folder);
}
