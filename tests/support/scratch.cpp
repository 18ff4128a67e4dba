#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "framework/handles.h"

namespace {

const char kTestRoot[] = "C:\\cleanup-tests";
const char kTestKeyRoot[] = "Software\\CleanupTests";

// Process id, counter and tick count together keep names apart: the counter separates calls within
// one process, the other two separate processes and later runs that get the same id again. The
// interlocked step keeps this true across threads.
std::string UniqueName()
{
    static LONG counter = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lu-%ld-%lu", GetCurrentProcessId(), InterlockedIncrement(&counter),
                  GetTickCount());
    return buf;
}

// Wide, so that names outside the ANSI code page go as well.
void RemoveTreeRecursive(const std::wstring& path)
{
    // The data in fd is taken before the attributes are reset below, so it still tells folders and
    // links apart.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = path + L"\\" + name;
            // A read-only file cannot be deleted, so the attribute is cleared first.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A folder that is a reparse point, such as a junction, is removed as a link and not
            // entered; otherwise the files of its target, outside the tree, would be deleted.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTreeRecursive(full);
            else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(full.c_str());
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(h, &fd));
        // The search handle has to be closed before the folder is removed, as an open one keeps
        // the folder in use.
        FindClose(h);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
}

std::wstring WideFromAnsi(const std::string& text)
{
    // With -1 as the length the count includes the terminating zero, so "ab" gives 3. Returning
    // through c_str() drops that zero again.
    const int cch = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, NULL, 0);
    std::wstring wide(cch > 0 ? cch : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], cch);
    return wide.c_str();
}

std::string KeyText(HKEY root, const std::string& subKey)
{
    return RootKeyName(root) + "\\" + subKey;
}

// The key, made where it is not there; a failure of the test where it
// cannot be made or opened.
CUniqueKey CreatedKey(HKEY root, const std::string& subKey)
{
    CUniqueKey key;
    const LONG rc = RegCreateKeyExA(root, subKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, key.put(), NULL);
    if (rc != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot create or open the key " << KeyText(root, subKey) << " ("
                      << Win32ErrorText(static_cast<DWORD>(rc)) << ")";
    return key;
}

// The key opened to read; none where it cannot be opened.
CUniqueKey ReadableKey(HKEY root, const std::string& subKey)
{
    CUniqueKey key;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        key.release();
    return key;
}

void SetRegData(HKEY root, const std::string& subKey, const std::string& name, DWORD type, const BYTE* data,
                DWORD cb)
{
    const CUniqueKey key = CreatedKey(root, subKey);
    if (!key.get())
        return;
    LONG rc = RegSetValueExA(key.get(), name.empty() ? NULL : name.c_str(), 0, type, data, cb);
    if (rc != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot set the value \"" << name << "\" of " << KeyText(root, subKey) << " ("
                      << Win32ErrorText(static_cast<DWORD>(rc)) << ")";
}

} // namespace

TempFolder::TempFolder() : m_path(std::string(kTestRoot) + "\\" + UniqueName())
{
    MakeFolders(m_path);
}

TempFolder::~TempFolder()
{
    RemoveTree(m_path);
}

ScratchKey::ScratchKey(HKEY root) : m_root(root), m_subKey(std::string(kTestKeyRoot) + "\\" + UniqueName())
{
    CreateRegKey(m_root, m_subKey);
}

ScratchKey::~ScratchKey()
{
    DeleteRegKeyTree(m_root, m_subKey);
    // Elsewhere than in the user's registry (which the prefix's records leave
    // out there) the tests' key goes with its last scratch key; it stays
    // while another scratch key is in it.
    if (m_root != HKEY_CURRENT_USER)
        RegDeleteKeyA(m_root, kTestKeyRoot);
}

std::string ScratchKey::FullPath() const
{
    return RootKeyName(m_root) + "\\" + m_subKey;
}

// Holds a file open so that a test can see how other code copes with that. The share flags say
// what others may still do: with 0 every other attempt to open the file fails, while
// FILE_SHARE_READ still lets it be read.
HeldFile::HeldFile(const std::string& path, DWORD share)
    : m_h(CreateFileA(path.c_str(), GENERIC_READ, share, NULL, OPEN_EXISTING, 0, NULL))
{
    if (m_h == INVALID_HANDLE_VALUE)
        ADD_FAILURE() << "cannot hold " << path << " open (" << Win32ErrorText(GetLastError()) << ")";
}

HeldFile::~HeldFile()
{
    if (m_h != INVALID_HANDLE_VALUE)
        CloseHandle(m_h);
}

std::string Win32ErrorText(DWORD error)
{
    char text[512] = {0};
    // IGNORE_INSERTS is needed because some system messages contain placeholders such as %1, for
    // which no arguments are given here.
    DWORD cch = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, text,
                               sizeof text, NULL);
    // System messages end in a line break, which would split the failure text.
    while (cch > 0 && (text[cch - 1] == '\r' || text[cch - 1] == '\n' || text[cch - 1] == ' '))
        text[--cch] = '\0';
    return "error " + std::to_string(error) + ": " + (cch > 0 ? text : "(no text)");
}

namespace {

// Used for failure messages, so that a name outside the ANSI code page is still shown whole.
std::string Utf8FromWidePath(const std::wstring& wide)
{
    const int cb = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    std::string text(cb > 0 ? cb : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], cb, NULL, NULL);
    return text.c_str();
}

} // namespace

