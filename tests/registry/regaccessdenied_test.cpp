// Access denied while opening a key: what each operation reports, and how
// the run's reporter tells it, seen through the UI driver and the log. The denial is real: the
// key is open to the Administrators group only, and the test thread acts
// with that group for deny only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cleanupapp.h"
#include "app/logreporter.h"
#include "app/teereporter.h"
#include "app/windowreporter.h"
#include "driver/uidriver.h"
#include "registry/regaccess.h"
#include "regtestkeys.h"
#include "app/clientfolder.h"
#include "support/logreader.h"
#include "support/scratch.h"

namespace {

const char kDeniedText[] = "ERROR: Unable to open key due to insufficient user access rights.";

class RegAccessDeniedTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetRegString(HKEY_CURRENT_USER, Locked(), "Name", "kept");
        CreateRegKey(HKEY_CURRENT_USER, Locked() + "\\Child");
        RestrictKeyToAdministrators(HKEY_CURRENT_USER, Locked());
    }
    std::string Locked() const { return m_scratch.SubKey() + "\\Locked"; }

    ScratchKey m_scratch;
};

} // namespace

TEST_F(RegAccessDeniedTest, EveryDeniedOpenFailsWithItsCodeAndShowsNothing)
{
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Start();
    {
        AccessRestriction restricted;
        ASSERT_TRUE(restricted.Active());
        HKEY hProbe = NULL;
        ASSERT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExA(HKEY_CURRENT_USER, Locked().c_str(), 0, KEY_READ, &hProbe));

        LONG openError = ERROR_SUCCESS;
        EXPECT_EQ(L"", ReadRegStringW(Locked().c_str(), L"Name", HKEY_CURRENT_USER, &openError));
        EXPECT_EQ(ERROR_ACCESS_DENIED, openError);
        DWORD type = REG_SZ;
        openError = ERROR_SUCCESS;
        EXPECT_EQ(L"", ReadRegStringRawW(Locked().c_str(), L"Name", HKEY_CURRENT_USER, &type, &openError));
        EXPECT_EQ(ERROR_ACCESS_DENIED, openError);
        std::vector<std::wstring> names;
        EXPECT_EQ(ERROR_ACCESS_DENIED, ListRegValueNamesW(Locked().c_str(), HKEY_CURRENT_USER, &names));
        for (int find = 0; find < 2; ++find) {
            SCOPED_TRACE(find ? "value look" : "value deletion");
            const CRegValueKey values(Locked().c_str(), RootKeyFromName("hkey_current_user"));
            EXPECT_EQ(ERROR_ACCESS_DENIED, find ? values.Find("Name") : values.Delete("Name"));
            EXPECT_EQ(ERROR_ACCESS_DENIED, values.OpenError());
        }
        EXPECT_EQ(ERROR_ACCESS_DENIED, DeleteRegTree(Locked().c_str(), HKEY_CURRENT_USER));
        EXPECT_EQ(ERROR_ACCESS_DENIED, FindRegKey(Locked().c_str(), HKEY_CURRENT_USER));
        // A key that is missing is no access problem.
        EXPECT_EQ(L"", ReadRegStringW((m_scratch.SubKey() + "\\Absent").c_str(), L"Name", HKEY_CURRENT_USER,
                                      &openError));
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, openError);
    }
    driver.Stop();

    EXPECT_TRUE(driver.Boxes().empty()) << driver.Transcript();
    EXPECT_EQ("kept", GetRegString(HKEY_CURRENT_USER, Locked(), "Name"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Locked() + "\\Child"));
}

