// A record of a Wine prefix's files and registry, taken before and after a
// run, so a test can say exactly what the run changed. Files are recorded
// with attributes, size and write time (and, where a test is about content,
// a hash of the content of small files); folders by name and attributes
// (their write time follows their content); keys by name; values with type
// and data. Names are compared without regard to letter case, as the file
// system and registry do.
//
// A walk of the whole prefix opens every key. Given an earlier record, a
// walk takes from it the values and subkey names of each key whose write
// time and counts are unchanged (the registry gives a key a new write time
// whenever a value of it is set or deleted and whenever a subkey is made
// or deleted), so that only keys that changed are read whole. A record
// taken with watches keeps, for each key with subkeys, a notification of
// any change in its tree (RegNotifyChangeKeyValue); a later walk with it as
// reference takes a whole tree that has not changed since from it without
// opening a key of it. A tree that holds a registry link is always walked:
// a change behind the link would not reach the tree's notification.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// One recorded thing. Paths are upper-case: "C:\X\Y" for files and folders,
// "HKLM\SOFTWARE\X", "HKCR\X" or "HKCU\SOFTWARE\X" for keys and values;
// name is the value's upper-case name ("" for the default value).
struct SnapshotEntry {
    enum Kind { kFolder, kFile, kKey, kValue };
    Kind kind;
    std::string path;
    std::string name;

    bool operator<(const SnapshotEntry& other) const;
    bool operator==(const SnapshotEntry& other) const;
    // Whether this entry is tree itself or lies below it (a folder's files
    // and folders, a key's values and subkeys).
    bool IsWithin(const SnapshotEntry& tree) const;
    std::string Text() const;
};

SnapshotEntry FolderEntry(const std::string& path);
SnapshotEntry FileEntry(const std::string& path);
// root is HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER or HKEY_CLASSES_ROOT.
SnapshotEntry KeyEntry(HKEY root, const std::string& subKey);
SnapshotEntry ValueEntry(HKEY root, const std::string& subKey, const std::string& name);

// A registry tree: root and subkey path ("" for the whole root).
struct RegistryTree {
    HKEY root;
    std::string subKey;
};

// What a snapshot covers and what it leaves out.
struct SnapshotScope {
    std::vector<std::string> folders;          // walked whole
    std::vector<std::string> skippedFolders;   // neither recorded nor walked
    std::vector<RegistryTree> keys;            // walked whole
    std::vector<RegistryTree> skippedKeys;     // neither recorded nor walked
    // Whether files up to 1 MiB are told apart by a hash of their content
    // too, for a test about content: a rewrite that keeps a file's size and
    // write time shows only so. Reading every file costs most of a walk.
    bool hashContent = false;
};

// The whole of drive C: and the HKLM and HKCU trees, less what changes
// without any program of ours doing anything (temp folders, the tests' own
// scratch folders and keys, keys Wine rewrites on its own); the reasons
// are in snapshot.cpp.
SnapshotScope PrefixScope();

class Snapshot {
public:
    // A walk of scope; what an unchanged key holds is taken from reference
    // when one is given (any earlier record: a key that changed since, or
    // that it does not hold, is read whole).
    // With watch, the record keeps notifications of changes to its trees,
    // for later records that take it as their reference.
    explicit Snapshot(const SnapshotScope& scope, const Snapshot* reference = nullptr, bool watch = false);

    // Each entry with the text of its state (attributes, size and time, or
    // type and data).
    const std::map<SnapshotEntry, std::string>& Entries() const { return m_entries; }
    bool Has(const SnapshotEntry& entry) const { return m_entries.count(entry) != 0; }
    // How many keys were read whole, and how many taken from the reference.
    size_t KeysRead() const { return m_keysRead; }
    size_t KeysReused() const { return m_keysReused; }

    // What a key was found to be, to tell later whether it changed: its write
    // time and counts, and its subkeys' names.
    struct KeyMark {
        ULONGLONG written;
        DWORD subKeys;
        DWORD values;
        std::vector<std::wstring> children;
    };
    const std::map<std::string, KeyMark>& KeyMarks() const { return m_keyMarks; }

    // The registry part of the record (keys, values and what each key was
    // found to be) into a file, and back: an earlier program's record, as a
    // reference for a walk. Loading gives an empty record when the file is
    // not there or is not whole.
    void SaveKeys(const std::string& path) const;
    static Snapshot LoadKeys(const std::string& path);

    // A notification of changes to a key's tree, armed before the tree was
    // read.
    struct KeyWatch {
        HKEY key;
        HANDLE changed;
        bool holdsLink;
    };

private:
    Snapshot() = default;
    friend class SnapshotWalker;
    std::map<SnapshotEntry, std::string> m_entries;
    std::map<std::string, KeyMark> m_keyMarks;
    std::shared_ptr<std::map<std::string, KeyWatch>> m_watches;
    size_t m_keysRead = 0;
    size_t m_keysReused = 0;
};

// The whole prefix (PrefixScope) as this test program first found it,
// recorded once, at its first use, and kept: the reference for every later
// record of the prefix, and what a test must leave behind. Its walk takes
// the keys that did not change from the record the test program before it
// left in the tests' own folder, and leaves its own there.
const Snapshot& PristinePrefix();
// A record of the whole prefix now, taken with the pristine record as
// reference.
Snapshot PrefixNow();

// One difference: the entry and its state before and after ("" where it
// did not exist).
struct SnapshotChange {
    SnapshotEntry entry;
    std::string before;
    std::string after;
};

struct SnapshotDiff {
    std::vector<SnapshotChange> gone;       // in before only
    std::vector<SnapshotChange> appeared;   // in after only
    std::vector<SnapshotChange> changed;    // in both, with another state

    bool Empty() const { return gone.empty() && appeared.empty() && changed.empty(); }
    // One line per difference, for a failure message.
    std::string Text() const;
};

SnapshotDiff CompareSnapshots(const Snapshot& before, const Snapshot& after);
// The same for two records, as Snapshot::Entries gives them.
SnapshotDiff CompareEntries(const std::map<SnapshotEntry, std::string>& before,
                            const std::map<SnapshotEntry, std::string>& after);
// What of diff the removal of removedTrees (and all below them) does not
// account for: whatever else is gone, and everything new or changed.
SnapshotDiff UnexplainedBy(const SnapshotDiff& diff, const std::vector<SnapshotEntry>& removedTrees);

// The registry's own name of a key ("\REGISTRY\MACHINE\SOFTWARE"), upper-case,
// as a link names its target; "" when the key cannot be opened.
std::string NativeKeyName(HKEY root, const std::string& subKey);
