#include "common/walk.h"

#include <winternl.h>

#include <memory>
#include <utility>
#include <vector>

#include "framework/pathforms.h"

// The system's own calls for opening relative to a folder's handle and for
// listing a folder through its handle, as documented for drivers; the
// platform headers leave them out.
extern "C" {
NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE FileHandle, HANDLE Event, PVOID ApcRoutine, PVOID ApcContext,
                                    PIO_STATUS_BLOCK IoStatusBlock, PVOID FileInformation, ULONG Length,
                                    FILE_INFORMATION_CLASS FileInformationClass, BOOLEAN ReturnSingleEntry,
                                    PUNICODE_STRING FileName, BOOLEAN RestartScan);
BOOLEAN NTAPI RtlEqualUnicodeString(PCUNICODE_STRING String1, PCUNICODE_STRING String2, BOOLEAN CaseInSensitive);
}

namespace {

const NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);
const NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005L);
const NTSTATUS kStatusNotImplemented = static_cast<NTSTATUS>(0xC0000002L);
const NTSTATUS kStatusInvalidInfoClass = static_cast<NTSTATUS>(0xC0000003L);
const NTSTATUS kStatusInvalidParameter = static_cast<NTSTATUS>(0xC000000DL);
const NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000FL);
const NTSTATUS kStatusObjectNameNotFound = static_cast<NTSTATUS>(0xC0000034L);
const NTSTATUS kStatusObjectPathNotFound = static_cast<NTSTATUS>(0xC000003AL);
const NTSTATUS kStatusDeletePending = static_cast<NTSTATUS>(0xC0000056L);
const NTSTATUS kStatusNotSupported = static_cast<NTSTATUS>(0xC00000BBL);
const NTSTATUS kStatusNotADirectory = static_cast<NTSTATUS>(0xC0000103L);

// Where the system knows it, an open that would meet a reparse point on
// its way fails instead; it refuses the flag where it does not.
const ULONG kObjDontReparse = 0x00001000;

const int kFileInternalInformation = 6;
const int kFileNameInformation = 9;
const int kFileDispositionInformation = 13;
const int kFileAttributeTagInformation = 35;
const int kFileIdBothDirectoryInformation = 37;
const int kFileDispositionInformationEx = 64;

const ULONG kDispositionDelete = 0x1;
// The name goes at once, as the system's own file deletion does where it
// can, so that the folder above can go while another program still holds
// the file open with delete sharing.
const ULONG kDispositionPosixSemantics = 0x2;

// A reparse point that stands for another name: a junction, a symbolic
// link, and their kind.
const ULONG kNameSurrogateBit = 0x20000000;

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
const ACCESS_MASK kListAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
const ACCESS_MASK kLookAccess = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
const ACCESS_MASK kDeleteAccess = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

struct AttributeTag {
    ULONG attributes;
    ULONG reparseTag;
};

struct DispositionEx {
    ULONG flags;
};

struct Disposition {
    BOOLEAN deleteFile;
};

BOOL IsNotFoundStatus(NTSTATUS status)
{
    return status == kStatusObjectNameNotFound || status == kStatusObjectPathNotFound ||
           status == kStatusNoSuchFile || status == kStatusDeletePending;
}

DWORD CodeOf(NTSTATUS status)
{
    if (NT_SUCCESS(status))
        return ERROR_SUCCESS;
    // Being deleted by someone else is as good as not there.
    if (status == kStatusDeletePending)
        return ERROR_FILE_NOT_FOUND;
    return RtlNtStatusToDosError(status);
}

UNICODE_STRING CountedText(const std::wstring& text)
{
    UNICODE_STRING counted;
    counted.Buffer = const_cast<PWSTR>(text.c_str());
    counted.Length = static_cast<USHORT>(text.size() * sizeof(WCHAR));
    counted.MaximumLength = counted.Length;
    return counted;
}

// Whether two names are the same to the system, whose names ignore case.
BOOL IsSameName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return FALSE;
    const UNICODE_STRING countedA = CountedText(a);
    const UNICODE_STRING countedB = CountedText(b);
    return RtlEqualUnicodeString(&countedA, &countedB, TRUE);
}

