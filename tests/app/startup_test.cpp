// Start-up pieces that run inside the program: the silent switch and the
// message helpers every step reports through.
#include <gtest/gtest.h>

#include "app/cleanupapp.h"
#include "app/reporter.h"
#include "common/messages.h"
#include "driver/uidriver.h"

TEST(NoUiSwitch, FoundAnywhereInAnyCaseButOnlyWhole)
{
    struct Case {
        const char* cmdLine;
        BOOL silent;
    };
    const Case cases[] = {
        {"", FALSE},
        {"/noui", TRUE},
        {"/NOUI", TRUE},
        {"/NoUi", TRUE},
        {"-a /noui", TRUE},
        {"x/nouiy", TRUE},
        {"/no ui", FALSE},
        {"noui", FALSE},
        {"/nou", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdLine);
        EXPECT_EQ(c.silent, HasNoUiSwitch(c.cmdLine));
    }
}

TEST(NoUiSwitch, TheRunStartsWithTheUiOn)
{
    EXPECT_TRUE(ParseSwitches("").showUI);
    CWindowReporter reporter(CWindowReporter::showAll, NULL);
    EXPECT_TRUE(RunContext(reporter).showUI);
}

TEST(RunSwitches, EachIsAWordOfItsOwnAndLogTakesAPathQuotedOrNot)
{
    struct Case {
        const char* cmdLine;
        BOOL showUI;
        const char* logPath;
        BOOL preview;
        BOOL restart;
        BOOL exitCode;
    };
    const Case cases[] = {
        {"", TRUE, "", FALSE, FALSE, FALSE},
        {"/noui /log=C:\\x.log /list /restart /exitcode", FALSE, "C:\\x.log", TRUE, TRUE, TRUE},
        {"/LOG=c:\\A.LOG /List /RESTART /ExitCode", TRUE, "c:\\A.LOG", TRUE, TRUE, TRUE},
        {"/log=\"C:\\My Logs\\zu.log\" /noui", FALSE, "C:\\My Logs\\zu.log", FALSE, FALSE, FALSE},
        {"\"/log=C:\\My Logs\\zu.log\"", TRUE, "C:\\My Logs\\zu.log", FALSE, FALSE, FALSE},
        // A switch inside another word is none; a log path holding a
        // switch's name stays a path.
        {"/listing /restarted x/exitcode", TRUE, "", FALSE, FALSE, FALSE},
        {"/log=C:\\logs/list/x.log", TRUE, "C:\\logs/list/x.log", FALSE, FALSE, FALSE},
        {"/log=", TRUE, "", FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdLine);
        const RunSwitches switches = ParseSwitches(c.cmdLine);
        EXPECT_EQ(c.showUI, switches.showUI);
        EXPECT_STREQ(c.logPath, (LPCSTR)switches.logPath);
        EXPECT_EQ(c.preview, switches.preview);
        EXPECT_EQ(c.restart, switches.scheduleAtRestart);
        EXPECT_EQ(c.exitCode, switches.exitCode);
    }
}

TEST(ExitCodes, OutcomeDecidesTheCodeMostSeriousFirst)
{
    struct Case {
        const char* what;
        BOOL started;
        std::vector<ItemOutcome> items;
        int want;
    };
    const Case cases[] = {
        {"could not start", FALSE, {}, 2},
        {"nothing listed", TRUE, {}, 0},
        {"all removed or missing", TRUE, {outcomeRemoved, outcomeMissing}, 0},
        {"one failed", TRUE, {outcomeRemoved, outcomeFailed, outcomeScheduled}, 1},
        {"one refused", TRUE, {outcomeRefused}, 1},
        {"one not reached", TRUE, {outcomeRemoved, outcomeNotReached}, 1},
        {"one at restart", TRUE, {outcomeRemoved, outcomeScheduled, outcomeMissing}, 3010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOutcome outcome;
        outcome.started = c.started;
        StepResult step;
        for (ItemOutcome item : c.items)
            step.items.push_back(MakeItem(itemFile, item, "x"));
        outcome.Add(step);
        EXPECT_EQ(c.want, ExitCodeFor(outcome));
    }
}

class MessageBoxTest : public testing::Test {
protected:
    void TearDown() override { SetAppTitle(LoadResString(57344)); }
};

TEST_F(MessageBoxTest, CaptionIsTheApplicationNameBeforeTheTitleIsSet)
{
    // The program's application object, whose name the caption falls back on.
    ASSERT_EQ(&theApp, CWinApp::GetCurrent());
    SetAppTitle("");
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Script({"ok"});
    driver.Start();
    EXPECT_EQ(IDOK, AppMessageBox("before the title", MB_OK | MB_ICONINFORMATION));
    driver.Stop();
    // The driver only answers boxes captioned with the program's title.
    ASSERT_EQ(1u, driver.Boxes().size());
    EXPECT_EQ("before the title", driver.Boxes()[0].text);
    EXPECT_STREQ("Tarvik Velquor", (LPCSTR)GetAppTitle());
}

TEST_F(MessageBoxTest, ReturnsTheButtonPressedAndPassesTheStyleUnchanged)
{
    struct Case {
        UINT style;
        const char* answer;
        int result;
        const char* icon;
    };
    const Case cases[] = {
        {0x40, "ok", IDOK, "information"},
        {0x30, "ok", IDOK, "exclamation"},
        {0x24, "yes", IDYES, "question"},
        {0x24, "no", IDNO, "question"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        uidriver::Driver driver(GetCurrentProcessId());
        driver.Script({c.answer});
        driver.Start();
        EXPECT_EQ(c.result, AppMessageBox("Continue removing files?", c.style));
        driver.Stop();
        ASSERT_EQ(1u, driver.Boxes().size());
        EXPECT_EQ(c.icon, driver.Boxes()[0].icon);
    }
}

TEST_F(MessageBoxTest, ArrowCursorIsSetForTheBoxAndStaysAfterIt)
{
    // The pointer is kept off every window, so no window sets a cursor of its own.
    SetCursorPos(0, 0);
    HCURSOR arrow = LoadCursor(NULL, IDC_ARROW);
    HCURSOR wait = LoadCursor(NULL, IDC_WAIT);
    ShowWaitCursor();
    ShowWaitCursor();
    ASSERT_EQ(wait, GetCursor());
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Start();
    AppMessageBox("text", MB_OK);
    driver.Stop();
    EXPECT_EQ(arrow, GetCursor());

    ShowWaitCursor();
    ShowWaitCursor();
    RestoreCursor();
    EXPECT_EQ(arrow, GetCursor());
}

TEST(ResourceStrings, EntriesWholeAndMissingOnesEmpty)
{
    EXPECT_STREQ("Tarvik Velquor", (LPCSTR)LoadResString(57344));
    EXPECT_STREQ("Error: Registry information file not found:", (LPCSTR)LoadResString(791));
    EXPECT_STREQ("Error: The ZezurUvur client was not installed to a local drive.  Files were not removed.  "
                 "The Windows client files were found at:",
                 (LPCSTR)LoadResString(301));
    EXPECT_STREQ("", (LPCSTR)LoadResString(297));
    EXPECT_STREQ("", (LPCSTR)LoadResString(65000));
}
