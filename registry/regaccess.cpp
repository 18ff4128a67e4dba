#include "registry/regaccess.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/files.h"

// The two ntdll calls the headers leave out: the real name of an opened key,
// and the deletion of a key through its own handle.
extern "C" {
NTSTATUS NTAPI NtQueryKey(HANDLE keyHandle, ULONG keyInformationClass, PVOID keyInformation, ULONG cbLength,
                          PULONG pcbResult);
NTSTATUS NTAPI NtDeleteKey(HANDLE keyHandle);
}

namespace {

// What a tree deletion opens each key with: the rights to list its subkeys
// and to delete it, so a key that may not be deleted is refused before
// anything below it goes. Nothing more (not the rights to change its
// security, which an administrator need not hold); a preview opens with the
// same, so it meets the same refusals.
const REGSAM kTreeAccess = KEY_ENUMERATE_SUB_KEYS | DELETE;

// Key names are at most 255 characters; the buffer adds the terminator.
const DWORD kCchKeyName = 256;

// NtQueryKey's class for a key's full name (KEY_NAME_INFORMATION: the
// name's length in bytes, then its characters).
const ULONG kKeyNameInformation = 3;
const NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005L);
const NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023L);

// Whose a key is, by its real name: the machine's, or one user's.
const wchar_t kMachineOwner[] = L"\\REGISTRY\\MACHINE";
const wchar_t kUsersName[] = L"\\REGISTRY\\USER";
// A user's classes hive is loaded beside the user's own hive as "<SID>" with
// this ending, and is that user's as much.
const wchar_t kClassesHiveEnding[] = L"_CLASSES";

typedef std::vector<std::wstring> KeyNames;

// The predefined roots (HKEY_CLASSES_ROOT 0x80000000 up to the performance
// text keys at 0x80000060) are pseudo-handles shared by the whole process.
// An opened key never has a value in that range.
BOOL IsPredefinedKey(HKEY hKey)
{
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(hKey);
    return value >= 0x80000000UL && value <= 0x80000060UL;
}

