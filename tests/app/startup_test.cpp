// Start-up pieces that run inside the program: the silent switch and the
// message helpers every step reports through.
#include <gtest/gtest.h>

#include "app/cleanupapp.h"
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

TEST(NoUiSwitch, TheApplicationObjectStartsWithTheUiOn)
{
    EXPECT_TRUE(theApp.m_bShowUI);
    EXPECT_EQ(nullptr, theApp.m_pParentWnd);
}

class MessageBoxTest : public testing::Test {
protected:
    void TearDown() override { SetAppTitle(LoadResString(57344)); }
};

TEST_F(MessageBoxTest, CaptionIsTheApplicationNameBeforeTheTitleIsSet)
{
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
