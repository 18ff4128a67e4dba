// A complete removal run against the sample installed client: the program
// beside the sample's registry information file, the whole prefix recorded
// before and after the run, and every difference accounted for by the
// sample's own list of what a removal must delete.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "support/e2efixture.h"
#include "support/sampleclient.h"
#include "support/snapshot.h"

namespace {

// Index of the first event from index from on that begins with prefix; the
// number of events when there is none.
size_t FindEvent(const std::vector<std::string>& events, const std::string& prefix, size_t from)
{
    for (size_t i = from; i < events.size(); ++i) {
        if (events[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    }
    return events.size();
}

// On 64-bit Windows a 32-bit program sees its own registry view and its own
// SYSTEM folder (SysWOW64); the 64-bit view's keys and the real System32 are
// another program's. This puts a twin there of each client key, value and
// SYSTEM-folder file that a run removes (unless the two views share it), so
// that a run which reached into the 64-bit view would delete them.
class SixtyFourBitTwins {
public:
    SixtyFourBitTwins()
    {
        for (const SampleItem& item : SampleItems()) {
            if (!item.removedByRun)
                continue;
            if (item.kind == SampleItem::kFile && IsInSystemFolder(item.path))
                AddFile(item.path);
            else if ((item.kind == SampleItem::kKey || item.kind == SampleItem::kValue) &&
                     item.root == HKEY_LOCAL_MACHINE)
                AddRegistryItem(item);
        }
    }
    ~SixtyFourBitTwins()
    {
        for (const std::string& path : m_files) {
            Unredirected unredirected;
            DeleteFileA(path.c_str());
        }
        for (const SampleItem& value : m_values)
            DeleteValue64(value.path, value.value);
        // The keys made, deepest first: a tree removes what lies below it.
        for (auto made = m_madeKeys.rbegin(); made != m_madeKeys.rend(); ++made)
            DeleteTree64(*made);
    }
    SixtyFourBitTwins(const SixtyFourBitTwins&) = delete;
    SixtyFourBitTwins& operator=(const SixtyFourBitTwins&) = delete;

    // There must be twins of every kind, or the check below proves nothing.
    void ExpectSomeOfEachKind() const
    {
        EXPECT_FALSE(m_files.empty()) << "no SYSTEM-folder file has a twin in System32";
        EXPECT_FALSE(m_keys.empty()) << "no machine key has a twin in the 64-bit view";
        EXPECT_FALSE(m_values.empty()) << "no machine value has a twin in the 64-bit view";
    }

    void ExpectAllPresent() const
    {
        for (const std::string& path : m_files) {
            Unredirected unredirected;
            EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str())) << "System32 twin gone: " << path;
        }
        for (const std::string& key : m_keys)
            EXPECT_TRUE(Open64(key)) << "64-bit view twin gone: HKLM\\" << key;
        for (const SampleItem& value : m_values) {
            EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(Open64(value.path).get(), value.value.c_str(), NULL, NULL,
                                                      NULL, NULL))
                << "64-bit view twin gone: HKLM\\" << value.path << " : " << value.value;
        }
    }

private:
    struct KeyCloser {
        void operator()(HKEY key) const { RegCloseKey(key); }
    };
    typedef std::unique_ptr<std::remove_pointer<HKEY>::type, KeyCloser> Key;

    // The files as they lie on disk, System32 being the real one.
    class Unredirected {
    public:
        Unredirected() : m_off(Wow64DisableWow64FsRedirection(&m_old)) {}
        ~Unredirected()
        {
            if (m_off)
                Wow64RevertWow64FsRedirection(m_old);
        }

    private:
        void* m_old = NULL;
        BOOL m_off;
    };

