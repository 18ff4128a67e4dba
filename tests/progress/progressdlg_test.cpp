#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/windowreporter.h"
#include "barpicture.h"
#include "common/messages.h"
#include "capture.h"
#include "driver/uidriver.h"
#include "progress/progressdlg.h"
#include "res/resource.h"

namespace {

// The dialog with a view of its bar, which only the dialog itself touches.
class TestProgressDlg : public CProgressDlg {
public:
    // Gives the value handed to the bar, which the dialog has already clamped, and not the raw
    // value it remembers for its comparison.
    int BarPercent() const { return m_bar.m_nPercent; }
    // NULL when the bar was never created or its window is gone, so callers can test the result
    // before using it.
    HWND BarWnd() const { return m_bar.GetSafeHwnd(); }
};

// Counts WM_PAINT of one window by subclassing it for the counter's life.
class PaintCounter {
public:
    // The window must belong to the calling thread: the count is a plain int, and the window
    // procedure updates it without any locking.
    explicit PaintCounter(HWND hWnd) : m_hWnd(hWnd)
    {
        // The property has to be in place before the procedure is swapped, because Proc finds its
        // counter only through it.
        SetPropA(m_hWnd, kProp, this);
        m_pfnOld = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintCounter::Proc)));
    }
    ~PaintCounter()
    {
        // The window may have been destroyed before the counter, and then there is nothing left to
        // restore.
        if (IsWindow(m_hWnd)) {
            // Undoes the constructor in reverse order. With the property removed first, a message
            // arriving in between would reach Proc with no counter to find.
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOld));
            RemovePropA(m_hWnd, kProp);
        }
    }
    // The window property holds this object's address, and the destructor restores the old
    // procedure. A copy would restore it a second time and would not be the object Proc counts in.
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    // Paints counted since the last call.
    int Take()
    {
        // Reading also resets, so a test calls this once just to discard paints it caused itself,
        // and again after the step it wants to measure.
        int n = m_nPaints;
        m_nPaints = 0;
        return n;
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        PaintCounter* self = static_cast<PaintCounter*>(GetPropA(hWnd, kProp));
        // Only counts and then passes the message on, so the window still paints and validates
        // itself as it would without the counter.
        if (nMsg == WM_PAINT)
            ++self->m_nPaints;
        return CallWindowProcA(self->m_pfnOld, hWnd, nMsg, wParam, lParam);
    }

    static constexpr const char* kProp = "PaintCounter";
    HWND m_hWnd;
    // The procedure found at construction. Proc forwards every message to it and the destructor
    // puts it back, so counters on the same window must be removed in reverse order of creation.
    WNDPROC m_pfnOld = NULL;
    int m_nPaints = 0;
};

// Takes every message left in the queue, so no test leaves one (least of
// all a quit request) for the next.
void DrainQueue()
{
    MSG msg;
    // WM_PAINT stays pending until its window validates itself, so a window that never does would
    // keep an unbounded loop running. The limit of 1000 ends it.
    for (int i = 0; i < 1000 && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); ++i)
        DispatchMessageA(&msg);
}

// A progress dialog created without owner and shown, as the owner does it,
// with its bar's paints counted from then on.
struct DialogOnScreen {
    // A constructor cannot use the ASSERT macros, which return from the function, so the result is
    // kept in bCreated and each test asserts it first.
    DialogOnScreen()
    {
        bCreated = dlg.Create(IDD_PROGRESS, NULL);
        dlg.ShowWindow(SW_SHOW);
        // Forces one complete paint before the counter is attached, so the first picture of the
        // dialog does not show up in a test's count.
        dlg.Invalidate(TRUE);
        dlg.UpdateWindow();
        PaintNow(dlg.m_hWnd);
        if (dlg.BarWnd())
            barPaints.reset(new PaintCounter(dlg.BarWnd()));
    }
    ~DialogOnScreen()
    {
        // The counter goes first, while the bar still exists and can get its own procedure back.
        // Draining comes last, so that messages left by the destruction are removed too.
        barPaints.reset();
        dlg.DestroyWindow();
        DrainQueue();
    }

