// The record of the prefix that the end-to-end tests compare before and
// after a run: what it sees and what it tells apart.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/registrylink.h"
#include "support/scratch.h"
#include "support/snapshot.h"

// A run's comparison of the prefix is only as good as the record it
// compares: every kind of change must show, in a record read whole, in one
// that takes the keys that did not change from an earlier record, and in
// one that takes whole trees that did not change from a record with
// notifications; and a tree must not take in its look-alike siblings. A
// rewrite that keeps a file's size and write time shows only in a record of
// content.
TEST(PrefixSnapshotTest, SeesEveryKindOfChangeAndTellsTreesApart)
{
    TempFolder temp;
    ScratchKey scratch;
    const std::string key = scratch.SubKey();
    WriteTextFile(temp / "Dir\\Sub\\a.txt", "one");
    WriteTextFile(temp / "Dir2\\b.txt", "two");
    WriteTextFile(temp / "same.txt", "abc");
    WriteTextFile(temp / "touched.txt", "abc");
    WriteTextFile(temp / "gone.txt", "x");
    SetRegString(HKEY_CURRENT_USER, key + "\\App\\Sub", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key + "\\App2", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key + "\\Parent\\Old", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key + "\\Tree\\A\\B", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key + "\\Steady\\Deep", "v", "1");
    SetRegString(HKEY_CURRENT_USER, key, "data", "old");
    SetRegString(HKEY_CURRENT_USER, key, "type", "%x%");

    SnapshotScope scope;
    scope.folders = {temp.Path()};
    scope.keys = {{HKEY_CURRENT_USER, key}};
    SnapshotScope content = scope;
    content.hashContent = true;
    const Snapshot before(scope);
    const Snapshot beforeWithContent(content);
    const Snapshot beforeWatched(scope, nullptr, true);
    const TempFolder recordFolder;
    before.SaveKeys(recordFolder / "record");
    const Snapshot beforeFromFile = Snapshot::LoadKeys(recordFolder / "record");
    ASSERT_EQ(before.KeyMarks().size(), beforeFromFile.KeyMarks().size());

    const auto writeKeepingTime = [&](const std::string& path, const char* text, LONGLONG later) {
        FILETIME written = {};
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        GetFileTime(h, NULL, NULL, &written);
        CloseHandle(h);
        WriteTextFile(path, text);
        ULARGE_INTEGER time = {{written.dwLowDateTime, written.dwHighDateTime}};
        time.QuadPart += later;
        written = {time.LowPart, time.HighPart};
        h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        EXPECT_TRUE(SetFileTime(h, NULL, NULL, &written));
        CloseHandle(h);
    };
    // Same size and write time, other content; the same content, written a
    // second later.
    writeKeepingTime(temp / "same.txt", "abd", 0);
    writeKeepingTime(temp / "touched.txt", "abc", 10000000);
    ASSERT_TRUE(DeleteFileA((temp / "gone.txt").c_str()));
    WriteTextFile(temp / "new.txt", "n");
    RemoveTree(temp / "Dir");
    DeleteRegKeyTree(HKEY_CURRENT_USER, key + "\\App");
    // One subkey for another: the parent keeps its count of subkeys.
    DeleteRegKeyTree(HKEY_CURRENT_USER, key + "\\Parent\\Old");
    CreateRegKey(HKEY_CURRENT_USER, key + "\\Parent\\New");
    // Data of the same size, and the same data of another type.
    SetRegString(HKEY_CURRENT_USER, key, "data", "new");
    SetRegString(HKEY_CURRENT_USER, key, "type", "%x%", REG_EXPAND_SZ);
    // Deep in a tree: only the tree's notification tells.
    SetRegString(HKEY_CURRENT_USER, key + "\\Tree\\A\\B", "v", "2");

    const std::vector<std::string> wantGone = {
        FolderEntry(temp / "Dir").Text(),
        FolderEntry(temp / "Dir\\Sub").Text(),
        FileEntry(temp / "Dir\\Sub\\a.txt").Text(),
        FileEntry(temp / "gone.txt").Text(),
        KeyEntry(HKEY_CURRENT_USER, key + "\\App").Text(),
        KeyEntry(HKEY_CURRENT_USER, key + "\\App\\Sub").Text(),
        KeyEntry(HKEY_CURRENT_USER, key + "\\Parent\\Old").Text(),
        ValueEntry(HKEY_CURRENT_USER, key + "\\App\\Sub", "v").Text(),
        ValueEntry(HKEY_CURRENT_USER, key + "\\Parent\\Old", "v").Text(),
    };
    const std::vector<std::string> wantAppeared = {
        FileEntry(temp / "new.txt").Text(),
        KeyEntry(HKEY_CURRENT_USER, key + "\\Parent\\New").Text(),
    };
    const std::vector<std::string> wantChanged = {
        FileEntry(temp / "touched.txt").Text(),
        ValueEntry(HKEY_CURRENT_USER, key, "data").Text(),
        ValueEntry(HKEY_CURRENT_USER, key, "type").Text(),
        ValueEntry(HKEY_CURRENT_USER, key + "\\Tree\\A\\B", "v").Text(),
    };
    std::vector<std::string> wantChangedWithContent = wantChanged;
    wantChangedWithContent.insert(wantChangedWithContent.begin(), FileEntry(temp / "same.txt").Text());

    struct Record {
        const char* what;
        const Snapshot& before;
        Snapshot after;
        const std::vector<std::string>& wantChanged;
    };
    const Record records[] = {
        {"read whole", before, Snapshot(scope), wantChanged},
        {"unchanged keys from the earlier record", before, Snapshot(scope, &before), wantChanged},
        {"with content", beforeWithContent, Snapshot(content, &beforeWithContent), wantChangedWithContent},
        {"unchanged trees from the record with notifications", beforeWatched, Snapshot(scope, &beforeWatched),
         wantChanged},
        {"unchanged keys from the earlier record read back from its file", before, Snapshot(scope, &beforeFromFile),
         wantChanged},
    };
    for (const Record& r : records) {
        SCOPED_TRACE(r.what);
        const SnapshotDiff diff = CompareSnapshots(r.before, r.after);
        std::vector<std::string> gone, appeared, changed;
        for (const SnapshotChange& c : diff.gone)
            gone.push_back(c.entry.Text());
        for (const SnapshotChange& c : diff.appeared)
            appeared.push_back(c.entry.Text());
        for (const SnapshotChange& c : diff.changed)
            changed.push_back(c.entry.Text());
        EXPECT_EQ(wantGone, gone) << diff.Text();
        EXPECT_EQ(wantAppeared, appeared) << diff.Text();
        EXPECT_EQ(r.wantChanged, changed) << diff.Text();
    }
    // The keys whose own write time did not change (App2, Steady, Steady\Deep,
    // Tree, Tree\A) are taken from the earlier record, not read again: with
    // notifications Steady's tree whole, without opening Deep.
    for (size_t i = 1; i < sizeof records / sizeof records[0]; ++i) {
        if (&records[i].before != &beforeWithContent) {
            EXPECT_EQ(5u, records[i].after.KeysReused()) << records[i].what;
        }
    }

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