    static Key Open64(const std::string& subKey, REGSAM access = KEY_READ)
    {
        HKEY key = NULL;
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, access | KEY_WOW64_64KEY, &key);
        return Key(key);
    }
    static void DeleteTree64(const std::string& subKey)
    {
        std::vector<std::string> children;
        {
            const Key key = Open64(subKey);
            char name[256];
            for (DWORD size = sizeof name; key && RegEnumKeyExA(key.get(), static_cast<DWORD>(children.size()), name,
                                                                 &size, NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
                 size = sizeof name)
                children.push_back(name);
        }
        for (const std::string& child : children)
            DeleteTree64(subKey + "\\" + child);
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), KEY_WOW64_64KEY, 0);
    }
    static bool IsInSystemFolder(const std::string& path)
    {
        const std::string system = LowerAscii(SystemFolderPath()) + "\\";
        return LowerAscii(path).compare(0, system.size(), system) == 0;
    }
    static void DeleteValue64(const std::string& subKey, const std::string& name)
    {
        RegDeleteValueA(Open64(subKey, KEY_SET_VALUE).get(), name.c_str());
    }

    void AddFile(const std::string& path)
    {
        Unredirected unredirected;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return;   // the same file in both views
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
        DWORD written = 0;
        WriteFile(file, "64-bit", 6, &written, NULL);
        CloseHandle(file);
        m_files.push_back(path);
    }

    void AddRegistryItem(const SampleItem& item)
    {
        if (item.kind == SampleItem::kKey ? bool(Open64(item.path))
                                          : RegQueryValueExA(Open64(item.path).get(), item.value.c_str(), NULL,
                                                             NULL, NULL, NULL) == ERROR_SUCCESS)
            return;   // a key both views share
        // Each missing key on the way is made, and noted for the removal.
        for (size_t at = 0; at != std::string::npos;) {
            at = item.path.find('\\', at + 1);
            const std::string key = item.path.substr(0, at);
            if (Open64(key))
                continue;
            HKEY made = NULL;
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0,
                                                     KEY_ALL_ACCESS | KEY_WOW64_64KEY, NULL, &made, NULL))
                << key;
            RegCloseKey(made);
            m_madeKeys.push_back(key);
        }
        if (item.kind == SampleItem::kKey) {
            m_keys.push_back(item.path);
        } else {
            const char data[] = "64-bit";
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(Open64(item.path, KEY_SET_VALUE).get(), item.value.c_str(), 0,
                                                    REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data));
            m_values.push_back(item);
        }
    }

    std::vector<std::string> m_files;
    std::vector<std::string> m_keys;
    std::vector<SampleItem> m_values;
    std::vector<std::string> m_madeKeys;
};

class FullRunTest : public SampleClientTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleClientTest::SetUp());
        // Where the lane runs these as a 32-bit program on 64-bit Windows.
        if (std::getenv("CLEANUP_EXPECT_WOW64")) {
            m_twins = std::make_unique<SixtyFourBitTwins>();
            m_twins->ExpectSomeOfEachKind();
        }
    }

    void TearDown() override
    {
        // Whatever the test ran, the 64-bit view kept all it had.
        if (m_twins) {
            m_twins->ExpectAllPresent();
            m_twins.reset();
        }
        SampleClientTest::TearDown();
    }

    // Exactly the sample's client items are gone, with everything below a
    // removed folder or key; nothing else is gone, changed or new.
    static void ExpectOnlyTheClientGone(const Snapshot& before, const Snapshot& after)
    {
        const std::vector<SnapshotEntry> removed = ExpectSampleAsRunLeavesIt(before, after);
        const SnapshotDiff unexpected = UnexplainedBy(CompareSnapshots(before, after), removed);
        EXPECT_TRUE(unexpected.Empty()) << "not the client's:\n" << unexpected.Text();
    }

    std::unique_ptr<SixtyFourBitTwins> m_twins;
};

} // namespace

