// Start-up pieces that run inside the program: the silent switch and the
// message helpers every step reports through.
#include <gtest/gtest.h>

#include "app/cleanupapp.h"
#include "app/switches.h"
#include "app/windowreporter.h"
#include "common/messages.h"
#include "driver/uidriver.h"
#include "support/recordingreporter.h"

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
        // Every lead counts alike, here as well.
        {"--noui", TRUE},
        {"x-NOUIy", TRUE},
        {"/no ui", FALSE},
        {"+noui", FALSE},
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
    EXPECT_EQ(CWindowReporter::showAll, WindowsShownFor(ParseSwitches(""), TRUE));
}

TEST(RunSwitches, EachIsAWordOfItsOwnAndLogTakesAPathQuotedOrNot)
{
    struct Case {
        const wchar_t* cmdLine;
        BOOL showUI;
        const wchar_t* logPath;
        BOOL preview;
        BOOL restart;
        BOOL exitCode;
    };
    const Case cases[] = {
        {L"", TRUE, L"", FALSE, FALSE, FALSE},
        {L"/noui /log=C:\\x.log /list /restart /exitcode", FALSE, L"C:\\x.log", TRUE, TRUE, TRUE},
        {L"/LOG=c:\\A.LOG /List /RESTART /ExitCode", TRUE, L"c:\\A.LOG", TRUE, TRUE, TRUE},
        {L"/log=\"C:\\My Logs\\zu.log\" /noui", FALSE, L"C:\\My Logs\\zu.log", FALSE, FALSE, FALSE},
        {L"\"/log=C:\\My Logs\\zu.log\"", TRUE, L"C:\\My Logs\\zu.log", FALSE, FALSE, FALSE},
        // A log path holding a switch's name stays a path, and one outside
        // the ANSI code page stays whole.
        {L"/log=C:\\logs/list/x.log", TRUE, L"C:\\logs/list/x.log", FALSE, FALSE, FALSE},
        {L"/log=C:\\noui\\x.log", TRUE, L"C:\\noui\\x.log", FALSE, FALSE, FALSE},
        {L"\"/log=C:\\\x0416\x0443\x0440\x043d\x0430\x043b\\x.log\" /noui", FALSE,
         L"C:\\\x0416\x0443\x0440\x043d\x0430\x043b\\x.log", FALSE, FALSE, FALSE},
        // Other removal tools' silent switches are the program's own.
        {L"/VERYSILENT", FALSE, L"", FALSE, FALSE, FALSE},
        {L"/S /exitcode", FALSE, L"", FALSE, FALSE, TRUE},
        {L"/qn", FALSE, L"", FALSE, FALSE, FALSE},
        {L"/quiet", FALSE, L"", FALSE, FALSE, FALSE},
        {L"/Silent", FALSE, L"", FALSE, FALSE, FALSE},
        {L"-noui", FALSE, L"", FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        // The narrowed text only labels the trace. The line is parsed and the path compared as
        // wide text, so a path outside the code page is checked without loss.
        SCOPED_TRACE(NarrowToAnsi(c.cmdLine));
        const RunSwitches switches = ParseSwitches(std::wstring(c.cmdLine));
        EXPECT_EQ(c.showUI, switches.showUI);
        EXPECT_EQ(std::wstring(c.logPath), switches.logPath);
        EXPECT_EQ(c.preview, switches.preview);
        EXPECT_EQ(c.restart, switches.scheduleAtRestart);
        EXPECT_EQ(c.exitCode, switches.exitCode);
        // In "/S /exitcode" the second word turns on the strict reading, so an empty badWord also
        // proves that "/S" is accepted there as a switch.
        EXPECT_TRUE(switches.badWord.empty()) << NarrowToAnsi(switches.badWord);
        EXPECT_FALSE(switches.help);
    }
}

// Without an administrator switch the line is read as it always was: other
// words are ignored and "/noui" counts anywhere. Once a word names one of
// them, even misspelt, every word must be a switch; the first that is not
// is named, and the run does not start.
TEST(RunSwitches, AnAdministratorSwitchMakesEveryWordCount)
{
    struct Case {
        const char* cmdLine;
        const char* badWord;   // "" when the line is taken
        BOOL showUI;
    };
    const Case cases[] = {
        {"-a /noui", "", FALSE},
        {"x/nouiy", "", FALSE},
        {"/no ui", "", TRUE},
        {"whatever else", "", TRUE},
        {"/exitcodes", "/exitcodes", TRUE},
        {"-lists /noui", "-lists", FALSE},
        {"/LOG:C:\\x.log /noui", "/LOG:C:\\x.log", FALSE},
        {"/log= /noui", "/log=", FALSE},
        {"--restarts", "--restarts", TRUE},
        {"/exitcode /noui extra", "extra", FALSE},
        // Read strictly, "/noui" inside another word is no switch; but it
        // shows that nobody may be there to answer the refusal's box.
        {"/exitcode x/nouiy", "x/nouiy", FALSE},
        {"/exitcode \"\"", "\"\"", TRUE},
        {"/all-users /noui", "/all-users", FALSE},
        {"-allprofiles", "-allprofiles", TRUE},
        {"/allusers /noui extra", "extra", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmdLine);
        const RunSwitches switches = ParseSwitches(c.cmdLine);
        EXPECT_STREQ(c.badWord, (LPCSTR)NarrowToAnsi(switches.badWord));
        EXPECT_EQ(c.showUI, switches.showUI);
    }
}

TEST(RunSwitches, AllUsersIsAnAdministratorSwitchAndOffUnlessGiven)
{
    // "/exitcode" already makes this line strict, so the check shows that strict reading alone
    // does not turn allUsers on.
    EXPECT_FALSE(ParseSwitches(L"/noui /exitcode").allUsers);
    const RunSwitches switches = ParseSwitches(L"/AllUsers /noui");
    EXPECT_TRUE(switches.allUsers);
    EXPECT_TRUE(switches.strict);
    EXPECT_FALSE(switches.showUI);
    EXPECT_TRUE(switches.badWord.empty());
}

TEST(RunSwitches, RecordIsAnAdministratorSwitchAndOffUnlessGiven)
{
    struct Case {
        const wchar_t* cmdLine;
        BOOL record;
        const wchar_t* badWord;
    };
    const Case cases[] = {
        {L"/noui /exitcode", FALSE, L""},
        {L"/Record /noui", TRUE, L""},
        {L"/noui /record /exitcode /log=C:\\x.log", TRUE, L""},
        // Named, even misspelt, it makes the line strict; any lead counts.
        {L"/records", FALSE, L"/records"},
        {L"-record", TRUE, L""},
        {L"\x2013record /recrod", TRUE, L"/recrod"},
        {L"/record whatever", TRUE, L"whatever"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NarrowToAnsi(c.cmdLine));
        const RunSwitches switches = ParseSwitches(std::wstring(c.cmdLine));
        EXPECT_EQ(c.record, switches.record);
        EXPECT_EQ(std::wstring(c.badWord), switches.badWord);
    }
    EXPECT_TRUE(ParseSwitches(L"/record").strict);
}

// The record's counts: what may remain is every item a later run would try
// again (failed, kept, not reached, behind a link), never a refusal of the
// information file's own, nor a reason the run could not look; the outcome
// is the code whatever the process exits with.
TEST(RemovalRecord, CountsWhatMayRemainAndWhatWaitsForTheRestart)
{
    struct Case {
        const char* what;
        std::vector<ItemOutcome> items;
        int linkRefusals;
        bool incomplete;
        DWORD outcome;
        DWORD remaining;
        DWORD atRestart;
    };
    const Case cases[] = {
        {"all gone", {outcomeRemoved, outcomeMissing, outcomeRefused}, 0, false, 0, 0, 0},
        {"one of each that remains", {outcomeFailed, outcomeKept, outcomeNotReached, outcomeRemoved}, 0, false, 1, 3,
         0},
        {"behind links", {outcomeRemoved}, 2, false, 1, 2, 0},
        {"at the restart", {outcomeScheduled, outcomeScheduled, outcomeRefused}, 0, false, 3010, 0, 2},
        {"not all looked at", {outcomeScheduled}, 0, true, 1, 0, 1},
    };
    RecordingReporter reporter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOutcome outcome;
        outcome.started = TRUE;
        StepResult step;
        for (ItemOutcome item : c.items)
            step.Add(MakeItem(itemFile, item, "x"));
        for (int i = 0; i < c.linkRefusals; ++i)
            step.Add(LinkRefusedItem(itemFile, "y", L"C:\\link"));
        if (c.incomplete)
            step.incomplete.push_back(MakeReason(unseenNoFileList, {"ZezurUvur32 Local Files"}));
        outcome.AddStep(step);
        const RemovalRecord record = RemovalRecordOf(outcome, nullptr, L"C:\\zu.log");
        EXPECT_EQ(c.outcome, record.outcome);
        EXPECT_EQ(c.remaining, record.remaining);
        EXPECT_EQ(c.atRestart, record.atRestart);
        EXPECT_EQ(L"C:\\zu.log", record.log);
        EXPECT_EQ(L"", record.informationFile);   // none read
    }
    RunOutcome notStarted;
    EXPECT_EQ(2u, RemovalRecordOf(notStarted, nullptr, L"").outcome);
}

