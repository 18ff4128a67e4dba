// Runs as a software-distribution tool makes them, against the sample
// installed client: as SYSTEM, with nobody watching, reading only the exit
// code and the log. Each situation is one row: what is arranged, the command
// line, the exit code, what the log must say, and what of the prefix may go
// (checked on a record of the whole prefix before and after).
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/handles.h"
#include "support/e2efixture.h"
#include "support/sampleclient.h"
#include "support/snapshot.h"

namespace {

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kUserShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
const char kUninstallEntry[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZezurUvur5";
const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// What a situation allows the run to remove.
enum Removes {
    kNothing,           // the prefix is as it was
    kTheClient,         // exactly the client's items, but those that stay
    kPartOfTheClient,   // some of the client's items, never anything else
};

class FleetTest;

// One situation. arguments may hold "{log}", which stands for the log
// switch, and "{path}", which stands for the log's path alone; act, when
// given, replaces the one plain run and returns the exit code to check.
struct Situation {
    const char* name;
    std::wstring arguments;
    int wantCode;
    std::vector<LogWant> wantLog;       // each in the log (UTF-8)
    Removes removes;
    std::vector<std::string> stay;      // client files the run must leave
    std::function<void(FleetTest&)> arrange;
    std::function<int(FleetTest&)> act;
    std::vector<std::string> wantBoxes;   // each box's text begins so; none else
};

// Files and folders by wide name, for names outside the ANSI code page and
// paths past the classic limit (given in their long form).
void MakeFoldersW(const std::wstring& path)
{
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), NULL);
    CreateDirectoryW(path.c_str(), NULL);
}

void WriteFileW(const std::wstring& path)
{
    MakeFoldersW(path.substr(0, path.rfind(L'\\')));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << Utf8Text(path) << ": error " << GetLastError();
    DWORD cb = 0;
    WriteFile(h, "x", 1, &cb, NULL);
    CloseHandle(h);
}

bool ExistsW(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTreeW(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &data);
    for (BOOL found = h != INVALID_HANDLE_VALUE; found; found = FindNextFileW(h, &data)) {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTreeW(folder + L"\\" + name);
        else
            DeleteFileW((folder + L"\\" + name).c_str());
    }
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    RemoveDirectoryW(folder.c_str());
}

// A program of the prefix that runs until it is ended, started from a copy
// at path: the client's program in use.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& path)
    {
        const std::string idle = WindowsPathFromEnv("CLEANUP_IDLE_EXE");
        if (idle.empty() || !CopyFileA(idle.c_str(), path.c_str(), FALSE)) {
            ADD_FAILURE() << "cannot copy the idle program from '" << idle << "' (set CLEANUP_IDLE_EXE)";
            return;
        }
        const std::string eventName = "CleanupTests.Running." + std::to_string(GetCurrentProcessId());
        HANDLE ready = CreateEventA(NULL, TRUE, FALSE, eventName.c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string commandLine = "\"" + path + "\" " + eventName;
        if (!CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &m_pi))
            ADD_FAILURE() << "cannot start " << path << ": error " << GetLastError();
        else
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 30000)) << path << " did not start";
        CloseHandle(ready);
    }
    ~RunningProgram() { End(); }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void End()
    {
        if (!m_pi.hProcess)
            return;
        TerminateProcess(m_pi.hProcess, 0);
        WaitForSingleObject(m_pi.hProcess, 10000);
        CloseHandle(m_pi.hThread);
        CloseHandle(m_pi.hProcess);
        m_pi = PROCESS_INFORMATION();
    }

private:
    PROCESS_INFORMATION m_pi = {};
};

// While it lives, nobody may use the key for what denied names (reading,
// setting values): its DACL denies it to everyone. Its own DACL is put
// back when it goes.
class KeyRightsDenied {
public:
    KeyRightsDenied(HKEY root, const std::string& subKey, REGSAM denied) : m_root(root), m_subKey(subKey)
    {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(root, subKey.c_str(), 0, READ_CONTROL | WRITE_DAC, &key));
        DWORD cb = 0;
        RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, NULL, &cb);
        m_saved.resize(cb);
        EXPECT_EQ(ERROR_SUCCESS, RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, m_saved.data(), &cb));
        char sddl[64];
        std::snprintf(sddl, sizeof sddl, "D:(D;;0x%lx;;;WD)(A;;KA;;;WD)", static_cast<unsigned long>(denied));
        PSECURITY_DESCRIPTOR deny = NULL;
        EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &deny, NULL));
        EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, deny));
        LocalFree(deny);
        RegCloseKey(key);
        HKEY probe = NULL;
        EXPECT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExA(root, subKey.c_str(), 0, denied, &probe));
    }
    ~KeyRightsDenied()
    {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(m_root, m_subKey.c_str(), 0, WRITE_DAC, &key));
        EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, m_saved.data()));
        RegCloseKey(key);
    }
    KeyRightsDenied(const KeyRightsDenied&) = delete;
    KeyRightsDenied& operator=(const KeyRightsDenied&) = delete;

private:
    HKEY m_root;
    std::string m_subKey;
    std::vector<BYTE> m_saved;
};

// The files waiting for the next restart, as the system records them: put
// back as they were when the object goes, or when a test restarts the
// system (Restarted), which takes what the runs added.
class PendingRenames {
public:
    PendingRenames()
    {
        m_saved.resize(64 * 1024);
        DWORD cb = static_cast<DWORD>(m_saved.size());
        m_had = RegGetValueW(HKEY_LOCAL_MACHINE, WideAscii(kSessionManager).c_str(), kValue, RRF_RT_REG_MULTI_SZ,
                             NULL, m_saved.data(), &cb) == ERROR_SUCCESS;
        m_saved.resize(m_had ? cb : 0);
    }
    ~PendingRenames() { Restarted(); }
    PendingRenames(const PendingRenames&) = delete;
    PendingRenames& operator=(const PendingRenames&) = delete;

    // Whether the system waits for the restart to delete path.
    bool Waits(const std::string& path) const
    {
        std::vector<WCHAR> pending(32 * 1024);
        DWORD cb = static_cast<DWORD>(pending.size() * sizeof(WCHAR));
        if (RegGetValueW(HKEY_LOCAL_MACHINE, WideAscii(kSessionManager).c_str(), kValue, RRF_RT_REG_MULTI_SZ, NULL,
                         pending.data(), &cb) != ERROR_SUCCESS)
            return false;
        std::wstring names(pending.data(), cb / sizeof(WCHAR));
        if (!names.empty())
            CharLowerBuffW(&names[0], static_cast<DWORD>(names.size()));
        return names.find(WideAscii(LowerAscii(path))) != std::wstring::npos;
    }
    void Restarted()
    {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegOpenKeyExW(HKEY_LOCAL_MACHINE, WideAscii(kSessionManager).c_str(), 0, KEY_SET_VALUE, &key));
        if (m_had)
            RegSetValueExW(key, kValue, 0, REG_MULTI_SZ, m_saved.data(), static_cast<DWORD>(m_saved.size()));
        else
            RegDeleteValueW(key, kValue);
        RegCloseKey(key);
    }

private:
    static constexpr const wchar_t* kValue = L"PendingFileRenameOperations";
    std::vector<BYTE> m_saved;
    bool m_had = false;
};

// The sample's information file as it ships.
std::string SampleInformationFile()
{
    const std::string sample = WindowsPathFromEnv("CLEANUP_SAMPLE_PRG");
    EXPECT_FALSE(sample.empty()) << "set CLEANUP_SAMPLE_PRG";
    return ReadTextFile(sample);
}

struct BoxSearch {
    DWORD processId;
    HWND found;
};

// EnumWindows callback: a visible message box of search->processId (a
// dialog with the static text a box has) into search->found.
BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    BoxSearch* search = reinterpret_cast<BoxSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hWnd, &owner);
    char className[16] = {0};
    GetClassNameA(hWnd, className, sizeof className);
    if (owner != search->processId || lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(hWnd) ||
        !GetDlgItem(hWnd, 0xFFFF))
        return TRUE;
    search->found = hWnd;
    return FALSE;
}