// The handle's own name below its volume ("\Windows\SysWOW64\x.dll"), as
// the system holds it: where a link was gone through, the target's.
std::wstring SystemNameOf(HANDLE h)
{
    std::vector<BYTE> buffer(1024);
    for (;;) {
        IO_STATUS_BLOCK io;
        const NTSTATUS status = NtQueryInformationFile(h, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
                                                       static_cast<FILE_INFORMATION_CLASS>(kFileNameInformation));
        const ULONG cbName = *reinterpret_cast<const ULONG*>(buffer.data());
        if (status == kStatusBufferOverflow && cbName + sizeof(ULONG) > buffer.size()) {
            buffer.resize(cbName + sizeof(ULONG) + sizeof(WCHAR));
            continue;
        }
        if (!NT_SUCCESS(status))
            return std::wstring();
        const WCHAR* name = reinterpret_cast<const WCHAR*>(buffer.data() + sizeof(ULONG));
        return std::wstring(name, cbName / sizeof(WCHAR));
    }
}

// The handle's attributes and, for a reparse point, its tag.
AttributeTag TagOf(HANDLE h)
{
    AttributeTag tag = {};
    IO_STATUS_BLOCK io;
    NtQueryInformationFile(h, &io, &tag, sizeof tag, static_cast<FILE_INFORMATION_CLASS>(kFileAttributeTagInformation));
    return tag;
}

// Whether a reparse point stands for another name (a junction, a symbolic
// link), or has a tag the system does not tell: a link.
BOOL IsLinkTag(const AttributeTag& tag)
{
    return (tag.attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (tag.reparseTag == 0 || (tag.reparseTag & kNameSurrogateBit));
}

// Whether the handle is a link opened as itself.
BOOL IsLinkHandle(HANDLE h)
{
    return IsLinkTag(TagOf(h));
}

ULONG AttributesOf(HANDLE h)
{
    return TagOf(h).attributes;
}

LONGLONG FileIdOf(HANDLE h)
{
    LARGE_INTEGER id = {};
    IO_STATUS_BLOCK io;
    if (!NT_SUCCESS(NtQueryInformationFile(h, &io, &id, sizeof id,
                                           static_cast<FILE_INFORMATION_CLASS>(kFileInternalInformation))))
        return -1;
    return id.QuadPart;
}

// Opens name below the folder parent with options as they are: fails, with
// INVALID_HANDLE_VALUE in *pHandle, as the system says.
NTSTATUS CreateRelative(HANDLE parent, const std::wstring& name, ACCESS_MASK access, ULONG options, HANDLE* pHandle)
{
    UNICODE_STRING counted = CountedText(name);
    ULONG attributes = OBJ_CASE_INSENSITIVE | kObjDontReparse;
    NTSTATUS status = kStatusInvalidParameter;
    for (int tries = 0; tries < 2; ++tries) {
        OBJECT_ATTRIBUTES object;
        InitializeObjectAttributes(&object, &counted, attributes, parent, NULL);
        IO_STATUS_BLOCK io;
        *pHandle = INVALID_HANDLE_VALUE;
        status = NtCreateFile(pHandle, access, &object, &io, NULL, 0, kShareAll, FILE_OPEN,
                              options | FILE_SYNCHRONOUS_IO_NONALERT, NULL, 0);
        if (status != kStatusInvalidParameter || !(attributes & kObjDontReparse))
            break;
        attributes &= ~kObjDontReparse;
    }
    if (!NT_SUCCESS(status))
        *pHandle = INVALID_HANDLE_VALUE;
    return status;
}

// Opens name below the folder parent as itself: a link is opened as the
// link. A folder that is a reparse point standing for no other name (one
// the cloud keeps) is the folder itself, which the system's own handling
// must see to show what is in it: it is opened again without going around
// it, and kept only when it is the same folder. A file is deleted as
// itself, whatever it is, as the system's own deletion does.
NTSTATUS OpenRelative(HANDLE parent, const std::wstring& name, ACCESS_MASK access, ULONG options, HANDLE* pHandle)
{
    const NTSTATUS status = CreateRelative(parent, name, access, options | FILE_OPEN_REPARSE_POINT, pHandle);
    if (!NT_SUCCESS(status) || (options & FILE_NON_DIRECTORY_FILE))
        return status;
    const AttributeTag tag = TagOf(*pHandle);
    if (!(tag.attributes & FILE_ATTRIBUTE_REPARSE_POINT) || IsLinkTag(tag))
        return status;
    HANDLE plain = INVALID_HANDLE_VALUE;
    if (NT_SUCCESS(CreateRelative(parent, name, access, options, &plain)) && FileIdOf(plain) == FileIdOf(*pHandle)) {
        CloseHandle(*pHandle);
        *pHandle = plain;
    } else if (plain != INVALID_HANDLE_VALUE) {
        CloseHandle(plain);
    }
    return status;
}

// Marks the opened file or (empty) folder for deletion through its handle;
// it goes when the handle closes. The read-only attribute is respected.
DWORD DeleteThrough(HANDLE h)
{
    // A system without the newer form (before Windows 10) takes the classic
    // one; once it has said so it is not asked again.
    static BOOL s_bClassicOnly = FALSE;
    IO_STATUS_BLOCK io;
    NTSTATUS status = kStatusNotImplemented;
    if (!s_bClassicOnly) {
        DispositionEx ex = {kDispositionDelete | kDispositionPosixSemantics};
        status = NtSetInformationFile(h, &io, &ex, sizeof ex,
                                      static_cast<FILE_INFORMATION_CLASS>(kFileDispositionInformationEx));
        s_bClassicOnly = status == kStatusInvalidInfoClass || status == kStatusNotImplemented;
    }
    // A file system without it takes the classic form too.
    if (status == kStatusInvalidInfoClass || status == kStatusInvalidParameter || status == kStatusNotSupported ||
        status == kStatusNotImplemented) {
        Disposition classic = {TRUE};
        status = NtSetInformationFile(h, &io, &classic, sizeof classic,
                                      static_cast<FILE_INFORMATION_CLASS>(kFileDispositionInformation));
    }
    return status == kStatusDeletePending ? ERROR_SUCCESS : CodeOf(status);
}

// A folder's path, or its name below its volume, and a name in it.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    return (!folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\') + name;
}

