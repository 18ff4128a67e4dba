// A record of a Wine prefix's files and registry, taken before and after a
// run, so a test can say exactly what the run changed. Files are recorded
// with attributes, size, write time and (for small files) a hash of their
// content; folders by name and attributes (their write time follows their
// content); keys by name; values with type and data. Names are compared
// without regard to letter case, as the file system and registry do.
#pragma once

#include <windows.h>

#include <map>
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
};

// The whole of drive C: and the HKLM and HKCU trees, less what changes
// without any program of ours doing anything (temp folders, the tests' own
// scratch folders and keys, keys Wine rewrites on its own); the reasons
// are in snapshot.cpp.
SnapshotScope PrefixScope();

class Snapshot {
public:
    explicit Snapshot(const SnapshotScope& scope);

    // Each entry with the text of its state (attributes, size and time, or
    // type and data).
    const std::map<SnapshotEntry, std::string>& Entries() const { return m_entries; }
    bool Has(const SnapshotEntry& entry) const { return m_entries.count(entry) != 0; }

private:
    std::map<SnapshotEntry, std::string> m_entries;
};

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