void WriteTextFile(const std::string& path, const std::string& text)
{
    size_t slash = path.rfind('\\');
    if (slash != std::string::npos)
        MakeFolders(path.substr(0, slash));
    WriteTextFile(WideFromAnsi(path), text);
}

void WriteTextFile(const std::wstring& path, const std::string& text)
{
    // Makes each folder above the file, starting behind the drive's "C:\". For "C:\a\b\c.txt"
    // these are "C:\a" and "C:\a\b"; the last part is never taken for a folder.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
        const std::wstring folder = path.substr(0, at);
        if (!CreateDirectoryW(folder.c_str(), NULL) && GetLastError() != ERROR_ALREADY_EXISTS) {
            ADD_FAILURE() << "cannot make the folder " << Utf8FromWidePath(folder) << " ("
                          << Win32ErrorText(GetLastError()) << ")";
            return;
        }
    }
    // An existing file is emptied and written anew.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot write " << Utf8FromWidePath(path) << " (" << Win32ErrorText(GetLastError()) << ")";
        return;
    }
    DWORD written = 0;
    if (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, NULL) || written != text.size())
        ADD_FAILURE() << "cannot write " << Utf8FromWidePath(path) << ": " << written << " of " << text.size()
                      << " bytes written (" << Win32ErrorText(GetLastError()) << ")";
    CloseHandle(h);
}

namespace {

// The file's bytes; a file that is absent is quiet when absentIsFine.
std::string ReadWhole(const std::wstring& path, bool absentIsFine)
{
    std::string text;
    // Sharing everything lets a file be read while another process still has it open for writing,
    // such as a log.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        // Kept at once, since the calls that build the message could change the last error.
        const DWORD error = GetLastError();
        if (!(absentIsFine && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)))
            ADD_FAILURE() << "cannot open " << Utf8FromWidePath(path) << " to read it (" << Win32ErrorText(error)
                          << ")";
        return text;
    }
    char buf[4096];
    DWORD got = 0;
    BOOL ok;
    // At the end of the file ReadFile succeeds with 0 bytes, so ok afterwards tells a normal end
    // from a read error.
    while ((ok = ReadFile(h, buf, sizeof buf, &got, NULL)) && got > 0)
        text.append(buf, got);
    if (!ok)
        ADD_FAILURE() << "cannot read " << Utf8FromWidePath(path) << " (" << Win32ErrorText(GetLastError()) << ")";
    CloseHandle(h);
    return text;
}

} // namespace

std::string ReadTextFile(const std::string& path)
{
    return ReadWhole(WideFromAnsi(path), false);
}

std::string ReadTextFileW(const std::wstring& path)
{
    return ReadWhole(path, false);
}

std::string ReadTextFileIfPresent(const std::string& path)
{
    return ReadWhole(WideFromAnsi(path), true);
}

std::string ReadTextFileIfPresentW(const std::wstring& path)
{
    return ReadWhole(path, true);
}

bool FileExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFolders(const std::string& path)
{
    // Makes the folders from the top down, as CreateDirectoryA makes only the last part of a path.
    // For "C:\a\b" the cuts fall at 4 and 6, giving "C:\a" and then "C:\a\b"; index 3 skips the
    // drive.
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            const std::string folder = path.substr(0, i);
            if (!CreateDirectoryA(folder.c_str(), NULL) && GetLastError() != ERROR_ALREADY_EXISTS) {
                ADD_FAILURE() << "cannot make the folder " << folder << " (" << Win32ErrorText(GetLastError())
                              << ")";
                return;
            }
        }
    }
    // CreateDirectoryA reports ERROR_ALREADY_EXISTS for a file of that name as well, which the
    // loop lets pass.
    if (!FolderExists(path))
        ADD_FAILURE() << "cannot make the folder " << path << ": a file of that name is in the way";
}

void RemoveTree(const std::string& path)
{
    RemoveTree(WideFromAnsi(path));
}

