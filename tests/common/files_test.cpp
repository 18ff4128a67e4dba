#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/cleanupapp.h"
#include "app/windowreporter.h"
#include "common/files.h"
#include "current_folder.h"
#include "driver/uidriver.h"
#include "support/scratch.h"
#include "support/unixlink.h"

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

std::vector<std::string> ToVector(CStringList& list)
{
    std::vector<std::string> names;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        names.push_back((LPCSTR)list.GetNext(pos));
    return names;
}

DWORD Attributes(const std::string& path)
{
    return GetFileAttributesA(path.c_str());
}


} // namespace

class FilesTest : public testing::Test {
protected:
    std::string At(const std::string& relative) const { return m_temp / relative; }
    TempFolder m_temp;
};

TEST_F(FilesTest, PathExistsAnswersForFilesFoldersQuotesAndPatterns)
{
    WriteTextFile(At("file.txt"), "x");
    WriteTextFile(At("dir\\lib.dll"), "x");
    struct Case {
        std::string path;
        BOOL foldersOnly;
        BOOL want;
    };
    const Case cases[] = {
        {At("file.txt"), FALSE, TRUE},
        {At("file.txt"), TRUE, FALSE},          // a file is no folder
        {At("dir"), TRUE, TRUE},
        {At("dir"), FALSE, TRUE},
        {At("dir\\"), TRUE, TRUE},              // same as without backslash
        {"\"" + At("file.txt") + "\"", FALSE, TRUE},
        {"\"" + At("dir\\") + "\"", TRUE, TRUE},
        {At("dir\\*.dll"), FALSE, TRUE},         // any match will do
        {At("dir\\*.exe"), FALSE, FALSE},
        {At("d*"), TRUE, TRUE},                  // the first match is a folder
        {At("f*"), TRUE, FALSE},                 // ... or a file
        {At("missing.txt"), FALSE, FALSE},
        {At("missing\\"), TRUE, FALSE},
        {"", FALSE, FALSE},
        {"\"\"", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.foldersOnly ? " (folders only)" : ""));
        EXPECT_EQ(c.want, PathExists(c.path.c_str(), c.foldersOnly));
    }
}

TEST(PathExists, RootsAnswerThroughTheirVolume)
{
    // A search for a root finds nothing, so only the volume can say yes.
    WIN32_FIND_DATAA data;
    ASSERT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA("C:\\", &data));
    struct Case {
        const char* path;
        BOOL want;
    };
    const Case cases[] = {
        {"C:\\", TRUE}, {"c:\\", TRUE}, {"\"C:\\\"", TRUE}, {"M:\\", TRUE}, {"R:\\", TRUE},
        {"Q:\\", FALSE},   // not mapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.want, PathExists(c.path, FALSE));
        EXPECT_EQ(c.want, PathExists(c.path, TRUE));
    }
}

TEST_F(FilesTest, IsExistingFolderAcceptsFoldersAndReadyRootsOnly)
{
    WriteTextFile(At("file.txt"), "x");
    MakeFolders(At("dir"));
    struct Case {
        std::string folder;
        BOOL want;
    };
    const Case cases[] = {
        {At("dir"), TRUE},
        {At("dir\\"), TRUE},
        {At("file.txt"), FALSE},
        {At("missing"), FALSE},
        {"C:\\", TRUE},
        {"m:\\", TRUE},
        {"Q:\\", FALSE},
        {"", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(c.want, IsExistingFolder(c.folder.c_str()));
    }
}

TEST_F(FilesTest, IsVolumeAvailableAsksTheRootAndRestoresTheErrorMode)
{
    struct Case {
        std::string path;
        BOOL want;
    };
    const Case cases[] = {
        {"C:\\", TRUE},
        {"c:", TRUE},
        {At("no\\such\\file.txt"), TRUE},   // only the root matters
        {"F:\\disk.img", TRUE},
        {"Q:\\x", FALSE},
        {"relative\\x", FALSE},             // no root to ask
        {"\\\\nosuchserver\\share\\x", FALSE},
    };
    const UINT before = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX;
    const UINT original = SetErrorMode(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.want, IsVolumeAvailable(c.path.c_str()));
        EXPECT_EQ(before, SetErrorMode(before));
    }
    SetErrorMode(original);
}