    TestProgressDlg dlg;
    BOOL bCreated = FALSE;
    // Stays empty when the dialog has no bar. Tests that count paints assert it before use.
    std::unique_ptr<PaintCounter> barPaints;
};

std::string DlgItemText(HWND hDlg, int nID)
{
    // Texts longer than 255 characters are cut here. A test on longer text has to look at the
    // dialog's member instead.
    char text[256] = {0};
    GetDlgItemTextA(hDlg, nID, text, sizeof text);
    return text;
}

POINT CentreOf(const RECT& rc)
{
    // Integer division drops a half pixel, which is why the centring test allows a difference of
    // 1.
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

} // namespace

TEST(ProgressDlgCreate, MakesHiddenDialogWithEmptyTextsAndBarAlongTheBottom)
{
    TestProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_PROGRESS, NULL));
    HWND hDlg = dlg.GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(hDlg));
    char caption[64] = {0};
    GetWindowTextA(hDlg, caption, sizeof caption);
    EXPECT_STREQ("Tarvik Velquor", caption);
    // Data exchange has replaced the template's placeholder texts.
    EXPECT_EQ("", DlgItemText(hDlg, IDC_PROGRESS_TITLE));
    EXPECT_EQ("", DlgItemText(hDlg, IDC_PROGRESS_LABEL1));
    EXPECT_EQ("", DlgItemText(hDlg, IDC_PROGRESS_LABEL2));
    EXPECT_EQ(GetDlgItem(hDlg, IDC_PROGRESS_TEXT1), dlg.m_ctlText1.GetSafeHwnd());
    EXPECT_EQ(GetDlgItem(hDlg, IDC_PROGRESS_TEXT2), dlg.m_ctlText2.GetSafeHwnd());
    EXPECT_FALSE(dlg.m_bCancelled);

    HWND hBar = FindWindowExA(hDlg, NULL, NULL, "TarvikPercentBar");
    ASSERT_TRUE(hBar);
    EXPECT_EQ(dlg.BarWnd(), hBar);
    // The bar is created with control ID 0, so it is found by its window text and not by
    // GetDlgItem with an ID.
    EXPECT_EQ(0, GetDlgCtrlID(hBar));
    // Looks at the bar's own style bit. IsWindowVisible would be false here whatever the bar's
    // state, because the parent dialog is still hidden.
    EXPECT_TRUE(GetWindowLongA(hBar, GWL_STYLE) & WS_VISIBLE);
    RECT client, bar;
    GetClientRect(hDlg, &client);
    GetWindowRect(hBar, &bar);
    // Treats the rectangle as two points and converts both from screen to the dialog's client
    // coordinates, in which the expected margins are given.
    MapWindowPoints(NULL, hDlg, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(7, bar.left);
    EXPECT_EQ(client.bottom - 31, bar.top);
    // The right margin is 14, twice the left one, so the bar is 21 pixels narrower than the client
    // area: a width of 230 would give a bar from 7 to 216, 209 pixels wide.
    EXPECT_EQ(client.right - 14, bar.right);
    EXPECT_EQ(client.bottom - 7, bar.bottom);
    // Below the value lines: the template keeps its lower part free.
    RECT text2;
    GetWindowRect(GetDlgItem(hDlg, IDC_PROGRESS_TEXT2), &text2);
    MapWindowPoints(NULL, hDlg, reinterpret_cast<POINT*>(&text2), 2);
    EXPECT_LE(text2.bottom, bar.top);
}

