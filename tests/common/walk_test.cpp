// The walk from a trusted folder: one name at a time, every handle checked
// to be the entry asked for, nothing gone through a link. Links are Unix
// links in the prefix where the system cannot make its own (under Wine).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/walk.h"
#include "support/scratch.h"
#include "support/unixlink.h"

namespace {

class WalkTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteTextFile(At("root\\dir\\file.txt"), "x");
        WriteTextFile(At("decoy\\file.txt"), "decoy");
        WriteTextFile(At("decoy\\sub\\file.txt"), "decoy");
        m_links.emplace_back(new UnixLink(At("root\\linked"), At("decoy")));
        m_links.emplace_back(new UnixLink(At("root\\dir\\linked.txt"), At("decoy\\file.txt")));
    }

    std::string At(const std::string& relative) const { return m_temp / relative; }
    std::wstring WideAt(const std::string& relative) const { return WideAscii(At(relative)); }

    // The decoy as it was made.
    void ExpectDecoyWhole() const
    {
        EXPECT_EQ("decoy", ReadTextFile(At("decoy\\file.txt")));
        EXPECT_EQ("decoy", ReadTextFile(At("decoy\\sub\\file.txt")));
    }

    CWalkedFolder Root() const
    {
        CWalkedFolder root;
        std::wstring linkAt;
        EXPECT_EQ(ERROR_SUCCESS, OpenFolderBelow(WideAt("root"), L"", &root, &linkAt));
        return root;
    }

    TempFolder m_temp;
    std::vector<std::unique_ptr<UnixLink>> m_links;   // go before the folder holding them
};

} // namespace