// The top-level window of a message box the process shows, or NULL.
HWND FindBoxOf(DWORD processId)
{
    BoxSearch search = {processId, NULL};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The removal record, below HKEY_LOCAL_MACHINE in the 64-bit view, where a
// detection rule reads it; the vendor's key that holds it.
const wchar_t kRecordKey[] = L"SOFTWARE\\TarvikVelquor\\ZezurUvur Removal";
const wchar_t kVendorKey[] = L"SOFTWARE\\TarvikVelquor";
const REGSAM kSixtyFourBitView = KEY_WOW64_64KEY;

// The record as a run left it; found FALSE when there is none.
struct RemovalRecordRead {
    bool found = false;
    DWORD outcome = 0, remaining = 0, atRestart = 0;
    std::wstring finished, version, informationFile, log;
};

RemovalRecordRead ReadRemovalRecord()
{
    RemovalRecordRead record;
    HKEY key = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_QUERY_VALUE | kSixtyFourBitView, &key) != ERROR_SUCCESS)
        return record;
    record.found = true;
    const std::pair<const wchar_t*, DWORD*> numbers[] = {
        {L"Outcome", &record.outcome}, {L"Remaining", &record.remaining}, {L"AtRestart", &record.atRestart}};
    for (const auto& number : numbers) {
        DWORD cb = sizeof(DWORD);
        EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(key, NULL, number.first, RRF_RT_REG_DWORD, NULL, number.second, &cb))
            << Utf8Text(number.first);
    }
    const std::pair<const wchar_t*, std::wstring*> texts[] = {{L"Finished", &record.finished},
                                                              {L"Version", &record.version},
                                                              {L"InformationFile", &record.informationFile},
                                                              {L"Log", &record.log}};
    for (const auto& text : texts) {
        WCHAR data[1024] = {0};
        DWORD cb = sizeof data - sizeof(WCHAR);
        EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(key, NULL, text.first, RRF_RT_REG_SZ, NULL, data, &cb))
            << Utf8Text(text.first);
        *text.second = data;
    }
    RegCloseKey(key);
    return record;
}

// Takes the record and the vendor's key that holds it down; either may be
// missing.
void DeleteRemovalRecord()
{
    HKEY vendor = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVendorKey, 0, DELETE | KEY_ENUMERATE_SUB_KEYS | kSixtyFourBitView,
                      &vendor) != ERROR_SUCCESS)
        return;
    RegDeleteKeyW(vendor, L"ZezurUvur Removal");
    RegCloseKey(vendor);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kVendorKey);
}

// What a run's record must say. Finished is checked to lie within the run,
// Version to be the program's; the information file's digest is the
// sample's as CMake took it.
struct RecordWant {
    DWORD outcome;
    DWORD remaining;
    DWORD atRestart;
    bool informationFileRead;
    bool logWritten;
};

ULONGLONG NowUtc()
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// "2027-01-03T12:34:56Z" as a file time; 0 when the text is not of that form.
ULONGLONG ParseUtc(const std::wstring& text)
{
    SYSTEMTIME utc = {};
    wchar_t t = 0, z = 0;
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() != 20 || swscanf(text.c_str(), L"%4u-%2u-%2u%lc%2u:%2u:%2u%lc", &year, &month, &day, &t, &hour,
                                     &minute, &second, &z) != 8 || t != L'T' || z != L'Z')
        return 0;
    utc.wYear = static_cast<WORD>(year);
    utc.wMonth = static_cast<WORD>(month);
    utc.wDay = static_cast<WORD>(day);
    utc.wHour = static_cast<WORD>(hour);
    utc.wMinute = static_cast<WORD>(minute);
    utc.wSecond = static_cast<WORD>(second);
    FILETIME file = {};
    if (!SystemTimeToFileTime(&utc, &file))
        return 0;
    return (static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

std::string SampleDigest()
{
    const char* digest = std::getenv("CLEANUP_SAMPLE_PRG_SHA256");
    EXPECT_TRUE(digest && *digest) << "set CLEANUP_SAMPLE_PRG_SHA256";
    return digest ? LowerAscii(digest) : std::string();
}

// The rows compare the whole prefix before and after each run: the prefix
// need not be held to how the test program found it as well.
class FleetTest : public SampleClientTest, public testing::WithParamInterface<Situation> {
public:
    FleetTest() : SampleClientTest(false) {}

    using SampleClientTest::Arguments;
    using SampleClientTest::InformationFile;
    using SampleClientTest::LogPath;
    using SampleClientTest::OutputPath;
    using SampleClientTest::Run;
    using SampleClientTest::UseLog;
    ProgramRun& Program() { return m_program; }
    // What the log must hold as well, known once the row has arranged the
    // machine.
    void AlsoWant(const LogWant& want) { m_alsoWanted.push_back(want); }
    const std::vector<LogWant>& AlsoWanted() const { return m_alsoWanted; }
    // Something besides the client's items that the run may remove.
    void AllowGone(const SnapshotEntry& entry) { m_alsoGone.push_back(entry); }
    const std::vector<SnapshotEntry>& AlsoGone() const { return m_alsoGone; }
    // The removal record, which the run may add to the prefix.
    void AllowRecord() { m_recordAllowed = true; }
    bool RecordAllowed() const { return m_recordAllowed; }
    // Runs arguments and holds the record it leaves to want; the exit code.
    int RunExpectingRecord(const std::wstring& arguments, const RecordWant& want)
    {
        AllowRecord();
        // The record keeps whole seconds.
        const ULONGLONG from = NowUtc() / 10000000 * 10000000;
        const int code = Run(arguments);
        const ULONGLONG to = NowUtc();
        const RemovalRecordRead record = ReadRemovalRecord();
        EXPECT_TRUE(record.found) << "no record in the 64-bit view";
        EXPECT_EQ(want.outcome, record.outcome);
        EXPECT_EQ(want.remaining, record.remaining);
        EXPECT_EQ(want.atRestart, record.atRestart);
        const ULONGLONG finished = ParseUtc(record.finished);
        EXPECT_TRUE(finished >= from && finished <= to) << "Finished: " << Utf8Text(record.finished);
        EXPECT_EQ(L"1.0.0.0", record.version);
        EXPECT_EQ(want.informationFileRead ? WideAscii(SampleDigest()) : L"", record.informationFile);
        EXPECT_EQ(want.logWritten ? m_logPath : L"", record.log);
        return code;
    }
    TempFolder& Temp() { return m_temp; }
    // Something to undo after the run's record is taken, before the client
    // is taken out.
    void Defer(std::function<void()> undo) { m_undo.push_back(undo); }
    template <class T> T* Keep(T* owned)
    {
        m_kept.push_back(std::shared_ptr<void>(owned, [](void* p) { delete static_cast<T*>(p); }));
        return owned;
    }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleClientTest::SetUp());
        ASSERT_FALSE(ReadRemovalRecord().found) << "a removal record is there already";
    }

    void TearDown() override
    {
        m_kept.clear();
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
            (*undo)();
        DeleteRemovalRecord();
        SampleClientTest::TearDown();
    }

    std::vector<std::function<void()>> m_undo;
    std::vector<LogWant> m_alsoWanted;
    std::vector<SnapshotEntry> m_alsoGone;
    std::vector<std::shared_ptr<void>> m_kept;
    bool m_recordAllowed = false;
};

// diff without the removal record and the vendor's key made for it.
SnapshotDiff WithoutTheRecord(SnapshotDiff diff)
{
    const SnapshotEntry vendor = KeyEntry(HKEY_LOCAL_MACHINE, Utf8Text(kVendorKey));
    const SnapshotEntry record = KeyEntry(HKEY_LOCAL_MACHINE, Utf8Text(kRecordKey));
    for (std::vector<SnapshotChange>* changes : {&diff.appeared, &diff.changed}) {
        std::vector<SnapshotChange> kept;
        for (const SnapshotChange& change : *changes) {
            if (!(change.entry == vendor) && !change.entry.IsWithin(record))
                kept.push_back(change);
        }
        *changes = kept;
    }
    return diff;
}