TEST(ProgressDlgCreate, CentresOnItsOwnerOrOnTheScreen)
{
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // At 20, 30 with a size of 420 x 330, its centre is (230, 195), away from the middle of the
    // work area on usual screens, so the two kinds of centring can be told apart.
    HWND hOwner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 20, 30, 420, 330, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(hOwner);
    CWnd owner(hOwner);
    RECT ownerRect;
    GetWindowRect(hOwner, &ownerRect);

    struct Case {
        const char* name;
        CWnd* pParent;
        HWND hExpectedOwner;
        POINT centre;
    };
    // The desktop passed as parent has to behave like no parent at all: the dialog is centred on
    // the work area, which leaves out the taskbar.
    const Case cases[] = {
        {"no owner", NULL, NULL, CentreOf(work)},
        {"desktop as owner, as the program passes it", CWnd::GetDesktopWindow(), NULL, CentreOf(work)},
        {"window as owner", &owner, hOwner, CentreOf(ownerRect)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one case only, so the dialog owned by hOwner is gone before hOwner is
        // destroyed after the loop.
        TestProgressDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_PROGRESS, c.pParent));
        RECT rc;
        GetWindowRect(dlg.m_hWnd, &rc);
        POINT centre = CentreOf(rc);
        EXPECT_NEAR(c.centre.x, centre.x, 1);
        EXPECT_NEAR(c.centre.y, centre.y, 1);
        // The owner is checked only where one is expected. The first two cases test the position
        // alone.
        if (c.hExpectedOwner) {
            EXPECT_EQ(c.hExpectedOwner, GetWindow(dlg.m_hWnd, GW_OWNER));
        }
    }
    DestroyWindow(hOwner);
}

// The dialog only says that it could not be made; the run's reporter, which
// alone shows windows, tells the user.
TEST(ProgressDlgCreate, MissingTemplateIsReportedAndGivesFalse)
{
    uidriver::Driver driver(GetCurrentProcessId());
    // One answer for each of the two boxes that the reporter is expected to show. Create itself
    // must use up neither of them.
    driver.Script({"ok", "ok"});
    driver.Start();
    TestProgressDlg dlg;
    BOOL bCreated = dlg.Create(4711, NULL);
    EXPECT_FALSE(bCreated);
    EXPECT_EQ(nullptr, dlg.GetSafeHwnd());
    EXPECT_EQ(nullptr, dlg.BarWnd());
    // Checked before the reporter runs, since afterwards a box from Create could not be told from
    // one of the reporter's.
    EXPECT_TRUE(driver.Boxes().empty()) << driver.Transcript();

    // Gets the same template number that has just failed, so FilesStarted runs into the same
    // failure and has to report it to the user.
    CWindowReporter reporter(CWindowReporter::showAll, NULL, FALSE, 4711);
    EXPECT_FALSE(reporter.FilesStarted(stepClientFiles));
    driver.Stop();

    std::vector<uidriver::Box> boxes = driver.Boxes();
    ASSERT_EQ(2u, boxes.size()) << driver.Transcript();
    EXPECT_EQ("Error: Unable to create dialog", boxes[0].text);
    EXPECT_EQ("OK", boxes[0].buttons);
    EXPECT_EQ("information", boxes[0].icon);
    EXPECT_EQ("Error: No files were removed.", boxes[1].text);
    EXPECT_EQ("information", boxes[1].icon);
}

TEST(ProgressDlgTexts, SetTextsShowsEveryLineAndPumpsOnTheWay)
{
    DialogOnScreen s;
    ASSERT_TRUE(s.bCreated);
    // Posted to the thread and not to a window, so it can leave the queue only if SetTexts runs a
    // message loop of its own.
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    s.dlg.SetTexts("Removing Local Client Files...", "Removing:", "From:", "zuenv1.dll",
                   "c:\\program files\\zezuruvur\\");

    HWND hDlg = s.dlg.m_hWnd;
    EXPECT_EQ("Removing Local Client Files...", DlgItemText(hDlg, IDC_PROGRESS_TITLE));
    EXPECT_EQ("Removing:", DlgItemText(hDlg, IDC_PROGRESS_LABEL1));
    EXPECT_EQ("From:", DlgItemText(hDlg, IDC_PROGRESS_LABEL2));
    EXPECT_EQ("zuenv1.dll", DlgItemText(hDlg, IDC_PROGRESS_TEXT1));
    EXPECT_EQ("c:\\program files\\zezuruvur\\", DlgItemText(hDlg, IDC_PROGRESS_TEXT2));
    MSG msg;
    // The filter admits WM_APP alone and PM_NOREMOVE only looks, so other messages still waiting
    // neither satisfy nor disturb the check.
    EXPECT_FALSE(PeekMessageA(&msg, NULL, WM_APP, WM_APP, PM_NOREMOVE)) << "the waiting message was pumped";
}

