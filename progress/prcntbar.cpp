#include "progress/prcntbar.h"

namespace {
const COLORREF kNavy = RGB(0, 0, 128);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// The bar's band inside the parent's client area: 7 pixels in from the
// left, 14 from the right, its bottom 7 pixels above the parent's bottom
// edge, 24 pixels high.
const int kBandLeft = 7;
const int kBandRight = 14;
const int kBandTop = 31;
const int kBandBottom = 7;

LOGFONTA PercentFont()
{
    LOGFONTA lf = {};
    lf.lfHeight = -14;   // character height in pixels, without internal leading
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    lstrcpynA(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    return lf;
}

// Writes text centred on x, with its top at y, clipped to rc, in the
// colours given; the text background is filled in bkColour.
void DrawClippedText(HDC hDC, int x, int y, const RECT& rc, COLORREF textColour, COLORREF bkColour,
                     const CString& text)
{
    SetBkColor(hDC, bkColour);
    SetTextColor(hDC, textColour);
    ExtTextOutA(hDC, x, y, ETO_CLIPPED, &rc, text, static_cast<UINT>(text.GetLength()), NULL);
}
} // namespace

CPrcntBar::CPrcntBar() : m_nPercent(0), m_brFill(kNavy), m_brLight(kWhite), m_brFrame(kBlack)
{
}

// The brushes go with their members; the window, if it still exists, goes
// with the base class.
CPrcntBar::~CPrcntBar() = default;

BOOL CPrcntBar::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID)
{
    RECT band = {rect.left + kBandLeft, rect.bottom - kBandTop, rect.right - kBandRight, rect.bottom - kBandBottom};
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, band, pParentWnd, nID);
}

BOOL CPrcntBar::PreCreateWindow(CREATESTRUCTA& cs)
{
    // The navy class background shows in the one-pixel gaps that painting
    // leaves between the frames. The class, and with it that brush, is
    // shared by every bar and outlives each of them.
    LPCSTR lpszClass = RegisterWindowClass(CS_VREDRAW, LoadCursor(NULL, IDC_ARROW), kNavy, NULL);
    if (!lpszClass)
        return FALSE;
    cs.lpszClass = lpszClass;
    return CWnd::PreCreateWindow(cs);
}

void CPrcntBar::OnPaint()
{
    CPaintDC dc(this);
    CString text;
    text.Format("%d%%", m_nPercent);

    RECT rc;
    GetClientRect(&rc);
    FrameRect(dc, &rc, m_brFrame);
    InflateRect(&rc, -2, -2);
    FrameRect(dc, &rc, m_brLight);
    InflateRect(&rc, -2, -2);
    rc.left += 1;
    const RECT inner = rc;

    // Font first, selection second: the old font is back in the DC before
    // ours is deleted.
    CFont font;
    font.CreateFontIndirect(PercentFont());
    CSelectGuard selectFont(dc, font);

    const int nShown = m_nPercent >= 100 ? 100 : m_nPercent;
    RECT filled = inner;
    filled.right = inner.left + (inner.right - inner.left) * nShown / 100;
    FillRect(dc, &filled, m_brFill);
    // The outline starts one pixel left of the fill, so even an empty fill
    // leaves a black line at the left end of the bar.
    filled.left -= 1;
    FrameRect(dc, &filled, m_brFrame);

    // The same text twice at the same point, each time clipped to one part
    // and in that part's reverse colours, so the digits change colour exactly
    // at the fill boundary. The y position counts from the top of the client
    // area, not of the inner rectangle.
    SetTextAlign(dc, TA_CENTER);
    const int x = inner.left + (inner.right - inner.left) / 2;
    const int y = ((inner.bottom - inner.top) + 2) / 5;
    DrawClippedText(dc, x, y, filled, kWhite, kNavy, text);

    RECT unfilled = inner;
    unfilled.left = filled.right;
    FillRect(dc, &unfilled, m_brLight);
    DrawClippedText(dc, x, y, unfilled, kNavy, kWhite, text);
}