// The run tells each denied open to its reporter, which shows the one
// exclamation box in an interactive and in a silent run, and writes it to
// the log instead when a silent run keeps one. Seen through the client
// folder's registration, which the run reads first.
TEST(RunAccessDenied, EachDeniedOpenIsOneBoxOrOneLogLine)
{
    const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
    ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kAppPaths)) << "left over by another test";
    SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", "C:\\Elsewhere");
    RestrictKeyToAdministrators(HKEY_LOCAL_MACHINE, kAppPaths);
    TempFolder temp;
    const std::string logPath = temp / "run.log";

    // What each command line shows, as the program maps it.
    struct Case {
        const char* cmdLine;
        size_t boxes;
    };
    const Case cases[] = {
        {"", 1},
        {"/noui", 1},
        {"/log=x.log", 1},
        {"/noui /log=x.log", 0},
        {"/noui /exitcode", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdLine);
        const RunSwitches switches = ParseSwitches(c.cmdLine);
        const bool logged = !switches.logPath.empty();
        DeleteFileA(logPath.c_str());
        uidriver::Driver driver(GetCurrentProcessId());
        driver.Start();
        CString folder;
        {
            CWindowReporter windows(WindowsShownFor(switches, TRUE), NULL);
            CString whyNot;
            std::unique_ptr<CLogReporter> log = CLogReporter::OpenFile(WidenAnsi(logPath.c_str()), &whyNot);
            ASSERT_TRUE(log) << whyNot;
            CTeeReporter tee(windows, *log);
            CRunReporter& reporter = logged ? static_cast<CRunReporter&>(tee) : windows;
            AccessRestriction restricted;
            ASSERT_TRUE(restricted.Active());
            folder = NarrowToAnsi(FindClientFolder(reporter).folder);
        }
        driver.Stop();

        EXPECT_STREQ("c:\\diziva\\zezuruvur", (LPCSTR)folder);
        const std::vector<uidriver::Box> boxes = driver.Boxes();
        ASSERT_EQ(c.boxes, boxes.size()) << driver.Transcript();
        for (const uidriver::Box& box : boxes) {
            EXPECT_EQ(kDeniedText, box.text);
            EXPECT_EQ("exclamation", box.icon);
            EXPECT_EQ("OK", box.buttons);
        }
        const std::string log = ReadTextFile(logPath);
        EXPECT_EQ(logged, LogRecord(log).HasLineStarting(LogLineText(
                              logError, std::string(kDeniedText) + " | HKEY_LOCAL_MACHINE\\" + kAppPaths)))
            << log;
    }
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
}

// A key that an administrator may read and delete but not re-secure (its
// owner is another account, and changing its security is denied to all) is
// read, looked at, and deleted value by value and as a tree: each use opens
// it with the rights it needs and no more.
TEST(LeastAccess, AKeyThatMayNotBeResecuredIsStillReadAndDeleted)
{
    ScratchKey scratch;
    const std::string key = scratch.SubKey() + "\\No Resecuring";
    SetRegString(HKEY_CURRENT_USER, key, "Name", "kept");
    SetRegString(HKEY_CURRENT_USER, key, "Other", "x");
    SetRegString(HKEY_CURRENT_USER, key + "\\Child", "v", "1");
    for (const std::string& each : {key + "\\Child", key})
        SetKeySecurity(HKEY_CURRENT_USER, each, "O:SYD:(D;;WDWO;;;WD)(A;;KA;;;WD)",
                       OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
    HKEY hProbe = NULL;
    ASSERT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &hProbe));

    EXPECT_EQ(L"kept", ReadRegStringW(key.c_str(), L"Name", HKEY_CURRENT_USER));
    EXPECT_EQ(ERROR_SUCCESS, FindRegKey(key.c_str(), HKEY_CURRENT_USER));
    {
        const CRegValueKey preview(key.c_str(), HKEY_CURRENT_USER);
        EXPECT_EQ(ERROR_SUCCESS, preview.Find("Name"));
    }
    EXPECT_EQ(ERROR_SUCCESS, CRegValueKey(key.c_str(), HKEY_CURRENT_USER).Delete("Name"));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, key, "Name"));
    EXPECT_EQ(ERROR_SUCCESS, DeleteRegTree(key.c_str(), HKEY_CURRENT_USER));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key));
}