void RemoveTree(const std::wstring& path)
{
    // A tree that is already gone is no failure, so cleaning up twice is fine.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    RemoveTreeRecursive(path);
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        ADD_FAILURE() << "cannot remove the folder " << Utf8FromWidePath(path)
                      << " (something in it is held open or protected)";
}

void SetRegString(HKEY root, const std::string& subKey, const std::string& name, const std::string& value,
                  DWORD type)
{
    // The size of string data in the registry includes the terminating zero.
    SetRegData(root, subKey, name, type, reinterpret_cast<const BYTE*>(value.c_str()),
               static_cast<DWORD>(value.size() + 1));
}

void SetRegWideString(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& value,
                      DWORD type, REGSAM view)
{
    HKEY key = NULL;
    LONG rc = RegCreateKeyExW(root, subKey.c_str(), 0, NULL, 0, KEY_SET_VALUE | view, NULL, &key, NULL);
    if (rc != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot make the key " << Utf8Text(subKey) << " (" << Win32ErrorText(rc) << ")";
        return;
    }
    rc = RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot set " << Utf8Text(subKey) << " : " << Utf8Text(name) << " (" << Win32ErrorText(rc)
                      << ")";
}

void EnablePrivilege(const wchar_t* name)
{
    HANDLE token = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        ADD_FAILURE() << "cannot open the process's token (" << Win32ErrorText(GetLastError()) << ")";
        return;
    }
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // It succeeds for a privilege the account does not hold, and says so
    // only in the last error.
    const bool enabled = LookupPrivilegeValueW(NULL, name, &privileges.Privileges[0].Luid) &&
                         AdjustTokenPrivileges(token, FALSE, &privileges, 0, NULL, NULL) &&
                         GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    if (!enabled)
        ADD_FAILURE() << "the privilege " << Utf8Text(name) << " is not held";
}

