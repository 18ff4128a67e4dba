// Test-side registry tools beyond tests/support/scratch.h: an opened key
// handle to pass as a parent, and security descriptors that make a key
// refuse access. All of it is plain Win32, never the code under test.
#pragma once

#include <windows.h>

#include <string>

#include "framework/handles.h"

// A key opened with full access below root; ADD_FAILURE when it cannot be
// opened.
CUniqueKey OpenTestKey(HKEY root, const std::string& subKey);

// Replaces the parts `what` of the key's security descriptor with those of
// the descriptor written in SDDL; ADD_FAILURE on failure.
void SetKeySecurity(HKEY root, const std::string& subKey, const char* sddl, SECURITY_INFORMATION what);

// While it lives, a full-access open of the key (and so its deletion) is
// denied: an ACE denies DELETE to Everyone. Reading stays allowed, and the
// destructor puts a DACL granting Everyone full access back, so the scratch
// key's clean-up can remove the key.
class DeleteDeniedKey {
public:
    DeleteDeniedKey(HKEY root, const std::string& subKey);
    ~DeleteDeniedKey();
    DeleteDeniedKey(const DeleteDeniedKey&) = delete;
    DeleteDeniedKey& operator=(const DeleteDeniedKey&) = delete;

private:
    HKEY m_root;
    std::string m_subKey;
};

// Makes the key (which must exist) owned by SYSTEM and open to the
// Administrators group only; while an AccessRestriction lives, the calling
// thread acts as the same user with the Administrators group for deny only,
// so every open of that key fails with ERROR_ACCESS_DENIED. The process
// itself keeps full access, so clean-up works as usual.
void RestrictKeyToAdministrators(HKEY root, const std::string& subKey);

class AccessRestriction {
public:
    AccessRestriction();
    ~AccessRestriction();
    AccessRestriction(const AccessRestriction&) = delete;
    AccessRestriction& operator=(const AccessRestriction&) = delete;

    bool Active() const { return m_active; }

private:
    bool m_active = false;
};