// The complete run with its windows, and the same run silent: each removes
// exactly the client. With its windows, each file step shows its progress
// dialog and one result message, and the one refused entry asks.
TEST_F(FullRunTest, CompleteRunRemovesExactlyTheClientWithItsWindowsOrSilently)
{
    struct Case {
        const char* what;
        const char* arguments;
        std::vector<std::string> script;
        bool windows;
    };
    const Case cases[] = {
        {"with its windows", "", {"ok", "yes", "ok"}, true},
        {"silent", "/noui", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The client again, as the first run found it.
        if (&c != cases) {
            ASSERT_NO_FATAL_FAILURE(ReinstallSampleClient());
        }
        ProgramRun program(m_folder);
        const Snapshot before = PrefixNow();
        EXPECT_EQ(0, program.Run(c.arguments, c.script));
        const Snapshot after = PrefixNow();
        ExpectOnlyTheClientGone(before, after);

        const std::string transcript = program.Driver().Transcript();
        const std::vector<uidriver::Box> boxes = program.Boxes();
        EXPECT_EQ(c.windows, program.Driver().SawProgressDialog()) << transcript;
        if (!c.windows) {
            EXPECT_TRUE(boxes.empty()) << transcript;
            continue;
        }
        ASSERT_EQ(3u, boxes.size()) << transcript;
        EXPECT_EQ("Files installed by the ZezurUvur client in the " + UpperAscii(SystemFolderPath()) +
                      " folder have been removed.",
                  boxes[0].text);
        EXPECT_EQ("information", boxes[0].icon);
        EXPECT_EQ("OK", boxes[0].buttons);
        // The one listed file the program will not touch: it lies outside the
        // client's folder, and the question says so.
        EXPECT_EQ("Error: This file was not removed.  Its entry in the registry information file points outside the "
                  "folder.\n\n" +
                      LowerAscii(SampleClientFolder()) + "\\..\\shared\\zushared.dll\n\nContinue removing files?",
                  boxes[1].text);
        EXPECT_EQ("question", boxes[1].icon);
        EXPECT_EQ("YesNo", boxes[1].buttons);
        EXPECT_EQ("yes", boxes[1].answer);
        // The refused entry names no file of the client's folder: its files
        // are all gone.
        EXPECT_EQ("The local ZezurUvur client files have been removed.", boxes[2].text);
        EXPECT_EQ("information", boxes[2].icon);
        EXPECT_EQ("OK", boxes[2].buttons);

        // Each file step showed its progress dialog before its result message.
        const std::vector<std::string> order = TextLines(transcript);
        const size_t systemProgress = FindEvent(order, "progress \"Removing SYSTEM Folder Files...\"", 0);
        const size_t firstBox = FindEvent(order, "box ", 0);
        EXPECT_LT(systemProgress, firstBox) << transcript;
        // The local step's dialog, under its own title or under the failure
        // title that the question comes with.
        const size_t localProgress = FindEvent(order, "progress \"", firstBox);
        const size_t secondBox = FindEvent(order, "box ", firstBox + 1);
        EXPECT_LT(localProgress, secondBox) << transcript;
    }
}

namespace {

// What the log calls an item: a path, a key path with its root spelt out, or
// "key : value".
std::string LogName(const SampleItem& item)
{
    switch (item.kind) {
    case SampleItem::kFile:
    case SampleItem::kFolder:
        return item.path;
    case SampleItem::kKey:
        return RootKeyName(item.root) + "\\" + item.path;
    default:
        return RootKeyName(item.root) + "\\" + item.path + " : " + (item.value.empty() ? "(default)" : item.value);
    }
}

// Whether the log's name covers the item's: the same, or a folder or key
// tree that holds it (a value is held by its key's trees).
bool Covers(const std::string& logName, const std::string& itemName)
{
    const std::string outer = LowerAscii(logName);
    std::string inner = LowerAscii(itemName);
    if (inner == outer)
        return true;
    const size_t value = inner.find(" : ");
    if (value != std::string::npos && outer.find(" : ") == std::string::npos)
        inner = inner.substr(0, value);
    return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                              inner[outer.size()] == '\\');
}

// The names of the log's items of one outcome, lower-case.
std::set<std::string> NamesWith(const LogRecord& log, const std::string& outcome)
{
    std::set<std::string> names;
    for (const LogItem& item : log.Items(outcome))
        names.insert(LowerAscii(item.name));
    return names;
}

// A key below the tests' own scratch key that this process may not open:
// owned by SYSTEM, every access denied to everyone. Nothing can give it back
// (not even its owner's rights are the test's), so it stays in the
// throwaway prefix, made once, in the part that prefix snapshots leave out.
std::string DeniedKey()
{
    const std::string subKey = "Software\\CleanupTests\\Denied Key";
    HKEY key = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) !=
        ERROR_SUCCESS)
        return subKey;   // made by an earlier test: denied already
    RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    PSECURITY_DESCRIPTOR sd = NULL;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA("O:SYD:(D;;KA;;;WD)", SDDL_REVISION_1, &sd, NULL)) {
        EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, sd));
        LocalFree(sd);
    }
    RegCloseKey(key);
    return subKey;
}