TEST_F(WalkTest, OpensAFolderBelowItsRootAndNeverThroughALink)
{
    struct Case {
        const wchar_t* below;
        DWORD code;
        const char* linkAt;   // below the test's folder, for kLinkOnTheWay
    };
    const Case cases[] = {
        {L"", ERROR_SUCCESS, ""},
        {L"dir", ERROR_SUCCESS, ""},
        {L"\\.\\dir//", ERROR_SUCCESS, ""},   // empty and "." names are the folder itself
        {L"DIR", ERROR_SUCCESS, ""},
        {L"missing", ERROR_PATH_NOT_FOUND, ""},
        {L"missing\\deeper", ERROR_PATH_NOT_FOUND, ""},
        {L"dir\\file.txt", ERROR_PATH_NOT_FOUND, ""},   // a file is no folder on the way
        {L"..", ERROR_INVALID_NAME, ""},                 // never above the root
        {L"linked", kLinkOnTheWay, "root\\linked"},
        {L"linked\\sub", kLinkOnTheWay, "root\\linked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.below));
        CWalkedFolder folder;
        std::wstring linkAt;
        const DWORD code = OpenFolderBelow(WideAt("root"), c.below, &folder, &linkAt);
        EXPECT_EQ(c.code, code) << Win32ErrorText(code);
        EXPECT_EQ(code == ERROR_SUCCESS, folder.IsOpen());
        if (c.code == kLinkOnTheWay) {
            EXPECT_EQ(Utf8Text(WideAt(c.linkAt)), Utf8Text(linkAt));
        }
    }
    // The root itself is the system's to resolve: a missing one is not there.
    CWalkedFolder folder;
    std::wstring linkAt;
    EXPECT_TRUE(IsNotFoundCode(OpenFolderBelow(WideAt("absent"), L"", &folder, &linkAt)));
    ExpectDecoyWhole();
}

// Each file is deleted through a handle of its own, opened as itself: what
// the system says of it is what the deletion says, and a link on the way or
// a link the system opens as its target is never gone through.
TEST_F(WalkTest, DeletesAFileOnlyWhereTheWalkReachesItItself)
{
    WriteTextFile(At("root\\plain.txt"), "x");
    WriteTextFile(At("root\\dotted"), "x");
    WriteTextFile(At("root\\ro.txt"), "x");
    ASSERT_TRUE(SetFileAttributesA(At("root\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    WriteTextFile(At("root\\held.txt"), "x");
    HeldFile held(At("root\\held.txt"));

    struct Case {
        const wchar_t* relative;
        DWORD code;
        BOOL inUse;
        const char* gone;   // what must be gone afterwards, "" for nothing
        const char* linkAt;
    };
    const Case cases[] = {
        {L"plain.txt", ERROR_SUCCESS, FALSE, "root\\plain.txt", ""},
        {L"dotted. . ", ERROR_SUCCESS, FALSE, "root\\dotted", ""},   // as the system reads a last name
        {L"dir/file.txt", ERROR_SUCCESS, FALSE, "root\\dir\\file.txt", ""},
        {L"missing.txt", ERROR_FILE_NOT_FOUND, FALSE, "", ""},
        {L"missing\\file.txt", ERROR_PATH_NOT_FOUND, FALSE, "", ""},
        {L"ro.txt", ERROR_ACCESS_DENIED, FALSE, "", ""},
        {L"held.txt", ERROR_SHARING_VIOLATION, TRUE, "", ""},
        {L"dir", ERROR_ACCESS_DENIED, FALSE, "", ""},   // a folder is no file
        {L"linked\\file.txt", kLinkOnTheWay, FALSE, "", "root\\linked"},
        {L"dir\\linked.txt", kLinkOnTheWay, FALSE, "", "root\\dir\\linked.txt"},
    };
    const CWalkedFolder root = Root();
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.relative));
        std::wstring linkAt;
        BOOL inUse = !c.inUse;
        int found = 0;
        const DWORD code = DeleteFileIn(root, c.relative, &linkAt, &inUse, [&] { ++found; });
        EXPECT_EQ(c.code, code) << Win32ErrorText(code);
        EXPECT_EQ(c.inUse, inUse);
        // Told as there when the deletion was tried: not for what is missing
        // or behind a link.
        EXPECT_EQ(c.code == ERROR_SUCCESS || c.code == ERROR_ACCESS_DENIED || c.code == ERROR_SHARING_VIOLATION ? 1 : 0,
                  found);
        if (*c.gone) {
            EXPECT_FALSE(FileExists(At(c.gone)));
        }
        if (c.code == kLinkOnTheWay) {
            EXPECT_EQ(Utf8Text(WideAt(c.linkAt)), Utf8Text(linkAt));
        }
    }
    EXPECT_TRUE(FileExists(At("root\\held.txt")));
    EXPECT_TRUE(FileExists(At("root\\ro.txt")));
    EXPECT_TRUE(GetFileAttributesA(At("root\\ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    ExpectDecoyWhole();
    SetFileAttributesA(At("root\\ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A look walks the same way and meets the same refusals, changing nothing.
TEST_F(WalkTest, LooksTheWayADeletionWouldGo)
{
    struct Case {
        const wchar_t* relative;
        bool tree;
        DWORD code;
    };
    const Case cases[] = {
        {L"dir\\file.txt", false, ERROR_SUCCESS},
        {L"dir", true, ERROR_SUCCESS},
        {L"missing.txt", false, ERROR_FILE_NOT_FOUND},
        {L"dir\\file.txt", true, ERROR_PATH_NOT_FOUND},   // a file is no tree
        {L"linked\\file.txt", false, kLinkOnTheWay},
        {L"linked\\sub", true, kLinkOnTheWay},
        {L"dir\\linked.txt", false, kLinkOnTheWay},
    };
    const CWalkedFolder root = Root();
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.relative));
        std::wstring linkAt;
        const DWORD code = c.tree ? LookForTreeIn(root, c.relative, &linkAt) : LookForFileIn(root, c.relative, &linkAt);
        EXPECT_EQ(c.code, code) << Win32ErrorText(code);
    }
    EXPECT_TRUE(FileExists(At("root\\dir\\file.txt")));
    ExpectDecoyWhole();
}

namespace {

struct TreeJob {
    const CWalkedFolder* folder;
    std::wstring relative;
    DWORD code;
};

// About as much stack as a removal may use: a call per level of the tree
// would need far more for the tree below.
const size_t kStackLeft = 96 * 1024;

// Takes all of the thread's stack but kStackLeft, then removes the tree. The
// system gives a thread at least its own minimum of stack (Wine 1 MiB),
// whatever it is asked for, so what is left is made small here.
__attribute__((noinline)) void RemoveWithLittleStack(TreeJob* job)
{
    MEMORY_BASIC_INFORMATION stack = {};
    VirtualQuery(&stack, &stack, sizeof stack);
    const size_t used = reinterpret_cast<const char*>(&stack) - static_cast<const char*>(stack.AllocationBase);
    // alloca probes the stack page by page as it grows.
    volatile char* taken = static_cast<volatile char*>(__builtin_alloca(used - kStackLeft));
    taken[0] = 0;
    std::wstring linkAt;
    job->code = RemoveTreeIn(*job->folder, job->relative, &linkAt);
}

DWORD WINAPI RemoveTreeJob(LPVOID parameter)
{
    RemoveWithLittleStack(static_cast<TreeJob*>(parameter));
    return 0;
}

} // namespace

// The removal keeps its own stack of folders: a tree far deeper than a
// little stack could hold one call per level is removed on it.
TEST_F(WalkTest, RemovesATreeDeeperThanTheCallStackCouldFollow)
{
    const int kDepth = 400;
    // Made in the long form: the path soon passes the classic limit.
    std::wstring path = WideAt("root\\deep");
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), NULL));
    for (int level = 0; level < kDepth; ++level) {
        path += L"\\d";
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), NULL))
            << level << ": " << Win32ErrorText(GetLastError());
    }
    const HANDLE bottom = CreateFileW((L"\\\\?\\" + path + L"\\bottom.txt").c_str(), GENERIC_WRITE, 0, NULL,
                                      CREATE_NEW, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, bottom) << Win32ErrorText(GetLastError());
    CloseHandle(bottom);

    const CWalkedFolder root = Root();
    TreeJob job = {&root, L"deep", ERROR_GEN_FAILURE};
    const HANDLE thread = CreateThread(NULL, 0, RemoveTreeJob, &job, 0, NULL);
    ASSERT_NE(static_cast<HANDLE>(NULL), thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 60000));
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeThread(thread, &exitCode);
    CloseHandle(thread);
    EXPECT_EQ(0u, exitCode);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), job.code) << Win32ErrorText(job.code);
    EXPECT_FALSE(FolderExists(At("root\\deep")));
}

