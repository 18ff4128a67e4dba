#include "support/registrylink.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace {

typedef LONG(WINAPI* DeleteKeyFn)(HANDLE);

DeleteKeyFn NtDeleteKeyFn()
{
    return reinterpret_cast<DeleteKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtDeleteKey")));
}

} // namespace

RegistryLink::RegistryLink(HKEY root, const std::string& subKey, const std::string& target)
    : m_root(root), m_subKey(subKey)
{
    HKEY key = NULL;
    const LONG rc = RegCreateKeyExA(root, subKey.c_str(), 0, NULL, REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                                    KEY_ALL_ACCESS | KEY_CREATE_LINK, NULL, &key, NULL);
    if (rc != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot make the link " << subKey << " (" << Win32ErrorText(static_cast<DWORD>(rc)) << ")";
        return;
    }
    // The target's name without its terminator, as the system writes links.
    const std::wstring wide = WideAscii(target);
    const LONG rcSet =
        RegSetValueExW(key, L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(wide.data()),
                       static_cast<DWORD>(wide.size() * sizeof(WCHAR)));
    if (rcSet != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot aim the link " << subKey << " at " << target << " ("
                      << Win32ErrorText(static_cast<DWORD>(rcSet)) << ")";
    RegCloseKey(key);
}

RegistryLink::~RegistryLink()
{
    HKEY key = NULL;
    if (RegOpenKeyExA(m_root, m_subKey.c_str(), REG_OPTION_OPEN_LINK, DELETE, &key) == ERROR_SUCCESS) {
        EXPECT_EQ(0, NtDeleteKeyFn()(key)) << "cannot delete the link " << m_subKey;
        RegCloseKey(key);
    }
}

bool RegKeyExistsAsItself(HKEY root, const std::string& subKey)
{
    HKEY key = NULL;
    if (RegOpenKeyExA(root, subKey.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
