// Owners for GDI objects and device-context state. Each type owns exactly one
// thing and gives it back when it goes out of scope. Declare the object first
// and the selection guard second: leaving the scope then puts the previous
// object back into the DC before ours is deleted.
#pragma once

#include <windows.h>

#include "framework/collections.h"

class CWnd;

// A brush that lives as long as the object (or until DeleteObject).
class CBrush : public CObject {
public:
    CBrush() : m_hBrush(NULL) {}
    // A solid brush of colour cr; the handle is NULL when GDI refuses it.
    explicit CBrush(COLORREF cr) : m_hBrush(::CreateSolidBrush(cr)) {}
    ~CBrush() override { DeleteObject(); }

    // Replaces any brush held so far by a new solid one.
    BOOL CreateSolidBrush(COLORREF cr);
    void DeleteObject();

    operator HBRUSH() const { return m_hBrush; }

private:
    HBRUSH m_hBrush;
};

// A font that lives as long as the object.
class CFont : public CObject {
public:
    CFont() : m_hFont(NULL) {}
    ~CFont() override { DeleteObject(); }

    // Replaces any font held so far; FALSE when GDI refuses the description.
    BOOL CreateFontIndirect(const LOGFONTA& lf);
    void DeleteObject();

    operator HFONT() const { return m_hFont; }

private:
    HFONT m_hFont;
};

// BeginPaint in the constructor, EndPaint in the destructor. Only for use
// while handling WM_PAINT of the window given.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    operator HDC() const { return m_hDC; }

    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
    HDC m_hDC;
};

// Selects an object into a DC and selects the previous one back on leaving
// scope. The object must outlive the guard. A NULL object selects nothing.
class CSelectGuard {
public:
    CSelectGuard(HDC hDC, HGDIOBJ hObject);
    ~CSelectGuard();
    CSelectGuard(const CSelectGuard&) = delete;
    CSelectGuard& operator=(const CSelectGuard&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};
