// A complete removal run against the sample installed client: the program
// beside the sample's registry information file, the whole prefix recorded
// before and after the run, and every difference accounted for by the
// sample's own list of what a removal must delete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/sampleclient.h"
#include "support/snapshot.h"

namespace {

// The driver's transcript, one event a line.
std::vector<std::string> Events(const std::string& transcript)
{
    std::vector<std::string> events;
    size_t start = 0;
    for (size_t end; (end = transcript.find('\n', start)) != std::string::npos; start = end + 1)
        events.push_back(transcript.substr(start, end - start));
    return events;
}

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

SnapshotEntry EntryOf(const SampleItem& item)
{
    switch (item.kind) {
    case SampleItem::kFile:
        return FileEntry(DiskPath(item.path));
    case SampleItem::kFolder:
        return FolderEntry(DiskPath(item.path));
    case SampleItem::kKey:
        return KeyEntry(item.root, item.path);
    default:
        return ValueEntry(item.root, item.path, item.value);
    }
}

// A registry link, made and deleted as itself: deleting it by name would
// delete its target.
class RegistryLink {
public:
    RegistryLink(HKEY root, const std::string& subKey, const std::string& target) : m_root(root), m_subKey(subKey)
    {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, subKey.c_str(), 0, NULL, REG_OPTION_CREATE_LINK,
                                                 KEY_ALL_ACCESS | KEY_CREATE_LINK, NULL, &key, NULL));
        const std::wstring wide(target.begin(), target.end());
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK,
                                                reinterpret_cast<const BYTE*>(wide.data()),
                                                static_cast<DWORD>(wide.size() * sizeof(WCHAR))));
        RegCloseKey(key);
    }
    ~RegistryLink()
    {
        typedef LONG(WINAPI * DeleteKeyFn)(HANDLE);
        const DeleteKeyFn deleteKey = reinterpret_cast<DeleteKeyFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
        HKEY key = NULL;
        if (RegOpenKeyExA(m_root, m_subKey.c_str(), REG_OPTION_OPEN_LINK, DELETE, &key) == ERROR_SUCCESS) {
            EXPECT_EQ(0, deleteKey(key));
            RegCloseKey(key);
        }
    }
    RegistryLink(const RegistryLink&) = delete;
    RegistryLink& operator=(const RegistryLink&) = delete;

private:
    HKEY m_root;
    std::string m_subKey;
};

class FullRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Where the script runs these as a 32-bit program on 64-bit Windows,
        // they must really be running so.
        if (std::getenv("CLEANUP_EXPECT_WOW64")) {
            ASSERT_TRUE(RunsUnderWow64());
            ASSERT_NE(LowerAscii(SystemFolderPath()), LowerAscii(DiskPath(SystemFolderPath())));
        }
        m_pristine = std::make_unique<Snapshot>(PrefixScope());
        InstallSampleClient();
        const std::string sample = WindowsPathFromEnv("CLEANUP_SAMPLE_PRG");
        ASSERT_FALSE(sample.empty()) << "set CLEANUP_SAMPLE_PRG";
        ASSERT_TRUE(CopyFileA(sample.c_str(), (m_folder + "\\dizore.prg").c_str(), FALSE)) << sample;
        for (const SampleItem& item : SampleItems())
            ASSERT_TRUE(item.Present()) << "not installed: " << item.Describe();
    }

    void TearDown() override
    {
        UninstallSampleClient();
        // The installation and this test leave nothing behind.
        const SnapshotDiff left = CompareSnapshots(*m_pristine, Snapshot(PrefixScope()));
        EXPECT_TRUE(left.Empty()) << left.Text();
    }

    // Exactly the sample's client items are gone, with everything below a
    // removed folder or key; nothing else is gone, changed or new.
    static void ExpectOnlyTheClientGone(const Snapshot& before, const Snapshot& after)
    {
        std::vector<SnapshotEntry> removed;
        for (const SampleItem& item : SampleItems()) {
            const SnapshotEntry entry = EntryOf(item);
            EXPECT_TRUE(before.Has(entry)) << "not recorded: " << item.Describe();
            EXPECT_EQ(!item.removedByRun, after.Has(entry)) << item.Describe();
            if (item.removedByRun)
                removed.push_back(entry);
        }
        const SnapshotDiff diff = CompareSnapshots(before, after);
        for (const SnapshotChange& change : diff.gone) {
            bool expected = false;
            for (const SnapshotEntry& tree : removed)
                expected = expected || change.entry.IsWithin(tree);
            EXPECT_TRUE(expected) << "gone, but not the client's: " << change.entry.Text();
        }
        SnapshotDiff unexpected;
        unexpected.appeared = diff.appeared;
        unexpected.changed = diff.changed;
        EXPECT_TRUE(unexpected.Empty()) << unexpected.Text();
    }

    TempFolder m_temp;
    const std::string m_folder = m_temp / "ZU Removal";
    ProgramRun m_program{m_folder};
    std::unique_ptr<Snapshot> m_pristine;
};

} // namespace

