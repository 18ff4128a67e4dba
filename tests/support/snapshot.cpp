/*
 * Records folders, files, registry keys and values as a map from an entry to a text of its state,
 * and reports how two such maps differ. A Snapshot's constructor hands itself to a SnapshotWalker,
 * which walks the folders first and then the registry trees. Files are looked at anew on each
 * walk, while registry content may be copied from a reference snapshot when its change
 * notifications or key marks show no change. The registry part can be saved to disk and loaded as
 * the reference of a later run. PristinePrefix has to run before a test changes the prefix, as
 * PrefixNow takes it as reference and comparisons need it as the earlier state.
 */
#include "support/snapshot.h"

#include "support/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace {

// Files up to this size are hashed; larger ones (the prefix's DLLs) are told
// apart by size and write time, which any rewrite changes.
const ULONGLONG kCbHashedMax = 1024 * 1024;
// Value data up to this size is recorded as it is, larger data as a hash.
const DWORD kCbDataShown = 64;

// Converts from the ANSI code page. The length is passed explicitly, so cch counts no terminator;
// empty text returns early because MultiByteToWideChar treats a length of 0 as an error.
std::wstring Wide(const std::string& narrow)
{
    if (narrow.empty())
        return L"";
    const int cch = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), NULL, 0);
    std::wstring wide(static_cast<size_t>(cch), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), &wide[0], cch);
    return wide;
}

// 64-bit FNV-1a.
class Hash {
public:
    // May be called piece by piece: the value carries over, so a file read in blocks hashes the
    // same as in one go. The product wraps modulo 2^64, as the algorithm wants.
    void Add(const BYTE* data, size_t cb)
    {
        for (size_t i = 0; i < cb; ++i) {
            m_value ^= data[i];
            m_value *= 0x100000001b3ULL;
        }
    }
    ULONGLONG Value() const { return m_value; }

private:
    ULONGLONG m_value = 0xcbf29ce484222325ULL;
};

// The arguments all travel as ULONGLONG, so each conversion in format must be a 64-bit one (%llu,
// %llx), even for a DWORD or a byte. Arguments without a conversion are ignored, and the result is
// cut at 127 characters.
std::string Format(const char* format, ULONGLONG a, ULONGLONG b = 0, ULONGLONG c = 0, ULONGLONG d = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// The one spelling of a key's path, used by the walker and by KeyEntry and ValueEntry alike:
// HKEY_CURRENT_USER with "Software\Wine" gives "HKCU\SOFTWARE\WINE". An empty subkey gives the
// bare root name without a backslash.
std::string KeyPathText(HKEY root, const std::string& subKey)
{
    std::string path = RootKeyShortName(root);
    if (!subKey.empty())
        path += "\\" + subKey;
    return UpperAscii(path);
}

// The target of a registry link ("\REGISTRY\MACHINE\..."), upper-case, or ""
// for a key that is no link. key is opened with REG_OPTION_OPEN_LINK.
std::string LinkTarget(HKEY key)
{
    WCHAR target[1024];
    DWORD cb = sizeof target - sizeof(WCHAR);
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key, L"SymbolicLinkValue", NULL, &type, reinterpret_cast<BYTE*>(target), &cb) !=
            ERROR_SUCCESS ||
        type != REG_LINK)
        return "";
    // The length comes from cb, which counts bytes, and not from a terminator: the data of a
    // REG_LINK value has none.
    return UpperAscii(Utf8Text(std::wstring(target, cb / sizeof(WCHAR))));
}

} // namespace

// One walk that fills one Snapshot. It writes straight into the maps of out and copies what it
// takes from the reference, so the reference has to live only as long as the walk.
class SnapshotWalker {
public:
    SnapshotWalker(const SnapshotScope& scope, Snapshot& out, const Snapshot* reference)
        : m_entries(out.m_entries), m_out(out), m_reference(reference), m_hashContent(scope.hashContent)
    {
        // A reference read by LoadKeys has no watches; ReuseTree then declines and each key is
        // judged alone by ReuseKey.
        if (m_reference && m_reference->m_watches)
            m_referenceWatches = m_reference->m_watches.get();
        // Upper-cased like the recorded paths, so that plain equality finds them. A skipped folder
        // must be given without a trailing backslash, because the walker's paths carry none.
        for (const std::string& folder : scope.skippedFolders)
            m_skippedFolders.push_back(UpperAscii(folder));
        for (const RegistryTree& tree : scope.skippedKeys)
            m_skippedKeys.push_back(KeyPathText(tree.root, tree.subKey));
        // On 64-bit Windows the keys that both registry views share are
        // links from the 32-bit view to the 64-bit keys. A 64-bit (or a
        // 32-bit-only) walker sees those keys where they live, so a link into
        // a walked tree is not walked a second time. A 32-bit walker on
        // 64-bit Windows sees only the 32-bit view, where the links are the
        // one way to the shared keys: it follows every link.
        if (!RunsUnderWow64()) {
            for (const RegistryTree& tree : scope.keys) {
                const std::string name = NativeKeyName(tree.root, tree.subKey);
                // An empty name must stay out of the list: IsWalkedElsewhere would find it at the
                // start of every target that begins with a backslash.
                if (!name.empty())
                    m_walkedKeyNames.push_back(name);
            }
        }
    }