TEST(RunSwitches, HelpAndVersionAreFoundOnEveryLine)
{
    for (const char* line : {"/?", "-?", "/h", "/HELP", "--help", "/noui /?", "/exitcode /help /bogus", "x /h", "?"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(ParseSwitches(line).help);
    }
    EXPECT_TRUE(ParseSwitches("/Version").version);
    for (const char* line : {"/helpme", "/hh", "/versions"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseSwitches(line).help);
        EXPECT_FALSE(ParseSwitches(line).version);
    }
}

TEST(ExitCodes, OutcomeDecidesTheCodeMostSeriousFirst)
{
    struct Case {
        const char* what;
        BOOL started;
        std::vector<ItemOutcome> items;
        bool incomplete;
        int want;
        // The kept items are kept only until the client's last files go at
        // the restart.
        bool keptUntilRestart = false;
    };
    const Case cases[] = {
        {"could not start", FALSE, {}, false, 2},
        {"nothing listed", TRUE, {}, false, 0},
        {"all removed or missing", TRUE, {outcomeRemoved, outcomeMissing}, false, 0},
        {"one failed", TRUE, {outcomeRemoved, outcomeFailed, outcomeScheduled}, false, 1},
        // A refused entry is the information file's fault: a warning.
        {"one refused", TRUE, {outcomeRemoved, outcomeRefused}, false, 0},
        {"one refused, one at restart", TRUE, {outcomeRefused, outcomeScheduled}, false, 3010},
        {"one kept", TRUE, {outcomeRemoved, outcomeKept}, false, 1},
        {"one not reached", TRUE, {outcomeRemoved, outcomeNotReached}, false, 1},
        {"one at restart", TRUE, {outcomeRemoved, outcomeScheduled, outcomeMissing}, false, 3010},
        {"not all looked at", TRUE, {outcomeRemoved}, true, 1},
        {"not all looked at, one at restart", TRUE, {outcomeScheduled}, true, 1},
        // A registration kept for files that go at the restart waits for it.
        {"kept until the restart", TRUE, {outcomeScheduled, outcomeKept}, false, 3010, true},
        {"kept until the restart, one failed", TRUE, {outcomeFailed, outcomeKept}, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOutcome outcome;
        outcome.started = c.started;
        StepResult step;
        for (ItemOutcome each : c.items) {
            ItemResult item = MakeItem(itemFile, each, "x");
            item.keptUntilRestart = c.keptUntilRestart && each == outcomeKept;
            step.Add(item);
        }
        if (c.incomplete)
            step.incomplete.push_back(MakeReason(unseenNoFileList, {"ZezurUvur32 Local Files"}));
        outcome.AddStep(step);
        EXPECT_EQ(c.want, ExitCodeFor(outcome));
    }
    RunOutcome busy;
    busy.anotherRun = TRUE;
    EXPECT_EQ(1618, ExitCodeFor(busy));
}

class MessageBoxTest : public testing::Test {
protected:
    // The title outlives a test, and one test empties it. Putting the resource string back keeps
    // later boxes under the caption the driver looks for.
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
    // The low digit of a style picks the buttons and the high one the icon: 0x24 is MB_YESNO (4)
    // with MB_ICONQUESTION (0x20), so it can return IDYES or IDNO.
    const Case cases[] = {
        {0x40, "ok", IDOK, "information"},
        {0x30, "ok", IDOK, "exclamation"},
        {0x24, "yes", IDYES, "question"},
        {0x24, "no", IDNO, "question"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A new driver for each case keeps its list to that case's box, which the count of one and
        // index 0 rely on.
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
    // With a NULL instance LoadCursor gives the shared system cursors, so the handles can be
    // compared with GetCursor and must not be destroyed.
    HCURSOR arrow = LoadCursor(NULL, IDC_ARROW);
    HCURSOR wait = LoadCursor(NULL, IDC_WAIT);
    ShowWaitCursor();
    ShowWaitCursor();
    // Without this the arrow found after the box could simply have been there from the start.
    ASSERT_EQ(wait, GetCursor());
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Start();
    AppMessageBox("text", MB_OK);
    driver.Stop();
    EXPECT_EQ(arrow, GetCursor());

    // Two shows and a single restore end at the arrow, so the wait cursor is not counted: callers
    // need not pair the calls.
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
    // An id without a string gives empty text, so a caller sees no error and has to test for ""
    // itself.
    EXPECT_STREQ("", (LPCSTR)LoadResString(297));
    EXPECT_STREQ("", (LPCSTR)LoadResString(65000));
}