TEST_F(FullRunTest, InteractiveRunRemovesTheClientAndReportsEachFileStep)
{
    const Snapshot before(PrefixScope());
    EXPECT_EQ(0, m_program.Run("", {"ok", "yes", "ok"}));
    const Snapshot after(PrefixScope());
    ExpectOnlyTheClientGone(before, after);

    const std::string transcript = m_program.Driver().Transcript();
    const std::vector<uidriver::Box> boxes = m_program.Boxes();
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
    EXPECT_EQ("Error: Not all of the local ZezurUvur client files were removed.", boxes[2].text);
    EXPECT_EQ("exclamation", boxes[2].icon);
    EXPECT_EQ("OK", boxes[2].buttons);

    // Each file step showed its progress dialog before its result message.
    EXPECT_TRUE(m_program.Driver().SawProgressDialog()) << transcript;
    const std::vector<std::string> order = Events(transcript);
    const size_t systemProgress = FindEvent(order, "progress \"Removing SYSTEM Folder Files...\"", 0);
    const size_t firstBox = FindEvent(order, "box ", 0);
    EXPECT_LT(systemProgress, firstBox) << transcript;
    // The local step's dialog, under its own title or under the failure
    // title that the question comes with.
    const size_t localProgress = FindEvent(order, "progress \"", firstBox);
    const size_t secondBox = FindEvent(order, "box ", firstBox + 1);
    EXPECT_LT(localProgress, secondBox) << transcript;
}

TEST_F(FullRunTest, SilentRunRemovesTheSameWithoutAnyWindow)
{
    const Snapshot before(PrefixScope());
    EXPECT_EQ(0, m_program.Run("/noui"));
    const Snapshot after(PrefixScope());
    ExpectOnlyTheClientGone(before, after);

    EXPECT_TRUE(m_program.Boxes().empty()) << m_program.Driver().Transcript();
    EXPECT_FALSE(m_program.Driver().SawProgressDialog());
}