    void WalkFolder(const std::wstring& folder);
    void WalkKey(HKEY root, const std::wstring& subKey);

private:
    // An exact match is enough: what lies below a skipped folder is not reached, since the walk
    // does not go into it.
    bool IsSkippedFolder(const std::string& upperPath) const
    {
        for (const std::string& skipped : m_skippedFolders) {
            if (skipped == upperPath)
                return true;
        }
        return false;
    }
    bool IsSkippedKey(const std::string& upperPath) const
    {
        for (const std::string& skipped : m_skippedKeys) {
            if (skipped == upperPath)
                return true;
        }
        return false;
    }
    // The backslash test keeps "\REGISTRY\MACHINE\SOFTWARE2" from passing as part of
    // "\REGISTRY\MACHINE\SOFTWARE". The index is within bounds, because the comparison before it
    // fails for a target shorter than walked.
    bool IsWalkedElsewhere(const std::string& linkTarget) const
    {
        for (const std::string& walked : m_walkedKeyNames) {
            if (linkTarget == walked ||
                (linkTarget.compare(0, walked.size(), walked) == 0 && linkTarget[walked.size()] == '\\'))
                return true;
        }
        return false;
    }
    std::string FileState(const std::wstring& path, const WIN32_FIND_DATAW& fd) const;
    void RecordValues(HKEY key, const std::string& keyPath, DWORD cchMaxName, DWORD cbMaxData);
    // Takes the values and subkey names of an unchanged key from the
    // reference; false when the key changed or the reference lacks it.
    bool ReuseKey(const std::string& keyPath, const Snapshot::KeyMark& now);
    // Takes a whole tree from the reference when its notification says that
    // nothing in it changed since; false when it may have.
    bool ReuseTree(const std::string& keyPath);
    // Keeps key open as a notification of changes to its tree.
    void Watch(const std::string& keyPath, HKEY key);
    void NoteLink();

    std::map<SnapshotEntry, std::string>& m_entries;
    Snapshot& m_out;
    const Snapshot* m_reference;
    bool m_hashContent;
    const std::map<std::string, Snapshot::KeyWatch>* m_referenceWatches = nullptr;
    std::vector<std::string> m_watchedAbove;   // the watched keys above the one walked
    std::vector<std::string> m_skippedFolders;
    std::vector<std::string> m_skippedKeys;
    std::vector<std::string> m_walkedKeyNames;
};

// Builds the text by which two snapshots tell whether a file changed. Attributes, size and write
// time are there for each file; the content hash is added only when the scope asks for it and the
// file is at most 1 MB.
std::string SnapshotWalker::FileState(const std::wstring& path, const WIN32_FIND_DATAW& fd) const
{
    // Windows splits the size in two halves: high 1 and low 0 mean 4294967296 bytes.
    const ULONGLONG cb = (static_cast<ULONGLONG>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    const ULONGLONG time = (static_cast<ULONGLONG>(fd.ftLastWriteTime.dwHighDateTime) << 32) |
                           fd.ftLastWriteTime.dwLowDateTime;
    std::string state = Format("attributes %08llx, %llu bytes, written %016llx", fd.dwFileAttributes, cb, time);
    if (!m_hashContent || cb > kCbHashedMax)
        return state;
    // Shares reading, writing and deleting, so that a file another program holds open can still be
    // read if that program's own sharing allows it. A refusal becomes part of the state, so a file
    // that turns unreadable counts as changed.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return state + ", unreadable";
    Hash hash;
    BYTE buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, NULL) && got > 0)
        hash.Add(buffer, got);
    CloseHandle(h);
    return state + Format(", content %016llx", hash.Value());
}

