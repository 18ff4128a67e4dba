/*
 * Builds, checks and takes away a fake installed client that removal runs are tried on. One list
 * of items, made once by SampleItems, drives everything: InstallSampleClient writes each item,
 * ExpectSampleAsRunLeavesIt compares each with the snapshots before and after a run, and
 * UninstallSampleClient deletes what is left. The user's shell folders are changed as well, so
 * their former state is first copied under a backup key and is put back at the end. An
 * installation must therefore be followed by an uninstallation, even when the run under test has
 * already removed most of the items.
 */
#include "support/sampleclient.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/scratch.h"

namespace {

const char kClientFolder[] = "C:\\Program Files\\Diziva\\ZezurUvur";
const char kSharedFolder[] = "C:\\Program Files\\Diziva\\Shared";
const char kSampleUser[] = "C:\\sample-user";
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kUserShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kRecent[] = "Software\\Diziva\\ZezurUvur\\Recent";
// What the installation found before it changed anything.
const char kBackupKey[] = "Software\\CleanupTests\\SampleClient";
// Multi-string value of the backup key that names those of kParentKeys that were absent before the
// installation.
const char kCreatedKeysValue[] = "Created HKLM keys";
// Machine keys that the installation may have to create and the
// uninstallation then removes again (when they are empty).
const char* const kParentKeys[] = {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths", kSharedDlls};
// The two shell-folder keys, each with the prefix of its values' copies.
const struct {
    const char* subKey;
    // Put before the value's name, so that the copies from both keys fit side by side in one
    // backup key: "Desktop" is kept as "Shell Folders\Desktop" and as "User Shell
    // Folders\Desktop". A backslash is allowed in a value's name.
    const char* backupPrefix;
} kShellFolderKeys[] = {{kShellFolders, "Shell Folders\\"}, {kUserShellFolders, "User Shell Folders\\"}};
const char* const kShellFolderNames[] = {"Desktop", "Start Menu"};

// Files and folders carry no root key and no value name; only the path and the mark count for
// them.
SampleItem File(const std::string& path, bool removed)
{
    return {SampleItem::kFile, NULL, path, "", removed};
}

SampleItem Folder(const std::string& path, bool removed)
{
    return {SampleItem::kFolder, NULL, path, "", removed};
}

SampleItem Key(HKEY root, const std::string& subKey, bool removed)
{
    return {SampleItem::kKey, root, subKey, "", removed};
}

// An empty name stands for the key's default value.
SampleItem Value(HKEY root, const std::string& subKey, const std::string& name, bool removed)
{
    return {SampleItem::kValue, root, subKey, name, removed};
}

// The order of the items is free: writing a file makes the folders above it, and setting a value
// makes its key. An item added here is installed and checked without further code, but its removal
// needs care, because UninstallSampleClient deletes keys and folders only through the trees it
// names.
std::vector<SampleItem> MakeItems()
{
    // Asked for at run time, since the SYSTEM folder's place depends on the Windows installation;
    // the client's and the user's folders are fixed paths.
    const std::string sys = SystemFolderPath();
    const std::string client = kClientFolder;
    const std::string desktop = SampleDesktopFolder();
    const std::string programs = SampleStartMenuFolder() + "\\Programs";
    const HKEY hklm = HKEY_LOCAL_MACHINE, hkcu = HKEY_CURRENT_USER;
    return {
        // SYSTEM folder: listed files (two through the language tokens) and
        // a file of another vendor.
        File(sys + "\\zuenv1.dll", true),
        File(sys + "\\zunet32.dll", true),
        File(sys + "\\zuus1.dll", true),
        File(sys + "\\zuspellen.dll", true),
        File(sys + "\\zuvendor.dll", false),
        // The client's folder: listed files, one in a sub-folder and one
        // through a token; the user's data and an unlisted plug-in stay.
        File(client + "\\RurAzed.exe", true),
        File(client + "\\zuenv1.dll", true),
        File(client + "\\zuclient.ini", true),
        File(client + "\\Dlls\\zunet.dll", true),
        File(client + "\\Help\\zuhelp_us.chm", true),
        File(client + "\\Dlls\\zuplugin.dll", false),
        File(client + "\\User Data\\notes.txt", false),
        // Named by a list entry that climbs out of the client's folder.
        File(std::string(kSharedFolder) + "\\zushared.dll", false),
        // Shortcuts, and the Start-menu folder trees, which go whole.
        File(desktop + "\\ZezurUvur 5.lnk", true),
        File(desktop + "\\ZezurUvur.lnk", true),
        File(desktop + "\\Notepad.lnk", false),
        Folder(programs + "\\ZezurUvur 5", true),
        File(programs + "\\ZezurUvur 5\\ZezurUvur.lnk", true),
        File(programs + "\\ZezurUvur 5\\Tools\\Setup.lnk", true),
        Folder(programs + "\\ZezurUvur", true),
        File(programs + "\\ZezurUvur\\Readme.lnk", true),
        Folder(programs + "\\Diziva ZezurUvur", true),
        File(programs + "\\Diziva ZezurUvur\\Help\\Help.lnk", true),
        File(programs + "\\Accessories\\Notepad.lnk", false),
        // Whole key trees the information file lists.
        Key(hklm, "SOFTWARE\\Diziva\\ZezurUvur\\5.0\\Client", true),
        Key(hklm, "SOFTWARE\\Diziva\\ZezurUvur\\5.0\\Client\\Options\\Advanced", true),
        Value(hklm, "SOFTWARE\\Diziva\\ZezurUvur\\5.0\\Client\\Options", "Level", true),
        Key(HKEY_CLASSES_ROOT, "ZezurUvur.Document", true),
        Key(HKEY_CLASSES_ROOT, "ZezurUvur.Document\\shell\\open\\command", true),
        Key(hklm, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZezurUvur5", true),
        Value(hklm, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZezurUvur5", "DisplayName", true),
        Key(hklm, kAppPaths, true),
        Value(hklm, kAppPaths, "", true),
        Value(hklm, kAppPaths, "Path", true),
        // The two fixed trees.
        Key(hkcu, "Software\\Diziva\\ZezurUvur\\Client\\Third Party", true),
        Key(hkcu, "Software\\Diziva\\ZezurUvur\\Client\\Third Party\\Plugins", true),
        Key(hklm, "SOFTWARE\\Diziva\\ZezurUvur\\5.0\\C3PO", true),
        Key(hklm, "SOFTWARE\\Diziva\\ZezurUvur\\5.0\\C3PO\\Cache", true),
        Value(hkcu, "Software\\Diziva\\ZezurUvur\\Client", "Keep", false),
        Value(hklm, "SOFTWARE\\Diziva\\ZezurUvur\\5.0", "Installed", false),
        // Listed values; the key and its other values stay.
        Value(hkcu, "Software\\Diziva\\ZezurUvur\\Settings", "LastUser", true),
        Value(hkcu, "Software\\Diziva\\ZezurUvur\\Settings", "WindowPos", true),
        Value(hkcu, "Software\\Diziva\\ZezurUvur\\Settings", "", true),
        Value(hkcu, "Software\\Diziva\\ZezurUvur\\Settings", "Language", false),
        // Values named after folders, through the tokens of the relative
        // section; a lower-case token is taken literally.
        Value(hklm, kSharedDlls, sys + "\\zuenv1.dll", true),
        Value(hklm, kSharedDlls, sys + "\\zunet32.dll", true),
        Value(hklm, kSharedDlls, LowerAscii(client) + "\\zuenv1.dll", true),
        Value(hklm, kSharedDlls, sys + "\\zuvendor.dll", false),
        Value(hkcu, kRecent, LowerAscii(client) + "\\RurAzed.exe", true),
        Value(hkcu, kRecent, "[system]zuenv1.dll", true),
        Value(hkcu, kRecent, sys + "\\zuenv1.dll", false),
    };
}

// Raw copies of single values, type and data, between keys.
bool CopyRegValue(HKEY fromRoot, const std::string& fromKey, const std::string& name, HKEY toRoot,
                  const std::string& toKey, const std::string& toName)
{
    // Gives false when the source key or value is missing. RestoreUserState relies on this to tell
    // a value that was never there from one that has to be put back.
    HKEY from = NULL;
    if (RegOpenKeyExA(fromRoot, fromKey.c_str(), 0, KEY_QUERY_VALUE, &from) != ERROR_SUCCESS)
        return false;
    // Room for 4096 bytes of data; a longer value makes the query fail and counts as not copied.
    std::vector<BYTE> data(4096);
    DWORD cb = static_cast<DWORD>(data.size());
    DWORD type = REG_NONE;
    const LONG rc = RegQueryValueExA(from, name.c_str(), NULL, &type, data.data(), &cb);
    RegCloseKey(from);
    if (rc != ERROR_SUCCESS)
        return false;
    HKEY to = NULL;
    if (RegCreateKeyExA(toRoot, toKey.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &to, NULL) != ERROR_SUCCESS)
        return false;
    // After the query cb holds the data's real length. Type and bytes go over unchanged, so a
    // REG_EXPAND_SZ path keeps its unexpanded variables.
    RegSetValueExA(to, toName.c_str(), 0, type, data.data(), cb);
    RegCloseKey(to);
    return true;
}

// A missing key or value is passed over quietly, because a removal run may have deleted it
// already.
void DeleteRegValue(HKEY root, const std::string& subKey, const std::string& name)
{
    HKEY h = NULL;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_SET_VALUE, &h) == ERROR_SUCCESS) {
        RegDeleteValueA(h, name.empty() ? NULL : name.c_str());
        RegCloseKey(h);
    }
}

// Deletes a key that has neither subkeys nor values.
void DeleteEmptyKey(HKEY root, const std::string& subKey)
{
    HKEY h = NULL;
    if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return;
    // Starting at 1 makes a failed query look like a key in use, so that the key stays.
    DWORD cSubKeys = 1, cValues = 1;
    RegQueryInfoKeyA(h, NULL, NULL, NULL, &cSubKeys, NULL, NULL, &cValues, NULL, NULL, NULL, NULL);
    RegCloseKey(h);
    if (cSubKeys == 0 && cValues == 0)
        RegDeleteKeyA(root, subKey.c_str());
}

// Keeps what the installation is about to change. A second installation
// over the first keeps the first one's record.
void BackUpUserState()
{
    if (RegKeyExists(HKEY_CURRENT_USER, kBackupKey))
        return;
    // The presence of this key is what marks a record as taken: it is tested above and again in
    // RestoreUserState, which deletes it last.
    CreateRegKey(HKEY_CURRENT_USER, kBackupKey);
    for (const auto& key : kShellFolderKeys) {
        // A value that does not exist leaves no copy, and that gap in the record later tells
        // RestoreUserState to delete the value.
        for (const char* name : kShellFolderNames)
            CopyRegValue(HKEY_CURRENT_USER, key.subKey, name, HKEY_CURRENT_USER, kBackupKey,
                         std::string(key.backupPrefix) + name);
    }
    std::vector<std::string> created;
    for (const char* key : kParentKeys) {
        // This has to be looked up before any item is written, since setting the first value below
        // such a key would create it.
        if (!RegKeyExists(HKEY_LOCAL_MACHINE, key))
            created.push_back(key);
    }
    SetRegMultiString(HKEY_CURRENT_USER, kBackupKey, kCreatedKeysValue, created);
}

// Undoes what BackUpUserState recorded, and does nothing without a record. It must run after the
// sample's own values and keys are gone, or the parent keys would not be empty and would stay.
void RestoreUserState()
{
    if (!RegKeyExists(HKEY_CURRENT_USER, kBackupKey))
        return;
    for (const auto& key : kShellFolderKeys) {
        for (const char* name : kShellFolderNames) {
            // No copy in the record means that the user had no such value before, so the one the
            // installation set is deleted instead of replaced.
            if (!CopyRegValue(HKEY_CURRENT_USER, kBackupKey, std::string(key.backupPrefix) + name, HKEY_CURRENT_USER,
                              key.subKey, name))
                DeleteRegValue(HKEY_CURRENT_USER, key.subKey, name);
        }
    }
    char created[4096] = {0};
    // The two bytes held back stay zero, so the list ends properly even if the stored data lacks
    // its terminators. If the value cannot be found, the whole buffer stays zero and the loop
    // below does not run.
    DWORD cb = sizeof created - 2;
    HKEY h = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kBackupKey, 0, KEY_QUERY_VALUE, &h) == ERROR_SUCCESS) {
        RegQueryValueExA(h, kCreatedKeysValue, NULL, NULL, reinterpret_cast<BYTE*>(created), &cb);
        RegCloseKey(h);
    }
    // Steps from string to string and stops at the empty one. With the bytes "AB", 0, "C", 0, 0
    // the keys start at offsets 0 and 3, and offset 5 ends the loop. A key that has gained other
    // content meanwhile is kept by DeleteEmptyKey.
    for (const char* key = created; *key; key += std::strlen(key) + 1)
        DeleteEmptyKey(HKEY_LOCAL_MACHINE, key);
    DeleteRegKeyTree(HKEY_CURRENT_USER, kBackupKey);
}