// Runs a Windows program of the prefix and waits for it.
DWORD RunAndWait(const std::string& commandLine)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string line = commandLine;
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return GetLastError();
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// Runs for software-distribution tools: the log, the preview, deletion at
// the next restart and the outcome as exit code.
class UnattendedRunTest : public FullRunTest {
protected:
    std::string Log(const char* name) const { return m_temp / name; }
    std::string LogSwitch(const char* name) const { return "\"/log=" + Log(name) + "\""; }
};

} // namespace

TEST_F(UnattendedRunTest, LoggedSilentRunNamesEveryItemWithItsOutcomeAndShowsNoWindow)
{
    const Snapshot before = PrefixNow();
    EXPECT_EQ(0, m_program.Run("/noui " + LogSwitch("run.log")));
    const Snapshot after = PrefixNow();
    ExpectOnlyTheClientGone(before, after);
    EXPECT_TRUE(m_program.Boxes().empty()) << m_program.Driver().Transcript();
    EXPECT_FALSE(m_program.Driver().SawProgressDialog());

    const std::string log = ReadTextFile(Log("run.log"));
    ExpectLogHolds(log, {LogWant::Line(logStarted, "run started: Tarvik Velquor 1.0.0.0"),
                         LogWant::Header("command line", "/noui " + LogSwitch("run.log")),
                         LogWant::HeaderStart("user", ""), LogWant::Header("SYSTEM folder", SystemFolderPath()),
                         LogWant::HeaderStart("client folder", LowerAscii(SampleClientFolder()))});

    // Each of the client's items is named as removed, itself or with the
    // folder or key tree that held it; nothing else is named as removed.
    const LogRecord record(log);
    for (const SampleItem& item : SampleItems()) {
        bool removed = false;
        for (const LogItem& line : record.Items("removed"))
            removed = removed || Covers(line.name, LogName(item));
        EXPECT_EQ(item.removedByRun, removed) << item.Describe() << "\n" << log;
    }
    const std::set<std::string> refused = NamesWith(record, "refused");
    EXPECT_EQ((std::set<std::string>{LowerAscii(SampleClientFolder()) + "\\..\\shared\\zushared.dll",
                                     "hkey_local_machine"}),
              refused);
    EXPECT_TRUE(NamesWith(record, "failed").empty()) << log;

    // The summary counts what the lines say.
    ASSERT_TRUE(record.Ended()) << log;
    const LogEnd end = record.End();
    const std::map<std::string, int> counts = {
        {"removed", static_cast<int>(NamesWith(record, "removed").size())},
        {"missing", static_cast<int>(NamesWith(record, "missing").size())},
        {"failed", 0}, {"refused", 2}, {"at-restart", 0}, {"would-remove", 0}, {"not-reached", 0}, {"kept", 0}};
    EXPECT_EQ(counts, end.counts) << log;
    EXPECT_EQ(0, end.incomplete) << log;
    EXPECT_GE(end.seconds, 0.0) << log;
    EXPECT_EQ(0, end.exitCode) << log;
    EXPECT_EQ(0, end.outcomeCode) << log;
}

TEST_F(UnattendedRunTest, PreviewChangesNothingAndListsExactlyWhatTheRunThenRemoves)
{
    const Snapshot before = PrefixNow();
    EXPECT_EQ(0, m_program.Run("/list /noui /exitcode " + LogSwitch("silent-preview.log")));
    EXPECT_TRUE(m_program.Boxes().empty()) << m_program.Driver().Transcript();
    // With the UI, one box says what the preview found and where the list is.
    EXPECT_EQ(0, m_program.Run("/list " + LogSwitch("preview.log"), {"ok"}));
    const Snapshot unchanged = PrefixNow();
    const SnapshotDiff diff = CompareSnapshots(before, unchanged);
    EXPECT_TRUE(diff.Empty()) << diff.Text();
    const std::vector<uidriver::Box> boxes = m_program.Boxes();
    ASSERT_EQ(1u, boxes.size()) << m_program.Driver().Transcript();
    EXPECT_EQ("information", boxes[0].icon);
    EXPECT_EQ(0u, boxes[0].text.find("Preview only: nothing was changed.\n\n28 items would be removed, 1 are not "
                                     "there, 2 would be refused.\n\nThe list of the items is in the log file:\n\n" +
                                     Log("preview.log")))
        << boxes[0].text;
    EXPECT_FALSE(m_program.Driver().SawProgressDialog());

    EXPECT_EQ(0, m_program.Run("/noui " + LogSwitch("run.log")));
    const LogRecord preview(ReadTextFile(Log("preview.log")));
    const LogRecord run(ReadTextFile(Log("run.log")));
    EXPECT_EQ(28u, NamesWith(preview, "would-remove").size());
    EXPECT_EQ(NamesWith(preview, "would-remove"), NamesWith(run, "removed"));
    EXPECT_EQ(NamesWith(preview, "missing"), NamesWith(run, "missing"));
    EXPECT_EQ(NamesWith(preview, "refused"), NamesWith(run, "refused"));
    EXPECT_EQ(preview.Items().size(), run.Items().size());
    EXPECT_TRUE(NamesWith(preview, "removed").empty());
}