// The comparison above is only as good as the record it compares: every kind
// of change must show, and a tree must not take in its look-alike siblings.
TEST(PrefixSnapshotTest, SeesEveryKindOfChangeAndTellsTreesApart)
{
    TempFolder temp;
    ScratchKey scratch;
    const std::string key = scratch.SubKey();
    WriteTextFile(temp / "Dir\\Sub\\a.txt", "one");
    WriteTextFile(temp / "Dir2\\b.txt", "two");
    WriteTextFile(temp / "same.txt", "abc");
    WriteTextFile(temp / "gone.txt", "x");
    SetRegString(HKEY_CURRENT_USER, key + "\\App\\Sub", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key + "\\App2", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key, "data", "old");
    SetRegString(HKEY_CURRENT_USER, key, "type", "%x%");

    SnapshotScope scope;
    scope.folders = {temp.Path()};
    scope.keys = {{HKEY_CURRENT_USER, key}};
    const Snapshot before(scope);

    // Same size and write time, other content.
    FILETIME written = {};
    HANDLE h = CreateFileA((temp / "same.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    GetFileTime(h, NULL, NULL, &written);
    CloseHandle(h);
    WriteTextFile(temp / "same.txt", "abd");
    h = CreateFileA((temp / "same.txt").c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    SetFileTime(h, NULL, NULL, &written);
    CloseHandle(h);
    DeleteFileA((temp / "gone.txt").c_str());
    WriteTextFile(temp / "new.txt", "n");
    RemoveTree(temp / "Dir");
    DeleteRegKeyTree(HKEY_CURRENT_USER, key + "\\App");
    SetRegString(HKEY_CURRENT_USER, key, "data", "new");
    SetRegString(HKEY_CURRENT_USER, key, "type", "%x%", REG_EXPAND_SZ);
    const Snapshot after(scope);

    const SnapshotDiff diff = CompareSnapshots(before, after);
    std::vector<std::string> gone, appeared, changed;
    for (const SnapshotChange& c : diff.gone)
        gone.push_back(c.entry.Text());
    for (const SnapshotChange& c : diff.appeared)
        appeared.push_back(c.entry.Text());
    for (const SnapshotChange& c : diff.changed)
        changed.push_back(c.entry.Text());
    const std::vector<std::string> wantGone = {
        FolderEntry(temp / "Dir").Text(),
        FolderEntry(temp / "Dir\\Sub").Text(),
        FileEntry(temp / "Dir\\Sub\\a.txt").Text(),
        FileEntry(temp / "gone.txt").Text(),
        KeyEntry(HKEY_CURRENT_USER, key + "\\App").Text(),
        KeyEntry(HKEY_CURRENT_USER, key + "\\App\\Sub").Text(),
        ValueEntry(HKEY_CURRENT_USER, key + "\\App\\Sub", "v").Text(),
    };
    const std::vector<std::string> wantChanged = {
        FileEntry(temp / "same.txt").Text(),
        ValueEntry(HKEY_CURRENT_USER, key, "data").Text(),
        ValueEntry(HKEY_CURRENT_USER, key, "type").Text(),
    };
    EXPECT_EQ(wantGone, gone) << diff.Text();
    EXPECT_EQ(std::vector<std::string>{FileEntry(temp / "new.txt").Text()}, appeared) << diff.Text();
    EXPECT_EQ(wantChanged, changed) << diff.Text();

    // Trees hold what lies below them, by whole names and in any case.
    const SnapshotEntry dir = FolderEntry(temp / "dir");
    EXPECT_TRUE(FileEntry(temp / "DIR\\Sub\\a.txt").IsWithin(dir));
    EXPECT_FALSE(FileEntry(temp / "Dir2\\b.txt").IsWithin(dir));
    const SnapshotEntry app = KeyEntry(HKEY_CURRENT_USER, key + "\\App");
    EXPECT_TRUE(ValueEntry(HKEY_CURRENT_USER, key + "\\App", "v").IsWithin(app));
    EXPECT_TRUE(KeyEntry(HKEY_CURRENT_USER, key + "\\app\\Sub").IsWithin(app));
    EXPECT_FALSE(KeyEntry(HKEY_CURRENT_USER, key + "\\App2").IsWithin(app));
    EXPECT_FALSE(ValueEntry(HKEY_CURRENT_USER, key, "App").IsWithin(app));
}

// On 64-bit Windows each key that both registry views share shows twice, the
// second time through a link. A link into a walked tree is recorded as a
// link only; a link out of the walked trees is walked, as it is the one way
// to its target. A 32-bit walker on 64-bit Windows sees no tree of links'
// targets and walks them all.
TEST(PrefixSnapshotTest, WalksALinkOnlyWhenItsTargetIsWalkedNowhereElse)
{
    ScratchKey scratch;
    const HKEY hkcu = HKEY_CURRENT_USER;
    const std::string walked = scratch.SubKey() + "\\Walked";
    const std::string elsewhere = scratch.SubKey() + "\\Elsewhere";
    SetRegString(hkcu, walked + "\\Shared", "v", "1");
    SetRegString(hkcu, elsewhere, "w", "2");
    CreateRegKey(hkcu, walked + "\\Links");
    const RegistryLink inward(hkcu, walked + "\\Links\\ToShared", NativeKeyName(hkcu, walked + "\\Shared"));
    const RegistryLink outward(hkcu, walked + "\\Links\\ToElsewhere", NativeKeyName(hkcu, elsewhere));
    ASSERT_EQ("2", GetRegString(hkcu, walked + "\\Links\\ToElsewhere", "w"));

    SnapshotScope scope;
    scope.keys = {{hkcu, walked}};
    const Snapshot snapshot(scope);
    EXPECT_TRUE(snapshot.Has(ValueEntry(hkcu, walked + "\\Shared", "v")));
    EXPECT_TRUE(snapshot.Has(KeyEntry(hkcu, walked + "\\Links\\ToShared")));
    EXPECT_EQ(RunsUnderWow64(), snapshot.Has(ValueEntry(hkcu, walked + "\\Links\\ToShared", "v")));
    EXPECT_TRUE(snapshot.Has(ValueEntry(hkcu, walked + "\\Links\\ToElsewhere", "w")));
}