void SetShellFolder(const char* name, const std::string& folder)
{
    // Wine copies "User Shell Folders" over "Shell Folders" when a session
    // starts, so both must name the sample user's folder.
    SetRegString(HKEY_CURRENT_USER, kShellFolders, name, folder);
    // REG_EXPAND_SZ is the usual type in this key; the sample paths hold no variables, so both
    // keys lead to the same folder.
    SetRegString(HKEY_CURRENT_USER, kUserShellFolders, name, folder, REG_EXPAND_SZ);
}

} // namespace

SnapshotEntry SampleEntry(const SampleItem& item)
{
    switch (item.kind) {
    case SampleItem::kFile:
        // Under WOW64 a path in the SYSTEM folder is turned into the one where the file really
        // lies, as a lookup by the unmapped path would miss the snapshot's entry. Other paths pass
        // through DiskPath unchanged.
        return FileEntry(DiskPath(item.path));
    case SampleItem::kFolder:
        return FolderEntry(DiskPath(item.path));
    case SampleItem::kKey:
        return KeyEntry(item.root, item.path);
    default:
        return ValueEntry(item.root, item.path, item.value);
    }
}

// The labels are padded to seven characters, so that the paths line up in a list of messages.
std::string SampleItem::Describe() const
{
    switch (kind) {
    case kFile:
        return "file   " + path;
    case kFolder:
        return "folder " + path;
    case kKey:
        return "key    " + RootKeyShortName(root) + "\\" + path;
    default:
        // The default value of the App Paths key, for instance, ends in " : (default)", while a
        // named one ends in its quoted name, such as " : "Path"".
        return "value  " + RootKeyShortName(root) + "\\" + path + " : " + (value.empty() ? "(default)" : "\"" + value + "\"");
    }
}