TEST_F(UnattendedRunTest, DeniedKeyIsABoxInASilentRunAndOnlyALogLineWithALog)
{
    const std::string denied = DeniedKey();
    HKEY probe = NULL;
    ASSERT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExA(HKEY_CURRENT_USER, denied.c_str(), 0, KEY_READ, &probe));
    WriteTextFile(InformationFile(),
                  "[ZezurUvur32]\r\nHKEY_CURRENT_USER\\" + denied + "=\"v\";\"w\"\r\n");
    const std::string text = "ERROR: Unable to open key due to insufficient user access rights.";

    // Without a log, as ever: one box for each value of the key.
    EXPECT_EQ(0, m_program.Run("/noui", {"ok", "ok"}));
    std::vector<uidriver::Box> boxes = m_program.Boxes();
    ASSERT_EQ(2u, boxes.size()) << m_program.Driver().Transcript();
    for (const uidriver::Box& box : boxes)
        EXPECT_EQ(text, box.text);

    // The driver keeps the boxes of every run: none came since.
    EXPECT_EQ(0, m_program.Run("/noui " + LogSwitch("run.log")));
    EXPECT_EQ(2u, m_program.Boxes().size()) << m_program.Driver().Transcript();
    const std::string log = ReadTextFile(Log("run.log"));
    const std::string key = "HKEY_CURRENT_USER\\" + denied;
    ExpectLogHolds(log, {LogWant::LineStart(logError, text + " | " + key)});
    std::set<std::string> failed;
    for (const LogItem& item : LogRecord(log).Items("failed")) {
        failed.insert(item.name);
        EXPECT_EQ(Win32ErrorText(ERROR_ACCESS_DENIED), item.note) << log;
    }
    EXPECT_EQ((std::set<std::string>{key + " : v", key + " : w"}), failed) << log;
}

TEST_F(UnattendedRunTest, FileInUseGoesAtTheNextRestart)
{
    const std::string inUse = SampleClientFolder() + "\\zuclient.ini";
    {
        HeldFile held(inUse);
        EXPECT_EQ(0, m_program.Run("/noui /restart " + LogSwitch("run.log")));
        EXPECT_TRUE(FileExists(inUse));
    }
    const std::string log = ReadTextFile(Log("run.log"));
    ExpectLogHolds(log, {LogItem{"at-restart", "file", LowerAscii(inUse)},
                         LogWant::Header("mode", "removal, silent, files in use go at the next restart")});
    ASSERT_TRUE(FileExists(inUse));

    // Wine carries out what waits for a restart when it is restarted.
    char wineboot[MAX_PATH];
    GetSystemDirectoryA(wineboot, MAX_PATH);
    EXPECT_EQ(0u, RunAndWait(std::string(wineboot) + "\\wineboot.exe -r"));
    EXPECT_FALSE(FileExists(inUse));
}

