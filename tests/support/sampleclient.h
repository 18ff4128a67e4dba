// A sample installed ZezurUvur client: its files in the SYSTEM folder and in
// its own folder, its registry keys and values, shortcuts and Start-menu
// folders, together with things around them that are not the client's and
// must survive its removal. sample/dizore.prg is its registry information
// file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/snapshot.h"

struct SampleItem {
    enum Kind { kFile, kFolder, kKey, kValue };
    Kind kind;
    HKEY root;            // for keys and values
    std::string path;     // file or folder path, or subkey path
    std::string value;    // value name ("" for the default value)
    // What a complete removal run must delete. A folder or key so marked
    // goes with everything below it.
    bool removedByRun;

    std::string Describe() const;
    bool Present() const;
};

// Where the sample client lives.
std::string SampleClientFolder();                // C:\Program Files\Diziva\ZezurUvur
std::string SampleDesktopFolder();               // C:\sample-user\Desktop
std::string SampleStartMenuFolder();             // C:\sample-user\Start Menu

// Every file, key and value that the installation makes, each marked with
// whether the removal run must delete it.
const std::vector<SampleItem>& SampleItems();

// The item as a snapshot records it (a file of the SYSTEM folder where it
// lies on disk).
SnapshotEntry SampleEntry(const SampleItem& item);

// Expects each of the sample's items recorded before a run and, after it,
// in place or gone as a removal run over the running account leaves it;
// gives the entries that went, for UnexplainedBy.
std::vector<SnapshotEntry> ExpectSampleAsRunLeavesIt(const Snapshot& before, const Snapshot& after);

// Installs the sample client into the running prefix and points the user's
// Desktop and Start Menu shell folders at the sample user's folders. What
// the shell folders were, and which parent keys did not exist yet, is kept
// under HKCU\Software\CleanupTests for the uninstallation.
void InstallSampleClient();

// Removes whatever the installation made (keys, values, files, folders) and
// puts the shell folders back, so a test leaves the prefix as it found it.
void UninstallSampleClient();
