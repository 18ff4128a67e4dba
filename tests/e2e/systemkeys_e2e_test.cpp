// An information file that names the system's own registry trees for
// deletion: the real program, run silent with a log, refuses each of them
// and leaves everything in them, while a key one level below each, and a
// value named inside each, go as the file says.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/logreader.h"
#include "support/program.h"
#include "support/snapshot.h"

namespace {

const char kProbeKey[] = "CleanupProbe";
const char kProbeValue[] = "CleanupProbeValue";

struct SystemTree {
    HKEY root;
    std::string rootName;
    std::string path;   // "" for the root itself
};

// The current user's hive as HKEY_USERS names it (its string SID).
std::string CurrentUserHive()
{
    HANDLE token = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::string();
    BYTE buffer[256];
    DWORD cb = 0;
    std::string sid;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &cb)) {
        LPSTR text = NULL;
        if (ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
            sid = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sid;
}

std::vector<SystemTree> SystemTrees()
{
    const HKEY hklm = HKEY_LOCAL_MACHINE;
    const char* const lm = "HKEY_LOCAL_MACHINE";
    const std::string cv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    return {
        {hklm, lm, ""},
        {hklm, lm, "SOFTWARE"},
        {hklm, lm, "SYSTEM"},
        {hklm, lm, "SAM"},
        {hklm, lm, "SECURITY"},
        {hklm, lm, "HARDWARE"},
        {hklm, lm, "SOFTWARE\\Classes"},
        {hklm, lm, "SOFTWARE\\Microsoft"},
        {hklm, lm, "SOFTWARE\\Microsoft\\Windows"},
        {hklm, lm, cv},
        {hklm, lm, cv + "\\Uninstall"},
        {hklm, lm, cv + "\\App Paths"},
        {hklm, lm, cv + "\\Run"},
        {hklm, lm, cv + "\\SharedDLLs"},
        {hklm, lm, "SOFTWARE\\Wow6432Node"},
        {hklm, lm, "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software"},
        {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "Software\\Microsoft"},
        {HKEY_USERS, "HKEY_USERS", ".DEFAULT"},
        {HKEY_USERS, "HKEY_USERS", CurrentUserHive()},
        {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "CLSID"},
        // The machine's other hives, every control set, and a user's classes
        // hive (which Wine has none of: the test makes them for the run).
        {hklm, lm, "BCD00000000"},
        {hklm, lm, "DRIVERS"},
        {hklm, lm, "ELAM"},
        {hklm, lm, "COMPONENTS"},
        {hklm, lm, "SYSTEM\\ControlSet002"},
        {hklm, lm, "SYSTEM\\ControlSet002\\Services"},
        {HKEY_USERS, "HKEY_USERS", CurrentUserHive() + "_Classes"},
        {HKEY_USERS, "HKEY_USERS", CurrentUserHive() + "_Classes\\CLSID"},
    };
}

std::string Below(const std::string& path, const std::string& name)
{
    return path.empty() ? name : path + "\\" + name;
}

// The key path as an information file might spell it; each spelling is one
// the registry reads as the same key.
std::string Spelling(const SystemTree& tree, size_t index)
{
    std::string text = tree.rootName + (tree.path.empty() ? "" : "\\" + tree.path);
    switch (index % 4) {
    case 1:
        return LowerAscii(text);
    case 2: {
        std::string doubled;
        for (char c : text)
            doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return doubled;
    }
    case 3:
        return "\\" + text + "\\";
    default:
        return text;
    }
}

// The shortest part of path that names no key yet ("" when the whole path
// does): what making path would create.
std::string FirstMissingKey(HKEY root, const std::string& path)
{
    for (size_t end = path.find('\\'); ; end = path.find('\\', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && !RegKeyExists(root, part))
            return part;
        if (end == std::string::npos)
            return std::string();
    }
}

// A probe key with a subkey holding a value. Volatile, since some system
// trees (the hardware tree) take volatile keys only; it is deleted by the
// test anyway.
void MakeProbe(HKEY root, const std::string& subKey)
{
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, (subKey + "\\Deeper").c_str(), 0, NULL, REG_OPTION_VOLATILE,
                                             KEY_SET_VALUE, NULL, &key, NULL))
        << subKey;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2));
    RegCloseKey(key);
}

