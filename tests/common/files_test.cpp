#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cleanupapp.h"
#include "app/windowreporter.h"
#include "common/files.h"
#include "current_folder.h"
#include "driver/uidriver.h"
#include "support/scratch.h"

// GoogleTest constructs a new fixture object for each test, so no test sees the files another one
// wrote to its m_temp.
class FilesTest : public testing::Test {
protected:
    std::string At(const std::string& relative) const { return m_temp / relative; }
    TempFolder m_temp;
};

TEST_F(FilesTest, PathExistsAnswersForFilesFoldersQuotesAndPatterns)
{
    WriteTextFile(At("file.txt"), "x");
    // No MakeFolders call comes first: the rows for "dir" rely on WriteTextFile creating the
    // parent folder.
    WriteTextFile(At("dir\\lib.dll"), "x");
    struct Case {
        std::string path;
        BOOL foldersOnly;
        BOOL want;
    };
    // Of the two entries created in the temporary folder, "d*" matches just dir and "f*" just
    // file.txt, so the pattern rows do not depend on enumeration order. A new entry starting with
    // d or f could change which match comes first.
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

// The volume is asked with the system's "insert a disk" box kept away, and
// the caller's error mode is back afterwards.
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
        {"C:\\", TRUE}, {"c:\\", TRUE}, {"\"C:\\\"", TRUE}, {"M:\\", TRUE}, {"R:\\", TRUE}, {"F:\\", TRUE},
        {"Q:\\", FALSE},   // not mapped
        {"\\\\nosuchserver\\share\\", FALSE},
    };
    const UINT before = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX;
    const UINT original = SetErrorMode(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.want, PathExists(c.path, FALSE));
        EXPECT_EQ(c.want, PathExists(c.path, TRUE));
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
    // The rows without a root take the drive of the current folder. N: is remote, so their answer
    // cannot be confused with that of the fixed drive C:.
    CurrentFolderScope onN("N:\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.want, GetPathDriveType(c.path));
    }
    CurrentFolderScope onM("M:\\");
    EXPECT_EQ(static_cast<UINT>(DRIVE_RAMDISK), GetPathDriveType(""));
    EXPECT_EQ(static_cast<UINT>(DRIVE_RAMDISK), GetPathDriveType("x.txt"));
}

TEST_F(FilesTest, ChangeFolderAcceptsATrailingBackslash)
{
    MakeFolders(At("work"));
    // Being a local, restore ends before the fixture's m_temp, so the process has left the work
    // folder by the time the temporary folder is destroyed.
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
    // Must run before ChangeToFolder, whose message box holds this thread until it is answered.
    driver.Start();
    const BOOL changed = ChangeFolder((missing + "\\").c_str());
    // ChangeFolder reports failure through its return value alone; the box checked below has to
    // come from ChangeToFolder.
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
