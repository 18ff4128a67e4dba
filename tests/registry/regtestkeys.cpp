/*
 * Sets up real access failures for registry tests, on the key or on the calling thread. Key
 * changes go through one routine that opens the key by name, applies a descriptor written in SDDL
 * and closes it again. The scoped types undo their effect in the destructor. Failed opens and
 * writes are recorded with ADD_FAILURE, which does not end the test, so the caller carries on.
 */
#include "regtestkeys.h"

#include <gtest/gtest.h>

#include <sddl.h>

CUniqueKey OpenTestKey(HKEY root, const std::string& subKey)
{
    CUniqueKey key;
    const LONG rc = RegOpenKeyExA(root, subKey.c_str(), 0, KEY_ALL_ACCESS, key.put());
    if (rc != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot open key " << subKey << " (" << rc << ")";
    return key;
}

void SetKeySecurity(HKEY root, const std::string& subKey, const char* sddl, SECURITY_INFORMATION what)
{
    // Only the rights the write needs are requested. DeleteDeniedKey's destructor relies on this:
    // its key still grants WRITE_DAC, while KEY_ALL_ACCESS would include the denied DELETE and
    // fail.
    REGSAM sam = 0;
    if (what & OWNER_SECURITY_INFORMATION)
        sam |= WRITE_OWNER;
    if (what & DACL_SECURITY_INFORMATION)
        sam |= WRITE_DAC;
    HKEY h = NULL;
    LONG rc = RegOpenKeyExA(root, subKey.c_str(), 0, sam, &h);
    if (rc != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot open " << subKey << " to change its security (" << rc << ")";
        return;
    }
    PSECURITY_DESCRIPTOR sd = NULL;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, NULL)) {
        ADD_FAILURE() << "bad SDDL " << sddl;
    } else {
        rc = RegSetKeySecurity(h, what, sd);
        if (rc != ERROR_SUCCESS)
            ADD_FAILURE() << "cannot set security " << sddl << " on " << subKey << " (" << rc << ")";
        LocalFree(sd);
    }
    RegCloseKey(h);
}

DeleteDeniedKey::DeleteDeniedKey(HKEY root, const std::string& subKey) : m_root(root), m_subKey(subKey)
{
    // Deny ACEs come first, so DELETE is refused although the second ACE
    // grants everything else.
    SetKeySecurity(m_root, m_subKey, "D:(D;;SD;;;WD)(A;;KA;;;WD)", DACL_SECURITY_INFORMATION);
}

DeleteDeniedKey::~DeleteDeniedKey()
{
    SetKeySecurity(m_root, m_subKey, "D:(A;;KA;;;WD)", DACL_SECURITY_INFORMATION);
}

void RestrictKeyToAdministrators(HKEY root, const std::string& subKey)
{
    // SYSTEM as owner, so the restricted thread gets no owner rights either.
    SetKeySecurity(root, subKey, "O:SYD:(A;;KA;;;BA)", OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
}

AccessRestriction::AccessRestriction()
{
    HANDLE process = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) {
        ADD_FAILURE() << "cannot open the process token (" << GetLastError() << ")";
        return;
    }
    PSID admins = NULL;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                             &admins);
    // A deny-only group still matches deny ACEs but no longer allow ACEs, so the grant to BA in
    // RestrictKeyToAdministrators does nothing for this thread.
    SID_AND_ATTRIBUTES denyOnly[1] = {{admins, 0}};
    HANDLE restricted = NULL;
    HANDLE impersonation = NULL;
    // The restricted copy of a process token is a primary token, and SetThreadToken takes only an
    // impersonation token, hence the duplicate in between.
    if (CreateRestrictedToken(process, 0, 1, denyOnly, 0, NULL, 0, NULL, &restricted) &&
        DuplicateTokenEx(restricted, TOKEN_ALL_ACCESS, NULL, SecurityImpersonation, TokenImpersonation,
                         &impersonation) &&
        SetThreadToken(NULL, impersonation))
        m_active = true;
    else
        ADD_FAILURE() << "cannot act with a restricted token (" << GetLastError() << ")";
    // The thread holds its own reference to the token, so both handles can go while the
    // restriction lasts.
    if (impersonation)
        CloseHandle(impersonation);
    if (restricted)
        CloseHandle(restricted);
    FreeSid(admins);
    CloseHandle(process);
}

AccessRestriction::~AccessRestriction()
{
    // This acts on the calling thread, so the object must die on the thread that created it.
    if (m_active)
        RevertToSelf();
}