// The names of a path below a folder: separated by backslashes or slashes,
// without the empty and "." ones, which stand for the folder itself.
std::vector<std::wstring> SplitNames(const std::wstring& path)
{
    std::vector<std::wstring> names;
    std::wstring name;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\' || path[i] == L'/') {
            if (!name.empty() && name != L".")
                names.push_back(name);
            name.clear();
        } else {
            name += path[i];
        }
    }
    return names;
}

// The last name as the system reads a path's last name: trailing dots and
// spaces are not part of it.
std::wstring TrimLastName(std::wstring name)
{
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    return name;
}

// One entry of a folder's listing.
struct Listed {
    std::wstring name;
    ULONG attributes;
    ULONG reparseTag;
    LONGLONG id;

    BOOL IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // A link by the listing: a reparse point standing for another name, or
    // one whose tag the listing does not tell.
    BOOL IsLink() const
    {
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (reparseTag == 0 || (reparseTag & kNameSurrogateBit));
    }
};

// Lists the folder through its handle, in the system's order, without "."
// and "..": ERROR_SUCCESS, or the code of a listing that failed. A mask,
// when given, keeps the entries of that name (a search of its own handle:
// the system takes a mask once per handle).
DWORD ListFolder(HANDLE dir, std::vector<Listed>* pEntries, const std::wstring* mask = NULL)
{
    pEntries->clear();
    std::vector<BYTE> buffer(64 * 1024);
    UNICODE_STRING countedMask = mask ? CountedText(*mask) : UNICODE_STRING();
    for (BOOLEAN restart = TRUE;; restart = FALSE) {
        IO_STATUS_BLOCK io;
        const NTSTATUS status = NtQueryDirectoryFile(
            dir, NULL, NULL, NULL, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
            static_cast<FILE_INFORMATION_CLASS>(kFileIdBothDirectoryInformation), FALSE, mask ? &countedMask : NULL,
            restart);
        if (status == kStatusNoMoreFiles || (restart && IsNotFoundStatus(status)))
            return ERROR_SUCCESS;
        if (!NT_SUCCESS(status))
            return CodeOf(status);
        for (ULONG offset = 0;;) {
            const FILE_ID_BOTH_DIR_INFORMATION* entry =
                reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(buffer.data() + offset);
            const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
            if (name != L"." && name != L"..")
                // For a reparse point the listing gives its tag where the
                // extended attributes' size would be.
                pEntries->push_back({name, entry->FileAttributes, entry->EaSize, entry->FileId.QuadPart});
            if (entry->NextEntryOffset == 0)
                break;
            offset += entry->NextEntryOffset;
        }
    }
}