namespace {

// The names of folder's entries in the order the system enumerates them,
// read with plain Win32 calls; "." and ".." are left out.
std::vector<std::string> ListEntries(const std::string& folder, bool folders)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = data.cFileName;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == folders && name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(h, &data));
    FindClose(h);
    return names;
}

DWORD Attributes(const std::string& path)
{
    return GetFileAttributesA(path.c_str());
}

// Trees removed as a step removes them: from a folder the walk trusts (here
// the test's own), by the path below it.
class TreeRemovalTest : public testing::Test {
protected:
    std::string At(const std::string& relative) const { return m_temp / relative; }

    // RemoveTreeIn on relative inside the test's folder.
    DWORD RemoveBelow(const std::string& relative, std::wstring* pLinkAt = nullptr) const
    {
        CWalkedFolder folder;
        std::wstring linkAt;
        DWORD code = OpenFolderBelow(WideAscii(m_temp.Path()), L"", &folder, &linkAt);
        if (code == ERROR_SUCCESS)
            code = RemoveTreeIn(folder, WideAscii(relative), &linkAt);
        if (pLinkAt)
            *pLinkAt = linkAt;
        return code;
    }

    TempFolder m_temp;
};

} // namespace

TEST_F(TreeRemovalTest, RemovesEverythingAndAcceptsATrailingSeparator)
{
    MakeFolders(At("empty"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), RemoveBelow("empty"));
    EXPECT_FALSE(FolderExists(At("empty")));

    WriteTextFile(At("tree\\top.txt"), "x");
    WriteTextFile(At("tree\\a\\b\\c\\deep.dll"), "x");
    WriteTextFile(At("tree\\a\\side.txt"), "x");
    MakeFolders(At("tree\\a\\b\\empty"));
    MakeFolders(At("tree\\z"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), RemoveBelow("tree\\"));
    EXPECT_FALSE(FolderExists(At("tree")));

    EXPECT_TRUE(IsNotFoundCode(RemoveBelow("missing")));
    EXPECT_TRUE(FolderExists(m_temp.Path()));
}

// A file that cannot be deleted deep inside a tree: the removal stops at the
// first folder that cannot go, leaving the later folders of every level above.
class RemoveFolderTreeBlocked : public TreeRemovalTest {
protected:
    // root\{3 folders}\{3 folders}\{keep.txt, gone.txt}; files at each level.
    void SetUp() override
    {
        for (const char* level1 : {"a", "b", "c"}) {
            WriteTextFile(At(std::string("root\\") + level1 + "\\file.txt"), "x");
            for (const char* level2 : {"x", "y", "z"}) {
                const std::string folder = At(std::string("root\\") + level1 + "\\" + level2);
                WriteTextFile(folder + "\\keep.txt", "x");
                WriteTextFile(folder + "\\gone.txt", "x");
            }
        }
        WriteTextFile(At("root\\file.txt"), "x");
        // The blocked path runs through the middle folder in enumeration
        // order at both levels, so each level has folders before and after it.
        m_level1 = ListEntries(At("root"), true);
        ASSERT_EQ(3u, m_level1.size());
        m_level2 = ListEntries(At("root\\" + m_level1[1]), true);
        ASSERT_EQ(3u, m_level2.size());
        m_blockedFolder = At("root\\" + m_level1[1] + "\\" + m_level2[1]);
        m_blockedFile = m_blockedFolder + "\\keep.txt";
    }

