#include "hostile/hostilefixture.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <algorithm>

#include "framework/handles.h"
#include "support/scratch.h"

namespace {

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kUserShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char kAppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";

// The key opened with access; none where it cannot be opened.
CUniqueKey OpenedKey(HKEY root, const std::string& subKey, REGSAM access)
{
    CUniqueKey key;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, access, key.put()) != ERROR_SUCCESS)
        key.release();
    return key;
}

// A security descriptor from its text; none where the text is not one.
CUniqueLocal SecurityDescriptor(const char* text)
{
    PSECURITY_DESCRIPTOR sd = NULL;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(text, SDDL_REVISION_1, &sd, NULL))
        sd = NULL;
    return CUniqueLocal(sd);
}

// Serves folder and subkey paths alike: "C:\a\b" gives "C:\a", and a name without a backslash
// gives "", which ends the walk in HighestMissingKey.
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The highest folder of path's chain that does not exist yet, "" when path
// exists.
std::string HighestMissingFolder(const std::string& path)
{
    std::string highest;
    // With only C:\a there, C:\a\b\c sets highest to C:\a\b\c, then to C:\a\b, and the walk stops
    // at C:\a. The size limit keeps a bare drive from being taken for a missing folder.
    for (std::string folder = path; folder.size() > 3 && !FolderExists(folder); folder = ParentOf(folder))
        highest = folder;
    return highest;
}

std::string HighestMissingKey(HKEY root, const std::string& subKey)
{
    std::string highest;
    for (std::string key = subKey; !key.empty() && !RegKeyExists(root, key); key = ParentOf(key))
        highest = key;
    return highest;
}

void DeleteValue(HKEY root, const std::string& subKey, const std::string& name)
{
    const CUniqueKey key = OpenedKey(root, subKey, KEY_SET_VALUE);
    if (key.get())
        RegDeleteValueA(key.get(), name.empty() ? NULL : name.c_str());
}

// The key that nothing may open for deletion: every access denied to
// everyone. Its owner stays this process's user, whose right to change the
// access list and to delete the key remains, so that it can go again.
bool CreateGuardKey(HKEY root, const std::string& subKey)
{
    HKEY key = NULL;
    const LONG rc = RegCreateKeyExA(root, subKey.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    if (rc == ERROR_ACCESS_DENIED)
        return true;   // left by a test that could not remove it: it guards all the same
    if (rc != ERROR_SUCCESS)
        return false;
    const CUniqueLocal denyAll = SecurityDescriptor("D:(D;;KA;;;WD)");
    const LONG set = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, denyAll.get());
    RegCloseKey(key);
    return set == ERROR_SUCCESS;
}

void RemoveGuardKey(HKEY root, const std::string& subKey)
{
    {
        const CUniqueKey key = OpenedKey(root, subKey, WRITE_DAC);
        const CUniqueLocal allowAll = SecurityDescriptor("D:(A;;KA;;;WD)");
        if (!key.get() || RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, allowAll.get()) != ERROR_SUCCESS)
            return;
    }
    RegDeleteKeyA(root, subKey.c_str());
}