// A folder open for the names below it, during a walk: its handle, its
// path as asked for, and its own name below the volume.
struct Place {
    HANDLE dir;
    std::wstring path;
    std::wstring systemName;
};

// Whether h, opened by name from the folder at, is that very entry. Its
// own name is the folder's and the name; or the name was another one of
// the same entry (a short 8.3 name), which the folder's listing tells.
// Anything else means the system went elsewhere: through a link, or to
// what was put in the entry's place.
BOOL IsEntryItself(const Place& at, const std::wstring& name, HANDLE h)
{
    const std::wstring own = SystemNameOf(h);
    if (own.empty())
        return FALSE;
    if (IsSameName(own, JoinPath(at.systemName, name)))
        return TRUE;
    const size_t slash = own.rfind(L'\\');
    if (slash == std::wstring::npos)
        return FALSE;
    const std::wstring ownFolder = slash == 0 ? std::wstring(L"\\") : own.substr(0, slash);
    if (!IsSameName(ownFolder, at.systemName))
        return FALSE;
    // A listing of its own needs a handle of its own.
    HANDLE raw = INVALID_HANDLE_VALUE;
    OpenRelative(at.dir, std::wstring(), kListAccess, FILE_DIRECTORY_FILE, &raw);
    const CUniqueFile search(raw);
    std::vector<Listed> found;
    if (!search.is_valid() || ListFolder(search.get(), &found, &name) != ERROR_SUCCESS || found.size() != 1)
        return FALSE;
    return IsSameName(found[0].name, own.substr(slash + 1)) && !found[0].IsLink() && found[0].id == FileIdOf(h);
}

// Opens name below at as options says (a folder, a file, or either) with
// access, and checks that it is no link and the entry itself. A link that
// the system opened as itself is handed back with *pIsLink set, for a
// caller that deletes it as itself; any other mismatch is kLinkOnTheWay.
DWORD OpenChecked(const Place& at, const std::wstring& name, ACCESS_MASK access, ULONG options, CUniqueFile* pFile,
                  BOOL* pIsLink)
{
    *pIsLink = FALSE;
    HANDLE raw = INVALID_HANDLE_VALUE;
    const NTSTATUS status = OpenRelative(at.dir, name, access, options, &raw);
    pFile->reset(raw);
    if (status == kStatusNotADirectory)
        return ERROR_PATH_NOT_FOUND;
    if (!NT_SUCCESS(status))
        return CodeOf(status);
    // A file opened as itself goes as itself, a link too: only a folder
    // that is a link must not be gone into.
    if (!(options & FILE_NON_DIRECTORY_FILE) && IsLinkHandle(pFile->get())) {
        *pIsLink = TRUE;
        return ERROR_SUCCESS;
    }
    if (!IsEntryItself(at, name, pFile->get())) {
        pFile->reset();
        return kLinkOnTheWay;
    }
    return ERROR_SUCCESS;
}

// Goes from at into its folder name: *pNext open there.
DWORD StepInto(const Place& at, const std::wstring& name, Place* pNext, CUniqueFile* pHolder, std::wstring* pLinkAt)
{
    BOOL isLink = FALSE;
    const DWORD code = OpenChecked(at, name, kListAccess, FILE_DIRECTORY_FILE, pHolder, &isLink);
    const std::wstring path = JoinPath(at.path, name);
    if (code == kLinkOnTheWay || isLink) {
        pHolder->reset();
        if (pLinkAt)
            *pLinkAt = path;
        return kLinkOnTheWay;
    }
    // A folder missing on the way leaves no path to what lies below it.
    if (code == ERROR_FILE_NOT_FOUND)
        return ERROR_PATH_NOT_FOUND;
    if (code != ERROR_SUCCESS)
        return code;
    *pNext = {pHolder->get(), path, SystemNameOf(pHolder->get())};
    return ERROR_SUCCESS;
}