void SetRegDword(HKEY root, const std::string& subKey, const std::string& name, DWORD value)
{
    SetRegData(root, subKey, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void SetRegBinary(HKEY root, const std::string& subKey, const std::string& name, const std::vector<BYTE>& data)
{
    SetRegData(root, subKey, name, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
}

void SetRegMultiString(HKEY root, const std::string& subKey, const std::string& name,
                       const std::vector<std::string>& strings)
{
    // Each string ends in a zero and one more ends the list: "a" and "b" become the 5 bytes a, 0,
    // b, 0, 0. An empty list is a single zero.
    std::string data;
    for (const std::string& s : strings) {
        data += s;
        data += '\0';
    }
    data += '\0';
    SetRegData(root, subKey, name, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
               static_cast<DWORD>(data.size()));
}

void CreateRegKey(HKEY root, const std::string& subKey)
{
    const CUniqueKey key = CreatedKey(root, subKey);
}

bool RegKeyExists(HKEY root, const std::string& subKey)
{
    const CUniqueKey key = ReadableKey(root, subKey);
    return key.get() != NULL;
}

bool RegValueExists(HKEY root, const std::string& subKey, const std::string& name)
{
    const CUniqueKey key = ReadableKey(root, subKey);
    return key.get() && RegQueryValueExA(key.get(), name.empty() ? NULL : name.c_str(), NULL, NULL, NULL, NULL) ==
                            ERROR_SUCCESS;
}

std::string GetRegString(HKEY root, const std::string& subKey, const std::string& name)
{
    const CUniqueKey key = ReadableKey(root, subKey);
    if (!key.get())
        return "";
    char buf[4096] = {0};
    DWORD cb = sizeof buf - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key.get(), name.empty() ? NULL : name.c_str(), NULL, &type, reinterpret_cast<BYTE*>(buf),
                         &cb) != ERROR_SUCCESS)
        return "";
    return buf;
}

namespace {

void DeleteRegKeyTreeRecursive(HKEY root, const std::string& subKey);

} // namespace

// A key that does not exist is no failure; one that survives the deletion is.
void DeleteRegKeyTree(HKEY root, const std::string& subKey)
{
    DeleteRegKeyTreeRecursive(root, subKey);
    if (RegKeyExists(root, subKey))
        ADD_FAILURE() << "cannot delete the key " << KeyText(root, subKey);
}

namespace {

void DeleteRegKeyTreeRecursive(HKEY root, const std::string& subKey)
{
    HKEY h = NULL;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS)
        return;
    char name[256];
    for (;;) {
        DWORD cch = sizeof name;
        // Always asks for index 0, since deleting a subkey moves the others down; counting up
        // would skip every second one.
        if (RegEnumKeyExA(h, 0, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        std::string child = subKey + "\\" + name;
        DeleteRegKeyTreeRecursive(root, child);
        // A subkey that cannot be deleted would come back at index 0 for ever, so the loop gives
        // up, and DeleteRegKeyTree reports the key that is left.
        if (RegKeyExists(root, child))
            break;
    }
    RegCloseKey(h);
    // RegDeleteKeyA refuses a key that still has subkeys, which is why they go first.
    RegDeleteKeyA(root, subKey.c_str());
}

} // namespace

// Changes only A to Z and leaves other bytes alone, so the result does not depend on the locale.
std::string LowerAscii(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

namespace {

struct RootNames {
    HKEY root;
    const char* name;
    const char* shortName;
};

const RootNames kRootNames[] = {
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
};

// Gives null for a root that is not in the table; the two name functions then answer "?".
const RootNames* FindRootNames(HKEY root)
{
    for (const RootNames& names : kRootNames) {
        if (names.root == root)
            return &names;
    }
    return nullptr;
}

} // namespace

std::string RootKeyName(HKEY root)
{
    const RootNames* names = FindRootNames(root);
    return names ? names->name : "?";
}

std::string RootKeyShortName(HKEY root)
{
    const RootNames* names = FindRootNames(root);
    return names ? names->shortName : "?";
}

std::string UpperAscii(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string SystemFolderPath()
{
    char path[MAX_PATH] = {0};
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

bool RunsUnderWow64()
{
    BOOL wow64 = FALSE;
    // If the query itself fails, the process counts as native.
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// In a 32-bit process on 64-bit Windows, the system silently redirects the SYSTEM folder to
// another one. This gives the real place: "C:\windows\system32\x.dll" becomes
// "C:\windows\syswow64\x.dll". Elsewhere the path comes back as it is.
std::string DiskPath(const std::string& path)
{
    char wow64Folder[MAX_PATH] = {0};
    if (!RunsUnderWow64() || !GetSystemWow64DirectoryA(wow64Folder, MAX_PATH))
        return path;
    const std::string system = SystemFolderPath();
    // Compared without regard to case, and only up to a whole folder name: "C:\windows\system32x"
    // starts with the same characters but is not inside the SYSTEM folder.
    if (LowerAscii(path.substr(0, system.size())) != LowerAscii(system) ||
        (path.size() > system.size() && path[system.size()] != '\\'))
        return path;
    return wow64Folder + path.substr(system.size());
}

// Lets a variable hold either a Windows path, which is returned as it is, or a host path starting
// with "/", which is converted under Wine. An unset variable gives an empty string.
std::string WindowsPathFromEnv(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value)
        return "";
    std::string path = value;
    if (path.empty() || path[0] != '/')
        return path;
    // Wine's own conversion, so the path matches whatever drive maps the host folder.
    typedef LPWSTR(CDECL * DosNameFn)(LPCSTR);
    DosNameFn toDos = reinterpret_cast<DosNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    // The function is exported by Wine only, so on Windows the path stays unchanged.
    if (!toDos)
        return path;
    LPWSTR wide = toDos(path.c_str());
    if (!wide)
        return path;
    char buf[MAX_PATH * 2] = {0};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, buf, sizeof buf - 1, NULL, NULL);
    // Wine allocates the result on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, wide);
    return buf;
}

std::string Utf8Text(const std::wstring& text)
{
    // The conversion treats a length of 0 as an error, so empty text is answered here. Passing the
    // length instead of -1 keeps zeros inside the text and adds no terminator.
    if (text.empty())
        return "";
    const int cb = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), NULL, 0, NULL, NULL);
    std::string utf8(static_cast<size_t>(cb > 0 ? cb : 0), '\0');
    if (cb > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], cb, NULL, NULL);
    return utf8;
}

// Widens byte by byte, which is right only for characters up to 127.
std::wstring WideAscii(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Splits at each line feed and drops a carriage return before it, so both kinds of line ending
// give the same lines. "a\r\n\r\nb\n" gives "a", "" and "b"; only text closed by a line feed
// counts as a line.
std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string DoubleByteCharEndingIn(char trail)
{
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        if (!IsDBCSLeadByte(static_cast<BYTE>(lead)))
            continue;
        const char bytes[2] = {static_cast<char>(lead), trail};
        WCHAR wide[2];
        // A pair the code page does not define would not survive the
        // system's conversion to Unicode (file and key names are Unicode),
        // so only a real character counts.
        if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2) == 1)
            return std::string(bytes, 2);
    }
    return "";
}

FILETIME SetLastWriteTime(const std::string& path, const SYSTEMTIME& moment)
{
    FILETIME written = {};
    EXPECT_TRUE(SystemTimeToFileTime(&moment, &written));
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, file) << path << ": " << Win32ErrorText(GetLastError());
    if (file != INVALID_HANDLE_VALUE) {
        EXPECT_TRUE(SetFileTime(file, NULL, NULL, &written));
        CloseHandle(file);
    }
    return written;
}