// Records what lies in folder, not folder itself: a subfolder's own entry is made while its parent
// is listed, and a starting folder gets none. folder must not be empty, as back() needs a last
// character.
void SnapshotWalker::WalkFolder(const std::wstring& folder)
{
    const std::wstring prefix = folder.back() == L'\\' ? folder : folder + L"\\";
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((prefix + L"*").c_str(), &fd);
    // A folder that cannot be listed adds nothing below it and does not stop the walk.
    if (find == INVALID_HANDLE_VALUE)
        return;
    // Subfolders are gathered first and walked after FindClose, so a deep tree does not hold one
    // search handle open per level.
    std::vector<std::wstring> subfolders;
    do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = prefix + name;
        const std::string upperPath = UpperAscii(Utf8Text(path));
        if (IsSkippedFolder(upperPath))
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The folder's write time is left out: a file made in it then shows as one appeared
            // file, not also as a changed folder.
            m_entries[SnapshotEntry{SnapshotEntry::kFolder, upperPath, ""}] =
                Format("attributes %08llx", fd.dwFileAttributes);
            // A link could lead back up the tree: it is recorded, not walked.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                subfolders.push_back(path);
        } else {
            m_entries[SnapshotEntry{SnapshotEntry::kFile, upperPath, ""}] = FileState(path, fd);
        }
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    for (const std::wstring& subfolder : subfolders)
        WalkFolder(subfolder);
}

// Enters each value of the key with its type, size and data. The two sizes are the key's own
// measurements and serve as a first guess; if they are too small, the buffers grow.
void SnapshotWalker::RecordValues(HKEY key, const std::string& keyPath, DWORD cchMaxName, DWORD cbMaxData)
{
    // Room for the terminator that RegEnumValueW writes after a name. The count it returns leaves
    // the terminator out.
    std::vector<WCHAR> name(cchMaxName + 2);
    std::vector<BYTE> data(cbMaxData + 2);
    for (DWORD index = 0;; ++index) {
        DWORD cchName = static_cast<DWORD>(name.size());
        DWORD cbData = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        const LONG rc = RegEnumValueW(key, index, name.data(), &cchName, NULL, &type, data.data(), &cbData);
        if (rc == ERROR_MORE_DATA) {
            // The key grew since it was measured: measure again.
            name.resize(name.size() * 2 + 256);
            data.resize(data.size() * 2 + 256);
            // Repeats the same index with the larger buffers. At index 0 this wraps to the highest
            // DWORD, and the loop's ++index brings it back to 0.
            --index;
            continue;
        }
        if (rc != ERROR_SUCCESS)
            break;
        const std::string upperName = UpperAscii(Utf8Text(std::wstring(name.data(), cchName)));
        // A REG_DWORD of 1 reads "type 4, 4 bytes, 01000000", its bytes in memory order.
        std::string state = Format("type %llu, %llu bytes, ", type, cbData);
        if (cbData <= kCbDataShown) {
            for (DWORD i = 0; i < cbData; ++i)
                state += Format("%02llx", data[i]);
        } else {
            Hash hash;
            hash.Add(data.data(), cbData);
            state += Format("hash %016llx", hash.Value());
        }
        m_entries[SnapshotEntry{SnapshotEntry::kValue, keyPath, upperName}] = state;
    }
}

// Compares the mark just measured with the reference's. On a match it copies the key's values and
// its list of subkey names; the subkeys themselves are still walked, because a change inside a
// subkey need not touch the parent's write time.
bool SnapshotWalker::ReuseKey(const std::string& keyPath, const Snapshot::KeyMark& now)
{
    if (!m_reference)
        return false;
    const auto old = m_reference->m_keyMarks.find(keyPath);
    // A write time of 0 is the mark of a key that could not be measured, so it must not match even
    // an equal one.
    if (old == m_reference->m_keyMarks.end() || now.written == 0 || old->second.written != now.written ||
        old->second.subKeys != now.subKeys || old->second.values != now.values)
        return false;
    const std::map<SnapshotEntry, std::string>& from = m_reference->m_entries;
    // Entries sort by kind, path and name, so a key's values lie side by side, starting at the
    // empty name of the default value.
    for (auto value = from.lower_bound(SnapshotEntry{SnapshotEntry::kValue, keyPath, ""});
         value != from.end() && value->first.kind == SnapshotEntry::kValue && value->first.path == keyPath; ++value)
        m_entries.insert(m_entries.end(), *value);
    Snapshot::KeyMark& mark = m_out.m_keyMarks[keyPath];
    mark = now;
    // WalkKey takes the subkeys to visit from this mark, so the names have to come along.
    mark.children = old->second.children;
    return true;
}