// The folder the last of names lies in, walked to from start: *pAt, whose
// handle *pHolder owns where it is not start's.
DWORD WalkToLast(const Place& start, const std::vector<std::wstring>& names, Place* pAt, CUniqueFile* pHolder,
                 std::wstring* pLinkAt)
{
    *pAt = start;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        CUniqueFile next;
        Place nextPlace;
        const DWORD code = StepInto(*pAt, names[i], &nextPlace, &next, pLinkAt);
        if (code != ERROR_SUCCESS)
            return code;
        *pHolder = std::move(next);
        *pAt = nextPlace;
    }
    return ERROR_SUCCESS;
}

// One folder of a tree being removed: its handle, path and own name, and
// its subfolders as listed, with the next one to go into.
struct TreeLevel {
    CUniqueFile dir;
    Place place;
    std::vector<Listed> subfolders;
    size_t next = 0;
};

// A tree's removal, folder by folder on a stack of its own.
class CTreeRemoval {
public:
    explicit CTreeRemoval(std::wstring* pLinkAt) : m_pLinkAt(pLinkAt) {}

    // Removes the folder opened as dir (its path and own name in place)
    // with all it holds.
    DWORD Remove(CUniqueFile dir, const Place& place);

private:
    // Lists the folder, deletes its files and keeps its subfolders:
    // ERROR_SUCCESS, or the listing's failure.
    DWORD Enter(CUniqueFile dir, const Place& place);
    void DeleteListedFile(const Place& at, const Listed& entry);
    // Opens the next subfolder of the top level, checked against its
    // listing: ERROR_SUCCESS with *pDir open, ERROR_FILE_NOT_FOUND for one
    // gone meanwhile, else why it cannot be removed.
    DWORD OpenListedFolder(const Place& at, const Listed& entry, CUniqueFile* pDir);
    // A link inside the tree: deleted as itself where the system opened it
    // as itself, else left, and told.
    DWORD DealWithLink(const Place& at, const Listed& entry);
    void NoteLink(const std::wstring& path);

    std::vector<std::unique_ptr<TreeLevel>> m_levels;
    std::wstring* m_pLinkAt;
    BOOL m_bLinkLeft = FALSE;
};

void CTreeRemoval::NoteLink(const std::wstring& path)
{
    if (!m_bLinkLeft && m_pLinkAt)
        *m_pLinkAt = path;
    m_bLinkLeft = TRUE;
}

DWORD CTreeRemoval::DealWithLink(const Place& at, const Listed& entry)
{
    HANDLE raw = INVALID_HANDLE_VALUE;
    const NTSTATUS status = OpenRelative(at.dir, entry.name, kDeleteAccess, 0, &raw);
    const CUniqueFile link(raw);
    if (IsNotFoundStatus(status))
        return ERROR_FILE_NOT_FOUND;
    // Only the link itself, as listed, may go.
    if (NT_SUCCESS(status) && IsLinkHandle(link.get()) && FileIdOf(link.get()) == entry.id)
        return DeleteThrough(link.get());
    NoteLink(JoinPath(at.path, entry.name));
    return kLinkOnTheWay;
}

void CTreeRemoval::DeleteListedFile(const Place& at, const Listed& entry)
{
    if (entry.IsLink()) {
        DealWithLink(at, entry);
        return;
    }
    HANDLE raw = INVALID_HANDLE_VALUE;
    const NTSTATUS status = OpenRelative(at.dir, entry.name, kDeleteAccess, FILE_NON_DIRECTORY_FILE, &raw);
    const CUniqueFile file(raw);
    // Gone meanwhile, or held, or closed to the account: passed over, and
    // what stays keeps its folder.
    if (!NT_SUCCESS(status))
        return;
    // Not what was listed: something took its place, or the system went
    // elsewhere. A file that is a link opened as itself goes as itself.
    if (FileIdOf(file.get()) != entry.id || !IsEntryItself(at, entry.name, file.get())) {
        NoteLink(JoinPath(at.path, entry.name));
        return;
    }
    DeleteThrough(file.get());
}

