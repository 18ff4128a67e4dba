// The driver that the end-to-end tests rely on: it must read every box
// exactly, tell the icons apart and press the scripted buttons.
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include "driver/uidriver.h"
#include "support/program.h"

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

// A box that no script answered is still closed (No or OK), so the
// program never waits; but unless the test said it expects such boxes, it
// is a fault, as are an answer the box does not offer and answers left
// over when the run ends.
TEST(UiDriver, WhatGoesAgainstTheScriptIsAFaultUnlessBoxesBeyondItAreExpected)
{
    struct Case {
        const char* what;
        std::vector<std::string> script;
        const char* unscriptedYesNo;   // nullptr: boxes beyond the script are not expected
        int wantFirst, wantSecond;     // what the Yes/No box and the OK box return
        std::vector<std::string> wantFaults;   // each fault contains its text, in order
    };
    const Case cases[] = {
        {"no script", {}, nullptr, IDNO, IDOK,
         {"a box that no script answered: \"first\"", "a box that no script answered: \"second\""}},
        {"expected beyond the script", {}, "yes", IDYES, IDOK, {}},
        {"script fits", {"no", "ok"}, nullptr, IDNO, IDOK, {}},
        {"answer not offered", {"ok", "ok"}, nullptr, IDNO, IDOK, {"answered \"ok\", which the box does not offer"}},
        {"script longer than the boxes", {"yes", "ok", "ok"}, nullptr, IDYES, IDOK,
         {"a box it expected never came (answers left: ok)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uidriver::Driver driver(GetCurrentProcessId());
        driver.Script(c.script);
        if (c.unscriptedYesNo)
            driver.AnswerUnscriptedBoxes(c.unscriptedYesNo);
        driver.Start();
        EXPECT_EQ(c.wantFirst, MessageBoxA(NULL, "first", uidriver::kCaption, MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(c.wantSecond, MessageBoxA(NULL, "second", uidriver::kCaption, MB_OK));
        driver.Stop();
        EXPECT_EQ(2u, driver.Boxes().size());
        const std::vector<std::string> faults = driver.TakeScriptFaults();
        ASSERT_EQ(c.wantFaults.size(), faults.size()) << driver.Transcript();
        for (size_t i = 0; i < faults.size(); ++i)
            EXPECT_NE(std::string::npos, faults[i].find(c.wantFaults[i])) << faults[i];
        EXPECT_TRUE(driver.TakeScriptFaults().empty()) << "faults are reported once";
    }
}

// A run of the real program through the driver fails its test on a box
// that nobody scripted, and says which with the transcript: the program
// without its information file shows one box.
TEST(UiDriver, ProgramRunFailsTheTestOnABoxNobodyScripted)
{
    TempFolder temp;
    ProgramRun program(temp / "bin");
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_EQ(0, program.Run(""));
    }
    ASSERT_EQ(1, failures.size());
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(std::string::npos, message.find("a box that no script answered: \"Error: Registry information file not found:"))
        << message;
    EXPECT_NE(std::string::npos, message.find("box [exclamation] [OK]")) << message;

    // Expected, the same box is no fault.
    program.Driver().AnswerUnscriptedBoxes("no");
    EXPECT_EQ(0, program.Run(""));
    EXPECT_EQ(2u, program.Boxes().size());
}