// The first two subkeys of a key, in the registry's order.
std::vector<std::string> FirstSubkeys(HKEY root, const std::string& subKey)
{
    std::vector<std::string> names;
    const CUniqueKey key = OpenedKey(root, subKey, KEY_ENUMERATE_SUB_KEYS);
    char name[256];
    for (DWORD index = 0; key.get() && index < 2; ++index) {
        DWORD cch = sizeof name;
        if (RegEnumKeyExA(key.get(), index, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    return names;
}

std::string TreeText(const GuardedTree& tree)
{
    return RootKeyName(tree.root) + "\\" + tree.subKey;
}

} // namespace

bool IsPresent(const HostileItem& item)
{
    switch (item.kind) {
    case HostileItem::kFile:
        return FileExists(item.path);
    case HostileItem::kFolder:
        return FolderExists(item.path);
    case HostileItem::kKey:
        return RegKeyExists(item.root, item.path);
    default:
        return RegValueExists(item.root, item.path, item.value);
    }
}

std::string HostileInstall::Blocked(const HostileLayout& layout)
{
    for (const std::string& folder : layout.containers) {
        WIN32_FIND_DATAA data;
        // A container that does not exist fails here and counts as empty.
        const HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        bool empty = true;
        do
            empty = empty && (lstrcmpA(data.cFileName, ".") == 0 || lstrcmpA(data.cFileName, "..") == 0);
        while (FindNextFileA(find, &data));
        FindClose(find);
        if (!empty)
            return "something in folder " + folder;
    }
    if (RegKeyExists(HKEY_CURRENT_USER, "Software\\Diziva"))
        return "key HKEY_CURRENT_USER\\Software\\Diziva";
    if (RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Diziva"))
        return "key HKEY_LOCAL_MACHINE\\SOFTWARE\\Diziva";
    if (RegKeyExists(HKEY_LOCAL_MACHINE, kAppPathsKey))
        return std::string("key HKEY_LOCAL_MACHINE\\") + kAppPathsKey;
    return "";
}

void HostileInstall::AddFootprint(SnapshotScope* scope) const
{
    for (const std::string& folder : m_layout.containers)
        scope->folders.push_back(folder);
    scope->folders.push_back(m_layout.systemFolder);
    for (const auto& key : m_createdKeys)
        scope->keys.push_back({key.first, key.second});
    // A value put into a key that was there before is in no recorded chain, so its key is added by
    // itself. Files need no entry, as the containers and the SYSTEM folder are already in scope.
    for (const HostileItem& item : m_itemsInOldPlaces) {
        if (item.kind == HostileItem::kValue)
            scope->keys.push_back({item.root, item.path});
    }
    for (const SavedValue& saved : m_shellFolders)
        scope->keys.push_back({HKEY_CURRENT_USER, saved.subKey});
}

HostileInstall::HostileInstall(const HostileCase& hostileCase, const HostileLayout& layout) : m_layout(layout)
{
    for (const HostileItem& item : hostileCase.items)
        Install(item);
    // The run finds the client's folder through its App Paths registration.
    MakeKeysFor(HKEY_LOCAL_MACHINE, kAppPathsKey);
    SetRegString(HKEY_LOCAL_MACHINE, kAppPathsKey, "Path", layout.clientFolder);
    // The run reads the shell folders from "Shell Folders"; Wine copies
    // "User Shell Folders" over it when a session starts, so both say the same.
    PointShellFolder("Desktop", layout.desktop);
    PointShellFolder("Start Menu", layout.startMenu);
}

HostileInstall::~HostileInstall()
{
    for (auto saved = m_shellFolders.rbegin(); saved != m_shellFolders.rend(); ++saved) {
        if (!saved->present) {
            DeleteValue(HKEY_CURRENT_USER, saved->subKey, saved->name);
            continue;
        }
        const CUniqueKey key = OpenedKey(HKEY_CURRENT_USER, saved->subKey, KEY_SET_VALUE);
        if (key.get())
            RegSetValueExA(key.get(), saved->name.c_str(), 0, saved->type, saved->data.data(),
                           static_cast<DWORD>(saved->data.size()));
    }
    for (const HostileItem& item : m_itemsInOldPlaces) {
        if (item.kind == HostileItem::kValue) {
            DeleteValue(item.root, item.path, item.value);
        } else {
            SetFileAttributesA(item.path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(item.path.c_str());
        }
    }
    for (const auto& key : m_createdKeys)
        DeleteRegKeyTree(key.first, key.second);
    for (const std::string& folder : m_createdFolders)
        RemoveTree(folder);
}

// The search has to come before MakeFolders, after which nothing would be missing. The top of the
// new part is enough, because removing it takes everything below.
void HostileInstall::MakeFoldersFor(const std::string& folder)
{
    const std::string highest = HighestMissingFolder(folder);
    if (!highest.empty()) {
        m_createdFolders.push_back(highest);
        MakeFolders(folder);
    }
}

void HostileInstall::MakeKeysFor(HKEY root, const std::string& subKey)
{
    const std::string highest = HighestMissingKey(root, subKey);
    if (!highest.empty()) {
        m_createdKeys.push_back({root, highest});
        CreateRegKey(root, subKey);
    }
}

void HostileInstall::Install(const HostileItem& item)
{
    switch (item.kind) {
    case HostileItem::kFolder:
        MakeFoldersFor(item.path);
        break;
    case HostileItem::kFile:
        // Has to be asked before MakeFoldersFor creates the folder. One made by an earlier item
        // counts as existing too, so a second file in it is recorded both here and through the
        // folder's chain.
        if (FolderExists(ParentOf(item.path)))
            m_itemsInOldPlaces.push_back(item);
        MakeFoldersFor(ParentOf(item.path));
        WriteTextFile(item.path, "installed by the hostile client: " + item.note + "\r\n");
        break;
    case HostileItem::kKey:
        MakeKeysFor(item.root, item.path);
        break;
    case HostileItem::kValue:
        if (RegKeyExists(item.root, item.path))
            m_itemsInOldPlaces.push_back(item);
        MakeKeysFor(item.root, item.path);
        SetRegString(item.root, item.path, item.value, "hostile client data");
        break;
    }
}

void HostileInstall::PointShellFolder(const char* name, const std::string& folder)
{
    for (const char* subKey : {kShellFoldersKey, kUserShellFoldersKey}) {
        SavedValue saved{subKey, name, false, REG_NONE, std::vector<BYTE>(4096)};
        {
            const CUniqueKey key = OpenedKey(HKEY_CURRENT_USER, subKey, KEY_QUERY_VALUE);
            DWORD cb = static_cast<DWORD>(saved.data.size());
            saved.present = key.get() && RegQueryValueExA(key.get(), name, NULL, &saved.type, saved.data.data(),
                                                          &cb) == ERROR_SUCCESS;
            saved.data.resize(saved.present ? cb : 0);
        }
        m_shellFolders.push_back(saved);
        SetRegString(HKEY_CURRENT_USER, subKey, name, folder, subKey == kShellFoldersKey ? REG_SZ : REG_EXPAND_SZ);
    }
}

SystemTreeGuards::SystemTreeGuards()
{
    for (const GuardedTree& tree : GuardedTrees()) {
        if (!RegKeyExists(tree.root, tree.subKey)) {
            m_createdTrees.push_back({tree.root, tree.subKey});
            CreateRegKey(tree.root, tree.subKey);
        }
        SetRegString(tree.root, tree.subKey + "\\" + kSentinelKeyName, "", "deleted only with its system tree");
        EXPECT_TRUE(CreateGuardKey(tree.root, tree.subKey + "\\" + kGuardKeyName)) << TreeText(tree);
        CUniqueKey probe;
        const LONG rc = RegOpenKeyExA(tree.root, (tree.subKey + "\\" + kGuardKeyName).c_str(), 0, KEY_ALL_ACCESS,
                                      probe.put());
        if (rc != ERROR_SUCCESS)
            probe.release();
        EXPECT_EQ(ERROR_ACCESS_DENIED, rc) << "the guard of " << TreeText(tree) << " can be opened";
        EXPECT_EQ((std::vector<std::string>{kSentinelKeyName, kGuardKeyName}), FirstSubkeys(tree.root, tree.subKey))
            << "the first keys of " << TreeText(tree);
    }
}

SystemTreeGuards::~SystemTreeGuards()
{
    for (const GuardedTree& tree : GuardedTrees()) {
        DeleteRegKeyTree(tree.root, tree.subKey + "\\" + kSentinelKeyName);
        RemoveGuardKey(tree.root, tree.subKey + "\\" + kGuardKeyName);
    }
    // Comes after the loop above because RegDeleteKeyA refuses a key that has subkeys. For the
    // same reason a created tree that has gained other subkeys is left as it is.
    for (const auto& tree : m_createdTrees)
        RegDeleteKeyA(tree.first, tree.second.c_str());
}

void SystemTreeGuards::AddFootprint(SnapshotScope* scope) const
{
    for (const auto& tree : m_createdTrees)
        scope->keys.push_back({tree.first, tree.second});
    for (const GuardedTree& tree : GuardedTrees()) {
        scope->keys.push_back({tree.root, tree.subKey + "\\" + kSentinelKeyName});
        scope->keys.push_back({tree.root, tree.subKey + "\\" + kGuardKeyName});
    }
}

// A run stopped at the guard has already deleted the sentinel, so its absence alone marks the
// tree. An empty list means that each sentinel is still there.
std::vector<std::string> SystemTreeGuards::TreesDeletedInto() const
{
    std::vector<std::string> trees;
    for (const GuardedTree& tree : GuardedTrees()) {
        if (!RegKeyExists(tree.root, tree.subKey + "\\" + kSentinelKeyName))
            trees.push_back(TreeText(tree));
    }
    return trees;
}