DWORD CTreeRemoval::OpenListedFolder(const Place& at, const Listed& entry, CUniqueFile* pDir)
{
    HANDLE raw = INVALID_HANDLE_VALUE;
    const NTSTATUS status = OpenRelative(at.dir, entry.name, kListAccess | DELETE, FILE_DIRECTORY_FILE, &raw);
    pDir->reset(raw);
    if (IsNotFoundStatus(status))
        return ERROR_FILE_NOT_FOUND;
    if (status == kStatusNotADirectory) {
        // Something else took its place.
        NoteLink(JoinPath(at.path, entry.name));
        return kLinkOnTheWay;
    }
    if (!NT_SUCCESS(status))
        return CodeOf(status);
    if (IsLinkHandle(pDir->get()) || FileIdOf(pDir->get()) != entry.id || !IsEntryItself(at, entry.name, pDir->get())) {
        pDir->reset();
        NoteLink(JoinPath(at.path, entry.name));
        return kLinkOnTheWay;
    }
    return ERROR_SUCCESS;
}

DWORD CTreeRemoval::Enter(CUniqueFile dir, const Place& place)
{
    std::unique_ptr<TreeLevel> level(new TreeLevel);
    level->place = place;
    level->place.dir = dir.get();
    level->dir = std::move(dir);
    // Names are collected first and dealt with afterwards, files before
    // folders.
    std::vector<Listed> entries;
    const DWORD listed = ListFolder(level->dir.get(), &entries);
    if (listed != ERROR_SUCCESS)
        return listed;
    for (const Listed& entry : entries) {
        if (entry.IsFolder() && !entry.IsLink())
            level->subfolders.push_back(entry);
        else
            DeleteListedFile(level->place, entry);
    }
    m_levels.push_back(std::move(level));
    return ERROR_SUCCESS;
}

DWORD CTreeRemoval::Remove(CUniqueFile dir, const Place& place)
{
    DWORD code = Enter(std::move(dir), place);
    while (code == ERROR_SUCCESS && !m_levels.empty()) {
        TreeLevel& top = *m_levels.back();
        if (top.next < top.subfolders.size()) {
            const Listed& entry = top.subfolders[top.next++];
            CUniqueFile sub;
            const DWORD opened = OpenListedFolder(top.place, entry, &sub);
            if (opened == ERROR_FILE_NOT_FOUND)
                continue;
            // A folder that cannot be emptied ends the whole removal at
            // once: later subfolders and the folders above are left.
            if (opened != ERROR_SUCCESS) {
                code = opened;
                continue;
            }
            const Place subPlace = {NULL, JoinPath(top.place.path, entry.name), SystemNameOf(sub.get())};
            code = Enter(std::move(sub), subPlace);
            continue;
        }
        // Fails while anything is left inside, e.g. a file that could not go.
        code = DeleteThrough(top.dir.get());
        m_levels.pop_back();
    }
    m_levels.clear();
    return code != ERROR_SUCCESS && m_bLinkLeft ? kLinkOnTheWay : code;
}

// The walk's start: a folder opened by its path, as the system resolves
// it.
DWORD OpenRoot(const std::wstring& root, CUniqueFile* pDir)
{
    pDir->reset(CreateFileW(LongPathForm(root).c_str(), kListAccess, kShareAll, NULL, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, NULL));
    if (!pDir->is_valid()) {
        const DWORD error = GetLastError();
        return error == ERROR_SUCCESS ? ERROR_PATH_NOT_FOUND : error;
    }
    if (!(AttributesOf(pDir->get()) & FILE_ATTRIBUTE_DIRECTORY)) {
        pDir->reset();
        return ERROR_PATH_NOT_FOUND;
    }
    return ERROR_SUCCESS;
}

} // namespace

