// The driver that the end-to-end tests rely on: it must read every box
// exactly, tell the icons apart and press the scripted buttons.
#include <gtest/gtest.h>

#include "driver/uidriver.h"

namespace {

struct BoxCase {
    UINT style;
    const char* script;
    int wantResult;
    const char* wantButtons;
    const char* wantIcon;
};

} // namespace

TEST(UiDriver, ReadsAndAnswersEveryKindOfBox)
{
    const BoxCase cases[] = {
        {MB_OK | MB_ICONINFORMATION, "ok", IDOK, "OK", "information"},
        {MB_OK | MB_ICONEXCLAMATION, "ok", IDOK, "OK", "exclamation"},
        {MB_YESNO | MB_ICONQUESTION, "yes", IDYES, "YesNo", "question"},
        {MB_YESNO | MB_ICONQUESTION, "no", IDNO, "YesNo", "question"},
        {MB_OK, "ok", IDOK, "OK", "none"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.wantIcon);
        uidriver::Driver driver(GetCurrentProcessId());
        driver.Script({c.script});
        driver.Start();
        int result = MessageBoxA(NULL, "Line one\n\nC:\\some\\path", uidriver::kCaption, c.style);
        driver.Stop();
        EXPECT_EQ(c.wantResult, result);
        std::vector<uidriver::Box> boxes = driver.Boxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Line one\n\nC:\\some\\path", boxes[0].text);
        EXPECT_EQ(c.wantButtons, boxes[0].buttons);
        EXPECT_EQ(c.wantIcon, boxes[0].icon);
        EXPECT_EQ(c.script, boxes[0].answer);
    }
}

TEST(UiDriver, AnswersNoOrOkWhenTheScriptRunsOut)
{
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Start();
    EXPECT_EQ(IDNO, MessageBoxA(NULL, "first", uidriver::kCaption, MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDOK, MessageBoxA(NULL, "second", uidriver::kCaption, MB_OK));
    driver.Stop();
    std::vector<uidriver::Box> boxes = driver.Boxes();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("first", boxes[0].text);
    EXPECT_EQ("no", boxes[0].answer);
    EXPECT_EQ("second", boxes[1].text);
    EXPECT_NE(std::string::npos, driver.Transcript().find("box [question] [YesNo] \"first\" -> no"));
}
