// Where the client's folder is: its App Paths registration read as its
// installer meant it, else its other registrations, else the built-in
// default.
#include "app/clientfolder.h"

#include "run/client.h"
#include "run/reporter.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "framework/pathforms.h"
#include "reginfo/inientry.h"
#include "reginfo/inifile.h"
#include "registry/regaccess.h"
#include "registry/systemkeys.h"
#include "steps/entrypath.h"

namespace {

const wchar_t kDefaultClientFolder[] = L"c:\\diziva\\zezuruvur";
const char kSharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kMachineRoot[] = "HKEY_LOCAL_MACHINE\\";
// The values of an Uninstall entry that name where the program lies: a
// folder, then two programs' paths.
const wchar_t kInstallLocation[] = L"InstallLocation";
const wchar_t* const kProgramValues[] = {L"DisplayIcon", L"UninstallString"};

BOOL IsSpace(wchar_t ch)
{
    return ch == L' ' || ch == L'\t';
}

// One element of a folder's text read plainly: quotes off, spaces and
// trailing backslashes trimmed, a root keeping its backslash.
FolderReading ReadElement(const std::wstring& element, int index)
{
    FolderReading reading;
    reading.element = index;
    std::wstring text;
    for (const wchar_t ch : element) {
        if (ch == L'"')
            reading.unquoted = TRUE;
        else
            text += ch;
    }
    size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    size_t end = text.size();
    while (end > first && (IsSpace(text[end - 1]) || text[end - 1] == L'\\'))
        --end;
    std::wstring folder = text.substr(first, end - first);
    // "C:\" trimmed to "C:" would name the drive's current folder.
    if (folder.size() == 2 && folder[1] == L':' && end < text.size() && text[end] == L'\\')
        folder += L'\\';
    reading.trimmed = first > 0 || folder.size() + first != text.size();
    reading.folder = folder;
    return reading;
}

BOOL IsSameText(const std::wstring& a, const std::wstring& b)
{
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// The Windows folder and the SYSTEM folder, as the system names them: no
// folder in them is ever the client's.
std::vector<std::wstring> SystemsFolders()
{
    std::vector<std::wstring> folders;
    WCHAR folder[MAX_PATH] = {0};
    if (GetWindowsDirectoryW(folder, MAX_PATH) > 0)
        folders.push_back(folder);
    if (GetSystemWindowsDirectoryW(folder, MAX_PATH) > 0)
        folders.push_back(folder);
    if (GetSystemDirectoryW(folder, MAX_PATH) > 0)
        folders.push_back(folder);
    return folders;
}

// The path as the system spells it in full: no "..", no short names.
std::wstring FullLongPath(const std::wstring& path)
{
    const std::wstring full = FullPathName(path);
    const DWORD cchLong = GetLongPathNameW(full.c_str(), NULL, 0);
    if (cchLong == 0)
        return full;
    std::wstring longPath(cchLong, L'\0');
    const DWORD cchGot = GetLongPathNameW(full.c_str(), &longPath[0], cchLong);
    if (cchGot == 0 || cchGot >= cchLong)
        return full;
    longPath.resize(cchGot);
    return longPath;
}

// Whether path is folder or lies in it (letter case aside).
BOOL IsWithin(const std::wstring& path, const std::wstring& folder)
{
    const std::wstring dir = StripBackslashW(folder);
    if (dir.empty() || path.size() < dir.size() || !IsSameText(path.substr(0, dir.size()), dir))
        return FALSE;
    return path.size() == dir.size() || path[dir.size()] == L'\\' || dir.back() == L'\\';
}

// Whether a folder that another registration names may be the client's: a
// folder below a drive's or share's root, outside the Windows folder, that
// holds the client's program.
BOOL HoldsTheClient(const std::wstring& folder)
{
    if (!IsAbsolutePathW(folder) || !IsExistingPathW(folder, TRUE))
        return FALSE;
    const std::wstring full = FullLongPath(folder);
    std::wstring below;
    if (PathRootOf(full, &below).empty() || StripBackslashW(below).empty())
        return FALSE;
    for (const std::wstring& system : SystemsFolders()) {
        if (IsWithin(full, system))
            return FALSE;
    }
    return IsExistingPathW(AddBackslashW(full) + kClientProgram, FALSE);
}

// A folder that one of the client's registrations names, and which it is,
// as "key : value name".
struct FolderClue {
    std::wstring folder;
    std::wstring clue;
};

// Tells why a registration could not be read, unless it is simply not there.
void NoteUnread(std::vector<Reason>* pUnread, const CString& keyPath, LONG code)
{
    if (code != ERROR_SUCCESS && !IsNotFoundCode(static_cast<DWORD>(code)))
        pUnread->push_back(MakeReason(unseenClue, {keyPath}, static_cast<DWORD>(code)));
}

// The folders that SharedDLLs values name after the listed local files: a
// value named "C:\Zu\Dlls\zunet.dll" for the entry "Dlls\zunet.dll" names
// "C:\Zu".
void AddSharedDllClues(const CProfile& regInfo, const LanguageTokens& tokens, std::vector<FolderClue>* pClues,
                       std::vector<Reason>* pUnread)
{
    CStringList files;
    if (!IniKeyNames(regInfo, &files, kLocalFilesSection))
        return;
    std::vector<std::wstring> endings;
    for (POSITION pos = files.GetHeadPosition(); pos;) {
        const CString entry = ReplaceLanguageTokens(files.GetNext(pos), tokens);
        if (!IsEntryInsideFolder(entry))
            continue;
        std::wstring ending = L"\\" + WidenAnsi(entry);
        for (wchar_t& ch : ending) {
            if (ch == L'/')
                ch = L'\\';
        }
        endings.push_back(ending);
    }
    std::vector<std::wstring> names;
    NoteUnread(pUnread, CString(kMachineRoot) + kSharedDllsKey,
               ListRegValueNamesW(kSharedDllsKey, HKEY_LOCAL_MACHINE, &names));
    for (const std::wstring& name : names) {
        for (const std::wstring& ending : endings) {
            if (name.size() > ending.size() && IsSameText(name.substr(name.size() - ending.size()), ending)) {
                pClues->push_back({name.substr(0, name.size() - ending.size()),
                                   WidenAnsi(CString(kMachineRoot) + kSharedDllsKey + " : ") + name});
                break;
            }
        }
    }
}

// The folders that the Uninstall entries the information file lists name:
// where the program was installed, then the folders of its icon and of its
// uninstaller.
void AddUninstallClues(const CProfile& regInfo, std::vector<FolderClue>* pClues, std::vector<Reason>* pUnread)
{
    CObList entries;
    IniEntries(regInfo, &entries, kRegistrySection);
    std::vector<CString> keys;
    for (POSITION pos = entries.GetHeadPosition(); pos;) {
        const CIniEntry* entry = static_cast<const CIniEntry*>(entries.GetNext(pos));
        const CString rootName = KeyPathRoot(entry->m_strKey);
        const CString subKey = StripBackslash(KeyPathAfter(entry->m_strKey, rootName));
        BOOL known = FALSE;
        for (const CString& key : keys)
            known = known || IsSameKeyPath(key, subKey);
        if (RootKeyFromName(rootName) == HKEY_LOCAL_MACHINE && IsUninstallEntryKey(subKey) && !known)
            keys.push_back(subKey);
    }
    while (!entries.IsEmpty())
        delete entries.RemoveHead();

    for (const CString& key : keys) {
        const std::wstring clue = WidenAnsi(kMachineRoot + key + " : ");
        LONG openError = ERROR_SUCCESS;
        const std::wstring location = ReadRegStringW(key, kInstallLocation, HKEY_LOCAL_MACHINE, &openError);
        NoteUnread(pUnread, kMachineRoot + key, openError);
        if (openError != ERROR_SUCCESS)
            continue;
        if (!location.empty())
            pClues->push_back({location, clue + kInstallLocation});
        for (const FolderReading& reading : PlainFolderReadings(location))
            pClues->push_back({reading.folder, clue + kInstallLocation});
        for (const wchar_t* value : kProgramValues) {
            const std::wstring folder = ProgramFolderOf(ReadRegStringW(key, value, HKEY_LOCAL_MACHINE));
            if (!folder.empty())
                pClues->push_back({folder, clue + value});
        }
    }
}

// The client's App Paths registration read as its installer meant it:
// FALSE when neither of its values is there.
BOOL ReadRegistration(const std::wstring& path, const std::wstring& program, FoundClientFolder* pFound)
{
    ClientFolderOrigin& origin = pFound->origin;
    if (path.empty() && program.empty())
        return FALSE;
    if (!path.empty() && IsExistingPathW(path, TRUE)) {
        pFound->folder = path;
        origin.source = folderRegistered;
        return TRUE;
    }
    for (const FolderReading& reading : PlainFolderReadings(path)) {
        if (IsExistingPathW(reading.folder, TRUE)) {
            pFound->folder = reading.folder;
            origin.source = folderRegisteredReading;
            origin.reading = reading;
            return TRUE;
        }
    }
    const std::wstring programFolder = ProgramFolderOf(program);
    if (!programFolder.empty() && (path.empty() || IsExistingPathW(programFolder, TRUE))) {
        pFound->folder = programFolder;
        origin.source = folderRegisteredProgram;
        return TRUE;
    }
    if (path.empty())
        return FALSE;
    pFound->folder = path;
    origin.source = folderRegisteredNotThere;
    return TRUE;
}

} // namespace

std::vector<FolderReading> PlainFolderReadings(const std::wstring& text)
{
    // The elements of the list; a ';' between quotes is part of its name.
    std::vector<std::wstring> elements(1);
    BOOL quoted = FALSE;
    for (const wchar_t ch : text) {
        if (ch == L'"')
            quoted = !quoted;
        if (ch == L';' && !quoted)
            elements.emplace_back();
        else
            elements.back() += ch;
    }
    std::vector<FolderReading> readings;
    for (size_t i = 0; i < elements.size(); ++i) {
        const FolderReading reading = ReadElement(elements[i], elements.size() > 1 ? static_cast<int>(i) + 1 : 0);
        BOOL known = reading.folder.empty() || IsSameText(reading.folder, text);
        for (const FolderReading& earlier : readings)
            known = known || IsSameText(reading.folder, earlier.folder);
        if (!known)
            readings.push_back(reading);
    }
    return readings;
}

std::wstring ProgramFolderOf(const std::wstring& text)
{
    size_t first = 0;
    while (first < text.size() && IsSpace(text[first]))
        ++first;
    std::wstring path;
    if (first < text.size() && text[first] == L'"') {
        const size_t close = text.find(L'"', first + 1);
        path = text.substr(first + 1, close == std::wstring::npos ? std::wstring::npos : close - first - 1);
    } else {
        path = text.substr(first);
        // An icon's index ends the text: "C:\Zu\RurAzed.exe,0".
        const size_t comma = path.rfind(L',');
        if (comma != std::wstring::npos &&
            path.find_first_not_of(L"-0123456789 ", comma + 1) == std::wstring::npos)
            path.resize(comma);
        // Arguments follow an unquoted program's name, after a space.
        std::wstring lower = path;
        if (!lower.empty())
            LowerCaseW(&lower[0], static_cast<DWORD>(lower.size()));
        for (size_t exe = lower.find(L".exe"); exe != std::wstring::npos; exe = lower.find(L".exe", exe + 1)) {
            if (exe + 4 == lower.size() || IsSpace(lower[exe + 4])) {
                path.resize(exe + 4);
                break;
            }
        }
    }
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return std::wstring();
    // A program in a root keeps the root's backslash.
    return path.substr(0, slash == 2 && path[1] == L':' ? 3 : slash);
}

FoundClientFolder FindClientFolder(CRunReporter& reporter, const CProfile* regInfo, const LanguageTokens& tokens)
{
    FoundClientFolder found;
    LONG openError = ERROR_SUCCESS;
    const std::wstring path = ReadRegStringW(kClientRegistrationKey, L"Path", HKEY_LOCAL_MACHINE, &openError);
    found.registrationError = openError;
    if (openError == ERROR_ACCESS_DENIED)
        reporter.KeyAccessDenied(CString(kMachineRoot) + kClientRegistrationKey);
    // The key is opened once more only where it could be opened at all, so
    // a key that may not be opened is told once.
    const std::wstring program =
        openError == ERROR_SUCCESS ? ReadRegStringW(kClientRegistrationKey, L"", HKEY_LOCAL_MACHINE) : std::wstring();
    if (ReadRegistration(path, program, &found))
        return found;

    if (regInfo) {
        std::vector<FolderClue> clues;
        std::vector<Reason> unread;
        AddSharedDllClues(*regInfo, tokens, &clues, &unread);
        AddUninstallClues(*regInfo, &clues, &unread);
        for (const FolderClue& clue : clues) {
            if (HoldsTheClient(clue.folder)) {
                found.folder = clue.folder;
                found.origin.source = folderFromClue;
                found.origin.clue = clue.clue;
                return found;
            }
        }
        found.unread = unread;
    }
    found.folder = kDefaultClientFolder;
    found.origin.source = folderDefault;
    return found;
}
