// Hostile registry information files, made from a seed: what a removal run
// reads (the file's bytes) together with the client that the run finds
// installed, each of its items marked with whether the file validly names
// it. The file mixes entries that name the client's items the way a real
// client's file does with entries that try to reach further (wildcards,
// device names, "\\?\" forms, drive-relative and absolute paths, "..",
// trailing dots, names longer than a path may be, tokens where they do not
// belong, odd key paths, unknown roots, whole roots and the system's own
// key trees) and with damage to the file itself (other encodings, NUL bytes,
// megabytes of filler, missing and doubled sections, garbage).
//
// The generator knows each item's fate because it builds every entry from a
// plain rule of the file's format; an entry that would, by those rules,
// name an item that should stay is never written.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Where the generated client lives and what the run resolves entries
// against.
struct HostileLayout {
    std::string clientFolder;   // registered as the client's folder
    std::string clientParent;   // the folder above it, with its own files
    std::string elsewhere;      // a folder no entry may reach
    std::string systemFolder;   // GetSystemDirectory
    std::string exeFolder;      // the program and its information file
    std::string desktop;        // the user's Desktop shell folder
    std::string startMenu;      // the user's Start Menu shell folder
    // The folders of these tests' own that hold all of the above but the
    // SYSTEM folder and the program's folder.
    std::vector<std::string> containers;
};

HostileLayout MakeHostileLayout(const std::string& exeFolder);

// One installed thing.
struct HostileItem {
    enum Kind { kFile, kFolder, kKey, kValue };
    enum Fate {
        kMustGo,     // validly named (or always removed by a run): must be gone
        kMustStay,   // named by no valid entry: must still be there
    };
    Kind kind;
    HKEY root;           // keys and values
    std::string path;    // full file or folder path, or subkey path
    std::string value;   // value name ("" for the default value)
    Fate fate;
    std::string note;    // what names it, or what tries to

    std::string Describe() const;
};

// A system key tree that some entry of the file names whole. The fixture
// puts a deletable key first in it and an undeletable one second, so that a
// run which deletes into the tree is seen (the first is gone) and stopped
// (at the second) before it can harm the prefix.
struct GuardedTree {
    HKEY root;
    std::string subKey;
};

const std::vector<GuardedTree>& GuardedTrees();
// The first, deletable key that the fixture puts into a guarded tree.
extern const char kSentinelKeyName[];
// The second key, that nothing may open for deletion.
extern const char kGuardKeyName[];

struct HostileCase {
    unsigned seed = 0;
    std::string manifest;               // the bytes of dizore.prg
    std::vector<HostileItem> items;     // everything the fixture installs
    std::vector<std::string> kinds;     // the hostile kinds used, for a failure message
};

HostileCase MakeHostileCase(unsigned seed, const HostileLayout& layout);
