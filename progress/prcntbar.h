// CPrcntBar: a child window that shows a percentage as a navy bar on white
// with the number written across it, white on the filled part and navy on
// the rest. It paints itself completely on every WM_PAINT and takes no input.
#pragma once

#include "framework/gdi.h"
#include "framework/wnd.h"

class CPrcntBar : public CWnd {
public:
    // Makes the three brushes; m_nPercent 0.
    CPrcntBar();
    ~CPrcntBar() override;

    // rect is the parent's whole client rectangle; the bar places itself in
    // a band 24 pixels high along the parent's bottom edge. The class name
    // given is ignored: PreCreateWindow supplies the bar's own class.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID) override;

    // The percentage shown, written by the owner, which keeps it within
    // 0..100 and then invalidates and updates the bar. Values above 100 fill
    // the whole bar and are written as they are.
    int m_nPercent;

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnPaint() override;

    CBrush m_brFill;    // navy: the filled part
    CBrush m_brLight;   // white: the inner frame and the unfilled part
    CBrush m_brFrame;   // black: the outer frame and the outline of the filled part
};