struct RootName {
    const char* name;
    HKEY hKey;
};
// HKEY_PERFORMANCE_DATA is left out on purpose: it is no key tree.
const RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},   {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

// The names of an ANSI subkey path, without the empty names that leading,
// trailing and doubled backslashes leave (the registry reads "a\\\\b\\" as
// "a\\b"). The text is made wide first: a double-byte character's trail byte
// may have the value of a backslash.
KeyNames SplitKeyNames(LPCSTR subKey)
{
    const std::wstring path = WidenAnsi(subKey);
    KeyNames names(1);
    for (const wchar_t ch : path) {
        if (ch != L'\\')
            names.back() += ch;
        else if (!names.back().empty())
            names.emplace_back();
    }
    if (names.back().empty())
        names.pop_back();
    return names;
}

// The first count names joined by backslashes.
std::wstring JoinKeyNames(const KeyNames& names, size_t count)
{
    std::wstring path;
    for (size_t i = 0; i < count; ++i)
        path += (i == 0 ? L"" : L"\\") + names[i];
    return path;
}

// Upper case as the registry compares names: case does not tell keys apart.
std::wstring UpperName(std::wstring name)
{
    if (!name.empty())
        UpperCaseW(&name[0], static_cast<DWORD>(name.size()));
    return name;
}

BOOL StartsWithName(const std::wstring& upperName, const std::wstring& upperStart)
{
    return upperName.compare(0, upperStart.size(), upperStart) == 0 &&
           (upperName.size() == upperStart.size() || upperName[upperStart.size()] == L'\\');
}

// The real name of an opened key (never a predefined pseudo-handle, which
// the system cannot be asked about), as \REGISTRY\MACHINE\SOFTWARE: it
// tells where the links on the way led. Asking needs no right on the key.
LONG ReadKeyName(HKEY hKey, std::wstring* pName)
{
    // ULONG NameLength, then the characters; grown once if the name is longer.
    std::vector<BYTE> info(sizeof(ULONG) + 512 * sizeof(WCHAR));
    ULONG cbResult = 0;
    NTSTATUS status = NtQueryKey(hKey, kKeyNameInformation, info.data(), static_cast<ULONG>(info.size()), &cbResult);
    if ((status == kStatusBufferOverflow || status == kStatusBufferTooSmall) && cbResult > info.size()) {
        info.resize(cbResult);
        status = NtQueryKey(hKey, kKeyNameInformation, info.data(), static_cast<ULONG>(info.size()), &cbResult);
    }
    if (!NT_SUCCESS(status))
        return static_cast<LONG>(RtlNtStatusToDosError(status));
    ULONG cbName = 0;
    std::memcpy(&cbName, info.data(), sizeof cbName);
    cbName = std::min<ULONG>(cbName, static_cast<ULONG>(info.size() - sizeof cbName));
    pName->assign(reinterpret_cast<const WCHAR*>(info.data() + sizeof cbName), cbName / sizeof(WCHAR));
    return ERROR_SUCCESS;
}

// The real name of a root, which may be a predefined pseudo-handle: the root
// is opened once more as a key of its own. RegOpenKeyExW may hand a
// predefined root back as it is for an empty name; RegCreateKeyExW gives a
// new handle to the key itself for an empty name, as documented, and creates
// nothing, the key being there. No right is asked for.
LONG ReadRootName(HKEY hRoot, std::wstring* pName)
{
    // A predefined root names one key for the whole of the process: it is
    // asked for once, as every entry of a run checks against it.
    struct KnownRoot {
        HKEY hRoot;
        std::wstring name;
    };
    static std::vector<KnownRoot> s_known;
    const BOOL predefined = IsPredefinedKey(hRoot);
    for (const KnownRoot& known : s_known) {
        if (predefined && known.hRoot == hRoot) {
            *pName = known.name;
            return ERROR_SUCCESS;
        }
    }
    CUniqueKey root;
    LONG rc = RegCreateKeyExW(hRoot, L"", 0, NULL, 0, 0, NULL, root.put(), NULL);
    if (rc == ERROR_SUCCESS)
        rc = ReadKeyName(root.get(), pName);
    if (rc == ERROR_SUCCESS && predefined)
        s_known.push_back({hRoot, *pName});
    return rc;
}

// Whose the key of that real name is, upper case: \REGISTRY\MACHINE for any
// machine key, \REGISTRY\USER\<SID> for anything in that user's hive or
// classes hive; "" for any other name.
std::wstring OwnerOfName(const std::wstring& name)
{
    const std::wstring upper = UpperName(name);
    if (StartsWithName(upper, kMachineOwner))
        return kMachineOwner;
    const std::wstring users = std::wstring(kUsersName) + L"\\";
    if (upper.compare(0, users.size(), users) != 0)
        return std::wstring();
    std::wstring hive = upper.substr(users.size(), upper.find(L'\\', users.size()) - users.size());
    const size_t cchEnding = std::wcslen(kClassesHiveEnding);
    if (hive.size() > cchEnding && hive.compare(hive.size() - cchEnding, cchEnding, kClassesHiveEnding) == 0)
        hive.resize(hive.size() - cchEnding);
    return hive.empty() ? std::wstring() : users + hive;
}

// Whose the keys below hRoot are, for a path whose first name is firstName:
// the root's own owner; below HKEY_USERS the user whose hive the first name
// is; HKEY_CLASSES_ROOT shows the running account's classes over the
// machine's, so both are its owners.
LONG ReadRootOwners(HKEY hRoot, const std::wstring& firstName, std::wstring* pRootName, KeyNames* pOwners)
{
    LONG rc = ReadRootName(hRoot, pRootName);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (UpperName(*pRootName) == kUsersName)
        pOwners->push_back(OwnerOfName(*pRootName + L"\\" + firstName));
    else
        pOwners->push_back(OwnerOfName(*pRootName));
    if (hRoot == HKEY_CLASSES_ROOT) {
        std::wstring userName;
        rc = ReadRootName(HKEY_CURRENT_USER, &userName);
        if (rc != ERROR_SUCCESS)
            return rc;
        pOwners->push_back(kMachineOwner);
        pOwners->push_back(OwnerOfName(userName));
    }
    return ERROR_SUCCESS;
}

// The root as a key path spells it: a predefined root by its name, an opened
// one (another user's hive) by its real name below the root it lies in.
std::wstring RootSpelling(HKEY hRoot, const std::wstring& rootName)
{
    for (const RootName& root : kRoots) {
        if (root.hKey == hRoot)
            return WidenAnsi(root.name);
    }
    const std::wstring upper = UpperName(rootName);
    if (StartsWithName(upper, kMachineOwner))
        return L"HKEY_LOCAL_MACHINE" + rootName.substr(std::wcslen(kMachineOwner));
    if (StartsWithName(upper, kUsersName))
        return L"HKEY_USERS" + rootName.substr(std::wcslen(kUsersName));
    return rootName;
}

// Whether hKey, which names[0..count) below hRoot led to, is still whose the
// root is: a link on the way may lead within the same user's hives, or
// within the machine's, and nowhere else. Anywhere else gives kLinkOnTheWay
// and *pLinkAt names the path and where it led. The check is made on the
// handle that is then used, so nothing can be moved in between.
LONG CheckStaysWithRoot(HKEY hRoot, const KeyNames& names, size_t count, HKEY hKey, std::wstring* pLinkAt)
{
    std::wstring keyName;
    LONG rc = ReadKeyName(hKey, &keyName);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::wstring rootName;
    KeyNames owners;
    rc = ReadRootOwners(hRoot, names[0], &rootName, &owners);
    if (rc != ERROR_SUCCESS)
        return rc;
    const std::wstring keyOwner = OwnerOfName(keyName);
    for (const std::wstring& owner : owners) {
        if (!keyOwner.empty() && keyOwner == owner)
            return ERROR_SUCCESS;
    }
    if (pLinkAt)
        *pLinkAt = RootSpelling(hRoot, rootName) + L"\\" + JoinKeyNames(names, count) + L" leads to " + keyName;
    return static_cast<LONG>(kLinkOnTheWay);
}

// What a path's last name is opened as when that key is a link.
enum NamedKey {
    // The link itself: a tree that is a link goes as the link, and its
    // target stays.
    namedKeyItself,
    // Where it leads, as a key on the way: the values of the key reached are
    // read or deleted, which touches nothing else (the system's own links
    // end such paths: WoW64's Software\Classes leads into Classes\Wow6432Node).
    namedKeyFollowed,
};

// Opens subKey below hRoot with access. The keys on the way are opened as the
// system resolves them (WoW64's view of the 32-bit keys and the system's own
// links keep working), asking no right on them; the key the path names as
// named says. A link, wherever the system follows it, counts only where it
// stays whose the root is.
LONG OpenCheckedKey(HKEY hRoot, LPCSTR subKey, REGSAM access, NamedKey named, HKEY* phKey, std::wstring* pLinkAt)
{
    const KeyNames names = SplitKeyNames(subKey);
    // The empty path opens hRoot once more, as a handle of its own.
    if (names.empty())
        return RegOpenKeyExW(hRoot, L"", 0, access, phKey);

    if (named == namedKeyFollowed) {
        CUniqueKey key;
        LONG rc = RegOpenKeyExW(hRoot, JoinKeyNames(names, names.size()).c_str(), 0, access, key.put());
        if (rc != ERROR_SUCCESS)
            return rc;
        rc = CheckStaysWithRoot(hRoot, names, names.size(), key.get(), pLinkAt);
        if (rc != ERROR_SUCCESS)
            return rc;
        *phKey = key.release();
        return ERROR_SUCCESS;
    }

    if (names.size() == 1)
        return RegOpenKeyExW(hRoot, names[0].c_str(), REG_OPTION_OPEN_LINK, access, phKey);
    CUniqueKey parent;
    LONG rc = RegOpenKeyExW(hRoot, JoinKeyNames(names, names.size() - 1).c_str(), 0, 0, parent.put());
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = CheckStaysWithRoot(hRoot, names, names.size() - 1, parent.get(), pLinkAt);
    if (rc != ERROR_SUCCESS)
        return rc;
    return RegOpenKeyExW(parent.get(), names.back().c_str(), REG_OPTION_OPEN_LINK, access, phKey);
}

// The open every operation starts with (header), of either kind of key.
LONG OpenNamedKey(LPCSTR subKey, HKEY* phKey, HKEY hRoot, REGSAM access, NamedKey named, std::wstring* pLinkAt)
{
    *phKey = NULL;
    if (pLinkAt)
        pLinkAt->clear();
    // The caller's next registry call fails on the null handle and reports
    // that itself.
    if (!hRoot)
        return ERROR_SUCCESS;

    // For an empty path this opens a new handle to hRoot, never hRoot
    // itself, so callers close only what they opened.
    const LONG rc = OpenCheckedKey(hRoot, subKey, access, named, phKey, pLinkAt);
    if (rc != ERROR_SUCCESS)
        *phKey = NULL;
    return rc;
}

// The open of a value's key or a read's: a key that is a link is opened
// where it leads, if that stays whose the root is.
LONG OpenRegKey(LPCSTR subKey, HKEY* phKey, HKEY hRoot, REGSAM access, std::wstring* pLinkAt = NULL)
{
    return OpenNamedKey(subKey, phKey, hRoot, access, namedKeyFollowed, pLinkAt);
}

// Deletes the key hKey holds through that handle, never by its name: a name
// looked up once more could lead elsewhere.
LONG DeleteOpenedKey(HKEY hKey)
{
    const NTSTATUS status = NtDeleteKey(hKey);
    return NT_SUCCESS(status) ? ERROR_SUCCESS : static_cast<LONG>(RtlNtStatusToDosError(status));
}

// Empties and deletes the opened key top, depth first. Each subkey is opened
// relative to its parent's handle as itself, so a link in the tree goes as
// the link (which has no subkeys) and its target is never touched. The keys
// on the way down are held open on a list of their own, not on the stack,
// whatever the depth.
LONG DeleteOpenedTree(CUniqueKey top)
{
    std::vector<CUniqueKey> way;
    way.push_back(std::move(top));
    while (!way.empty()) {
        // The first subkey is gone after each pass, so index 0 is asked
        // every time; any enumeration failure (a name too long for the
        // buffer included) leaves the key to its deletion, which reports
        // it as not empty.
        WCHAR name[kCchKeyName];
        DWORD cchName = kCchKeyName;
        if (RegEnumKeyExW(way.back().get(), 0, name, &cchName, NULL, NULL, NULL, NULL) == ERROR_SUCCESS) {
            CUniqueKey sub;
            const LONG rc = RegOpenKeyExW(way.back().get(), name, REG_OPTION_OPEN_LINK, kTreeAccess, sub.put());
            if (rc != ERROR_SUCCESS)
                return rc;
            way.push_back(std::move(sub));
            continue;
        }
        const LONG rc = DeleteOpenedKey(way.back().get());
        if (rc != ERROR_SUCCESS)
            return rc;
        way.pop_back();
    }
    return ERROR_SUCCESS;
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

LONG ListRegValueNamesW(LPCSTR subKey, HKEY hRoot, std::vector<std::wstring>* pNames)
{
    pNames->clear();
    CUniqueKey key;
    LONG rc = OpenRegKey(subKey, key.put(), hRoot, KEY_QUERY_VALUE);
    if (rc != ERROR_SUCCESS)
        return rc;
    DWORD cchMaxName = 0;
    rc = RegQueryInfoKeyW(key.get(), NULL, NULL, NULL, NULL, NULL, NULL, NULL, &cchMaxName, NULL, NULL, NULL);
    if (rc != ERROR_SUCCESS)
        return rc;
    // A value added while the names are listed may be longer than the
    // longest one the key had: the buffer then grows once for it.
    std::vector<WCHAR> name(cchMaxName + 1);
    for (DWORD index = 0;;) {
        DWORD cchName = static_cast<DWORD>(name.size());
        rc = RegEnumValueW(key.get(), index, name.data(), &cchName, NULL, NULL, NULL, NULL);
        if (rc == ERROR_MORE_DATA && name.size() < 32768) {
            name.resize(32768);
            continue;
        }
        if (rc == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (rc != ERROR_SUCCESS)
            return rc;
        if (cchName > 0)
            pNames->emplace_back(name.data(), cchName);
        ++index;
    }
}

LONG DeleteRegTree(LPCSTR subKey, HKEY hParent, std::wstring* pLinkAt)
{
    // A path that names hParent itself would empty hParent and then ask to
    // delete it, so it is refused before anything is opened.
    if (NamesParentKey(subKey))
        return ERROR_BAD_PATHNAME;
    CUniqueKey key;
    const LONG rc = OpenNamedKey(subKey, key.put(), hParent, kTreeAccess, namedKeyItself, pLinkAt);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!key)
        return ERROR_INVALID_HANDLE;
    return DeleteOpenedTree(std::move(key));
}

LONG FindRegKey(LPCSTR subKey, HKEY hParent, std::wstring* pLinkAt)
{
    if (NamesParentKey(subKey))
        return ERROR_BAD_PATHNAME;
    CUniqueKey key;
    const LONG rc = OpenNamedKey(subKey, key.put(), hParent, kTreeAccess, namedKeyItself, pLinkAt);
    return rc == ERROR_SUCCESS && !key ? ERROR_INVALID_HANDLE : rc;
}

CRegValueKey::CRegValueKey(LPCSTR subKey, HKEY hRoot) : m_strSubKey(subKey), m_hRoot(hRoot)
{
}

LONG CRegValueKey::Open(REGSAM access) const
{
    if (!m_bOpened) {
        m_openError = OpenRegKey(m_strSubKey, m_key.put(), m_hRoot, access, &m_linkAt);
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

LONG CRegValueKey::Delete(const std::wstring& valueName) const
{
    if (Open(KEY_SET_VALUE) != ERROR_SUCCESS)
        return m_openError;
    return RegDeleteValueW(m_key.get(), valueName.c_str());
}

LONG CRegValueKey::Find(const std::wstring& valueName) const
{
    if (Open(KEY_SET_VALUE | KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return m_openError;
    return RegQueryValueExW(m_key.get(), valueName.c_str(), NULL, NULL, NULL, NULL);
}

HKEY RootKeyFromName(CString name)
{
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