    void CheckStoppedAtBlockedFile()
    {
        const std::string root = At("root");
        const std::string middle = root + "\\" + m_level1[1];
        EXPECT_TRUE(FileExists(m_blockedFile));
        EXPECT_FALSE(FileExists(m_blockedFolder + "\\gone.txt"));
        // The blocked folder and every folder above it stay, emptied of files.
        EXPECT_TRUE(FolderExists(m_blockedFolder));
        EXPECT_TRUE(FolderExists(middle));
        EXPECT_TRUE(FolderExists(root));
        EXPECT_FALSE(FileExists(middle + "\\file.txt"));
        EXPECT_FALSE(FileExists(root + "\\file.txt"));
        // Before the blocked path everything is gone; after it nothing was touched.
        EXPECT_FALSE(FolderExists(root + "\\" + m_level1[0]));
        EXPECT_FALSE(FolderExists(middle + "\\" + m_level2[0]));
        EXPECT_TRUE(FileExists(middle + "\\" + m_level2[2] + "\\keep.txt"));
        EXPECT_TRUE(FileExists(middle + "\\" + m_level2[2] + "\\gone.txt"));
        EXPECT_TRUE(FileExists(root + "\\" + m_level1[2] + "\\file.txt"));
        EXPECT_TRUE(FileExists(root + "\\" + m_level1[2] + "\\" + m_level2[0] + "\\gone.txt"));
    }

    std::vector<std::string> m_level1, m_level2;
    std::string m_blockedFolder, m_blockedFile;
};

TEST_F(RemoveFolderTreeBlocked, ReadOnlyFileStaysReadOnlyAndStopsTheRemoval)
{
    ASSERT_TRUE(SetFileAttributesA(m_blockedFile.c_str(), FILE_ATTRIBUTE_READONLY));
    const DWORD attributes = Attributes(m_blockedFile);
    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), RemoveBelow("root"));
    CheckStoppedAtBlockedFile();
    EXPECT_EQ(attributes, Attributes(m_blockedFile));
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
}

TEST_F(RemoveFolderTreeBlocked, FileOpenWithoutDeleteSharingStopsTheRemoval)
{
    HeldFile held(m_blockedFile, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), RemoveBelow("root"));
    CheckStoppedAtBlockedFile();
}

// A link inside a tree, or given as the tree, is never gone through: what it
// points to is not part of the tree. Where the system opens a link as itself
// (Windows: a junction or symbolic link) it is removed as itself; where it
// opens it as its target (Wine, whose stand-in is a Unix link) it is left,
// and the removal says that a link kept it.
class RemoveFolderTreeLinks : public TreeRemovalTest {
protected:
    void SetUp() override
    {
        WriteTextFile(At("target\\precious.txt"), "x");
        MakeFolders(At("tree"));
        WriteTextFile(At("tree\\own.txt"), "x");
        m_link = At("tree\\link");
        if (!MakeSystemFolderLink(m_link, At("target")))
            m_unixLink.reset(new UnixLink(m_link, At("target")));
        ASSERT_TRUE(FileExists(m_link + "\\precious.txt")) << "the link does not lead to its target";
    }
    // Whether the link, opened as a reparse point, is the link itself.
    bool SystemOpensLinksAsThemselves() const
    {
        const HANDLE h = CreateFileA(m_link.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
        BY_HANDLE_FILE_INFORMATION info = {};
        const bool itself = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info) &&
                            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        return itself;
    }