// The walk's steps, with access to the walked folder's parts.
class CWalk {
public:
    static Place PlaceOf(const CWalkedFolder& folder)
    {
        return {folder.m_dir.get(), folder.m_path, folder.m_systemName};
    }
    static void Set(CWalkedFolder* pFolder, CUniqueFile dir, const Place& place)
    {
        pFolder->m_dir = std::move(dir);
        pFolder->m_path = place.path;
        pFolder->m_systemName = place.systemName;
    }
};

DWORD OpenFolderBelow(const std::wstring& root, const std::wstring& below, CWalkedFolder* pFolder,
                      std::wstring* pLinkAt)
{
    *pFolder = CWalkedFolder();
    CUniqueFile dir;
    const DWORD opened = OpenRoot(root, &dir);
    if (opened != ERROR_SUCCESS)
        return opened;
    const std::wstring rootPath = root.size() > 3 && (root.back() == L'\\' || root.back() == L'/')
                                      ? root.substr(0, root.size() - 1)
                                      : root;
    Place at = {dir.get(), rootPath, SystemNameOf(dir.get())};
    for (const std::wstring& name : SplitNames(below)) {
        CUniqueFile next;
        Place nextPlace;
        const DWORD code = StepInto(at, name, &nextPlace, &next, pLinkAt);
        if (code != ERROR_SUCCESS)
            return code;
        dir = std::move(next);
        at = nextPlace;
    }
    CWalk::Set(pFolder, std::move(dir), at);
    return ERROR_SUCCESS;
}

namespace {

// Walks from folder to the last name of relative and opens it as options
// says, with access: the shared part of deleting and looking.
DWORD OpenLast(const CWalkedFolder& folder, const std::wstring& relative, ACCESS_MASK access, ULONG options,
               CUniqueFile* pItem, Place* pAt, CUniqueFile* pHolder, std::wstring* pName, BOOL* pIsLink,
               std::wstring* pLinkAt)
{
    *pIsLink = FALSE;
    std::vector<std::wstring> names = SplitNames(relative);
    if (!folder.IsOpen() || names.empty())
        return ERROR_INVALID_NAME;
    names.back() = TrimLastName(names.back());
    if (names.back().empty())
        return ERROR_INVALID_NAME;
    const DWORD walked = WalkToLast(CWalk::PlaceOf(folder), names, pAt, pHolder, pLinkAt);
    if (walked != ERROR_SUCCESS)
        return walked;
    *pName = names.back();
    const DWORD code = OpenChecked(*pAt, *pName, access, options, pItem, pIsLink);
    if (code == kLinkOnTheWay && pLinkAt)
        *pLinkAt = JoinPath(pAt->path, *pName);
    return code;
}

} // namespace

DWORD DeleteFileIn(const CWalkedFolder& folder, const std::wstring& relative, std::wstring* pLinkAt, BOOL* pInUse,
                   const std::function<void()>& found)
{
    if (pInUse)
        *pInUse = FALSE;
    CUniqueFile file, holder;
    Place at;
    std::wstring name;
    BOOL isLink = FALSE;
    const DWORD opened =
        OpenLast(folder, relative, kDeleteAccess, FILE_NON_DIRECTORY_FILE, &file, &at, &holder, &name, &isLink, pLinkAt);
    // name is set once the walk got to the file's folder.
    const BOOL atLast = !name.empty();
    if (atLast && (opened == ERROR_SHARING_VIOLATION || opened == ERROR_LOCK_VIOLATION || opened == ERROR_ACCESS_DENIED)) {
        // Held by another program without sharing its deletion, or closed
        // to the account: whether it is there at all is asked without
        // asking to delete it.
        CUniqueFile look;
        BOOL lookIsLink = FALSE;
        // A folder of that name is there too, and refuses as a file would.
        const DWORD there = OpenChecked(at, name, kLookAccess, 0, &look, &lookIsLink);
        if (there != ERROR_SUCCESS) {
            if (there == kLinkOnTheWay && pLinkAt)
                *pLinkAt = JoinPath(at.path, name);
            return there;
        }
        if (found)
            found();
        if (pInUse)
            *pInUse = opened != ERROR_ACCESS_DENIED;
        return opened;
    }
    if (opened != ERROR_SUCCESS)
        return opened;
    if (found)
        found();
    // A link opened as itself goes as itself.
    const DWORD deleted = DeleteThrough(file.get());
    // The account could open it for deletion, so what refused the deletion
    // of a file that is not read-only is the system holding it as a
    // program's or a library's image.
    if (pInUse && deleted == ERROR_ACCESS_DENIED && !isLink)
        *pInUse = !(AttributesOf(file.get()) & FILE_ATTRIBUTE_READONLY);
    return deleted;
}