// What the run removed against what the situation allows.
void ExpectRemoved(const Situation& s, const Snapshot& before, const Snapshot& after,
                   std::vector<SnapshotEntry> client, bool recordAllowed)
{
    const SnapshotDiff whole = CompareSnapshots(before, after);
    const SnapshotDiff diff = recordAllowed ? WithoutTheRecord(whole) : whole;
    if (s.removes == kNothing) {
        EXPECT_TRUE(diff.Empty()) << "the run changed:\n" << diff.Text();
        return;
    }
    for (const SampleItem& item : SampleItems()) {
        bool stays = false;
        for (const std::string& path : s.stay)
            stays = stays || LowerAscii(path) == LowerAscii(item.path);
        if (!item.removedByRun || stays) {
            EXPECT_TRUE(after.Has(SampleEntry(item))) << "must stay: " << item.Describe();
            continue;
        }
        if (s.removes == kTheClient) {
            EXPECT_FALSE(after.Has(SampleEntry(item))) << "still there: " << item.Describe();
        }
        client.push_back(SampleEntry(item));
    }
    const SnapshotDiff unexplained = UnexplainedBy(diff, client);
    EXPECT_TRUE(unexplained.Empty()) << "not the client's:\n" << unexplained.Text();
}

} // namespace

TEST_P(FleetTest, EndsWithTheCodeAndLogThatMatchTheMachine)
{
    const Situation& s = GetParam();
    if (s.arrange)
        s.arrange(*this);
    const Snapshot before = PrefixNow();
    // Each box the situation expects is answered OK; any other fails the run.
    const int code = s.act ? s.act(*this) : Run(s.arguments, std::vector<std::string>(s.wantBoxes.size(), "ok"));
    const Snapshot after = PrefixNow();
    EXPECT_EQ(s.wantCode, code);

    // A run that did not start must not have written a log at all.
    const std::string log = s.wantLog.empty() ? ReadTextFileIfPresentW(m_logPath) : ReadTextFileW(m_logPath);
    // What the run said last, for the record of the situations.
    const LogRecord record(log);
    std::printf("  %s: exit code %d; %s\n", s.name, code,
                record.Lines().empty() ? "no log" : record.Lines().back().text.c_str());
    std::fflush(stdout);
    if (s.wantLog.empty()) {
        EXPECT_FALSE(ExistsW(m_logPath)) << "a run that did not start wrote a log:\n" << log;
    } else {
        ASSERT_FALSE(log.empty()) << "no log at " << Utf8Text(m_logPath);
        EXPECT_EQ(0u, log.find("\xEF\xBB\xBF")) << "the log does not begin with UTF-8's mark";
    }
    ExpectLogHolds(log, s.wantLog);
    ExpectLogHolds(log, AlsoWanted());

    const std::vector<uidriver::Box> boxes = m_program.Boxes();
    EXPECT_EQ(s.wantBoxes.size(), boxes.size()) << m_program.Driver().Transcript();
    for (size_t i = 0; i < boxes.size() && i < s.wantBoxes.size(); ++i)
        EXPECT_EQ(0u, boxes[i].text.find(s.wantBoxes[i])) << boxes[i].text;
    ExpectRemoved(s, before, after, AlsoGone(), RecordAllowed());
}

namespace {

const char kUsageStart[] = "Tarvik Velquor 1.0.0.0\n\nRemoves the ZezurUvur client from this computer";

std::string ClientFile(const char* name)
{
    return SampleClientFolder() + "\\" + name;
}

std::string LoggedClientFile(const char* name)
{
    return LowerAscii(ClientFile(name));
}

// The log's line of a file of the client's folder, or of a machine key.
LogItem ClientFileItem(const char* outcome, const char* name, const std::string& note = "")
{
    return LogItem(outcome, "file", LoggedClientFile(name), "", note);
}

LogItem MachineKeyItem(const char* outcome, const char* subKey, const std::string& note = "")
{
    return LogItem(outcome, "key", std::string("HKEY_LOCAL_MACHINE\\") + subKey, "", note);
}

// Why the client's registrations stay while its files do.
const char kFindsTheFolder[] = "the client's files are not all gone: a later run finds their folder by it";
const char kInventoriesTell[] =
    "the client's files are not all gone: software inventories tell by it that the client is installed";
const char kFindsTheFolderAfterTheRestart[] =
    "the client's files are not all gone until the next restart: a later run finds their folder by it";
const char kInventoriesTellAfterTheRestart[] = "the client's files are not all gone until the next restart: software "
                                               "inventories tell by it that the client is installed";

// The shortcuts and Start-menu trees of the sample user, which a run that
// cannot read the user's shell folders leaves.
std::vector<std::string> SampleUserItems()
{
    std::vector<std::string> items;
    for (const SampleItem& item : SampleItems()) {
        if (item.removedByRun && (item.path.find(SampleDesktopFolder()) == 0 ||
                                  item.path.find(SampleStartMenuFolder()) == 0))
            items.push_back(item.path);
    }
    return items;
}

// The sample's information file, written back as bytes of another shape.
std::function<void(FleetTest&)> WriteInformationFile(std::function<std::string(const std::string&)> reshape)
{
    return [reshape](FleetTest& t) {
        const std::string bytes = reshape(SampleInformationFile());
        HANDLE h = CreateFileA(t.InformationFile().c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD cb = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &cb, NULL);
        CloseHandle(h);
    };
}

std::string Utf16WithoutMark(const std::string& ansi)
{
    std::string bytes;
    for (char ch : ansi) {
        bytes += ch;
        bytes += '\0';
    }
    return bytes;
}

LogWant Incomplete(const std::string& reason)
{
    return LogWant::LineStart(logIncomplete, reason);
}

// The log's header line of the run lock as this system has it: a mutex in
// the administrators' private namespace where the system has them, else
// (Wine) the mutex of a global name.
LogWant RunLockLine()
{
    const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    const bool namespaces = GetProcAddress(kernel32, "CreatePrivateNamespaceW") &&
                            GetProcAddress(kernel32, "AddSIDToBoundaryDescriptor");
    return LogWant::Header("run lock", namespaces ? "mutex TarvikVelquor.ZezurUvurRemoval\\RunLock in the Administrators "
                                                    "group's private namespace (administrators and SYSTEM only)"
                                                  : "mutex Global\\TarvikVelquor.ZezurUvurRemoval (this system has no "
                                                    "private namespaces)");
}

// The client's own files in its folder, as the sample installs them.
const char* const kLocalFiles[] = {"RurAzed.exe", "zuenv1.dll", "zuclient.ini", "Dlls\\zunet.dll",
                                   "Help\\zuhelp_us.chm"};

std::vector<std::string> SampleLocalFiles()
{
    std::vector<std::string> files;
    for (const char* name : kLocalFiles)
        files.push_back(ClientFile(name));
    return files;
}

std::wstring LowerWide(std::wstring text)
{
    if (!text.empty())
        CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The log's line of the header that names the client folder.
LogWant ClientFolderLine(const std::wstring& folder, const std::wstring& origin)
{
    return LogWant::Header("client folder", Utf8Text(folder + L"  (" + origin + L")"));
}

const wchar_t kRegistration[] = L"App Paths registration of RurAzed.EXE: ";
// A default value of the registration whose program is not there: only
// Path, read as its installer meant it, can lead to the client.
const char kProgramNotThere[] = "C:\\Program Files\\Diziva\\ZezurUvur 4\\RurAzed.exe";
const wchar_t kByClue[] = L"no App Paths registration of RurAzed.EXE was found: the folder holding RurAzed.exe that "
                          L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";

// The sample client, installed in folder (below top, a folder of its own)
// instead of its own: its files there, App Paths' Path naming it, and the
// SharedDLLs value the information file names after it, as its installer
// writes it, in lower case. The sample's own folder is then no client's and
// stays.
std::function<void(FleetTest&)> InstalledIn(const std::wstring& top, const std::wstring& folder)
{
    return [top, folder](FleetTest& t) {
        for (const char* name : kLocalFiles) {
            WriteFileW(folder + L"\\" + WideAscii(name));
            t.AllowGone(FileEntry(Utf8Text(folder + L"\\" + WideAscii(name))));
        }
        SetRegWideString(HKEY_LOCAL_MACHINE, WideAscii(kAppPaths), L"Path", folder);
        const std::wstring value = LowerWide(folder) + L"\\zuenv1.dll";
        SetRegWideString(HKEY_LOCAL_MACHINE, WideAscii(kSharedDlls), value, L"sample data");
        t.AllowGone(ValueEntry(HKEY_LOCAL_MACHINE, kSharedDlls, Utf8Text(value)));
        t.Defer([top, folder, value] {
            for (const char* name : kLocalFiles)
                EXPECT_FALSE(ExistsW(folder + L"\\" + WideAscii(name))) << "still there: " << name;
            RemoveTreeW(top);
            HKEY key = NULL;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                RegDeleteValueW(key, value.c_str());
                RegCloseKey(key);
            }
        });
    };
}

// What the log says of the run in folder: where it found it, the client's
// program removed, the SharedDLLs value named after the folder removed.
std::vector<LogWant> RemovedFrom(const std::wstring& folder)
{
    const std::wstring shown = LowerWide(folder);
    return {ClientFolderLine(shown, std::wstring(kRegistration) + L"Path"),
            LogItem("removed", "file", Utf8Text(shown + L"\\rurazed.exe")),
            LogItem("removed", "value",
                    Utf8Text(L"HKEY_LOCAL_MACHINE\\" + WideAscii(kSharedDlls) + L" : " + shown + L"\\zuenv1.dll")),
            LogWant::ExitCode(0)};
}

// Deletes one value of a machine key, which must be there.
void DeleteMachineValue(const char* subKey, const std::string& name)
{
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_SET_VALUE, &key));
    const LONG rc = RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, rc) << Win32ErrorText(rc);
}

