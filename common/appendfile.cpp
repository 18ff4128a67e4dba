#include "common/appendfile.h"

#include "framework/cstring.h"

#include <winternl.h>

#include <vector>

#include "framework/pathforms.h"

namespace {

// The final path came after the headers this program is built with
// (Windows XP's), and the object's name is not in their import library:
// both are found at run time.
typedef DWORD(WINAPI* GetFinalPathFn)(HANDLE, LPWSTR, DWORD, DWORD);
typedef NTSTATUS(NTAPI* NtQueryObjectFn)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);

template <typename Fn> Fn SystemFunction(LPCSTR module, LPCSTR name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

const NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);
const NTSTATUS kStatusNameNotFound = static_cast<NTSTATUS>(0xC0000034);
const NTSTATUS kStatusNameCollision = static_cast<NTSTATUS>(0xC0000035);

AppendFile Refused(AppendOutcome outcome, DWORD error = ERROR_SUCCESS)
{
    AppendFile result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

// One of the system's path functions that fill a buffer they size
// themselves: "" when it fails.
template <typename Fill> std::wstring FilledPath(Fill fill)
{
    DWORD cch = fill(NULL, 0);
    for (int attempt = 0; attempt < 2 && cch > 0; ++attempt) {
        std::vector<wchar_t> buffer(cch + 1, L'\0');
        const DWORD cchGot = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (cchGot == 0)
            return std::wstring();
        if (cchGot < buffer.size())
            return std::wstring(buffer.data(), cchGot);
        cch = cchGot;   // grew meanwhile
    }
    return std::wstring();
}

std::wstring FullPath(const std::wstring& path)
{
    return FilledPath([&](LPWSTR buffer, DWORD cch) { return GetFullPathNameW(path.c_str(), cch, buffer, NULL); });
}

// path with every short (8.3) name spelt out where the file system knows
// the name; path itself where it does not (a file not made yet).
std::wstring LongNames(const std::wstring& path)
{
    const std::wstring longNames = FilledPath(
        [&](LPWSTR buffer, DWORD cch) { return GetLongPathNameW(LongPathForm(path).c_str(), buffer, cch); });
    return longNames.empty() ? path : longNames;
}

// The handle's object name where it is a drive or UNC path ("\??\C:\...",
// "\??\UNC\server\..."), as Wine names files; "" for any other name.
std::wstring ObjectDrivePath(HANDLE handle)
{
    const NtQueryObjectFn queryObject = SystemFunction<NtQueryObjectFn>("ntdll.dll", "NtQueryObject");
    if (!queryObject)
        return std::wstring();
    std::vector<BYTE> buffer(sizeof(UNICODE_STRING) + 65536 * sizeof(WCHAR));
    ULONG cb = 0;
    if (!NT_SUCCESS(queryObject(handle, ObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &cb)))
        return std::wstring();
    const UNICODE_STRING* name = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    const std::wstring path(name->Buffer, name->Length / sizeof(WCHAR));
    if (path.compare(0, 8, L"\\??\\UNC\\") == 0)
        return L"\\" + path.substr(7);
    return path.compare(0, 4, L"\\??\\") == 0 ? path.substr(4) : std::wstring();
}

// The path that the system finds the handle's file or folder by, every link
// on the way gone through; "" when it cannot tell.
std::wstring FinalPath(HANDLE handle)
{
    const GetFinalPathFn getFinalPath = SystemFunction<GetFinalPathFn>("kernel32.dll", "GetFinalPathNameByHandleW");
    if (!getFinalPath)
        return std::wstring();
    const std::wstring path = FilledPath([&](LPWSTR buffer, DWORD cch) { return getFinalPath(handle, buffer, cch, 0); });
    // Wine's GetFinalPathNameByHandleW stops at the classic limit; the name
    // it reads is the handle's object name, which tells longer ones too.
    if (path.empty() && GetLastError() == ERROR_MORE_DATA)
        return ObjectDrivePath(handle);
    return path;
}

// A path as the forms of it compare: without the lead of the long form
// ("\\?\", "\\?\UNC\"), without a trailing backslash but a drive root's, in
// upper case as the file system compares names.
std::wstring Comparable(std::wstring path)
{
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        path = L"\\\\" + path.substr(8);
    else if (path.compare(0, 4, L"\\\\?\\") == 0)
        path = path.substr(4);
    if (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    if (!path.empty())
        UpperCaseW(&path[0], static_cast<DWORD>(path.size()));
    return path;
}

BOOL IsSamePath(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && Comparable(a) == Comparable(b);
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name)
{
    return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

// Opens the folder itself, never what it may link to, for the checks and as
// the root of the file's open.
CUniqueFile OpenFolder(const std::wstring& folder)
{
    return CUniqueFile(CreateFileW(LongPathForm(folder).c_str(), FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL));
}

// Opens (FILE_OPEN) or makes (FILE_CREATE) name inside the folder's handle
// for appending, the name's own entry and never what it links to.
NTSTATUS OpenInFolder(HANDLE folder, const std::wstring& name, ULONG disposition, CUniqueFile* pFile)
{
    UNICODE_STRING objectName;
    objectName.Buffer = const_cast<PWSTR>(name.c_str());
    objectName.Length = static_cast<USHORT>(name.size() * sizeof(WCHAR));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, folder, NULL);
    IO_STATUS_BLOCK io = {};
    HANDLE file = NULL;
    const NTSTATUS status =
        NtCreateFile(&file, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &io, NULL,
                     FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition,
                     FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, NULL, 0);
    if (NT_SUCCESS(status))
        pFile->reset(file);
    return status;
}

DWORD ErrorFromStatus(NTSTATUS status)
{
    return RtlNtStatusToDosError(status);
}

// The file's own entry, opened or made. Opening comes first, making second
// with a disposition that fails on any entry of that name, so that a name
// that is a link to nothing (which opens as nothing) is never made at the
// link's target: it ends as a link. Between the two another run may make
// the file, which the second round opens.
AppendFile OpenOrMake(HANDLE folder, const std::wstring& name)
{
    AppendFile result;
    result.outcome = appendOpened;
    for (int round = 0; round < 2; ++round) {
        NTSTATUS status = OpenInFolder(folder, name, FILE_OPEN, &result.file);
        if (NT_SUCCESS(status))
            return result;
        if (status != kStatusNameNotFound && status != kStatusNoSuchFile)
            return Refused(appendFailed, ErrorFromStatus(status));
        status = OpenInFolder(folder, name, FILE_CREATE, &result.file);
        if (NT_SUCCESS(status))
            return result;
        if (status != kStatusNameCollision)
            return Refused(appendFailed, ErrorFromStatus(status));
    }
    return Refused(appendFileIsLink);
}

} // namespace

AppendFile OpenFileToAppend(const std::wstring& path)
{
    const std::wstring full = FullPath(path);
    if (full.empty())
        return Refused(appendFailed, GetLastError());
    const size_t slash = full.rfind(L'\\');
    const std::wstring name = slash == std::wstring::npos ? std::wstring() : full.substr(slash + 1);
    if (name.empty())
        return Refused(appendFailed, ERROR_INVALID_NAME);
    const std::wstring folderPath = full.substr(0, slash + 1);

    const CUniqueFile folder = OpenFolder(folderPath);
    if (!folder) {
        // The log's folder not being there is its path not being there.
        const DWORD error = GetLastError();
        return Refused(appendFailed, error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    BY_HANDLE_FILE_INFORMATION folderInfo;
    if (!GetFileInformationByHandle(folder.get(), &folderInfo))
        return Refused(appendFailed, GetLastError());
    if (!(folderInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Refused(appendFailed, ERROR_DIRECTORY);
    // A junction or a symbolic link opened as itself; one higher up, or
    // (under Wine) a link opened as its target, shows in the final path.
    const std::wstring folderFinal = FinalPath(folder.get());
    if (folderFinal.empty())
        return Refused(appendFailed, GetLastError());
    if ((folderInfo.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !IsSamePath(folderFinal, LongNames(folderPath)))
        return Refused(appendFolderIsLink);

    AppendFile result = OpenOrMake(folder.get(), name);
    if (result.outcome != appendOpened)
        return result;
    BY_HANDLE_FILE_INFORMATION fileInfo;
    if (!GetFileInformationByHandle(result.file.get(), &fileInfo))
        return Refused(appendFailed, GetLastError());
    if (fileInfo.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Refused(appendFileIsLink);
    if (fileInfo.nNumberOfLinks > 1)
        return Refused(appendFileHasOtherNames);
    // The name's own spelling where the file was there before (a short name
    // asked for its long one): any other final path is a link's target.
    const std::wstring fileFinal = FinalPath(result.file.get());
    if (fileFinal.empty())
        return Refused(appendFailed, GetLastError());
    const std::wstring longName = LongNames(full);
    const std::wstring wantName = longName.substr(longName.rfind(L'\\') + 1);
    if (!IsSamePath(fileFinal, Joined(folderFinal, wantName)))
        return Refused(appendFileIsLink);
    return result;
}
