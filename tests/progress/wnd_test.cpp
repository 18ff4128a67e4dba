#include <gtest/gtest.h>

#include <stdexcept>

#include "capture.h"
#include "framework/dialog.h"
#include "res/resource.h"

// The class layer under the progress display: what its window and dialog
// procedures promise beyond what the dialog's own tests show.

namespace {

class CThrowingWnd : public CWnd {
public:
    int m_nPaints = 0;

protected:
    void OnPaint() override
    {
        ++m_nPaints;
        throw std::runtime_error("paint failed");
    }
};

class CThrowingDlg : public CDialog {
protected:
    BOOL OnInitDialog() override { throw std::runtime_error("init failed"); }
};

} // namespace

TEST(WindowProcedure, HandlerExceptionStaysInsideAndThePaintIsDropped)
{
    // An exception that reached the system's frames would end this process.
    CThrowingWnd wnd;
    LPCSTR lpszClass = RegisterWindowClass(0, NULL, RGB(1, 2, 3), NULL);
    ASSERT_TRUE(lpszClass);
    RECT rc = {0, 0, 40, 40};
    ASSERT_TRUE(wnd.Create(lpszClass, "", WS_POPUP | WS_VISIBLE, rc, NULL, 0));
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_GE(wnd.m_nPaints, 1);
    // The failed paint was validated, so it is not asked for again.
    int nPaints = wnd.m_nPaints;
    wnd.UpdateWindow();
    EXPECT_EQ(nPaints, wnd.m_nPaints);
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(nullptr, wnd.GetSafeHwnd());
}

TEST(WindowProcedure, DialogInitExceptionStaysInside)
{
    CThrowingDlg dlg;
    EXPECT_TRUE(dlg.Create(IDD_PROGRESS, NULL));
    EXPECT_TRUE(IsWindow(dlg.GetSafeHwnd()));
}

TEST(WindowClass, SameAttributesGiveOneClassOtherAttributesAnother)
{
    HCURSOR hArrow = LoadCursor(NULL, IDC_ARROW);
    LPCSTR first = RegisterWindowClass(CS_VREDRAW, hArrow, RGB(0, 0, 128), NULL);
    LPCSTR again = RegisterWindowClass(CS_VREDRAW, hArrow, RGB(0, 0, 128), NULL);
    LPCSTR otherColour = RegisterWindowClass(CS_VREDRAW, hArrow, RGB(0, 0, 127), NULL);
    LPCSTR otherStyle = RegisterWindowClass(CS_HREDRAW, hArrow, RGB(0, 0, 128), NULL);
    ASSERT_TRUE(first && again && otherColour && otherStyle);
    EXPECT_EQ(first, again);
    EXPECT_STRNE(first, otherColour);
    EXPECT_STRNE(first, otherStyle);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(NULL), otherColour, &wc));
    LOGBRUSH lb = {};
    ASSERT_EQ(static_cast<int>(sizeof lb), GetObjectA(wc.hbrBackground, sizeof lb, &lb));
    EXPECT_EQ(RGB(0, 0, 127), lb.lbColor);
}
