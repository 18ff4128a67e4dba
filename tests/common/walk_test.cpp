// The walk from a trusted folder: one name at a time, every handle checked
// to be the entry asked for, nothing gone through a link. Links are Unix
// links in the prefix where the system cannot make its own (under Wine).
#include <gtest/gtest.h>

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
