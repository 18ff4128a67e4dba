#include "registry/regaccess.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// What a tree deletion opens each key with: the rights to list its subkeys
// and to delete it, so a key that may not be deleted is refused before
// anything below it goes. Nothing more (not the rights to change its
// security, which an administrator need not hold); a preview opens with the
// same, so it meets the same refusals.
const REGSAM kTreeAccess = KEY_ENUMERATE_SUB_KEYS | DELETE;

// Key names are at most 255 characters; the buffer adds the terminator.
const DWORD kCchKeyName = 256;

// The predefined roots (HKEY_CLASSES_ROOT 0x80000000 up to the performance
// text keys at 0x80000060) are pseudo-handles shared by the whole process.
// An opened key never has a value in that range.
BOOL IsPredefinedKey(HKEY hKey)
{
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(hKey);
    return value >= 0x80000000UL && value <= 0x80000060UL;
}

// The text of registry data up to its first zero byte; cbData may lack the
// terminator, so the scan never runs past it.
CString TextOfData(const char* data, DWORD cbData)
{
    const void* zero = std::memchr(data, '\0', cbData);
    const DWORD cch = zero ? static_cast<DWORD>(static_cast<const char*>(zero) - data) : cbData;
    return CString(data, static_cast<int>(cch));
}

} // namespace

BOOL NamesParentKey(LPCSTR subKey)
{
    if (!subKey)
        return TRUE;
    while (*subKey == '\\')
        ++subKey;
    return *subKey == '\0';
}

LONG OpenRegKey(LPCSTR subKey, HKEY* phKey, HKEY hRoot, REGSAM access)
{
    *phKey = NULL;
    // The caller's next registry call fails on the null handle and reports
    // that itself.
    if (!hRoot)
        return ERROR_SUCCESS;

    // For an empty path this opens a new handle to hRoot, never hRoot
    // itself, so callers close only what they opened.
    const LONG rc = RegOpenKeyExA(hRoot, subKey, 0, access, phKey);
    if (rc != ERROR_SUCCESS)
        *phKey = NULL;
    return rc;
}

void CloseRegKey(HKEY hKey)
{
    if (hKey && !IsPredefinedKey(hKey))
        RegCloseKey(hKey);
}

CString ReadRegValue(CString subKey, CString valueName, HKEY hRoot, LONG* pOpenError)
{
    CUniqueKey key;
    const LONG rcOpen = OpenRegKey(subKey, key.put(), hRoot, KEY_QUERY_VALUE);
    if (pOpenError)
        *pOpenError = rcOpen;
    if (rcOpen != ERROR_SUCCESS)
        return CString();

    // One query suffices when the buffer is as large as the key's longest
    // value data.
    DWORD cValues = 0;
    DWORD cbMaxData = 0;
    if (RegQueryInfoKeyA(key.get(), NULL, NULL, NULL, NULL, NULL, NULL, &cValues, NULL, &cbMaxData, NULL, NULL) !=
            ERROR_SUCCESS ||
        cValues == 0)
        return CString();

    // One byte more than the longest data, cleared, so a string stored
    // without its terminator still ends inside the buffer.
    const DWORD cbBuffer = cbMaxData + 1;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[cbBuffer]);
    if (!buffer)
        return CString();
    std::memset(buffer.get(), 0, cbBuffer);

    DWORD type = REG_NONE;
    DWORD cbData = cbBuffer;
    if (RegQueryValueExA(key.get(), valueName, NULL, &type, reinterpret_cast<BYTE*>(buffer.get()), &cbData) !=
        ERROR_SUCCESS)
        return CString();

    // REG_EXPAND_SZ comes back as stored: its references are not expanded.
    // For REG_MULTI_SZ the first zero byte ends the first string.
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
        return CString();
    return TextOfData(buffer.get(), cbData);
}

std::wstring ReadRegStringRawW(LPCSTR subKey, LPCWSTR valueName, HKEY hRoot, DWORD* pType, LONG* pOpenError,
                               LONG* pQueryError)
{
    *pType = REG_NONE;
    CUniqueKey key;
    const LONG rcOpen = OpenRegKey(subKey, key.put(), hRoot, KEY_QUERY_VALUE);
    if (pOpenError)
        *pOpenError = rcOpen;
    if (pQueryError)
        *pQueryError = rcOpen;
    if (rcOpen != ERROR_SUCCESS)
        return std::wstring();

    DWORD type = REG_NONE;
    DWORD cbData = 0;
    LONG rc = RegQueryValueExW(key.get(), valueName, NULL, &type, NULL, &cbData);
    // Room for the data and one more character, cleared, so a string stored
    // without its terminator still ends inside the buffer.
    std::vector<WCHAR> buffer;
    if (rc == ERROR_SUCCESS) {
        buffer.assign(cbData / sizeof(WCHAR) + 2, L'\0');
        cbData = static_cast<DWORD>((buffer.size() - 1) * sizeof(WCHAR));
        rc = RegQueryValueExW(key.get(), valueName, NULL, &type, reinterpret_cast<BYTE*>(buffer.data()), &cbData);
    }
    if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
        rc = ERROR_INVALID_DATATYPE;
    if (pQueryError)
        *pQueryError = rc;
    if (rc != ERROR_SUCCESS)
        return std::wstring();
    *pType = type;
    return buffer.data();
}

