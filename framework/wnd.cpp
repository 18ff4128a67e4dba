#include "framework/wnd.h"

#include <list>

namespace {

// One window class registered by RegisterWindowClass and the background
// brush that the class uses.
struct RegisteredClass {
    CString strName;
    HBRUSH hbrBackground;
};

// The classes registered so far. The names are handed out as pointers, so
// the elements must never move: a std::list keeps them in place.
class CClassTable {
public:
    CClassTable() {}
    ~CClassTable()
    {
        // Restore before delete: the brush may go only once no class uses it.
        // A class that still has windows cannot be unregistered; its brush
        // then stays for the system to free with the process.
        HINSTANCE hInstance = GetModuleHandleA(NULL);
        for (RegisteredClass& entry : m_classes) {
            if (UnregisterClassA(entry.strName, hInstance))
                DeleteObject(entry.hbrBackground);
        }
    }
    CClassTable(const CClassTable&) = delete;
    CClassTable& operator=(const CClassTable&) = delete;

    const RegisteredClass* Find(const CString& strName) const
    {
        for (const RegisteredClass& entry : m_classes) {
            if (entry.strName == strName)
                return &entry;
        }
        return NULL;
    }

    const RegisteredClass* Add(const CString& strName, HBRUSH hbrBackground)
    {
        m_classes.push_back(RegisteredClass{strName, hbrBackground});
        return &m_classes.back();
    }

private:
    std::list<RegisteredClass> m_classes;
};

CClassTable& ClassTable()
{
    static CClassTable table;
    return table;
}

} // namespace

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL), m_bSubclassed(FALSE), m_pCurrentMsg(NULL)
{
}

CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnSuper(NULL), m_bSubclassed(FALSE), m_pCurrentMsg(NULL)
{
}

CWnd::~CWnd()
{
    // Only a window this object is bound to is its own; a wrapped one
    // belongs to someone else. Unbind first, so the messages that destroying
    // sends never reach an object that is half gone.
    if (m_hWnd && m_pfnSuper) {
        HWND hWnd = m_hWnd;
        Unbind();
        ::DestroyWindow(hWnd);
    }
}

CWnd* CWnd::GetDesktopWindow()
{
    static CWnd desktop;
    desktop.m_hWnd = ::GetDesktopWindow();
    return &desktop;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs = {};
    cs.lpCreateParams = this;
    cs.hInstance = GetModuleHandleA(NULL);
    // The menu slot carries the control identifier only for child windows;
    // for any other window it would be taken as a menu handle.
    cs.hMenu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : NULL;
    cs.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : NULL;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    if (!PreCreateWindow(cs))
        return FALSE;

    HWND hWnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, this);
    // A class of the layer has bound the window during WM_NCCREATE; a window
    // of any other class is bound now, from here on.
    if (hWnd && m_hWnd != hWnd)
        SubclassBound(hWnd);
    return hWnd != NULL;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND hWnd = m_hWnd;
    BOOL bDestroyed = ::DestroyWindow(hWnd);
    // A bound object has already let go in WM_NCDESTROY; a wrapper has not.
    if (bDestroyed && m_hWnd == hWnd)
        m_hWnd = NULL;
    return bDestroyed;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return m_hWnd ? ::ShowWindow(m_hWnd, nCmdShow) : FALSE;
}

void CWnd::Invalidate(BOOL bErase)
{
    // InvalidateRect(NULL, ...) would invalidate every window of the desktop.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, NULL, bErase);
}

void CWnd::UpdateWindow()
{
    if (m_hWnd)
        ::UpdateWindow(m_hWnd);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!m_hWnd || !::GetClientRect(m_hWnd, lpRect))
        ::SetRectEmpty(lpRect);
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    if (m_hWnd)
        ::SetWindowTextA(m_hWnd, lpszString);
}