// Runs second while another run waits on its first box, holding the run
// lock, and ends that one afterwards; what second gives back.
int RunWhileAnotherWaits(FleetTest& t, const std::function<int()>& second)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string first = "\"" + t.Program().ExePath() + "\"";
    EXPECT_TRUE(CreateProcessA(NULL, &first[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    const CUniqueHandle process(pi.hProcess);
    const CUniqueHandle thread(pi.hThread);
    HWND box = NULL;
    for (int i = 0; i < 600 && !box; ++i) {
        Sleep(100);
        box = FindBoxOf(pi.dwProcessId);
    }
    EXPECT_TRUE(box) << "the first run showed no box";
    const int code = second();
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    return code;
}

// The record's key made beforehand, with its values denied to everyone.
void DenyTheRecord(FleetTest& t)
{
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, NULL, 0, KEY_ALL_ACCESS | kSixtyFourBitView,
                                             NULL, &key, NULL));
    RegCloseKey(key);
    t.Keep(new KeyRightsDenied(HKEY_LOCAL_MACHINE, Utf8Text(kRecordKey), KEY_SET_VALUE));
}

const char kRecordNotWritten[] = "Error: The removal record cannot be written to the registry.  The exit code is the "
                                 "run's as ever. | HKEY_LOCAL_MACHINE\\SOFTWARE\\TarvikVelquor\\ZezurUvur Removal | "
                                 "error 5: ";

// "2027-01-03T12:34:56Z" of a file time.
std::string UtcText(const FILETIME& moment)
{
    SYSTEMTIME utc = {};
    FileTimeToSystemTime(&moment, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
                  utc.wMinute, utc.wSecond);
    return text;
}