// Looks at the live system under the path as this process sees it, without DiskPath. A folder in
// place of a file, or the reverse, counts as not present.
bool SampleItem::Present() const
{
    switch (kind) {
    case kFile:
        return FileExists(path);
    case kFolder:
        return FolderExists(path);
    case kKey:
        return RegKeyExists(root, path);
    default:
        return RegValueExists(root, path, value);
    }
}

std::string SampleClientFolder()
{
    return kClientFolder;
}

std::string SampleDesktopFolder()
{
    return std::string(kSampleUser) + "\\Desktop";
}

std::string SampleStartMenuFolder()
{
    return std::string(kSampleUser) + "\\Start Menu";
}

const std::vector<SampleItem>& SampleItems()
{
    // Built on the first call and shared from then on, so references to the items stay valid until
    // the program ends.
    static const std::vector<SampleItem> items = MakeItems();
    return items;
}

void InstallSampleClient()
{
    // Must come first: everything below changes what is to be recorded.
    BackUpUserState();
    for (const SampleItem& item : SampleItems()) {
        switch (item.kind) {
        case SampleItem::kFile:
            WriteTextFile(item.path, "sample content of " + item.path + "\r\n");
            break;
        case SampleItem::kFolder:
            MakeFolders(item.path);
            break;
        case SampleItem::kKey:
            // Keys are made by giving them a value, so that each one a run must delete also has
            // content.
            SetRegString(item.root, item.path, "InstalledBy", "ZezurUvur setup");
            break;
        case SampleItem::kValue:
            SetRegString(item.root, item.path, item.value, "sample data");
            break;
        }
    }
    // Replaces the "sample data" that the loop put into these two values with real paths to the
    // client, so it has to follow the loop.
    SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "", std::string(kClientFolder) + "\\RurAzed.exe");
    SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", kClientFolder);
    SetShellFolder("Desktop", SampleDesktopFolder());
    SetShellFolder("Start Menu", SampleStartMenuFolder());
}