void CWnd::CenterWindow()
{
    if (!m_hWnd)
        return;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    const RECT& work = monitor.rcWork;

    // An owner that cannot be seen gives no sensible centre; the desktop as
    // owner means the screen.
    RECT area = work;
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner && hOwner != ::GetDesktopWindow() && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner))
        ::GetWindowRect(hOwner, &area);

    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    int cx = rc.right - rc.left;
    int cy = rc.bottom - rc.top;
    int x = area.left + (area.right - area.left - cx) / 2;
    int y = area.top + (area.bottom - area.top - cy) / 2;
    // Keep it on the screen even when the owner is near an edge; the top
    // left corner wins when the window is larger than the work area.
    x = x + cx > work.right ? work.right - cx : x;
    y = y + cy > work.bottom ? work.bottom - cy : y;
    x = x < work.left ? work.left : x;
    y = y < work.top ? work.top : y;
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&)
{
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    switch (nMsg) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : Default();
    default: return Default();
    }
}

void CWnd::OnPaint()
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

BOOL CWnd::OnCommand(WPARAM, LPARAM)
{
    return FALSE;
}

LRESULT CWnd::Default()
{
    if (!m_pCurrentMsg || !m_pfnSuper)
        return 0;
    return CallWindowProcA(m_pfnSuper, m_hWnd, m_pCurrentMsg->nMsg, m_pCurrentMsg->wParam, m_pCurrentMsg->lParam);
}

void CWnd::SubclassBound(HWND hWnd)
{
    // The object must be findable before the first message reaches WndProc.
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    WNDPROC pfnOld = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::WndProc)));
    Bind(hWnd, pfnOld, TRUE);
}

void CWnd::Bind(HWND hWnd, WNDPROC pfnSuper, BOOL bSubclassed)
{
    m_hWnd = hWnd;
    m_pfnSuper = pfnSuper;
    m_bSubclassed = bSubclassed;
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void CWnd::Unbind()
{
    if (!m_hWnd)
        return;
    if (m_bSubclassed &&
        GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWnd::WndProc))
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    if (GetWindowLongPtrA(m_hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    m_hWnd = NULL;
    m_pfnSuper = NULL;
    m_bSubclassed = FALSE;
}

LRESULT CALLBACK CWnd::WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = reinterpret_cast<CWnd*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (!pWnd && nMsg == WM_NCCREATE) {
        // Create passes the object as creation parameter; a window of our
        // class made any other way stays unbound and gets default handling.
        pWnd = static_cast<CWnd*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (pWnd)
            pWnd->Bind(hWnd, DefWindowProcA, FALSE);
    }
    if (!pWnd)
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return Dispatch(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT CWnd::Dispatch(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Message msg = {nMsg, wParam, lParam};
    const Message* pOuter = pWnd->m_pCurrentMsg;
    pWnd->m_pCurrentMsg = &msg;
    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (...) {
        // An exception must not unwind into the system's frames: our DWARF
        // unwinder cannot pass them and would end the process. The handler's
        // work is lost; a paint that failed is dropped, or the window would
        // be sent WM_PAINT again for ever.
        if (nMsg == WM_PAINT)
            ValidateRect(hWnd, NULL);
        result = 0;
    }
    pWnd->m_pCurrentMsg = pOuter;
    // The last message the window gets: let the object go after default
    // processing, so later calls on the object see it has no window.
    if (nMsg == WM_NCDESTROY && pWnd->m_hWnd == hWnd)
        pWnd->Unbind();
    return result;
}

LPCSTR RegisterWindowClass(UINT nClassStyle, HCURSOR hCursor, COLORREF crBackground, HICON hIcon)
{
    HINSTANCE hInstance = GetModuleHandleA(NULL);
    CString strName;
    strName.Format("TarvikWnd:%p:%x:%p:%06lx:%p", static_cast<void*>(hInstance), nClassStyle,
                   static_cast<void*>(hCursor), static_cast<unsigned long>(crBackground), static_cast<void*>(hIcon));
    CClassTable& table = ClassTable();
    if (const RegisteredClass* pFound = table.Find(strName))
        return pFound->strName;

    HBRUSH hbrBackground = CreateSolidBrush(crBackground);
    if (!hbrBackground)
        return NULL;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = nClassStyle;
    wc.lpfnWndProc = &CWnd::WndProc;
    wc.hInstance = hInstance;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = strName;
    if (!RegisterClassExA(&wc)) {
        DeleteObject(hbrBackground);
        return NULL;
    }
    return table.Add(strName, hbrBackground)->strName;
}

BOOL IdleProcessing(LONG)
{
    return FALSE;
}
