// Scratch folders, files and registry keys for tests. They are made and
// removed with plain Win32 calls, never with the code under test, so a
// fault in that code cannot hide itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A new empty folder under C:\cleanup-tests, removed with all its content
// (read-only files included) when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without trailing backslash.
    const std::string& Path() const { return m_path; }
    // Path() + "\" + relative.
    std::string operator/(const std::string& relative) const { return m_path + "\\" + relative; }

private:
    std::string m_path;
};

// A new key HKEY_CURRENT_USER\Software\CleanupTests\<unique> (or the same
// below another root), deleted with its subtree when the object goes.
class ScratchKey {
public:
    explicit ScratchKey(HKEY root = HKEY_CURRENT_USER);
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    // The subkey path below the root.
    const std::string& SubKey() const { return m_subKey; }
    // The root's name, a backslash and SubKey() ("HKEY_CURRENT_USER\...").
    std::string FullPath() const;

private:
    HKEY m_root;
    std::string m_subKey;
};

// Holds a file open, by default without FILE_SHARE_DELETE so that it cannot
// be deleted meanwhile; closed when the object goes.
class HeldFile {
public:
    explicit HeldFile(const std::string& path, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    HANDLE m_h;
};

// Each helper that makes, writes or reads something fails the running test
// (ADD_FAILURE, with the path and the Win32 error) when it cannot: a test
// never goes on with a fixture that is not what it says. Only the helpers
// named "...IfPresent" take a missing thing quietly.

// "error 5: Access is denied." for a Win32 error code.
std::string Win32ErrorText(DWORD error);

// Writes text to path, making the folders on the way.
void WriteTextFile(const std::string& path, const std::string& text);
// The same for a wide path (a name outside the ANSI code page).
void WriteTextFile(const std::wstring& path, const std::string& text);
// Sets the file's last-write time to the UTC moment; the file time set.
FILETIME SetLastWriteTime(const std::string& path, const SYSTEMTIME& moment);
// The whole file; a file that cannot be opened or read fails the test (and
// gives "").
std::string ReadTextFile(const std::string& path);
// The same for a wide path (a name outside the ANSI code page).
std::string ReadTextFileW(const std::wstring& path);
// For a file that may well not be there: "" and no failure when it is not
// (any other reason it cannot be read still fails the test).
std::string ReadTextFileIfPresent(const std::string& path);
std::string ReadTextFileIfPresentW(const std::wstring& path);
bool FileExists(const std::string& path);    // a file, not a folder
bool FolderExists(const std::string& path);
void MakeFolders(const std::string& path);   // every missing folder on the way
// Removes a folder tree with plain Win32 calls, clearing read-only bits; a
// tree that is still there afterwards fails the test (one that was never
// there does not).
void RemoveTree(const std::string& path);
void RemoveTree(const std::wstring& path);

// Registry helpers (root given as handle, subkey path as text). Set* creates
// the key as needed; the Get/Has functions never create anything.
void SetRegString(HKEY root, const std::string& subKey, const std::string& name, const std::string& value,
                  DWORD type = REG_SZ);
void SetRegDword(HKEY root, const std::string& subKey, const std::string& name, DWORD value);
// A string value by wide names, for names outside the ANSI code page; view
// adds KEY_WOW64_64KEY or KEY_WOW64_32KEY where a test needs one view.
void SetRegWideString(HKEY root, const std::wstring& subKey, const std::wstring& name, const std::wstring& value,
                      DWORD type = REG_SZ, REGSAM view = 0);
void SetRegBinary(HKEY root, const std::string& subKey, const std::string& name, const std::vector<BYTE>& data);
// A REG_MULTI_SZ value from its strings.
void SetRegMultiString(HKEY root, const std::string& subKey, const std::string& name,
                       const std::vector<std::string>& strings);
void CreateRegKey(HKEY root, const std::string& subKey);
bool RegKeyExists(HKEY root, const std::string& subKey);
bool RegValueExists(HKEY root, const std::string& subKey, const std::string& name);
// The data of a string value, or "" when absent.
std::string GetRegString(HKEY root, const std::string& subKey, const std::string& name);
// Deletes a key with its subtree (test clean-up); a key that was not there
// is fine, one that is still there afterwards fails the test.
void DeleteRegKeyTree(HKEY root, const std::string& subKey);
// A root's name as the information file and the log spell it
// ("HKEY_LOCAL_MACHINE"); "?" for a root the tests do not use.
std::string RootKeyName(HKEY root);
// The same, short, as the tests' records and the demonstration show it
// ("HKLM", "HKCU", "HKCR", "HKU"); "?" for any other root.
std::string RootKeyShortName(HKEY root);

// ASCII letters only change case: enough for the program's own texts and
// the test's folder names, and independent of any code page.
std::string LowerAscii(std::string s);
std::string UpperAscii(std::string s);
// The SYSTEM folder as the system reports it.
std::string SystemFolderPath();
// Where a path lies on disk: for a 32-bit program on 64-bit Windows a path in
// the SYSTEM folder lies in SysWOW64; any other path is its own.
std::string DiskPath(const std::string& path);
// Whether this is a 32-bit program on 64-bit Windows.
bool RunsUnderWow64();
// Enables a privilege the test's account holds (SeBackupPrivilege,
// SeRestorePrivilege, to load users' hives); one it does not hold fails the
// test.
void EnablePrivilege(const wchar_t* name);

// The Windows form of a path handed to a test through the environment: a
// host path (/x/y) is turned into the drive path Wine shows it under.
std::string WindowsPathFromEnv(const char* variable);

// Two bytes that form one character of the ANSI code page and end in the
// byte trail (0x5C, the value of "\", by default); "" when the code page has
// no such character (any single-byte code page).
std::string DoubleByteCharEndingIn(char trail = '\\');

// Wide text as UTF-8, for messages and for comparing with a log.
std::string Utf8Text(const std::wstring& text);
// The tests' own ASCII names and paths as wide text.
std::wstring WideAscii(const std::string& ascii);
// The lines of a text (a log, the driver's transcript), without their ends
// ("\r\n" or "\n"); an unended last line is left out, as it is still being
// written.
std::vector<std::string> TextLines(const std::string& text);