TEST(ProgressDlgTexts, DataExchangeReadsTheControlsBack)
{
    DialogOnScreen s;
    ASSERT_TRUE(s.bCreated);
    SetDlgItemTextA(s.dlg.m_hWnd, IDC_PROGRESS_TITLE, "title from the control");
    // 300 characters are more than DlgItemText can return, so the check below asks the member for
    // its length and shows that the exchange does not cut at 255.
    SetDlgItemTextA(s.dlg.m_hWnd, IDC_PROGRESS_LABEL2, std::string(300, 'x').c_str());
    ASSERT_TRUE(s.dlg.UpdateData(TRUE));
    EXPECT_STREQ("title from the control", s.dlg.m_strTitle);
    EXPECT_STREQ("", s.dlg.m_strLabel1);
    EXPECT_EQ(300, s.dlg.m_strLabel2.GetLength());
}

TEST(ProgressDlgShow, ShowWindowReportsPreviousStateAndTakesTheBarAlong)
{
    TestProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_PROGRESS, NULL));
    // The result is the visibility before the call, not success: FALSE here because Create leaves
    // the dialog hidden, TRUE two calls later because it is already shown.
    EXPECT_FALSE(dlg.ShowWindow(SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(dlg.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(dlg.BarWnd()));
    EXPECT_TRUE(dlg.ShowWindow(SW_SHOW));
    EXPECT_TRUE(dlg.ShowWindow(SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(dlg.m_hWnd));
    // A child of a hidden parent is never visible to IsWindowVisible, so only the style bit shows
    // that the bar itself was hidden.
    EXPECT_FALSE(GetWindowLongA(dlg.BarWnd(), GWL_STYLE) & WS_VISIBLE) << "the bar was hidden too";
    EXPECT_FALSE(dlg.ShowWindow(SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(dlg.BarWnd()));
}

TEST(ProgressDlgPicture, BarShowsZeroFiftyHundredAndClampsHundredFifty)
{
    DialogOnScreen s;
    ASSERT_TRUE(s.bCreated);
    s.dlg.SetTexts("Removing Local Client Files...", "Removing:", "From:", "zuenv1.dll",
                   "c:\\program files\\zezuruvur\\");
    Picture atHundred;
    // The order matters: 100 has to come before 150, because its picture is what 150 is compared
    // with.
    for (int nPercent : {0, 50, 100, 150}) {
        s.dlg.SetPercent(nPercent);
        PaintNow(s.dlg.m_hWnd);
        Picture bar = CaptureWindow(s.dlg.BarWnd());
        ExpectBarPicture(bar, nPercent > 100 ? 100 : nPercent);
        if (nPercent == 50)
            SaveArtifact(CaptureWindow(s.dlg.m_hWnd, true), "progress-50.png");
        if (nPercent == 100)
            atHundred = bar;
        if (nPercent == 150) {
            EXPECT_TRUE(bar == atHundred) << "150 is shown exactly as 100";
        }
    }
}

TEST(ProgressDlgPercent, RepaintsOnlyOnChangeAndClampsWhatItShows)
{
    struct Call {
        int nValue;
        int nShown;
        int nPaints;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
    };
    // The comparison uses the raw value and the clamp applies only to what is shown. After 150 the
    // bar stands at 100, yet a call with 100 differs from the remembered 150 and repaints once;
    // the next 100 does not. That a first 0 repaints means the remembered value starts as
    // something other than 0.
    const Case cases[] = {
        {"a first 0 repaints, a second does not", {{0, 0, 1}, {0, 0, 0}}},
        {"150 shows 100 and is remembered as 150", {{150, 100, 1}, {100, 100, 1}, {100, 100, 0}}},
        {"below 0 shows 0", {{-5, 0, 1}, {0, 0, 1}}},
        {"every change repaints once", {{10, 10, 1}, {11, 11, 1}, {11, 11, 0}, {10, 10, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for every case, since the remembered value would otherwise carry over and
        // change the first expected paint count.
        DialogOnScreen s;
        ASSERT_TRUE(s.bCreated);
        ASSERT_TRUE(s.barPaints);
        for (const Call& call : c.calls) {
            SCOPED_TRACE(call.nValue);
            s.dlg.SetPercent(call.nValue);
            // Counted before any pumping: the repaint happens inside the call.
            EXPECT_EQ(call.nPaints, s.barPaints->Take());
            EXPECT_EQ(call.nShown, s.dlg.BarPercent());
        }
    }
}

// The owner advances the progress by one item and shows what it gives.
TEST(ProgressDlgPercent, StepsShowTheTruncatedSumOfEqualParts)
{
    struct Case {
        WORD nTotal;
        std::vector<int> shown;   // after each step
    };
    const Case cases[] = {
        {4, {25, 50, 75, 100}},
        {0, {1, 1}},                         // no items: 1 percent, repainted once
        {6, {16, 33, 50, 66, 83, 99}},       // single-precision sum ends just below 100
        {3, {33, 66, 100}},
        {1, {100, 100}},                     // more steps than items stay at 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nTotal);
        DialogOnScreen s;
        ASSERT_TRUE(s.bCreated);
        ASSERT_TRUE(s.barPaints);
        int nPrevious = -1;
        for (int nShown : c.shown) {
            const WORD nPercent = s.dlg.AdvanceProgress(c.nTotal);
            EXPECT_EQ(nShown, nPercent);
            s.dlg.SetPercent(nPercent);
            EXPECT_EQ(nShown, s.dlg.BarPercent());
            EXPECT_EQ(nShown != nPrevious ? 1 : 0, s.barPaints->Take());
            nPrevious = nShown;
        }
    }
}

TEST(ProgressDlgPercent, ProgressIsSummedInSinglePrecision)
{
    // Where a step lands depends on how the sum is formed. Held in double it
    // would end on 100 for 6, 13 and 24 items and on 99 for 12 and 14; held
    // in x87 extended precision, on 99 for 7 and 14. With the quotient taken
    // in single precision too, step 31 of 155 would show 19 and step 11 of
    // 275 would show 4.
    struct Case {
        WORD nTotal;
        int nSteps;
        int nShown;   // after the last of nSteps
    };
    // In exact arithmetic 31 of 155 is 20 percent and 11 of 275 is 4. The rounded sum for the
    // second ends just below 4 and is cut to 3, so changing the type or the order of the
    // calculation shows up here.
    const Case cases[] = {
        {6, 6, 99},   {7, 7, 100},   {12, 12, 100},  {13, 13, 99},
        {14, 14, 100}, {24, 24, 99}, {155, 31, 20}, {275, 11, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nSteps << " of " << c.nTotal);
        TestProgressDlg dlg;   // no window needed to sum
        int nShown = 0, nPrevious = 0;
        for (int i = 0; i < c.nSteps; ++i) {
            nShown = dlg.AdvanceProgress(c.nTotal);
            // Rounding may hold a step back, but the shown value must never fall from one step to
            // the next.
            EXPECT_GE(nShown, nPrevious);
            nPrevious = nShown;
        }
        EXPECT_EQ(c.nShown, nShown);
    }
}

TEST(ProgressDlgPump, QuitEndsPumpingAndIsPutBackForTheMainLoop)
{
    DialogOnScreen s;
    ASSERT_TRUE(s.bCreated);
    // Messages left over from showing the dialog would otherwise be mixed with the three posted
    // below.
    DrainQueue();
    const DWORD tid = GetCurrentThreadId();
    PostThreadMessageA(tid, WM_APP, 0, 0);
    // Posted as an ordinary message so that it keeps its place between the other two.
    // PostQuitMessage would only set a flag, and its WM_QUIT would appear after the posted
    // messages had been taken.
    PostThreadMessageA(tid, WM_QUIT, 7, 0);
    PostThreadMessageA(tid, WM_APP + 1, 0, 0);
    s.dlg.PumpMessages();

    bool sawBefore = false, sawAfter = false, sawQuit = false;
    // Neither the posted code 7 nor the expected 0, so the final check cannot pass without a quit
    // having been read.
    WPARAM quitCode = 99;
    MSG msg;
    // Goes on past the quit, so the result does not depend on whether the quit or the later
    // message comes out first.
    for (int i = 0; i < 1000 && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); ++i) {
        sawBefore |= msg.message == WM_APP;
        sawAfter |= msg.message == WM_APP + 1;
        if (msg.message == WM_QUIT) {
            sawQuit = true;
            quitCode = msg.wParam;
        } else {
            DispatchMessageA(&msg);
        }
    }
    EXPECT_FALSE(sawBefore) << "the message before the quit was pumped";
    EXPECT_TRUE(sawAfter) << "pumping stopped at the quit";
    EXPECT_TRUE(sawQuit) << "the quit was put back";
    // The quit was posted with code 7 but comes back with 0: PumpMessages hands on the request to
    // quit, not its code.
    EXPECT_EQ(0u, quitCode);
}

TEST(ProgressDlgCancel, AsksAndOnlyYesCancelsAndHides)
{
    enum Trigger { kCancelButton, kEscKey, kCloseMessage, kCloseBox };
    struct Case {
        const char* name;
        Trigger trigger;
        const char* answer;
        BOOL bCancelled;
    };
    const Case cases[] = {
        {"Cancel, No", kCancelButton, "no", FALSE},
        {"Cancel, Yes", kCancelButton, "yes", TRUE},
        // Esc reaches the dialog only through its keyboard handling.
        {"Esc, No", kEscKey, "no", FALSE},
        {"Esc, Yes", kEscKey, "yes", TRUE},
        {"WM_CLOSE, No", kCloseMessage, "no", FALSE},
        {"WM_CLOSE, Yes", kCloseMessage, "yes", TRUE},
        {"close box, No", kCloseBox, "no", FALSE},
        {"close box, Yes", kCloseBox, "yes", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogOnScreen s;
        ASSERT_TRUE(s.bCreated);
        HWND hDlg = s.dlg.m_hWnd;
        HWND hCancel = GetDlgItem(hDlg, IDCANCEL);
        // The owner words the question; the dialog asks it and keeps the answer.
        s.dlg.ConfirmCancelWith([]() -> BOOL { return AppMessageBox("Stop now?", MB_YESNO | MB_ICONQUESTION) == IDYES; });
        uidriver::Driver driver(GetCurrentProcessId());
        driver.Script({c.answer});
        // Must run before the pumping starts, because PumpMessages opens the question and does not
        // return until it has been answered.
        driver.Start();
        // Every trigger is posted, not sent, so it is handled inside PumpMessages, as a user's
        // input would be while files are being removed.
        switch (c.trigger) {
        case kCancelButton:
            PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(hCancel));
            break;
        // Goes to the Cancel button and not to the dialog: a key message belongs to the control
        // with the focus, and the dialog's keyboard handling turns it into a cancel command.
        case kEscKey: PostMessageA(hCancel, WM_KEYDOWN, VK_ESCAPE, 0x00010001); break;
        case kCloseMessage: PostMessageA(hDlg, WM_CLOSE, 0, 0); break;
        // The command that a click on the close box produces; default handling turns it into
        // WM_CLOSE.
        case kCloseBox: PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        }
        s.dlg.PumpMessages();
        driver.Stop();

        std::vector<uidriver::Box> boxes = driver.Boxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Stop now?", boxes[0].text);
        EXPECT_EQ("YesNo", boxes[0].buttons);
        EXPECT_EQ("question", boxes[0].icon);
        EXPECT_EQ(c.bCancelled, s.dlg.m_bCancelled);
        // Visibility is the reverse of the answer: Yes hides the dialog, No leaves it on the
        // screen. The comparison with FALSE turns the BOOL into a bool so that the two sides can
        // be compared.
        EXPECT_EQ(!c.bCancelled, IsWindowVisible(hDlg) != FALSE);
        EXPECT_TRUE(IsWindow(hDlg)) << "the window stays until its owner destroys it";
    }
}

TEST(ProgressDlgLifetime, DestroyingTheObjectTakesItsWindowsAlong)
{
    // Kept outside the inner block, because the handles are needed after the object that owned the
    // windows has gone.
    HWND hDlg = NULL, hBar = NULL;
    {
        TestProgressDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_PROGRESS, NULL));
        dlg.ShowWindow(SW_SHOW);
        hDlg = dlg.m_hWnd;
        hBar = dlg.BarWnd();
    }
    EXPECT_FALSE(IsWindow(hDlg));
    EXPECT_FALSE(IsWindow(hBar));
}

TEST(ProgressDlgLifetime, DestroyedWindowLeavesNoHandlesBehind)
{
    TestProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_PROGRESS, NULL));
    dlg.ShowWindow(SW_SHOW);
    ASSERT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(nullptr, dlg.GetSafeHwnd());
    EXPECT_EQ(nullptr, dlg.BarWnd());
    EXPECT_EQ(nullptr, dlg.m_ctlText1.GetSafeHwnd());
    EXPECT_EQ(nullptr, dlg.m_ctlText2.GetSafeHwnd());
    EXPECT_FALSE(dlg.m_bCancelled);
}

TEST(ProgressDlgLifetime, WithoutItsBarTheDialogWorksAndRepaintsNothingElse)
{
    HWND hOther = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(hOther);
    {
        DialogOnScreen s;
        ASSERT_TRUE(s.bCreated);
        s.barPaints.reset();
        DestroyWindow(s.dlg.BarWnd());
        EXPECT_EQ(nullptr, s.dlg.BarWnd());
        PaintCounter otherPaints(hOther);
        PaintNow(hOther);
        otherPaints.Take();

        s.dlg.SetTexts("t", "l1", "l2", "v1", "v2");
        s.dlg.SetPercent(s.dlg.AdvanceProgress(4));
        s.dlg.ShowWindow(SW_SHOW);
        s.dlg.PumpMessages();
        EXPECT_EQ("v1", DlgItemText(s.dlg.m_hWnd, IDC_PROGRESS_TEXT1));
        EXPECT_EQ(0, otherPaints.Take()) << "no other window was repainted";
    }
    DestroyWindow(hOther);
}

namespace {

// An EnumThreadWindows callback: stores the progress dialog among the
// thread's windows in the HWND that lParam points to. A Win32 callback is
// stdcall in a 32-bit program, which a lambda never is.
BOOL CALLBACK FindProgressDialog(HWND hWnd, LPARAM lParam)
{
    // A window without the title control is not the dialog, and TRUE continues the enumeration. If
    // none matches, the caller's HWND keeps its NULL, which the caller asserts on.
    if (!GetDlgItem(hWnd, IDC_PROGRESS_TITLE))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

} // namespace

// The run's window reporter hands the bar many quick steps: the bar repaints
// only a few times a second, yet a box finds it showing the last step.
TEST(WindowReporterBar, QuickStepsRepaintTheBarSeldomButABoxFindsItCurrent)
{
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Start();
    CWindowReporter reporter(CWindowReporter::showAll, NULL);
    ASSERT_TRUE(reporter.FilesStarted(stepClientFiles));
    HWND hDlg = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindProgressDialog, reinterpret_cast<LPARAM>(&hDlg));
    ASSERT_TRUE(hDlg);
    HWND hBar = FindWindowExA(hDlg, NULL, NULL, "TarvikPercentBar");
    ASSERT_TRUE(hBar);
    PaintNow(hDlg);
    PaintCounter barPaints(hBar);

    // 200 quick items: the percentage changes 100 times.
    const WORD kItems = 200;
    const CString folder = "c:\\test\\";
    const CString entry = "f.dll";
    const FileRef file = {folder, entry, entry};
    for (WORD i = 0; i < kItems; ++i) {
        reporter.Removing(file);
        reporter.Advanced(kItems);
        EXPECT_FALSE(reporter.CancelRequested());
    }
    const int paintsWhileQuick = barPaints.Take();
    EXPECT_LT(paintsWhileQuick, 100) << "every change of the percentage was painted";

    reporter.Notice({msgAllRemoved, noticeOutcome, stepClientFiles, {"c:\\test\\"}});
    driver.Stop();
    ASSERT_EQ(1u, driver.Boxes().size()) << driver.Transcript();
    // No step came after the box: the bar shows the last one only if it was
    // put on the dialog before the box.
    PaintNow(hDlg);
    ExpectBarPicture(CaptureWindow(hBar), 100);
    reporter.FilesEnded();
    DrainQueue();
}
