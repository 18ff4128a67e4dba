#include <gtest/gtest.h>

#include "barpicture.h"
#include "capture.h"
#include "progress/prcntbar.h"

namespace {

// A bar on a plain borderless parent whose client area is 230 x 60, so the
// bar is 209 pixels wide and its bar area exactly 200.
class BarOnParent : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hParent = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 230, 60, NULL,
                                    NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_TRUE(m_hParent);
        m_parent.m_hWnd = m_hParent;
        RECT rc;
        GetClientRect(m_hParent, &rc);
        ASSERT_TRUE(m_bar.Create("NotTheBarsClass", "TarvikPercentBar", WS_CHILD | WS_VISIBLE, rc, &m_parent, 0));
    }
    void TearDown() override { DestroyWindow(m_hParent); }

    Picture Show(int nPercent)
    {
        m_bar.m_nPercent = nPercent;
        m_bar.Invalidate(TRUE);
        m_bar.UpdateWindow();
        PaintNow(m_hParent);
        return CaptureWindow(m_bar.m_hWnd);
    }

    HWND m_hParent = NULL;
    CWnd m_parent;   // wraps the parent, which the fixture destroys
    CPrcntBar m_bar;
};

LOGBRUSH ClassBrushOf(HWND hWnd)
{
    LOGBRUSH lb = {};
    HGDIOBJ hBrush = reinterpret_cast<HGDIOBJ>(GetClassLongPtrA(hWnd, GCLP_HBRBACKGROUND));
    EXPECT_EQ(static_cast<int>(sizeof lb), GetObjectA(hBrush, sizeof lb, &lb)) << "background brush is alive";
    return lb;
}

} // namespace

TEST_F(BarOnParent, PlacesItselfInABandAlongTheParentsBottomEdge)
{
    RECT rc;
    GetWindowRect(m_bar.m_hWnd, &rc);
    MapWindowPoints(NULL, m_hParent, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(7, rc.left);
    EXPECT_EQ(60 - 31, rc.top);
    EXPECT_EQ(230 - 14, rc.right);
    EXPECT_EQ(60 - 7, rc.bottom);
    EXPECT_EQ(m_hParent, GetParent(m_bar.m_hWnd));
    char text[64] = {0};
    GetWindowTextA(m_bar.m_hWnd, text, sizeof text);
    EXPECT_STREQ("TarvikPercentBar", text);
}

TEST_F(BarOnParent, OwnClassWithNavyBackgroundIsSharedAndOutlivesEachBar)
{
    char firstClass[256] = {0};
    GetClassNameA(m_bar.m_hWnd, firstClass, sizeof firstClass);
    EXPECT_STRNE("NotTheBarsClass", firstClass);
    EXPECT_EQ(static_cast<ULONG_PTR>(CS_VREDRAW), GetClassLongPtrA(m_bar.m_hWnd, GCL_STYLE));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(LoadCursor(NULL, IDC_ARROW)), GetClassLongPtrA(m_bar.m_hWnd, GCLP_HCURSOR));
    EXPECT_EQ(0u, GetClassLongPtrA(m_bar.m_hWnd, GCLP_HICON));
    LOGBRUSH lb = ClassBrushOf(m_bar.m_hWnd);
    EXPECT_EQ(static_cast<UINT>(BS_SOLID), lb.lbStyle);
    EXPECT_EQ(kNavy, lb.lbColor);

    // A bar that has come and gone must not take the class background with
    // it: later bars of the same class still paint their gaps navy.
    RECT rc;
    GetClientRect(m_hParent, &rc);
    HWND hGone = NULL;
    {
        CPrcntBar gone;
        ASSERT_TRUE(gone.Create("", "", WS_CHILD, rc, &m_parent, 0));
        hGone = gone.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hGone)) << "the bar's window went with the object";
    m_bar.DestroyWindow();
    CPrcntBar later;
    ASSERT_TRUE(later.Create("", "TarvikPercentBar", WS_CHILD | WS_VISIBLE, rc, &m_parent, 0));
    char laterClass[256] = {0};
    GetClassNameA(later.m_hWnd, laterClass, sizeof laterClass);
    EXPECT_STREQ(firstClass, laterClass);
    EXPECT_EQ(kNavy, ClassBrushOf(later.m_hWnd).lbColor);
    PaintNow(m_hParent);
    ExpectBarPicture(CaptureWindow(later.m_hWnd), 0);
}

TEST_F(BarOnParent, PaintsFillOutlineAndTwoToneTextOnA200PixelBarArea)
{
    struct Case {
        int nPercent;
        int nFillEnd;   // bar area starts at 5 and is 200 wide
    };
    const Case cases[] = {
        {0, 5},       // empty fill: only its black outline at x 4
        {1, 7},
        {50, 105},    // 100 pixels of 200
        {99, 203},
        {100, 205},   // full
    };
    ASSERT_EQ(209, CaptureWindow(m_bar.m_hWnd).cx);
    for (const Case& c : cases) {
        Picture pic = Show(c.nPercent);
        EXPECT_EQ(c.nFillEnd, MeasuredFillEnd(pic)) << c.nPercent << "%";
        ExpectBarPicture(pic, c.nPercent);
    }
}

TEST_F(BarOnParent, ValueAboveHundredFillsTheBarAndIsWrittenAsItIs)
{
    Picture full = Show(100);
    Picture over = Show(150);
    ExpectBarPicture(over, 150);
    EXPECT_EQ(MeasuredFillEnd(full), MeasuredFillEnd(over));
    // Same fill, other digits.
    EXPECT_FALSE(full == over);
}
