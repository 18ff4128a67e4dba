// Window objects of the class layer: a CWnd wraps one HWND.
#pragma once

#include "framework/collections.h"

class CWnd : public CObject {
public:
    CWnd() : m_hWnd(NULL) {}
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}

    HWND GetSafeHwnd() const { return m_hWnd; }

    // The desktop window, as an object that lives as long as the process.
    static CWnd* GetDesktopWindow();

    HWND m_hWnd;
};
