#include "framework/gdi.h"

#include "framework/wnd.h"

BOOL CBrush::CreateSolidBrush(COLORREF cr)
{
    DeleteObject();
    m_hBrush = ::CreateSolidBrush(cr);
    return m_hBrush != NULL;
}

void CBrush::DeleteObject()
{
    if (m_hBrush) {
        ::DeleteObject(m_hBrush);
        m_hBrush = NULL;
    }
}

BOOL CFont::CreateFontIndirect(const LOGFONTA& lf)
{
    DeleteObject();
    m_hFont = ::CreateFontIndirectA(&lf);
    return m_hFont != NULL;
}

void CFont::DeleteObject()
{
    if (m_hFont) {
        ::DeleteObject(m_hFont);
        m_hFont = NULL;
    }
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->GetSafeHwnd()), m_hDC(NULL)
{
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    // EndPaint also when BeginPaint found nothing to paint: it is the other
    // half of the pair and shows the caret again.
    ::EndPaint(m_hWnd, &m_ps);
}

CSelectGuard::CSelectGuard(HDC hDC, HGDIOBJ hObject) : m_hDC(hDC), m_hOld(NULL)
{
    if (m_hDC && hObject)
        m_hOld = ::SelectObject(m_hDC, hObject);
}

CSelectGuard::~CSelectGuard()
{
    if (m_hOld && m_hOld != HGDI_ERROR)
        ::SelectObject(m_hDC, m_hOld);
}