// Works from any state, whether a run removed everything, a part or nothing, since items already
// gone are passed over.
void UninstallSampleClient()
{
    for (const SampleItem& item : SampleItems()) {
        // Deleting item by item is needed where the surroundings are not the sample's, as in the
        // SYSTEM folder and the SharedDLLs key. Folder and key items are skipped here, because the
        // trees deleted below contain them all.
        if (item.kind == SampleItem::kFile)
            DeleteFileA(item.path.c_str());
        else if (item.kind == SampleItem::kValue)
            DeleteRegValue(item.root, item.path, item.value);
    }
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Diziva");
    DeleteRegKeyTree(HKEY_CURRENT_USER, "Software\\Diziva");
    DeleteRegKeyTree(HKEY_CLASSES_ROOT, "ZezurUvur.Document");
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZezurUvur5");
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
    RemoveTree("C:\\Program Files\\Diziva");
    RemoveTree(kSampleUser);
    // Comes last, when the SharedDLLs values and the App Paths entry are gone and their parent
    // keys can be found empty.
    RestoreUserState();
}

std::vector<SnapshotEntry> ExpectSampleAsRunLeavesIt(const Snapshot& before, const Snapshot& after)
{
    std::vector<SnapshotEntry> removed;
    for (const SampleItem& item : SampleItems()) {
        const SnapshotEntry entry = SampleEntry(item);
        // An item missing before the run would make its later absence prove nothing. EXPECT rather
        // than ASSERT lets one run report every item that differs.
        EXPECT_TRUE(before.Has(entry)) << "not recorded: " << item.Describe();
        // zuvendor.dll, marked false, must still be in the later snapshot; zuenv1.dll, marked
        // true, must not be.
        EXPECT_EQ(!item.removedByRun, after.Has(entry)) << item.Describe();
        if (item.removedByRun)
            removed.push_back(entry);
    }
    return removed;
}
