// Puts a generated client into the prefix and takes it out again, with
// plain Win32 calls only, so that a fault of the program cannot hide itself
// in the fixture.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "hostile/hostilecase.h"
#include "support/snapshot.h"

// Whether the item is there (a file or folder, a key, a value).
bool IsPresent(const HostileItem& item);

// Installs every item of a case into the layout's (empty) containers and
// the SYSTEM folder, registers the client folder where the run looks for it
// and points the user's Desktop and Start Menu at the layout's folders; the
// destructor removes what it made and puts back what it changed.
class HostileInstall {
public:
    HostileInstall(const HostileCase& hostileCase, const HostileLayout& layout);
    ~HostileInstall();
    HostileInstall(const HostileInstall&) = delete;
    HostileInstall& operator=(const HostileInstall&) = delete;

    // What of an earlier installation is still there; "" when nothing is.
    static std::string Blocked(const HostileLayout& layout);
    // Adds to scope every place the installation wrote to.
    void AddFootprint(SnapshotScope* scope) const;

private:
    struct SavedValue {
        std::string subKey, name;
        bool present;
        DWORD type;
        std::vector<BYTE> data;
    };

    void Install(const HostileItem& item);
    void MakeFoldersFor(const std::string& folder);
    void MakeKeysFor(HKEY root, const std::string& subKey);
    void PointShellFolder(const char* name, const std::string& folder);

    HostileLayout m_layout;
    std::vector<std::string> m_createdFolders;                 // the highest of each new chain
    std::vector<std::pair<HKEY, std::string>> m_createdKeys;   // the highest of each new chain
    std::vector<HostileItem> m_itemsInOldPlaces;               // files and values in what was there
    std::vector<SavedValue> m_shellFolders;
};

// For each guarded system tree, a deletable key that sorts first and an
// undeletable one that sorts second: a run that deletes the tree depth
// first deletes the first and stops at the second, so the deletion shows
// and the prefix survives it.
class SystemTreeGuards {
public:
    SystemTreeGuards();
    ~SystemTreeGuards();
    SystemTreeGuards(const SystemTreeGuards&) = delete;
    SystemTreeGuards& operator=(const SystemTreeGuards&) = delete;

    // The trees whose first key is gone.
    std::vector<std::string> TreesDeletedInto() const;
    // Adds to scope the keys the guards made.
    void AddFootprint(SnapshotScope* scope) const;

private:
    std::vector<std::pair<HKEY, std::string>> m_createdTrees;   // trees that were not there before
};