std::vector<Situation> Situations()
{
    const std::wstring longDir = L"Deep\\" + std::wstring(60, L'a') + L"\\" + std::wstring(60, L'b') + L"\\" +
                                 std::wstring(60, L'c') + L"\\" + std::wstring(40, L'd');
    return {
        {"Help", L"/?", 0, {}, kNothing, {}, nullptr, nullptr, {kUsageStart}},
        {"HelpAmongOtherSwitches", L"/noui /exitcode {log} /help", 0, {}, kNothing, {}, nullptr, nullptr, {}},
        {"MisspeltPreview", L"-lists /noui", 1639, {}, kNothing, {}, nullptr, nullptr, {}},
        {"MisspeltLogSwitch", L"/LOG:C:\\x.log", 1639, {}, kNothing, {}, nullptr, nullptr,
         {"Error: The command line holds a word that is not a switch of this program.  Nothing was removed.\n\n"
          "/LOG:C:\\x.log\n\n"}},
        {"EmptyLogSwitch", L"/log= /noui", 1639, {}, kNothing, {}, nullptr, nullptr, {}},
        {"MisspeltExitcode", L"/noui /exitcodes", 1639, {}, kNothing, {}, nullptr, nullptr, {}},
        // Lines as fleets' deployments wrote them. A silent switch run
        // together with another is refused without a box, and the log the
        // line names says so and why, as its last line the exit code.
        {"SilentSwitchRunTogetherWithALog", L"/noui/exitcode {log}", 1639,
         {LogWant::Line(logStarted, "run started: Tarvik Velquor 1.0.0.0"),
          LogWant::HeaderStart("command line", "/noui/exitcode \"/log="),
          LogWant::Header("mode", "none: the command line is not taken, nothing is looked at"),
          LogWant::Line(logError, "Error: The command line holds a word that is not a switch of this program.  "
                                  "Nothing was removed. | /noui/exitcode"),
          LogWant::LineStart(logEnded, "run ended: 0 removed, 0 missing, 0 failed, 0 refused, 0 at-restart, 0 "
                                       "would-remove, 0 not-reached, 0 kept; took "),
          LogWant::ExitCode(1639)},
         kNothing, {}, nullptr, nullptr, {}},
        {"SilentSwitchRunTogether", L"/noui/exitcode", 1639, {}, kNothing, {}, nullptr, nullptr, {}},
        // The dashes a document puts for a hyphen lead a switch as "/" does.
        {"EnDashSilentWithExitcode", L"\x2013noui /exitcode", 0, {}, kTheClient, {}, nullptr, nullptr, {}},
        {"EmDashSilentWithExitcode", L"\x2014noui /exitcode", 0, {}, kTheClient, {}, nullptr, nullptr, {}},
        {"EnDashSilent", L"\x2013noui", 0, {}, kTheClient, {}, nullptr, nullptr, {}},
        {"DoubleHyphenSilent", L"--noui", 0, {}, kTheClient, {}, nullptr, nullptr, {}},
        // Help as a word of its own, or with a hyphen, removes nothing.
        {"HelpWord", L"help", 0, {}, kNothing, {}, nullptr, nullptr, {kUsageStart}},
        {"HyphenHelp", L"-help", 0, {}, kNothing, {}, nullptr, nullptr, {kUsageStart}},
        // A file in use leaves items: the code says so only when the en
        // dash's /exitcode is taken.
        {"EnDashExitcode", L"/noui \x2013" L"exitcode", 1, {}, kPartOfTheClient, {ClientFile("zuclient.ini")},
         [](FleetTest& t) { t.Keep(new HeldFile(ClientFile("zuclient.ini"), 0)); }, nullptr, {}},
        // "--" is one lead, not "-" twice: "--exitcode" is /exitcode.
        {"DoubleHyphenExitcode", L"/noui --exitcode", 1, {}, kPartOfTheClient, {ClientFile("zuclient.ini")},
         [](FleetTest& t) { t.Keep(new HeldFile(ClientFile("zuclient.ini"), 0)); }, nullptr, {}},
        {"EnDashLog", L"/noui \"\x2013log={path}\"", 0,
         {LogWant::HeaderStart("command line", "/noui \"\xE2\x80\x93log="), LogWant::Header("mode", "removal, silent"),
          ClientFileItem("removed", "rurazed.exe"), LogWant::ExitCode(0)},
         kTheClient, {}, nullptr, nullptr, {}},
        // Misspelt, within two edits: refused, and "/noui" keeps the box away.
        {"ExitcodeMissingALetter", L"/noui /exitcod", 1639, {}, kNothing, {}, nullptr, nullptr, {}},
        {"ExitcodeWithLettersSwapped", L"/noui /exticode", 1639, {}, kNothing, {}, nullptr, nullptr, {}},
        // Two logs: neither wins; each records the refusal.
        {"LogGivenTwice", L"{log} \"/log={path}.b\"", 1639,
         {LogWant::LineStart(logError, "Error: The command line gives a switch twice, with different values.  "
                                       "Nothing was removed. | /log="),
          LogWant::ExitCode(1639)},
         kNothing, {}, nullptr,
         [](FleetTest& t) {
             const int code = t.Run(L"{log} \"/log={path}.b\"", {"ok"});
             ExpectLogHolds(ReadTextFileW(t.LogPath() + L".b"), {".log.b\r\n", LogWant::ExitCode(1639)});
             return code;
         },
         {"Error: The command line gives a switch twice, with different values.  Nothing was removed.\n\n/log="}},
        // Other products' deployment templates, as they come.
        {"MsiexecTemplate", L"/qn /norestart /l*v {path}", 0,
         {LogWant::HeaderStart("command line", "/qn /norestart /l*v "), ClientFileItem("removed", "rurazed.exe"),
          LogWant::ExitCode(0)},
         kTheClient, {}, nullptr, nullptr, {}},
        {"InnoSetupTemplate", L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART \"/LOG={path}\"", 0,
         {LogWant::HeaderStart("command line", "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART"),
          ClientFileItem("removed", "rurazed.exe"), LogWant::ExitCode(0)},
         kTheClient, {}, nullptr, nullptr, {}},
        // A refused line after a run: the log's last line is the refusal's.
        {"RefusedLineEndsTheLog", L"/noui /exitcod {log}", 1639,
         {LogWant::ExitCode(0), LogWant::Line(logError, "Error: The command line holds a word that is not a switch of "
                                                        "this program.  Nothing was removed. | /exitcod")},
         kTheClient, {}, nullptr,
         [](FleetTest& t) {
             EXPECT_EQ(0, t.Run(L"/noui {log}"));
             const int code = t.Run(L"/noui /exitcod {log}");
             const std::string log = ReadTextFileW(t.LogPath());
             const LogRecord record(log);
             EXPECT_TRUE(record.Ended()) << log;
             const LogEnd last = record.End();
             EXPECT_FALSE(last.preview);
             EXPECT_EQ(8u, last.counts.size()) << log;
             for (const auto& count : last.counts)
                 EXPECT_EQ(0, count.second) << count.first << "\n" << log;
             EXPECT_EQ(0, last.incomplete);
             EXPECT_GE(last.seconds, 0.0);
             EXPECT_EQ(1639, last.exitCode);
             EXPECT_EQ(1639, last.outcomeCode);
             return code;
         },
         {}},
        // A silent run as SYSTEM, in a window station nobody sees, without
        // its information file: what it always said in a box goes to the
        // standard error, and it ends instead of waiting on the box.
        {"NobodySeesTheWindowStation", L"/noui", 0, {}, kNothing, {},
         [](FleetTest& t) { ASSERT_TRUE(DeleteFileA(t.InformationFile().c_str())); },
         [](FleetTest& t) {
             const int code = t.Program().RunUnseenW(L"/noui", t.OutputPath(), 20000);
             EXPECT_NE(-2, code) << "the run did not end within 20 s: a box waits where nobody can see it";
             const std::string output = ReadTextFile(t.OutputPath());
             EXPECT_NE(std::string::npos, output.find("Error: Registry information file not found: | ")) << output;
             return code;
         },
         {}},
        // An interactive line there: no progress dialog and no question;
        // the log says why, and what the boxes would have said.
        {"NobodySeesAnInteractiveRun", L"{log}", 0,
         {LogWant::Header("mode", "removal, silent (nobody can see this window station: no box is shown)"),
          ClientFileItem("refused", "..\\shared\\zushared.dll", "the entry reaches outside its folder"),
          LogWant::Line(logMessage, "The local ZezurUvur client files have been removed."), LogWant::ExitCode(0)},
         kTheClient, {}, nullptr,
         [](FleetTest& t) {
             const int code = t.Program().RunUnseenW(t.Arguments(L"{log}"), t.OutputPath(), 30000);
             EXPECT_NE(-2, code) << "the run did not end within 30 s: a window waits where nobody can see it";
             const LogRecord log(ReadTextFileW(t.LogPath()));
             for (const LogLine& line : log.Lines())
                 EXPECT_NE(logQuestion, line.kind) << line.text;
             return code;
         },
         {}},
        {"OtherToolsSilentSwitch", L"/VERYSILENT", 0, {}, kTheClient, {}, nullptr, nullptr, {}},
        // A run with the client's program running leaves it and the
        // registration that finds it; the next run, once it has ended,
        // finds the client and removes the rest.
        {"RetryAfterTheClientProgramRan",
         L"",
         0,
         {ClientFileItem("failed", "rurazed.exe", Win32ErrorText(ERROR_ACCESS_DENIED)),
          MachineKeyItem("kept", kAppPaths, kFindsTheFolder), LogWant::ExitCode(1),
          ClientFileItem("removed", "rurazed.exe"), MachineKeyItem("removed", kAppPaths), LogWant::ExitCode(0)},
         kTheClient,
         {},
         nullptr,
         [](FleetTest& t) {
             {
                 RunningProgram running(ClientFile("RurAzed.exe"));
                 EXPECT_EQ(1, t.Run(L"/noui /exitcode {log}"));
                 EXPECT_TRUE(FileExists(ClientFile("RurAzed.exe")));
                 EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kAppPaths));
             }
             return t.Run(L"/noui /exitcode {log}");
         },
         {}},
        {"EmptyInformationFile", L"/noui /exitcode {log}", 1,
         {Incomplete("the SYSTEM folder files were not looked at: the information file has no list in section "
                     "[ZezurUvur32 System Files]"),
          Incomplete("the client folder files were not looked at"),
          Incomplete("the registry entries were not looked at"), LogWant::ExitCode(1)},
         kPartOfTheClient, {}, WriteInformationFile([](const std::string&) { return std::string(); }), nullptr, {}},
        {"TruncatedInformationFile", L"/noui /exitcode {log}", 1,
         {Incomplete("the registry entries were not looked at"), LogWant::ExitCode(1)},
         kPartOfTheClient, {},
         WriteInformationFile([](const std::string& text) { return text.substr(0, text.find("[Language Codes]")); }),
         nullptr, {}},
        {"MisnamedSection", L"/noui /exitcode {log}", 1,
         {Incomplete("the SYSTEM folder files were not looked at"), LogWant::ExitCode(1)},
         kPartOfTheClient, {},
         WriteInformationFile([](std::string text) {
             return text.replace(text.find("[ZezurUvur32 System Files]"), 26, "[ZezurUvur 32 System Files]");
         }),
         nullptr, {}},
        {"Utf16InformationFileWithoutMark", L"/noui /exitcode {log}", 1,
         {Incomplete("the SYSTEM folder files were not looked at"), LogWant::ExitCode(1)},
         kPartOfTheClient, {}, WriteInformationFile(Utf16WithoutMark), nullptr, {}},
        {"UnreadableShellFolders", L"/noui /exitcode {log}", 1,
         {Incomplete(std::string("the user's Desktop folder cannot be read from HKEY_CURRENT_USER\\") + kShellFolders +
                     " (" + Win32ErrorText(ERROR_ACCESS_DENIED)),
          LogWant::ExitCode(1)},
         kPartOfTheClient, SampleUserItems(),
         [](FleetTest& t) { t.Keep(new KeyRightsDenied(HKEY_CURRENT_USER, kShellFolders, KEY_READ)); }, nullptr, {}},
        {"ListedFilePastTheClassicPathLimit", L"/noui /exitcode {log}", 0,
         {LogItem("removed", "file",
                  LowerAscii(SampleClientFolder() + "\\" + std::string(longDir.begin(), longDir.end()) + "\\zulong.dll")),
          LogWant::ExitCode(0)},
         kTheClient, {},
         [longDir](FleetTest& t) {
             const std::wstring file = L"\\\\?\\" + WideAscii(SampleClientFolder()) + L"\\" + longDir + L"\\zulong.dll";
             ASSERT_GT(file.size() - 4, 259u);
             WriteFileW(file);
             ASSERT_TRUE(ExistsW(file));
             t.AllowGone(FileEntry(Utf8Text(file.substr(4))));
             std::string info = SampleInformationFile();
             info.insert(info.find("[Language Codes]"),
                         std::string(longDir.begin(), longDir.end()) + "\\zulong.dll=\r\n\r\n");
             WriteTextFile(t.InformationFile(), info);
             t.Defer([file, longDir] {
                 EXPECT_FALSE(ExistsW(file)) << "the long path's file is still there";
                 RemoveTreeW(L"\\\\?\\" + WideAscii(SampleClientFolder()) + L"\\Deep");
             });
         },
         nullptr, {}},
        // A user folder and a log path that no ANSI code page holds.
        {"NamesOutsideTheAnsiCodePage", L"/noui /exitcode {log}", 0,
         {LogWant::ExitCode(0)},
         kPartOfTheClient, SampleUserItems(),
         [](FleetTest& t) {
             const std::wstring user = WideAscii(t.Temp().Path()) + L"\\\x0141ukasz";
             for (const wchar_t* file : {L"\\Desktop\\ZezurUvur.lnk", L"\\Desktop\\ZezurUvur 5.lnk",
                                         L"\\Desktop\\Notepad.lnk", L"\\Start Menu\\Programs\\ZezurUvur\\a.lnk",
                                         L"\\Start Menu\\Programs\\Other\\b.lnk"})
                 WriteFileW(user + file);
             t.AlsoWant(LogItem("removed", "file", Utf8Text(user + L"\\Desktop\\ZezurUvur.lnk")));
             t.AlsoWant(LogItem("removed", "folder", Utf8Text(user + L"\\Start Menu\\Programs\\ZezurUvur")));
             // Both keys, as the sample's installation does: Wine copies
             // "User Shell Folders" over "Shell Folders" when a session starts.
             for (const char* keyPath : {kShellFolders, kUserShellFolders}) {
                 HKEY key = NULL;
                 ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_SET_VALUE, &key));
                 for (const wchar_t* name : {L"Desktop", L"Start Menu"}) {
                     const std::wstring folder = user + L"\\" + name;
                     EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, keyPath == kShellFolders ? REG_SZ : REG_EXPAND_SZ,
                                                             reinterpret_cast<const BYTE*>(folder.c_str()),
                                                             static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR))));
                 }
                 RegCloseKey(key);
             }
             const std::wstring logFolder = WideAscii(t.Temp().Path()) + L"\\\x0416\x0443\x0440\x043d\x0430\x043b";
             MakeFoldersW(logFolder);
             t.UseLog(logFolder + L"\\\x0443\x0434\x0430\x043b\x0435\x043d\x0438\x0435.log");
             t.Defer([user] {
                 EXPECT_FALSE(ExistsW(user + L"\\Desktop\\ZezurUvur.lnk"));
                 EXPECT_FALSE(ExistsW(user + L"\\Desktop\\ZezurUvur 5.lnk"));
                 EXPECT_FALSE(ExistsW(user + L"\\Start Menu\\Programs\\ZezurUvur"));
                 EXPECT_TRUE(ExistsW(user + L"\\Desktop\\Notepad.lnk"));
                 EXPECT_TRUE(ExistsW(user + L"\\Start Menu\\Programs\\Other\\b.lnk"));
                 RemoveTreeW(user);
             });
         },
         nullptr, {}},
        // A second run while the first waits on its first box touches
        // nothing; the first is ended there. The log's header names the
        // lock that kept it out.
        {"TwoRunsAtOnce", L"", 1618,
         {RunLockLine(),
          LogWant::LineStart(logError, "Error: Another removal run is in progress on this computer.  Nothing was removed."),
          LogWant::ExitCode(1618)},
         kPartOfTheClient, {}, nullptr,
         [](FleetTest& t) {
             return RunWhileAnotherWaits(t, [&t] {
                 const Snapshot waiting = PrefixNow();
                 const int code = t.Run(L"/noui /exitcode {log}");
                 const SnapshotDiff diff = CompareSnapshots(waiting, PrefixNow());
                 EXPECT_TRUE(diff.Empty()) << "the second run changed:\n" << diff.Text();
                 return code;
             });
         },
         {}},
        // The client's registrations wait for the restart with the program.
        {"RestartTakesTheRunningClientProgram", L"/noui /restart /exitcode {log}", 3010,
         {ClientFileItem("at-restart", "rurazed.exe"), LogWant::ExitCode(3010)}, kTheClient,
         {ClientFile("RurAzed.exe"), kAppPaths, kUninstallEntry},
         [](FleetTest& t) { t.Keep(new RunningProgram(ClientFile("RurAzed.exe"))); },
         [](FleetTest& t) {
             // What waits for a restart is the system's record, which the
             // run adds to: it is put back once it has been read.
             const PendingRenames pending;
             const int code = t.Run(L"/noui /restart /exitcode {log}");
             EXPECT_TRUE(pending.Waits(ClientFile("RurAzed.exe"))) << "not waiting for the restart";
             return code;
         },
         {}},
        // Where the system will not take a file for the next restart (the
        // account may not write the system's record of them), the file in
        // use fails like any other, and the code says items remain.
        {"RestartThatCannotBeScheduled", L"/noui /restart /exitcode {log}", 1,
         {ClientFileItem("failed", "zuclient.ini", Win32ErrorText(ERROR_SHARING_VIOLATION)), " refused, 0 at-restart, ",
          LogWant::ExitCode(1)},
         kPartOfTheClient, {ClientFile("zuclient.ini")},
         [](FleetTest& t) {
             t.Keep(new HeldFile(ClientFile("zuclient.ini"), 0));
             t.Keep(new KeyRightsDenied(HKEY_LOCAL_MACHINE, kSessionManager, KEY_SET_VALUE));
         },
         nullptr, {}},
        // The App Paths registration as the client's installer meant it:
        // a variable in a REG_EXPAND_SZ value, the PATH-style list it is,
        // quotes; a folder that is gone, where its program's folder is
        // there. The SharedDLLs value of the listed file goes with the
        // folder found.
        {"PathWithAVariable", L"/noui /exitcode {log}", 0,
         {ClientFolderLine(L"c:\\program files\\diziva\\zezuruvur", std::wstring(kRegistration) + L"Path"),
          ClientFileItem("removed", "rurazed.exe"),
          LogItem("removed", "value",
                  std::string("HKEY_LOCAL_MACHINE\\") + kSharedDlls + " : " + LoggedClientFile("zuenv1.dll")),
          LogWant::ExitCode(0)},
         kTheClient, {},
         [](FleetTest&) {
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", "%SystemDrive%\\Program Files\\Diziva\\ZezurUvur",
                          REG_EXPAND_SZ);
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "", kProgramNotThere);
         },
         nullptr, {}},
        {"PathAsAList", L"/noui /exitcode {log}", 0,
         {ClientFolderLine(L"c:\\program files\\diziva\\zezuruvur",
                           std::wstring(kRegistration) + L"Path read plainly, element 1 of its ;-separated list"),
          ClientFileItem("removed", "rurazed.exe"), LogWant::ExitCode(0)},
         kTheClient, {},
         [](FleetTest&) {
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", SampleClientFolder() + ";");
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "", kProgramNotThere);
         },
         nullptr, {}},
        {"PathQuoted", L"/noui /exitcode {log}", 0,
         {ClientFolderLine(L"c:\\program files\\diziva\\zezuruvur",
                           std::wstring(kRegistration) +
                               L"Path read plainly, quotes taken off, spaces and trailing backslashes trimmed"),
          ClientFileItem("removed", "rurazed.exe"), LogWant::ExitCode(0)},
         kTheClient, {},
         [](FleetTest&) {
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", "\"" + SampleClientFolder() + "\\\"");
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "", kProgramNotThere);
         },
         nullptr, {}},
        {"PathGoneButItsProgramThere", L"/noui /exitcode {log}", 0,
         {ClientFolderLine(L"c:\\program files\\diziva\\zezuruvur",
                           std::wstring(kRegistration) + L"the folder of the program its default value names"),
          ClientFileItem("removed", "rurazed.exe"), LogWant::ExitCode(0)},
         kTheClient, {},
         [](FleetTest&) {
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", "C:\\Program Files\\Diziva\\ZezurUvur 4");
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "", "\"%ProgramFiles%\\Diziva\\ZezurUvur\\RurAzed.exe\"",
                          REG_EXPAND_SZ);
         },
         nullptr, {}},
        // A client folder that no ANSI code page of the machine holds.
        {"ClientFolderInPolish", L"/noui /exitcode {log}", 0,
         RemovedFrom(L"C:\\Programy\\\x0141\x00f3d\x017a\\ZezurUvur"), kPartOfTheClient, SampleLocalFiles(),
         InstalledIn(L"C:\\Programy", L"C:\\Programy\\\x0141\x00f3d\x017a\\ZezurUvur"), nullptr, {}},
        {"ClientFolderInJapanese", L"/noui /exitcode {log}", 0,
         RemovedFrom(L"C:\\\x30d7\x30ed\x30b0\x30e9\x30e0\\ZezurUvur"), kPartOfTheClient, SampleLocalFiles(),
         InstalledIn(L"C:\\\x30d7\x30ed\x30b0\x30e9\x30e0", L"C:\\\x30d7\x30ed\x30b0\x30e9\x30e0\\ZezurUvur"),
         nullptr, {}},
        // A half-removed client, its registration gone: its SharedDLLs
        // value names its folder. The SYSTEM folder's, which names a
        // listed local file too, never does, even with a program of the
        // client's name there.
        {"HalfRemovedClientFoundByItsSharedDll", L"/noui /exitcode {log}", 0,
         {ClientFolderLine(L"c:\\program files\\diziva\\zezuruvur",
                           std::wstring(kByClue) +
                               L"SharedDLLs : c:\\program files\\diziva\\zezuruvur\\zuenv1.dll names"),
          ClientFileItem("removed", "rurazed.exe"), LogWant::ExitCode(0)},
         kTheClient, {},
         [](FleetTest& t) {
             DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
             const std::string decoy = SystemFolderPath() + "\\RurAzed.exe";
             ASSERT_FALSE(FileExists(decoy));
             WriteTextFile(decoy, "not the client's");
             t.Defer([decoy] {
                 EXPECT_TRUE(FileExists(decoy));
                 DeleteFileA(decoy.c_str());
             });
         },
         nullptr, {}},
        // The same with the SharedDLLs value gone too: the Uninstall entry
        // the information file lists names where the client's program is
        // (its icon), after a folder where it is not.
        {"HalfRemovedClientFoundByItsUninstallEntry", L"/noui /exitcode {log}", 0,
         {ClientFolderLine(L"c:\\program files\\diziva\\zezuruvur",
                           std::wstring(kByClue) + L"Uninstall\\ZezurUvur5 : DisplayIcon names"),
          ClientFileItem("removed", "rurazed.exe"), LogWant::ExitCode(0)},
         kTheClient, {},
         [](FleetTest&) {
             DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
             DeleteMachineValue(kSharedDlls, LowerAscii(SampleClientFolder()) + "\\zuenv1.dll");
             SetRegString(HKEY_LOCAL_MACHINE, kUninstallEntry, "InstallLocation", "C:\\Program Files\\Diziva\\");
             SetRegString(HKEY_LOCAL_MACHINE, kUninstallEntry, "DisplayIcon",
                          "\"" + ClientFile("RurAzed.exe") + "\",0");
         },
         nullptr, {}},
        // With the client running and /restart, its registrations wait for
        // the restart with its program: a second run before the restart
        // finds the client and schedules the program again, and the run
        // after the restart removes them.
        {"RunsBeforeAndAfterTheRestart", L"/noui /restart /exitcode {log}", 0,
         {MachineKeyItem("kept", kAppPaths, kFindsTheFolderAfterTheRestart),
          MachineKeyItem("kept", kUninstallEntry, kInventoriesTellAfterTheRestart), LogWant::ExitCode(3010),
          MachineKeyItem("removed", kAppPaths), MachineKeyItem("removed", kUninstallEntry), LogWant::ExitCode(0)},
         kTheClient, {}, nullptr,
         [](FleetTest& t) {
             PendingRenames pending;
             RunningProgram running(ClientFile("RurAzed.exe"));
             for (int run = 1; run <= 2; ++run) {
                 SCOPED_TRACE("run " + std::to_string(run) + " before the restart");
                 EXPECT_EQ(3010, t.Run(L"/noui /restart /exitcode {log}"));
                 EXPECT_TRUE(FileExists(ClientFile("RurAzed.exe")));
                 EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kAppPaths));
                 EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
                 EXPECT_TRUE(pending.Waits(ClientFile("RurAzed.exe")));
             }
             const std::string log = ReadTextFileW(t.LogPath());
             const std::vector<LogItem> atRestart = LogRecord(log).Items("at-restart");
             EXPECT_EQ(2, std::count(atRestart.begin(), atRestart.end(), ClientFileItem("at-restart", "rurazed.exe")))
                 << log;
             // The restart: the program ends and its file goes.
             running.End();
             EXPECT_TRUE(DeleteFileA(ClientFile("RurAzed.exe").c_str()));
             pending.Restarted();
             return t.Run(L"/noui /restart /exitcode {log}");
         },
         {}},
        // The client running, without /restart: its Uninstall entry stays
        // with its App Paths registration, so inventories still see it.
        {"InventoriesSeeTheClientWhileItsProgramStays", L"/noui /exitcode {log}", 1,
         {ClientFileItem("failed", "rurazed.exe", Win32ErrorText(ERROR_ACCESS_DENIED)),
          MachineKeyItem("kept", kAppPaths, kFindsTheFolder), MachineKeyItem("kept", kUninstallEntry, kInventoriesTell),
          LogWant::ExitCode(1)},
         kTheClient, {ClientFile("RurAzed.exe"), kAppPaths, kUninstallEntry},
         [](FleetTest& t) { t.Keep(new RunningProgram(ClientFile("RurAzed.exe"))); }, nullptr, {}},
        // The sample's entry that reaches outside the client's folder is
        // refused, and names no file of it: the step says its files have
        // been removed.
        {"RefusedEntryIsNoFileLeftBehind", L"/exitcode {log}", 0,
         {LogWant::Line(logMessage, "The local ZezurUvur client files have been removed."),
          LogWant::Line(logStepEnded,
                        "client folder files: 5 removed, 1 refused | The local ZezurUvur client files have been removed."),
          LogWant::ExitCode(0)},
         kTheClient, {}, nullptr, [](FleetTest& t) { return t.Run(L"/exitcode {log}", {"ok", "yes", "ok"}); },
         {"Files installed by the ZezurUvur client in the ",
          "Error: This file was not removed.  Its entry in the registry information file points outside the folder.",
          "The local ZezurUvur client files have been removed."}},
        // A silent run that asked for a code shows no box, even for what it
        // always showed; the text goes to the standard error instead.
        {"SilentCodeWithoutLogShowsNoBox", L"/noui /exitcode", 2, {}, kNothing, {},
         [](FleetTest& t) { ASSERT_TRUE(DeleteFileA(t.InformationFile().c_str())); },
         [](FleetTest& t) {
             const int code = t.Run(L"/noui /exitcode");
             EXPECT_NE(std::string::npos, ReadTextFile(t.OutputPath())
                                              .find("Error: Registry information file not found: | "))
                 << ReadTextFile(t.OutputPath());
             return code;
         },
         {}},
        // Without /exitcode the process ends with 0; the log says so, and
        // what the outcome was.
        {"LogTellsBothCodes", L"/noui {log}", 0, {LogWant::ExitCode(0, 1)}, kPartOfTheClient,
         {ClientFile("zuclient.ini")},
         [](FleetTest& t) { t.Keep(new HeldFile(ClientFile("zuclient.ini"), 0)); }, nullptr, {}},
        // The sample's file on a machine the client has left: its two
        // refused entries are warnings, and the run is done.
        {"SampleFileAfterTheClientIsGone", L"/noui /exitcode {log}", 0,
         {LogWant::Header("client folder", "c:\\diziva\\zezuruvur  (the built-in default: no App Paths registration of "
                                           "RurAzed.EXE was found, nor another registration of the client naming a "
                                           "folder that holds RurAzed.exe)"),
          LogItem("refused", "key", "HKEY_LOCAL_MACHINE", "", "a whole root key is never deleted"), LogWant::ExitCode(0)},
         kNothing, {},
         [](FleetTest& t) { EXPECT_EQ(0, t.Run(L"/noui")); }, nullptr, {}},
        // The removal record of runs that end each way, read in the 64-bit
        // view, which a detection rule reads.
        {"RecordOfACleanRun", L"/noui /record /exitcode {log}", 0, {LogWant::ExitCode(0)}, kTheClient, {}, nullptr,
         [](FleetTest& t) { return t.RunExpectingRecord(L"/noui /record /exitcode {log}", {0, 0, 0, true, true}); },
         {}},
        // The file held without sharing fails, and the client's two
        // registrations stay with it: three items remain. Without /exitcode the process ends
        // with 0, and the record has the outcome.
        {"RecordOfARunThatLeavesItems", L"/noui /record {log}", 0,
         {ClientFileItem("failed", "zuclient.ini", Win32ErrorText(ERROR_SHARING_VIOLATION)), LogWant::ExitCode(0, 1)},
         kPartOfTheClient, {ClientFile("zuclient.ini"), kAppPaths, kUninstallEntry},
         [](FleetTest& t) { t.Keep(new HeldFile(ClientFile("zuclient.ini"), 0)); },
         [](FleetTest& t) { return t.RunExpectingRecord(L"/noui /record {log}", {1, 3, 0, true, true}); }, {}},
        {"RecordOfARunThatLeavesAFileForTheRestart", L"/noui /restart /record /exitcode {log}", 3010,
         {ClientFileItem("at-restart", "zuclient.ini"), LogWant::ExitCode(3010)}, kTheClient,
         {ClientFile("zuclient.ini"), kAppPaths, kUninstallEntry},
         [](FleetTest& t) { t.Keep(new HeldFile(ClientFile("zuclient.ini"), 0)); },
         [](FleetTest& t) {
             // The registrations kept until the restart remain until a run
             // after it.
             const PendingRenames pending;
             return t.RunExpectingRecord(L"/noui /restart /record /exitcode {log}", {3010, 2, 1, true, true});
         },
         {}},
        {"PreviewLeavesNoRecord", L"/list /noui /record {log}", 0, {LogWant::LineStart(logEnded, "preview ended: "), LogWant::ExitCode(0)},
         kNothing, {}, nullptr,
         [](FleetTest& t) {
             const int code = t.Run(L"/list /noui /record {log}");
             EXPECT_FALSE(ReadRemovalRecord().found) << "a preview left a record";
             return code;
         },
         {}},
        // A run that could not start leaves a record that says so, in place
        // of an earlier run's: without its information file, or without the
        // log it was asked for (no log is written then).
        {"RecordOfARunWithoutItsInformationFile", L"/noui /record /exitcode {log}", 2,
         {LogWant::LineStart(logError, "Error: Registry information file not found"), LogWant::ExitCode(2)}, kNothing,
         {},
         [](FleetTest& t) { ASSERT_TRUE(DeleteFileA(t.InformationFile().c_str())); },
         [](FleetTest& t) { return t.RunExpectingRecord(L"/noui /record /exitcode {log}", {2, 0, 0, false, true}); },
         {}},
        {"RecordOfARunWhoseLogCannotBeOpened", L"/noui /record /exitcode {log}", 2, {}, kNothing, {},
         [](FleetTest& t) { t.UseLog(WideAscii(t.Temp() / "no such folder\\fleet.log")); },
         [](FleetTest& t) { return t.RunExpectingRecord(L"/noui /record /exitcode {log}", {2, 0, 0, false, false}); },
         {}},
        // A run that another run's lock keeps out touches nothing, and the
        // record is the other run's to write.
        {"RunKeptOutByTheLockLeavesNoRecord", L"/noui /record /exitcode {log}", 1618, {LogWant::ExitCode(1618)},
         kPartOfTheClient, {}, nullptr,
         [](FleetTest& t) {
             const int code = RunWhileAnotherWaits(t, [&t] { return t.Run(L"/noui /record /exitcode {log}"); });
             EXPECT_FALSE(ReadRemovalRecord().found) << "a run kept out left a record";
             return code;
         },
         {}},
        // A record that cannot be written is said in the log, or without one
        // on the standard error, and the exit code stays the run's.
        {"RecordThatCannotBeWritten", L"/noui /record /exitcode {log}", 0,
         {LogWant::LineStart(logError, kRecordNotWritten), LogWant::ExitCode(0)}, kTheClient, {}, DenyTheRecord,
         nullptr, {}},
        {"RecordThatCannotBeWrittenWithoutALog", L"/noui /record /exitcode", 0, {}, kTheClient, {}, DenyTheRecord,
         [](FleetTest& t) {
             const int code = t.Run(L"/noui /record /exitcode");
             const std::string errors = ReadTextFile(t.OutputPath());
             EXPECT_NE(std::string::npos, errors.find(kRecordNotWritten)) << errors;
             return code;
         },
         {}},
        // The header names the information file by what the run read: its
        // size, last-write time and SHA-256 (CMake's of the sample); the
        // last line, how long the run took, no longer than it did.
        {"HeaderNamesTheInformationFileAndTheLastLineTheDuration", L"/noui /exitcode {log}", 0,
         {LogWant::ExitCode(0)}, kTheClient, {}, nullptr,
         [](FleetTest& t) {
             WIN32_FILE_ATTRIBUTE_DATA info = {};
             EXPECT_TRUE(GetFileAttributesExA(t.InformationFile().c_str(), GetFileExInfoStandard, &info));
             const ULONGLONG started = NowUtc();
             const int code = t.Run(L"/noui /exitcode {log}");
             const double wall = static_cast<double>(NowUtc() - started) / 1e7;
             const std::string log = ReadTextFileW(t.LogPath());
             const LogRecord record(log);
             const std::pair<std::string, std::string> header[] = {
                 {"information file", LowerAscii(t.InformationFile())},
                 {"file size", std::to_string(info.nFileSizeLow) + " bytes"},
                 {"file written", UtcText(info.ftLastWriteTime)},
                 {"file SHA-256", SampleDigest()},
             };
             const std::vector<LogLine>& lines = record.Lines();
             size_t at = 0;
             for (const auto& field : header) {
                 const std::string line = LogHeaderText(field.first, field.second);
                 size_t found = at;
                 while (found < lines.size() && lines[found].text != line)
                     ++found;
                 EXPECT_LT(found, lines.size()) << "not in the header, in this order: " << line << "\n" << log;
                 at = found < lines.size() ? found : at;
             }
             const double seconds = record.End().seconds;
             // The system's clock may tick coarser than the program's counter.
             // A run that removes the client takes some milliseconds.
             EXPECT_TRUE(seconds > 0 && seconds <= wall + 0.016) << seconds << " s of a run of " << wall << " s";
             return code;
         },
         {}},
    };
}

// A situation is named by its name alone, in test names and messages.
void PrintTo(const Situation& situation, std::ostream* os)
{
    *os << situation.name;
}

std::string SituationName(const testing::TestParamInfo<Situation>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Situations, FleetTest, testing::ValuesIn(Situations()), SituationName);

} // namespace
