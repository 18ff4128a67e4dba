#include "registry/systemkeys.h"

#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> KeyNames;

// The path's names in upper case, without the empty names that leading,
// trailing and doubled backslashes leave. Only ASCII letters are folded:
// every name compared against is ASCII, and a double-byte character (whose
// second byte may be a letter or a backslash) is copied whole.
KeyNames SplitKeyPath(LPCSTR subKey)
{
    KeyNames names(1);
    for (LPCSTR p = subKey ? subKey : ""; *p; ++p) {
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            names.back() += p[0];
            names.back() += p[1];
            ++p;
        } else if (*p == '\\') {
            if (!names.back().empty())
                names.emplace_back();
        } else {
            names.back() += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
        }
    }
    if (names.back().empty())
        names.pop_back();
    return names;
}

std::string JoinKeyNames(KeyNames::const_iterator first, KeyNames::const_iterator last)
{
    std::string path;
    for (; first != last; ++first)
        path += (path.empty() ? "" : "\\") + *first;
    return path;
}

template <size_t N>
BOOL IsListed(const std::string& path, const char* const (&list)[N])
{
    for (const char* listed : list) {
        if (path == listed)
            return TRUE;
    }
    return FALSE;
}

// The class registrations, as HKEY_CLASSES_ROOT shows them and as each
// software tree holds them under "Classes".
const char* const kClassKeys[] = {"", "CLSID", "INTERFACE", "TYPELIB", "APPID"};

// A software tree (a machine's or a user's): the tree itself, the makers'
// and the system's settings, and the keys that register programs and start
// them.
const char* const kSoftwareKeys[] = {
    "",
    "MICROSOFT",
    "MICROSOFT\\WINDOWS",
    "MICROSOFT\\WINDOWS\\CURRENTVERSION",
    "MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL",
    "MICROSOFT\\WINDOWS\\CURRENTVERSION\\APP PATHS",
    "MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN",
    "MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE",
    "MICROSOFT\\WINDOWS\\CURRENTVERSION\\SHAREDDLLS",
    "MICROSOFT\\WINDOWS NT",
    "MICROSOFT\\WINDOWS NT\\CURRENTVERSION",
    "POLICIES",
};

const char* const kMachineKeys[] = {
    "SYSTEM", "SAM", "SECURITY", "HARDWARE",
    "SYSTEM\\CURRENTCONTROLSET", "SYSTEM\\CURRENTCONTROLSET\\SERVICES", "SYSTEM\\CURRENTCONTROLSET\\CONTROL",
    "SYSTEM\\CONTROLSET001", "SYSTEM\\CONTROLSET001\\SERVICES", "SYSTEM\\CONTROLSET001\\CONTROL",
};

const char* const kConfigKeys[] = {"SOFTWARE", "SYSTEM"};

// names[from..] below a class tree (HKEY_CLASSES_ROOT or a "Classes" key),
// where "Wow6432Node" holds the 32-bit view of the same keys.
BOOL IsClassKey(const KeyNames& names, size_t from)
{
    if (from < names.size() && names[from] == "WOW6432NODE")
        ++from;
    const std::string rest = JoinKeyNames(names.begin() + from, names.end());
    return IsListed(rest, kClassKeys);
}

// names[from..] below a "Software" key, the same again below its
// "Wow6432Node" (the 32-bit view on 64-bit Windows).
BOOL IsSoftwareKey(const KeyNames& names, size_t from)
{
    if (from < names.size() && names[from] == "WOW6432NODE")
        ++from;
    if (from < names.size() && names[from] == "CLASSES")
        return IsClassKey(names, from + 1);
    const std::string rest = JoinKeyNames(names.begin() + from, names.end());
    return IsListed(rest, kSoftwareKeys);
}

// names[from..] below a user's hive root.
BOOL IsUserKey(const KeyNames& names, size_t from)
{
    if (names.size() == from)
        return TRUE;
    return names[from] == "SOFTWARE" && IsSoftwareKey(names, from + 1);
}

} // namespace

BOOL IsSystemKey(HKEY hRoot, LPCSTR subKey)
{
    const KeyNames names = SplitKeyPath(subKey);
    if (names.empty())
        return TRUE;
    if (hRoot == HKEY_LOCAL_MACHINE) {
        if (names[0] == "SOFTWARE")
            return IsSoftwareKey(names, 1);
        return IsListed(JoinKeyNames(names.begin(), names.end()), kMachineKeys);
    }
    if (hRoot == HKEY_CURRENT_USER)
        return IsUserKey(names, 0);
    // Each key right below HKEY_USERS is a user's hive (".DEFAULT" too).
    if (hRoot == HKEY_USERS)
        return IsUserKey(names, 1);
    if (hRoot == HKEY_CLASSES_ROOT)
        return IsClassKey(names, 0);
    if (hRoot == HKEY_CURRENT_CONFIG)
        return IsListed(JoinKeyNames(names.begin(), names.end()), kConfigKeys);
    return FALSE;
}

BOOL IsSameKeyPath(LPCSTR subKey, LPCSTR otherSubKey)
{
    return SplitKeyPath(subKey) == SplitKeyPath(otherSubKey);
}