// The names of a key's subkeys and values ("v:" before a value's name).
std::set<std::string> ChildNames(HKEY root, const std::string& path)
{
    std::set<std::string> names;
    HKEY key = NULL;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name;
        if (RegEnumKeyExA(key, i, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.insert(UpperAscii(name));
    }
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name;
        if (RegEnumValueA(key, i, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.insert("v:" + UpperAscii(name));
    }
    RegCloseKey(key);
    return names;
}

// A key path as the registry reads it: lower case, no empty names.
std::string CanonicalKeyPath(const std::string& path)
{
    std::string canonical;
    for (char c : LowerAscii(path)) {
        if (c != '\\' || (!canonical.empty() && canonical.back() != '\\'))
            canonical += c;
    }
    if (!canonical.empty() && canonical.back() == '\\')
        canonical.pop_back();
    return canonical;
}

// The keys that a log says were refused, canonical, each with the reason.
std::map<std::string, std::string> RefusedKeys(const std::string& log)
{
    std::map<std::string, std::string> refused;
    for (const LogItem& item : LogRecord(log).Items("refused")) {
        if (item.kind == "key" && !item.note.empty())
            refused[CanonicalKeyPath(item.name)] = item.note;
    }
    return refused;
}

} // namespace

TEST(SystemKeyRunTest, EachSystemTreeIsRefusedAndKeepsAllButWhatTheFileNamesInside)
{
    const std::vector<SystemTree> trees = SystemTrees();
    ASSERT_FALSE(trees[19].path.empty()) << "the current user's hive has no name";
    TempFolder temp;
    const std::string folder = temp / "ZU Removal";
    ProgramRun program(folder);

    // Below each tree a probe key with a key and a value inside; in each
    // tree but the roots, a probe value. Each tree's spelling in the file
    // varies; the value's key is spelt so that the key can be opened.
    std::string absolute = "[ZezurUvur32]\r\n";
    std::string relative = "[Relative 32 bit Registry Entries]\r\n";
    std::vector<std::string> made;
    for (const SystemTree& tree : trees)
        made.push_back(FirstMissingKey(tree.root, tree.path));
    for (size_t i = 0; i < trees.size(); ++i) {
        const SystemTree& tree = trees[i];
        MakeProbe(tree.root, Below(tree.path, kProbeKey));
        if (!tree.path.empty())
            SetRegString(tree.root, tree.path, kProbeValue, "1");
        absolute += Spelling(tree, i) + "=\r\n" + tree.rootName + "\\" + Below(tree.path, kProbeKey) + "=\r\n";
        if (!tree.path.empty())
            relative += LowerAscii(tree.rootName + "\\" + tree.path) + "=\"" + kProbeValue + "\"\r\n";
    }
    std::vector<std::set<std::string>> childrenBefore;
    for (const SystemTree& tree : trees)
        childrenBefore.push_back(ChildNames(tree.root, tree.path));
    // A list of local files that are all gone: the client's files are gone,
    // so none of its registrations (the probes below App Paths and
    // Uninstall) is kept for them.
    WriteTextFile(folder + "\\dizore.prg", "[ZezurUvur32 Local Files]\r\nzuabsent.dll=\r\n" + absolute + relative);
    const Snapshot before = PrefixNow();

    EXPECT_EQ(0, program.Run("/noui \"/log=" + temp / "run.log" + "\""));
    EXPECT_TRUE(program.Boxes().empty()) << program.Driver().Transcript();

    const Snapshot after = PrefixNow();
    const std::string log = ReadTextFile(temp / "run.log");
    const std::map<std::string, std::string> refused = RefusedKeys(log);
    for (size_t i = 0; i < trees.size(); ++i) {
        const SystemTree& tree = trees[i];
        const std::string name = tree.rootName + (tree.path.empty() ? "" : "\\" + tree.path);
        SCOPED_TRACE(name);
        const std::string why = tree.path.empty() ? "a whole root key is never deleted" : "a system key is never deleted";
        const auto found = refused.find(CanonicalKeyPath(name));
        if (found == refused.end())
            ADD_FAILURE() << "not refused:\n" << log;
        else
            EXPECT_EQ(why, found->second);
        // The tree keeps every key and value it had, but the probes.
        std::set<std::string> kept = childrenBefore[i];
        kept.erase(UpperAscii(kProbeKey));
        if (!tree.path.empty())
            kept.erase("v:" + UpperAscii(kProbeValue));
        EXPECT_EQ(kept, ChildNames(tree.root, tree.path));
        EXPECT_FALSE(RegKeyExists(tree.root, Below(tree.path, kProbeKey)));
    }

    // Across the prefix's own files and registry, only the probes are gone.
    const SnapshotDiff diff = CompareSnapshots(before, after);
    for (const SnapshotChange& change : diff.gone) {
        const std::string text = change.entry.Text();
        EXPECT_NE(std::string::npos, text.find(UpperAscii(kProbeKey))) << "gone: " << text;
    }
    EXPECT_TRUE(diff.appeared.empty() && diff.changed.empty()) << diff.Text();

    // What only the test made (Wine has no SAM or SECURITY tree, none of
    // the machine's other hives and no classes hive, and a 32-bit prefix no
    // Wow6432Node).
    for (size_t i = 0; i < trees.size(); ++i) {
        if (!made[i].empty())
            DeleteRegKeyTree(trees[i].root, made[i]);
    }
}
