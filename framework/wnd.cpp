#include "framework/wnd.h"

CWnd* CWnd::GetDesktopWindow()
{
    static CWnd desktop;
    desktop.m_hWnd = ::GetDesktopWindow();
    return &desktop;
}