DWORD LookForFileIn(const CWalkedFolder& folder, const std::wstring& relative, std::wstring* pLinkAt)
{
    CUniqueFile file, holder;
    Place at;
    std::wstring name;
    BOOL isLink = FALSE;
    return OpenLast(folder, relative, kLookAccess, FILE_NON_DIRECTORY_FILE, &file, &at, &holder, &name, &isLink,
                    pLinkAt);
}

DWORD RemoveTreeIn(const CWalkedFolder& folder, const std::wstring& relative, std::wstring* pLinkAt)
{
    CUniqueFile dir, holder;
    Place at;
    std::wstring name;
    BOOL isLink = FALSE;
    const DWORD code = OpenLast(folder, relative, kListAccess | DELETE, FILE_DIRECTORY_FILE, &dir, &at, &holder,
                                &name, &isLink, pLinkAt);
    if (code != ERROR_SUCCESS)
        return code;
    // A link given as the tree is removed as itself: what it points to is
    // not part of the tree.
    if (isLink)
        return DeleteThrough(dir.get());
    const Place place = {NULL, JoinPath(at.path, name), SystemNameOf(dir.get())};
    return CTreeRemoval(pLinkAt).Remove(std::move(dir), place);
}

DWORD LookForTreeIn(const CWalkedFolder& folder, const std::wstring& relative, std::wstring* pLinkAt)
{
    CUniqueFile dir, holder;
    Place at;
    std::wstring name;
    BOOL isLink = FALSE;
    return OpenLast(folder, relative, kListAccess, FILE_DIRECTORY_FILE, &dir, &at, &holder, &name, &isLink, pLinkAt);
}

std::wstring PathRootOf(const std::wstring& path, std::wstring* pBelow)
{
    pBelow->clear();
    const DWORD cch = GetFullPathNameW(path.c_str(), 0, NULL, NULL);
    if (cch == 0)
        return std::wstring();
    std::wstring full(cch, L'\0');
    const DWORD cchFull = GetFullPathNameW(path.c_str(), cch, &full[0], NULL);
    if (cchFull == 0 || cchFull >= cch)
        return std::wstring();
    full.resize(cchFull);
    // The long forms keep their prefix with their root; a device's form
    // has neither a drive nor a share.
    size_t rootEnd = std::wstring::npos;
    size_t serverStart = std::wstring::npos;
    const size_t drive = full.compare(0, 4, L"\\\\?\\") == 0 ? 4 : 0;
    if (full.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        serverStart = 8;
    else if (full.compare(0, 2, L"\\\\") == 0 && drive == 0 && full.compare(0, 4, L"\\\\.\\") != 0)
        serverStart = 2;
    if (serverStart == std::wstring::npos && full.size() >= drive + 3 && full[drive + 1] == L':' &&
        full[drive + 2] == L'\\') {
        rootEnd = drive + 3;
    } else if (serverStart != std::wstring::npos) {
        // \\server\share\ (or its long form \\?\UNC\server\share\).
        const size_t server = full.find(L'\\', serverStart);
        if (server != std::wstring::npos && server > serverStart && server + 1 < full.size()) {
            const size_t share = full.find(L'\\', server + 1);
            rootEnd = share == std::wstring::npos ? full.size() : share + 1;
        }
    }
    if (rootEnd == std::wstring::npos)
        return std::wstring();
    std::wstring root = full.substr(0, rootEnd);
    if (root.back() != L'\\')
        root += L'\\';
    *pBelow = rootEnd < full.size() ? full.substr(rootEnd) : std::wstring();
    return root;
}
