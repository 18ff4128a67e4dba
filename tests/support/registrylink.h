// A registry link (a key of type REG_LINK) for a test: made below a root,
// leading to a key named as the registry itself names it (NativeKeyName in
// support/snapshot.h), and deleted as itself when the object goes. Plain
// Win32, never the code under test.
#pragma once

#include <windows.h>

#include <string>

class RegistryLink {
public:
    // ADD_FAILURE when the link cannot be made; the key on the way must be
    // there. The link is volatile, so not even a crashed test leaves it in
    // the prefix's files.
    RegistryLink(HKEY root, const std::string& subKey, const std::string& target);
    // Deletes the link as itself: deleting it by name would delete its
    // target. A link already gone (the code under test deleted it) is fine.
    ~RegistryLink();
    RegistryLink(const RegistryLink&) = delete;
    RegistryLink& operator=(const RegistryLink&) = delete;

private:
    HKEY m_root;
    std::string m_subKey;
};

// Whether the key at subKey below root is there as itself (a link counts as
// the link, whatever its target).
bool RegKeyExistsAsItself(HKEY root, const std::string& subKey);