TEST(GetPathDriveType, ReportsTheTypeOfTheRootOfEveryForm)
{
    struct Case {
        const char* path;
        UINT want;
    };
    const Case cases[] = {
        {"C:\\x\\y.txt", DRIVE_FIXED},
        {"n:\\share\\f.dll", DRIVE_REMOTE},
        {"R:\\", DRIVE_CDROM},
        {"F:", DRIVE_REMOVABLE},
        {"M:\\x.txt", DRIVE_RAMDISK},
        {"Q:\\", DRIVE_NO_ROOT_DIR},
        {"rel\\x.txt", DRIVE_REMOTE},       // the current folder's drive (N:)
        {"", DRIVE_REMOTE},
        // A share without server answers as no root, not as the current drive.
        {"\\\\nosuchserver\\share\\f.txt", DRIVE_NO_ROOT_DIR},
    };
    CurrentFolderScope onN("N:\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.want, GetPathDriveType(c.path));
    }
    CurrentFolderScope onM("M:\\");
    EXPECT_EQ(static_cast<UINT>(DRIVE_RAMDISK), GetPathDriveType(""));
    EXPECT_EQ(static_cast<UINT>(DRIVE_RAMDISK), GetPathDriveType("x.txt"));
}

TEST_F(FilesTest, FindFilesAndSubfoldersListBareNamesInSystemOrder)
{
    WriteTextFile(At("b.dll"), "x");
    WriteTextFile(At("a.txt"), "x");
    WriteTextFile(At("sub2\\inner.txt"), "x");
    MakeFolders(At("sub1"));
    const std::string pattern = At("*.*");

    CStringList names;
    names.AddTail("left over");
    CString first = FindFiles(pattern.c_str(), &names);
    const std::vector<std::string> files = ListEntries(m_temp.Path(), false);
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(files, ToVector(names));   // no folder, nothing left over
    EXPECT_EQ(files[0], (LPCSTR)first);

    first = FindSubfolders(pattern.c_str(), &names);
    const std::vector<std::string> folders = ListEntries(m_temp.Path(), true);
    ASSERT_EQ(2u, folders.size());
    EXPECT_EQ(folders, ToVector(names));   // no ".", "..", file, or inner entry
    EXPECT_EQ(folders[0], (LPCSTR)first);

    first = FindFiles(At("*.dll").c_str(), &names);
    EXPECT_EQ(std::vector<std::string>{"b.dll"}, ToVector(names));
    EXPECT_STREQ("b.dll", (LPCSTR)first);
}

TEST_F(FilesTest, FindOnAMissingFolderGivesNothingAndTheArrowBack)
{
    const HCURSOR arrow = LoadCursor(NULL, IDC_ARROW);
    for (int folders = 0; folders < 2; ++folders) {
        SCOPED_TRACE(folders ? "FindSubfolders" : "FindFiles");
        CStringList names;
        names.AddTail("left over");
        SetCursor(LoadCursor(NULL, IDC_WAIT));
        const std::string pattern = At("missing\\*.*");
        const CString first = folders ? FindSubfolders(pattern.c_str(), &names) : FindFiles(pattern.c_str(), &names);
        EXPECT_STREQ("", (LPCSTR)first);
        EXPECT_TRUE(names.IsEmpty());
        EXPECT_EQ(arrow, GetCursor());
    }
    // Without a list nothing happens at all, not even a cursor change.
    SetCursor(LoadCursor(NULL, IDC_WAIT));
    EXPECT_STREQ("", (LPCSTR)FindFiles(At("*.*").c_str(), NULL));
    EXPECT_STREQ("", (LPCSTR)FindSubfolders(At("*.*").c_str(), NULL));
    EXPECT_EQ(LoadCursor(NULL, IDC_WAIT), GetCursor());
    SetCursor(arrow);
}

