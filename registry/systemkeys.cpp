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

// The machine's hives other than its software: the system, the accounts and
// their security, the hardware found at start-up, the boot configuration,
// the driver database, the early-launch drivers and the servicing store.
const char* const kMachineKeys[] = {
    "SYSTEM", "SAM", "SECURITY", "HARDWARE", "BCD00000000", "DRIVERS", "ELAM", "COMPONENTS",
};

// A control set, and its keys that start and set up the drivers and services.
const char* const kControlSetKeys[] = {"", "SERVICES", "CONTROL"};

const char* const kConfigKeys[] = {"SOFTWARE", "SYSTEM"};

// Whether name (upper case) starts a character at index i: a trail byte
// may have the value of any ASCII letter, digit or sign.
BOOL StartsCharacterAt(const std::string& name, size_t i)
{
    size_t at = 0;
    while (at < i)
        at += (IsDBCSLeadByte(static_cast<BYTE>(name[at])) && at + 1 < name.size()) ? 2 : 1;
    return at == i;
}

// Whether name (upper case) ends with the ASCII text ending, its first
// character a character of name and not a trail byte.
BOOL EndsWithText(const std::string& name, const std::string& ending)
{
    return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
           StartsCharacterAt(name, name.size() - ending.size());
}

// The current control set and the numbered ones ("CONTROLSET002"): three
// digits, as the system numbers them.
BOOL IsControlSetName(const std::string& name)
{
    if (name == "CURRENTCONTROLSET")
        return TRUE;
    const std::string prefix = "CONTROLSET";
    if (name.size() != prefix.size() + 3 || name.compare(0, prefix.size(), prefix) != 0)
        return FALSE;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return FALSE;
    }
    return TRUE;
}

// The machine's keys other than its software tree.
BOOL IsMachineKey(const KeyNames& names)
{
    if (names.size() >= 2 && names[0] == "SYSTEM" && IsControlSetName(names[1]))
        return IsListed(JoinKeyNames(names.begin() + 2, names.end()), kControlSetKeys);
    return IsListed(JoinKeyNames(names.begin(), names.end()), kMachineKeys);
}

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
        return IsMachineKey(names);
    }
    if (hRoot == HKEY_CURRENT_USER)
        return IsUserKey(names, 0);
    // Each key right below HKEY_USERS is a user's hive (".DEFAULT" too), or
    // a user's classes hive ("<SID>_Classes"), which holds the user's class
    // registrations as a "Classes" key does.
    if (hRoot == HKEY_USERS) {
        if (EndsWithText(names[0], "_CLASSES"))
            return IsClassKey(names, 1);
        return IsUserKey(names, 1);
    }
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