    // The link went as itself, or stayed with the removal saying why (code:
    // what the removal gave).
    void ExpectLinkDealtWith(DWORD code, const std::string& keptTree)
    {
        EXPECT_TRUE(FileExists(At("target\\precious.txt")));
        if (SystemOpensLinksAsThemselves()) {
            EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), code) << Win32ErrorText(code);
            EXPECT_FALSE(FolderExists(keptTree));
            return;
        }
        EXPECT_EQ(kLinkOnTheWay, code) << Win32ErrorText(code);
        EXPECT_TRUE(FolderExists(keptTree));
    }

    // A symbolic link first (needs the privilege on Windows), then a junction.
    static bool MakeSystemFolderLink(const std::string& link, const std::string& target)
    {
        typedef BOOLEAN(WINAPI * CreateSymbolicLinkFn)(LPCSTR, LPCSTR, DWORD);
        const CreateSymbolicLinkFn createLink = reinterpret_cast<CreateSymbolicLinkFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA")));
        if (createLink && createLink(link.c_str(), target.c_str(), 1 /* directory */) && IsLink(link))
            return true;
        RemoveDirectoryA(link.c_str());
        return MakeJunction(link, target) && IsLink(link);
    }

    static bool IsLink(const std::string& path)
    {
        const DWORD attributes = Attributes(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    }

    static bool MakeJunction(const std::string& link, const std::string& target)
    {
        if (!CreateDirectoryA(link.c_str(), NULL))
            return false;
        HANDLE h = CreateFileA(link.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        // Mount-point reparse data: substitute name "\??\target", print name target.
        std::wstring wideTarget(target.begin(), target.end());
        const std::wstring substitute = L"\\??\\" + wideTarget;
        const WORD cbSubstitute = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
        const WORD cbPrint = static_cast<WORD>(wideTarget.size() * sizeof(WCHAR));
        std::vector<BYTE> buffer(16 + cbSubstitute + cbPrint + 4, 0);
        const DWORD tag = 0xA0000003;   // IO_REPARSE_TAG_MOUNT_POINT
        const WORD cbData = static_cast<WORD>(buffer.size() - 8);
        const WORD header[] = {cbData, 0, 0, cbSubstitute, static_cast<WORD>(cbSubstitute + 2), cbPrint};
        memcpy(&buffer[0], &tag, 4);
        memcpy(&buffer[4], header, sizeof header);
        memcpy(&buffer[16], substitute.c_str(), cbSubstitute);
        memcpy(&buffer[16 + cbSubstitute + 2], wideTarget.c_str(), cbPrint);
        DWORD cbReturned = 0;
        const DWORD kSetReparsePoint = 0x000900A4;   // FSCTL_SET_REPARSE_POINT
        const BOOL ok = DeviceIoControl(h, kSetReparsePoint, &buffer[0], static_cast<DWORD>(buffer.size()), NULL, 0,
                                        &cbReturned, NULL);
        CloseHandle(h);
        if (!ok)
            RemoveDirectoryA(link.c_str());
        return ok != FALSE;
    }

    std::string m_link;
    // Goes before the folder that holds it.
    std::unique_ptr<UnixLink> m_unixLink;
};

TEST_F(RemoveFolderTreeLinks, LinkInsideTheTreeIsRemovedWithoutItsTarget)
{
    ExpectLinkDealtWith(RemoveBelow("tree"), At("tree"));
    // Everything of the tree's own went either way.
    EXPECT_FALSE(FileExists(At("tree\\own.txt")));
}

TEST_F(RemoveFolderTreeLinks, LinkGivenAsTheFolderIsRemovedWithoutItsTarget)
{
    ExpectLinkDealtWith(RemoveBelow("tree\\link\\"), m_link);
}

TEST_F(RemoveFolderTreeLinks, FolderBehindALinkOnTheWayIsNotTouched)
{
    WriteTextFile(At("target\\inner\\file.txt"), "x");
    std::wstring linkAt;
    EXPECT_EQ(kLinkOnTheWay, RemoveBelow("tree\\link\\inner", &linkAt));
    EXPECT_EQ(m_link, Utf8Text(linkAt));
    EXPECT_TRUE(FileExists(At("target\\inner\\file.txt")));
}

TEST(PathRoot, IsTheDriveOrShareRootOfTheFullPath)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* root;
        const wchar_t* below;
    };
    const Case cases[] = {
        {L"C:\\a\\b", L"C:\\", L"a\\b"},
        {L"C:\\", L"C:\\", L""},
        {L"C:/a/b", L"C:\\", L"a\\b"},
        {L"\\\\server\\share\\a", L"\\\\server\\share\\", L"a"},
        {L"\\\\server\\share", L"\\\\server\\share\\", L""},
        {L"\\\\?\\C:\\a", L"\\\\?\\C:\\", L"a"},
        {L"\\\\?\\UNC\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\", L"a"},
        {L"\\\\.\\PhysicalDrive0", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.path));
        std::wstring below = L"left over";
        EXPECT_EQ(Utf8Text(c.root), Utf8Text(PathRootOf(c.path, &below)));
        EXPECT_EQ(Utf8Text(c.below), Utf8Text(below));
    }
}