// The removal record lies in the registry's native view, where a detection
// rule reads it: on 64-bit Windows not below Wow6432Node, although the
// program is a 32-bit one.
TEST_F(UnattendedRunTest, RemovalRecordIsWrittenInTheNativeView)
{
    const char record[] = "SOFTWARE\\TarvikVelquor\\ZezurUvur Removal";
    EXPECT_EQ(0, m_program.Run("/noui /record /exitcode " + LogSwitch("record.log")));
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        SCOPED_TRACE(view == KEY_WOW64_64KEY ? "64-bit view" : "32-bit view");
        HKEY key = NULL;
        const LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, record, 0, KEY_QUERY_VALUE | view, &key);
        // Where both views are one (32-bit Windows), the record is in both.
        const bool sixtyFourBitWindows = sizeof(void*) == 8 || RunsUnderWow64();
        const bool wanted = view == KEY_WOW64_64KEY || !sixtyFourBitWindows;
        EXPECT_EQ(wanted, rc == ERROR_SUCCESS) << Win32ErrorText(static_cast<DWORD>(rc));
        if (rc != ERROR_SUCCESS)
            continue;
        DWORD outcome = 99;
        DWORD cb = sizeof outcome;
        EXPECT_EQ(ERROR_SUCCESS, RegGetValueA(key, NULL, "Outcome", RRF_RT_REG_DWORD, NULL, &outcome, &cb));
        EXPECT_EQ(0u, outcome);
        RegCloseKey(key);
    }
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, record, view, 0);
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\TarvikVelquor", view, 0);
    }
}

// A small information file of its own, so that each outcome can be made.
TEST_F(UnattendedRunTest, ExitCodeTellsTheOutcomeOnlyWhenAskedFor)
{
    const std::string info = InformationFile();
    const std::string listed = SampleClientFolder() + "\\zuclient.ini";
    const std::string log = LogSwitch("codes.log");
    struct Case {
        const char* what;
        std::string switches;
        bool manifest;   // the information file is there
        bool held;       // the listed file is held open
        int want;
        bool listedGone;
    };
    const Case cases[] = {
        {"all removed", "/exitcode " + log, true, false, 0, true},
        {"a file in use", "/exitcode " + log, true, true, 1, false},
        {"a file in use, without the switch", log, true, true, 0, false},
        {"a file in use, at restart", "/exitcode /restart " + log, true, true, 3010, false},
        {"no information file", "/exitcode " + log, false, false, 2, false},
        // A run that cannot keep the log it was asked for does not start.
        {"no log file", "/exitcode /log=C:\\no\\such\\folder\\run.log", true, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTextFile(listed, "x");
        if (c.manifest)
            WriteTextFile(info, "[ZezurUvur32 System Files]\r\nzunothere.dll=\r\n[ZezurUvur32 Local Files]\r\n"
                                "zuclient.ini=\r\n[ZezurUvur32]\r\nHKEY_CURRENT_USER\\Software\\Diziva\\NotThere=\r\n");
        else
            DeleteFileA(info.c_str());
        std::unique_ptr<HeldFile> held(c.held ? new HeldFile(listed) : nullptr);

        EXPECT_EQ(c.want, m_program.Run("/noui " + c.switches));
        held.reset();
        EXPECT_EQ(c.listedGone, !FileExists(listed));
        EXPECT_TRUE(m_program.Boxes().empty()) << m_program.Driver().Transcript();
    }
}

// An information file that another program holds without sharing is there
// but cannot be read: the run says so, with the file's path, and removes
// nothing rather than taking it for a file that lists nothing.
TEST_F(UnattendedRunTest, UnreadableInformationFileIsSaidAndNothingIsRemoved)
{
    const std::string info = InformationFile();
    const std::string text =
        "Error: The registry information file cannot be read.  Nothing was removed.\n\n" + LowerAscii(info);
    const Snapshot before = PrefixNow();
    {
        HeldFile held(info, 0);
        EXPECT_EQ(0, m_program.Run("", {"ok"}));
        EXPECT_EQ(2, m_program.Run("/noui /exitcode " + LogSwitch("run.log")));
    }
    const Snapshot after = PrefixNow();
    const SnapshotDiff diff = CompareSnapshots(before, after);
    EXPECT_TRUE(diff.Empty()) << diff.Text();

    // The interactive run says it in a box, the silent one with a log in the
    // log alone; neither gets as far as the progress dialog.
    const std::vector<uidriver::Box> boxes = m_program.Boxes();
    ASSERT_EQ(1u, boxes.size()) << m_program.Driver().Transcript();
    EXPECT_EQ(0u, boxes[0].text.find(text)) << boxes[0].text;
    EXPECT_FALSE(m_program.Driver().SawProgressDialog());
    ExpectLogHolds(ReadTextFile(Log("run.log")),
                   {LogWant::LineStart(logError, "Error: The registry information file cannot be read."),
                    LogWant::ExitCode(2)});
}