// Copies a key and all that the reference holds below it without opening a single subkey. No skip
// list is consulted for the copied part, so the reference must have been taken with the same
// scope. When it declines, WalkKey goes on to read the key itself and tries again at each subkey.
bool SnapshotWalker::ReuseTree(const std::string& keyPath)
{
    if (!m_referenceWatches)
        return false;
    const auto watch = m_referenceWatches->find(keyPath);
    const auto mark = m_reference->m_keyMarks.find(keyPath);
    // A wait of 0 only polls: WAIT_TIMEOUT means that no change was signalled, and any other
    // result sends the walk to the registry. A tree holding a link is not taken whole, since the
    // link leads to keys outside the watched tree.
    if (watch == m_referenceWatches->end() || mark == m_reference->m_keyMarks.end() || watch->second.holdsLink ||
        WaitForSingleObject(watch->second.changed, 0) != WAIT_TIMEOUT)
        return false;
    // A key deleted (and perhaps made again) since is another key: its old
    // handle no longer answers, or answers with another write time.
    FILETIME written = {};
    if (RegQueryInfoKeyW(watch->second.key, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &written) !=
            ERROR_SUCCESS ||
        ((static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime) != mark->second.written)
        return false;
    // The key, then everything whose path begins with the key's and a
    // backslash: one range of the record for keys, one for values.
    const std::map<SnapshotEntry, std::string>& from = m_reference->m_entries;
    // "]" follows the backslash in ASCII, so the range from below up to after holds exactly the
    // paths that start with keyPath and a backslash. For "HKCU\SOFTWARE", the path
    // "HKCU\SOFTWARE\WINE" is in it, while "HKCU\SOFTWARE-X" sorts before it. Such neighbours can
    // lie between a key and its subkeys, which is why the key itself is copied separately.
    const std::string below = keyPath + "\\", after = keyPath + "]";
    for (const SnapshotEntry::Kind kind : {SnapshotEntry::kKey, SnapshotEntry::kValue}) {
        const auto self = from.lower_bound(SnapshotEntry{kind, keyPath, ""});
        for (auto e = self; e != from.end() && e->first.kind == kind && e->first.path == keyPath; ++e)
            m_entries.insert(*e);
        const auto last = from.lower_bound(SnapshotEntry{kind, after, ""});
        for (auto e = from.lower_bound(SnapshotEntry{kind, below, ""}); e != last; ++e) {
            m_entries.insert(*e);
            // Counts keys and not values; the key at the top is counted after the loops.
            m_out.m_keysReused += kind == SnapshotEntry::kKey ? 1 : 0;
        }
    }
    const auto& marks = m_reference->m_keyMarks;
    m_out.m_keyMarks.insert(*mark);
    // The marks are keyed by path alone, so the same two bounds cut out the subtree's marks.
    m_out.m_keyMarks.insert(marks.lower_bound(below), marks.lower_bound(after));
    ++m_out.m_keysReused;
    return true;
}

// Takes over the key handle: it goes into the map together with its event, or is closed here when
// no notification can be had. The caller must not use it afterwards. The handle has to stay open,
// because closing it would signal the event.
void SnapshotWalker::Watch(const std::string& keyPath, HKEY key)
{
    // A manual-reset event, so that it stays signalled once something changed. With automatic
    // reset the first ReuseTree to see the change would clear it, and the next snapshot would take
    // the tree for unchanged.
    HANDLE changed = CreateEventA(NULL, TRUE, FALSE, NULL);
    const DWORD filter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES | REG_NOTIFY_CHANGE_LAST_SET |
                         REG_NOTIFY_CHANGE_SECURITY;
    if (changed && RegNotifyChangeKeyValue(key, TRUE, filter, changed, TRUE) == ERROR_SUCCESS) {
        (*m_out.m_watches)[keyPath] = Snapshot::KeyWatch{key, changed, false};
        m_watchedAbove.push_back(keyPath);
    } else {
        if (changed)
            CloseHandle(changed);
        RegCloseKey(key);
    }
}

// Marks each watched key on the way down to the link, so that ReuseTree will not take any of those
// trees whole. Watched keys beside that path keep their shortcut.
void SnapshotWalker::NoteLink()
{
    for (const std::string& watched : m_watchedAbove)
        (*m_out.m_watches)[watched].holdsLink = true;
}

// Records one key and then, through itself, its subkeys. The cheapest way comes first: skip the
// key, copy its whole tree, copy only its own values, and last read it.
void SnapshotWalker::WalkKey(HKEY root, const std::wstring& subKey)
{
    const std::string keyPath = KeyPathText(root, Utf8Text(subKey));
    if (IsSkippedKey(keyPath) || ReuseTree(keyPath))
        return;
    // Opened as itself: a link is then told by its target, and any other
    // key opens as usual.
    HKEY key = NULL;
    const LONG rc = RegOpenKeyExW(root, subKey.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) {
        // The error code is part of the state, so access denied reads "unreadable (5)". Without a
        // mark, a later walk cannot reuse this key and tries to open it again.
        m_entries[SnapshotEntry{SnapshotEntry::kKey, keyPath, ""}] = Format("unreadable (%llu)", rc);
        return;
    }
    const std::string target = LinkTarget(key);
    if (!target.empty()) {
        // This handle is on the link itself. To walk what the link points to, the key is opened a
        // second time without REG_OPTION_OPEN_LINK.
        RegCloseKey(key);
        if (m_out.m_watches)
            NoteLink();
        if (IsWalkedElsewhere(target)) {
            m_entries[SnapshotEntry{SnapshotEntry::kKey, keyPath, ""}] = "link to " + target;
            return;
        }
        if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            m_entries[SnapshotEntry{SnapshotEntry::kKey, keyPath, ""}] = "broken link to " + target;
            return;
        }
    }
    m_entries[SnapshotEntry{SnapshotEntry::kKey, keyPath, ""}] = "";

    DWORD subKeys = 0, cchMaxSubKey = 0, values = 0, cchMaxName = 0, cbMaxData = 0;
    FILETIME written = {};
    Snapshot::KeyMark mark = {0, 0, 0, {}};
    // The write time goes into the mark and not into the entry, so a key written again with the
    // same content does not differ in a comparison. If the query fails, the zero mark stays and
    // ReuseKey refuses it.
    if (RegQueryInfoKeyW(key, NULL, NULL, NULL, &subKeys, &cchMaxSubKey, NULL, &values, &cchMaxName, &cbMaxData,
                         NULL, &written) == ERROR_SUCCESS)
        mark = {(static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime, subKeys, values, {}};
    // Armed before the key's values and subkeys are read: whatever changes
    // after that shows in the notification.
    const bool watched = m_out.m_watches && subKeys > 0;
    if (ReuseKey(keyPath, mark)) {
        ++m_out.m_keysReused;
        if (watched)
            Watch(keyPath, key);
        else
            RegCloseKey(key);
    } else {
        ++m_out.m_keysRead;
        RecordValues(key, keyPath, cchMaxName, cbMaxData);
        // A registry key name has at most 255 characters, so 256 with the terminator suffice even
        // if a longer name appeared after the key was measured.
        std::vector<WCHAR> name(cchMaxSubKey + 2 > 256 ? cchMaxSubKey + 2 : 256);
        for (DWORD index = 0;; ++index) {
            DWORD cchName = static_cast<DWORD>(name.size());
            if (RegEnumKeyExW(key, index, name.data(), &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
                break;
            mark.children.push_back(std::wstring(name.data(), cchName));
        }
        if (watched)
            Watch(keyPath, key);
        else
            RegCloseKey(key);
        m_out.m_keyMarks[keyPath] = mark;
    }
    // Both branches have left the subkey names in the mark, whether copied or just read.
    const std::vector<std::wstring> children = m_out.m_keyMarks[keyPath].children;
    for (const std::wstring& child : children)
        WalkKey(root, subKey.empty() ? child : subKey + L"\\" + child);
    // Each call removes only the path it pushed itself. The test is needed because the key may not
    // have been watched, or its notification may have failed.
    if (!m_watchedAbove.empty() && m_watchedAbove.back() == keyPath)
        m_watchedAbove.pop_back();
}

// The reuse functions depend on this order: kind first, then path, then name keeps the keys apart
// from the values and a key's values together.
bool SnapshotEntry::operator<(const SnapshotEntry& other) const
{
    return std::tie(kind, path, name) < std::tie(other.kind, other.path, other.name);
}

bool SnapshotEntry::operator==(const SnapshotEntry& other) const
{
    return kind == other.kind && path == other.path && name == other.name;
}

// Whether this entry is the tree's root or lies below it. Folders hold folders and files, and keys
// hold keys and values; a file or a value as tree covers just itself. The tree's path must not end
// in a backslash.
bool SnapshotEntry::IsWithin(const SnapshotEntry& tree) const
{
    if (*this == tree)
        return true;
    const bool fileTree = tree.kind == kFolder && (kind == kFolder || kind == kFile);
    const bool keyTree = tree.kind == kKey && (kind == kKey || kind == kValue);
    if (!fileTree && !keyTree)
        return false;
    if (kind == kValue && path == tree.path)
        return true;   // a value of the key itself
    // The character after the shared part decides: "C:\AB" starts with "C:\A", but has "B" where a
    // backslash must stand.
    return path.size() > tree.path.size() && path.compare(0, tree.path.size(), tree.path) == 0 &&
           path[tree.path.size()] == '\\';
}

std::string SnapshotEntry::Text() const
{
    switch (kind) {
    case kFolder:
        return "folder " + path;
    case kFile:
        return "file   " + path;
    case kKey:
        return "key    " + path;
    default:
        return "value  " + path + " : " + (name.empty() ? "(default)" : "\"" + name + "\"");
    }
}

// Matches a recorded entry only if the path is spelled as the walker builds it: absolute, without
// a trailing backslash, and in UTF-8 where it is not ASCII.
SnapshotEntry FolderEntry(const std::string& path)
{
    return {SnapshotEntry::kFolder, UpperAscii(path), ""};
}

SnapshotEntry FileEntry(const std::string& path)
{
    return {SnapshotEntry::kFile, UpperAscii(path), ""};
}

SnapshotEntry KeyEntry(HKEY root, const std::string& subKey)
{
    return {SnapshotEntry::kKey, KeyPathText(root, subKey), ""};
}

// An empty name stands for the key's default value.
SnapshotEntry ValueEntry(HKEY root, const std::string& subKey, const std::string& name)
{
    return {SnapshotEntry::kValue, KeyPathText(root, subKey), UpperAscii(name)};
}

// Gives the kernel's name of a key, such as "\REGISTRY\MACHINE\SOFTWARE", which is the form link
// targets have, so the two can be compared. The key is opened through any link, so the name is
// that of the place it leads to. Returns "" when the key cannot be opened or asked.
std::string NativeKeyName(HKEY root, const std::string& subKey)
{
    typedef LONG(WINAPI * QueryKeyFn)(HANDLE, int, void*, ULONG, ULONG*);
    const int kKeyNameInformation = 3;
    const QueryKeyFn queryKey = reinterpret_cast<QueryKeyFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryKey")));
    HKEY key = NULL;
    if (!queryKey || RegOpenKeyExW(root, Wide(subKey).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "";
    // ULONG NameLength, then the name's characters.
    std::vector<BYTE> info(4096);
    ULONG cb = 0;
    const LONG status = queryKey(key, kKeyNameInformation, info.data(), static_cast<ULONG>(info.size()), &cb);
    RegCloseKey(key);
    if (status != 0)
        return "";
    ULONG cbName = 0;
    std::memcpy(&cbName, info.data(), sizeof cbName);
    // The length counts bytes and the name has no terminator: 52 bytes are the 26 characters of
    // "\REGISTRY\MACHINE\SOFTWARE".
    const WCHAR* name = reinterpret_cast<const WCHAR*>(info.data() + sizeof cbName);
    return UpperAscii(Utf8Text(std::wstring(name, cbName / sizeof(WCHAR))));
}

SnapshotScope PrefixScope()
{
    SnapshotScope scope;
    scope.folders = {"C:\\"};
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    std::string userTemp = temp;
    // GetTempPathA ends its result with a backslash, which would keep the path from matching in
    // IsSkippedFolder. A drive root such as "C:\" has 3 characters and keeps its own.
    if (userTemp.size() > 3 && userTemp.back() == '\\')
        userTemp.pop_back();
    scope.skippedFolders = {
        "C:\\windows\\temp",
        userTemp,
        // The tests' own folders (scratch folders, copies of test programs).
        "C:\\cleanup-tests",
    };
    // The machine's software settings and the whole of the user's registry.
    // HKLM\System and HKLM\Hardware are left out: Wine fills its device keys
    // there whenever a process first opens the display. The classes are
    // walked through HKEY_CLASSES_ROOT, as programs write them: a 32-bit
    // program on 64-bit Windows finds them there in its own view, which
    // HKLM\Software\Classes of its view need not be.
    scope.keys = {{HKEY_LOCAL_MACHINE, "Software"}, {HKEY_CLASSES_ROOT, ""}, {HKEY_CURRENT_USER, ""}};
    scope.skippedKeys = {
        {HKEY_LOCAL_MACHINE, "Software\\Classes"},
        // The tests' own scratch keys.
        {HKEY_CURRENT_USER, "Software\\CleanupTests"},
        // Wine's user32 keeps its working copy of the system parameters
        // (colours, window metrics) here and adds to it when the first
        // process of a session opens the display.
        {HKEY_CURRENT_USER, "Software\\Wine\\Temporary System Parameters"},
    };
    return scope;
}

// Does the whole walk before it returns. With watch set, the snapshot also keeps open keys and
// events by which later walks can see whether a tree changed.
Snapshot::Snapshot(const SnapshotScope& scope, const Snapshot* reference, bool watch)
{
    // Copies of the snapshot share this map, and the handles are closed once, when the last copy
    // goes. The key is closed before its event, as closing the key still signals that event.
    if (watch)
        m_watches.reset(new std::map<std::string, KeyWatch>, [](std::map<std::string, KeyWatch>* watches) {
            for (const auto& w : *watches) {
                RegCloseKey(w.second.key);
                CloseHandle(w.second.changed);
            }
            delete watches;
        });
    SnapshotWalker walker(scope, *this, reference);
    // The files as they lie on disk: a 32-bit walker on 64-bit Windows would
    // otherwise see SysWOW64 a second time in place of System32.
    void* redirection = NULL;
    const BOOL redirectionOff = Wow64DisableWow64FsRedirection(&redirection);
    for (const std::string& folder : scope.folders)
        walker.WalkFolder(Wide(folder));
    // Redirection is switched per thread, so it must be put back before the constructor returns.
    // In a 64-bit program the call to switch it off fails and there is nothing to restore.
    if (redirectionOff)
        Wow64RevertWow64FsRedirection(redirection);
    for (const RegistryTree& tree : scope.keys)
        walker.WalkKey(tree.root, Wide(tree.subKey));
}

std::string SnapshotDiff::Text() const
{
    std::string text;
    for (const SnapshotChange& change : gone)
        text += "gone     " + change.entry.Text() + "  [" + change.before + "]\n";
    for (const SnapshotChange& change : appeared)
        text += "appeared " + change.entry.Text() + "  [" + change.after + "]\n";
    for (const SnapshotChange& change : changed)
        text += "changed  " + change.entry.Text() + "  [" + change.before + "] -> [" + change.after + "]\n";
    return text;
}

SnapshotDiff CompareSnapshots(const Snapshot& before, const Snapshot& after)
{
    return CompareEntries(before.Entries(), after.Entries());
}

// An entry's state is compared as text, so any difference in it counts as a change. A gone entry
// has no after and an appeared one no before.
SnapshotDiff CompareEntries(const std::map<SnapshotEntry, std::string>& before,
                            const std::map<SnapshotEntry, std::string>& after)
{
    SnapshotDiff diff;
    for (const auto& entry : before) {
        auto found = after.find(entry.first);
        if (found == after.end())
            diff.gone.push_back({entry.first, entry.second, ""});
        else if (found->second != entry.second)
            diff.changed.push_back({entry.first, entry.second, found->second});
    }
    for (const auto& entry : after) {
        if (!before.count(entry.first))
            diff.appeared.push_back({entry.first, "", entry.second});
    }
    return diff;
}

// Drops the gone entries that lie in one of the removed trees. Appeared and changed entries are
// passed on whole, even inside such a tree, because a removal accounts only for things that are
// gone.
SnapshotDiff UnexplainedBy(const SnapshotDiff& diff, const std::vector<SnapshotEntry>& removedTrees)
{
    SnapshotDiff unexplained;
    for (const SnapshotChange& change : diff.gone) {
        bool removed = false;
        for (const SnapshotEntry& tree : removedTrees)
            removed = removed || change.entry.IsWithin(tree);
        if (!removed)
            unexplained.gone.push_back(change);
    }
    unexplained.appeared = diff.appeared;
    unexplained.changed = diff.changed;
    return unexplained;
}

namespace {

// Fields are written with their length first, so that any name or state
// reads back whole.
void PutField(std::string& out, const std::string& field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

// Reads the field at position at and moves at past it; on failure at stays where it was. For
// "5:value" from 0 the colon is at 1, five bytes remain after it, and at becomes 7.
bool GetField(const std::string& in, size_t& at, std::string* field)
{
    const size_t colon = in.find(':', at);
    if (colon == std::string::npos || colon == at)
        return false;
    const unsigned long long cb = std::strtoull(in.c_str() + at, NULL, 10);
    // Compared with what is left, rather than added to the position, so that a huge length cannot
    // overflow. A record cut short fails here.
    if (cb > in.size() - colon - 1)
        return false;
    field->assign(in, colon + 1, static_cast<size_t>(cb));
    at = colon + 1 + static_cast<size_t>(cb);
    return true;
}

// The first field of a record, without which LoadKeys refuses the file. A change to the layout of
// the fields needs a new text here, or old records would be read by the new rules.
const char kRecordMark[] = "prefix record 1";
// Lies in a folder that PrefixScope skips, so writing the record does not show up as a change.
const char kPrefixRecordFile[] = "C:\\cleanup-tests\\prefix-record";

} // namespace

// Writes keys, values and marks; folders and files are left out, as the walker does not reuse
// them. Failure is silent and leaves an earlier record in place, because the record only saves
// time.
void Snapshot::SaveKeys(const std::string& path) const
{
    std::string out;
    PutField(out, kRecordMark);
    for (const auto& entry : m_entries) {
        if (entry.first.kind != SnapshotEntry::kKey && entry.first.kind != SnapshotEntry::kValue)
            continue;
        PutField(out, entry.first.kind == SnapshotEntry::kKey ? "k" : "v");
        PutField(out, entry.first.path);
        PutField(out, entry.first.name);
        PutField(out, entry.second);
    }
    for (const auto& mark : m_keyMarks) {
        PutField(out, "m");
        PutField(out, mark.first);
        PutField(out, std::to_string(mark.second.written) + " " + std::to_string(mark.second.subKeys) + " " +
                          std::to_string(mark.second.values));
        std::string children;
        // As the registry spells them, UTF-16, so that any name reads back.
        for (const std::wstring& child : mark.second.children)
            PutField(children, std::string(reinterpret_cast<const char*>(child.data()), child.size() * sizeof(WCHAR)));
        PutField(out, children);
    }
    // Tells LoadKeys that the record is whole.
    PutField(out, "end");
    // Written under another name and then moved over the old record, so that a reader does not
    // find a half-written one under the real name.
    const std::string partial = path + ".new";
    HANDLE h = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    const BOOL whole = WriteFile(h, out.data(), static_cast<DWORD>(out.size()), &written, NULL) && written == out.size();
    CloseHandle(h);
    if (!whole || !MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        DeleteFileA(partial.c_str());
}

// Returns an empty snapshot when the file is missing or does not end as it should; the walker then
// finds nothing to reuse and reads every key. The result holds no files or folders, so it serves
// as a reference and not for a comparison of the whole prefix.
Snapshot Snapshot::LoadKeys(const std::string& path)
{
    Snapshot record;
    std::string in;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return record;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, NULL) && got > 0)
        in.append(buffer, got);
    CloseHandle(h);
    size_t at = 0;
    std::string tag, a, b, c;
    if (!GetField(in, at, &tag) || tag != kRecordMark)
        return record;
    while (GetField(in, at, &tag)) {
        if (tag == "end")
            return record;
        // A mark has its numbers in b and its subkey names in c, which is read only after the
        // numbers have proved sound.
        if (!GetField(in, at, &a) || !GetField(in, at, &b) || (tag != "m" && !GetField(in, at, &c)))
            break;
        if (tag == "k" || tag == "v") {
            record.m_entries[SnapshotEntry{tag == "k" ? SnapshotEntry::kKey : SnapshotEntry::kValue, a, b}] = c;
        } else if (tag == "m") {
            KeyMark mark = {0, 0, 0, {}};
            char* end = NULL;
            mark.written = std::strtoull(b.c_str(), &end, 10);
            // Each call starts where the one before stopped: "900 4 7" gives write time 900, 4
            // subkeys and 7 values. Anything after the third number makes the record invalid.
            mark.subKeys = static_cast<DWORD>(std::strtoul(end, &end, 10));
            mark.values = static_cast<DWORD>(std::strtoul(end, &end, 10));
            if (*end != '\0' || !GetField(in, at, &c))
                break;
            for (size_t from = 0; from < c.size();) {
                std::string child;
                if (!GetField(c, from, &child))
                    break;
                mark.children.push_back(std::wstring(reinterpret_cast<const WCHAR*>(child.data()),
                                                     child.size() / sizeof(WCHAR)));
            }
            record.m_keyMarks[a] = mark;
        } else {
            break;
        }
    }
    return Snapshot();   // not whole: no reference rather than a wrong one
}

// Taken at the first call and kept until the program ends. Whatever a test changed before that
// call counts as pristine.
const Snapshot& PristinePrefix()
{
    static const Snapshot pristine = [] {
        // Needed by SaveKeys, which makes no folders. If the folder is already there, the call
        // fails without effect.
        CreateDirectoryA("C:\\cleanup-tests", NULL);
        const Snapshot earlier = Snapshot::LoadKeys(kPrefixRecordFile);
        Snapshot now(PrefixScope(), &earlier, true);
        now.SaveKeys(kPrefixRecordFile);
        return now;
    }();
    return pristine;
}

// If this is the first call of all, the pristine snapshot is taken within it, and earlier changes
// cannot be seen by comparing the two.
Snapshot PrefixNow()
{
    return Snapshot(PrefixScope(), &PristinePrefix());
}