std::wstring ReadRegStringW(LPCSTR subKey, LPCWSTR valueName, HKEY hRoot, LONG* pOpenError, LONG* pQueryError)
{
    DWORD type = REG_NONE;
    std::wstring text = ReadRegStringRawW(subKey, valueName, hRoot, &type, pOpenError, pQueryError);
    if (type == REG_EXPAND_SZ) {
        const DWORD cch = ExpandEnvironmentStringsW(text.c_str(), NULL, 0);
        std::vector<WCHAR> expanded(cch + 1, L'\0');
        if (cch > 0 && ExpandEnvironmentStringsW(text.c_str(), expanded.data(), cch + 1) > 0)
            text = expanded.data();
    }
    return text;
}

LONG DeleteRegTree(LPCSTR subKey, HKEY hParent)
{
    // A path that names hParent itself would empty hParent and then ask to
    // delete it, so it is refused before anything is opened.
    if (NamesParentKey(subKey))
        return ERROR_BAD_PATHNAME;

    CUniqueKey key;
    LONG rc = RegOpenKeyExA(hParent, subKey, 0, kTreeAccess, key.put());
    if (rc != ERROR_SUCCESS)
        return rc;

    // RegDeleteKeyA fails while subkeys remain, so empty the key first. The
    // first subkey is gone after each pass, so index 0 is asked every time;
    // any enumeration failure (a name too long for the buffer included)
    // ends the loop and the final delete reports the key as not empty.
    // The name buffer lives on this level's stack: the recursion needs one
    // per level.
    for (;;) {
        char name[kCchKeyName];
        DWORD cchName = kCchKeyName;
        if (RegEnumKeyExA(key.get(), 0, name, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        rc = DeleteRegTree(name, key.get());
        if (rc != ERROR_SUCCESS)
            return rc;
    }

    key.reset();
    return RegDeleteKeyA(hParent, subKey);
}

LONG DeleteRegValue(CString subKey, CString valueName, HKEY hRoot, LONG* pOpenError)
{
    const CRegValueKey key(subKey, hRoot);
    const LONG rc = key.Delete(valueName);
    if (pOpenError)
        *pOpenError = key.OpenError();
    return rc;
}

LONG FindRegKey(LPCSTR subKey, HKEY hParent)
{
    if (NamesParentKey(subKey))
        return ERROR_BAD_PATHNAME;
    CUniqueKey key;
    return RegOpenKeyExA(hParent, subKey, 0, kTreeAccess, key.put());
}

CRegValueKey::CRegValueKey(LPCSTR subKey, HKEY hRoot) : m_strSubKey(subKey), m_hRoot(hRoot)
{
}

LONG CRegValueKey::Open(REGSAM access) const
{
    if (!m_bOpened) {
        m_openError = OpenRegKey(m_strSubKey, m_key.put(), m_hRoot, access);
        m_bOpened = TRUE;
    }
    return m_openError;
}

LONG CRegValueKey::Delete(LPCSTR valueName) const
{
    // Deleting a value takes the right to set values.
    if (Open(KEY_SET_VALUE) != ERROR_SUCCESS)
        return m_openError;
    // The empty name is the key's default value.
    return RegDeleteValueA(m_key.get(), valueName);
}

LONG CRegValueKey::Find(LPCSTR valueName) const
{
    // Looking for one reads it, with the deletion's rights asked for too so
    // that it meets the same refusals.
    if (Open(KEY_SET_VALUE | KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return m_openError;
    return RegQueryValueExA(m_key.get(), valueName, NULL, NULL, NULL, NULL);
}

HKEY RootKeyFromName(CString name)
{
    struct RootName {
        const char* name;
        HKEY hKey;
    };
    // HKEY_PERFORMANCE_DATA is left out on purpose: it is no key tree.
    static const RootName kRoots[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},   {"HKEY_USERS", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA},
    };
    name.MakeUpper();
    for (const RootName& root : kRoots) {
        if (name == root.name)
            return root.hKey;
    }
    return NULL;
}

CString KeyPathRoot(CString keyPath)
{
    if (keyPath.IsEmpty())
        return keyPath;
    keyPath = StripLeadingBackslash(keyPath);
    const int slash = keyPath.Find('\\');
    return slash < 0 ? keyPath : keyPath.Left(slash);
}

CString KeyPathAfter(CString keyPath, CString component)
{
    const int pos = keyPath.Find(component);
    if (pos < 0 || keyPath.CompareNoCase(component) == 0)
        return CString();
    return StripLeadingBackslash(keyPath.Mid(pos + component.GetLength()));
}

CString StripLeadingBackslash(CString text)
{
    // A backslash at index 0 always starts a character, so no double-byte
    // check is needed.
    if (!text.IsEmpty() && text[0] == '\\')
        return text.Mid(1);
    return text;
}