TEST_F(FilesTest, DeleteOneFileDeletesButNeverChangesAttributes)
{
    WriteTextFile(At("plain.txt"), "x");
    WriteTextFile(At("ro.txt"), "x");
    ASSERT_TRUE(SetFileAttributesA(At("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

    EXPECT_TRUE(DeleteOneFile(At("plain.txt").c_str()));
    EXPECT_FALSE(FileExists(At("plain.txt")));

    EXPECT_FALSE(DeleteOneFile(At("ro.txt").c_str()));
    EXPECT_TRUE(FileExists(At("ro.txt")));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE), Attributes(At("ro.txt")));

    EXPECT_FALSE(DeleteOneFile(At("missing.txt").c_str()));
}

TEST_F(FilesTest, RemoveFolderTreeRemovesEverythingAndAcceptsATrailingBackslash)
{
    MakeFolders(At("empty"));
    EXPECT_TRUE(RemoveFolderTree(At("empty").c_str()));
    EXPECT_FALSE(FolderExists(At("empty")));

    WriteTextFile(At("tree\\top.txt"), "x");
    WriteTextFile(At("tree\\a\\b\\c\\deep.dll"), "x");
    WriteTextFile(At("tree\\a\\side.txt"), "x");
    MakeFolders(At("tree\\a\\b\\empty"));
    MakeFolders(At("tree\\z"));
    EXPECT_TRUE(RemoveFolderTree(At("tree\\").c_str()));
    EXPECT_FALSE(FolderExists(At("tree")));

    EXPECT_FALSE(RemoveFolderTree(At("missing").c_str()));
    EXPECT_TRUE(FolderExists(m_temp.Path()));
}

// A file that cannot be deleted deep inside a tree: the removal stops at the
// first folder that cannot go, leaving the later folders of every level above.
class RemoveFolderTreeBlocked : public FilesTest {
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
    EXPECT_FALSE(RemoveFolderTree(At("root").c_str()));
    CheckStoppedAtBlockedFile();
    EXPECT_EQ(attributes, Attributes(m_blockedFile));
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
}

TEST_F(RemoveFolderTreeBlocked, FileOpenWithoutDeleteSharingStopsTheRemoval)
{
    HeldFile held(m_blockedFile, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(RemoveFolderTree(At("root").c_str()));
    CheckStoppedAtBlockedFile();
}

// A link inside a tree, or given as the tree, is never gone through: what it
// points to is not part of the tree. Where the system opens a link as itself
// (Windows: a junction or symbolic link) it is removed as itself; where it
// opens it as its target (Wine, whose stand-in is a Unix link) it is left,
// and the removal says that a link kept it.
class RemoveFolderTreeLinks : public FilesTest {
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

    // The link went as itself, or stayed with the removal saying why
    // (error: the last error the removal left).
    void ExpectLinkDealtWith(BOOL removed, DWORD error, const std::string& keptTree)
    {
        EXPECT_TRUE(FileExists(At("target\\precious.txt")));
        if (SystemOpensLinksAsThemselves()) {
            EXPECT_TRUE(removed);
            EXPECT_FALSE(FolderExists(keptTree));
            return;
        }
        EXPECT_FALSE(removed);
        EXPECT_EQ(kLinkOnTheWay, error) << Win32ErrorText(error);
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
    const BOOL removed = RemoveFolderTree(At("tree").c_str());
    ExpectLinkDealtWith(removed, GetLastError(), At("tree"));
    // Everything of the tree's own went either way.
    EXPECT_FALSE(FileExists(At("tree\\own.txt")));
}

TEST_F(RemoveFolderTreeLinks, LinkGivenAsTheFolderIsRemovedWithoutItsTarget)
{
    const BOOL removed = RemoveFolderTree((m_link + "\\").c_str());
    ExpectLinkDealtWith(removed, GetLastError(), m_link);
}

TEST_F(RemoveFolderTreeLinks, FolderBehindALinkOnTheWayIsNotTouched)
{
    WriteTextFile(At("target\\inner\\file.txt"), "x");
    EXPECT_FALSE(RemoveFolderTree((m_link + "\\inner").c_str()));
    EXPECT_EQ(kLinkOnTheWay, GetLastError());
    EXPECT_TRUE(FileExists(At("target\\inner\\file.txt")));
}

TEST_F(FilesTest, ChangeFolderAcceptsATrailingBackslash)
{
    MakeFolders(At("work"));
    CurrentFolderScope restore("C:\\");
    EXPECT_TRUE(ChangeFolder((At("work") + "\\").c_str()));
    EXPECT_EQ(At("work"), CurrentFolder());
}

TEST_F(FilesTest, ChangeFolderToAMissingFolderShowsTheFolderWithoutBackslash)
{
    const std::string missing = At("missing");
    CurrentFolderScope restore("C:\\");
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Script({"ok"});
    driver.Start();
    const BOOL changed = ChangeFolder((missing + "\\").c_str());
    EXPECT_TRUE(driver.Boxes().empty()) << driver.Transcript();
    // The run tells it, through its reporter (here an interactive run's).
    CWindowReporter reporter(CWindowReporter::showAll, NULL);
    EXPECT_FALSE(ChangeToFolder((missing + "\\").c_str(), reporter));
    driver.Stop();

    EXPECT_FALSE(changed);
    EXPECT_EQ("C:\\", CurrentFolder());
    const std::vector<uidriver::Box> boxes = driver.Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Error: Unable to change to folder:\n\n" + missing, boxes[0].text);
    EXPECT_EQ("OK", boxes[0].buttons);
    EXPECT_EQ("information", boxes[0].icon);
}
