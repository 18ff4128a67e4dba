// Window objects of the class layer: a CWnd wraps one HWND.
//
// A CWnd either merely wraps a window that someone else owns (the desktop, a
// control of a dialog), or it is bound to a window it created: then the
// window procedure finds the object through the window once, routes each
// message to one virtual On... handler, and the object destroys its window
// when it goes first. When the window goes first (its parent was destroyed),
// the binding is dropped and m_hWnd becomes NULL.
//
// All window functions belong to the thread that created the window; the
// program has only one.
#pragma once

#include "framework/collections.h"

class CWnd : public CObject {
public:
    CWnd();
    // Wraps hWnd without owning it.
    explicit CWnd(HWND hWnd);
    // Destroys a window that this object created and that still exists.
    ~CWnd() override;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // The desktop window, as an object that lives as long as the process.
    static CWnd* GetDesktopWindow();

    // Creates a window of a registered class whose window procedure is this
    // layer's (see RegisterWindowClass), as a child of pParentWnd when the
    // style says WS_CHILD. rect is in the parent's client coordinates; nID
    // is the control identifier. PreCreateWindow may change every argument
    // first. FALSE when no window was made.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID);
    BOOL DestroyWindow();

    // The functions below do nothing (and return FALSE or an empty result)
    // while the object has no window, so they never act on all windows, as
    // some Win32 calls do when given NULL.

    // Whether the window was visible before, as ShowWindow reports it.
    BOOL ShowWindow(int nCmdShow);
    // The whole client area; bErase also erases the background when painted.
    void Invalidate(BOOL bErase = TRUE);
    // Paints pending invalid parts at once (WM_PAINT sent, not posted).
    void UpdateWindow();
    void GetClientRect(LPRECT lpRect) const;
    void SetWindowText(LPCSTR lpszString);
    // Centres the window over its owner, or over the screen's work area when
    // it has no owner (or the desktop as owner); kept inside the work area.
    void CenterWindow();

    HWND m_hWnd;

protected:
    // Called by Create before the window is made.
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

    // Routes one message to its handler; messages without a handler go to
    // Default. Handlers run with the message available to Default.
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnPaint();
    virtual void OnClose();
    // TRUE when the command was handled; otherwise it goes to Default.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // The window's default processing of the message being handled.
    LRESULT Default();

    // Binds this object to hWnd by replacing the window's procedure with the
    // layer's; the previous procedure becomes the default processing. Used
    // for windows that the system creates, such as dialogs.
    void SubclassBound(HWND hWnd);

    // The window procedure of every class registered by RegisterWindowClass.
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

private:
    friend LPCSTR RegisterWindowClass(UINT, HCURSOR, COLORREF, HICON);

    struct Message {
        UINT nMsg;
        WPARAM wParam;
        LPARAM lParam;
    };

    void Bind(HWND hWnd, WNDPROC pfnSuper, BOOL bSubclassed);
    void Unbind();
    static LRESULT Dispatch(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

    // Default processing: DefWindowProc, or the procedure that the subclass
    // replaced. NULL while the object is not bound to its window.
    WNDPROC m_pfnSuper;
    BOOL m_bSubclassed;
    // The message being handled, for Default. Handlers nest (a message box
    // inside a handler dispatches further messages to the same window), so
    // each dispatch saves and restores it.
    const Message* m_pCurrentMsg;
};

// Registers (once per distinct set of attributes) a window class whose
// window procedure is the layer's, with the class style, cursor and icon
// given (either may be NULL) and a solid background of colour crBackground.
// Returns the generated class name, or NULL when registration fails. The
// name stays valid, and the background brush alive, for as long as the
// class is registered: the layer owns the brush and deletes it only after
// the class is unregistered at the end of the process.
LPCSTR RegisterWindowClass(UINT nClassStyle, HCURSOR hCursor, COLORREF crBackground, HICON hIcon);

// The thread's idle processing, run by message pumps once their queue is
// empty, with lCount counting the calls since the last message. The layer
// keeps no temporary objects or deferred updates, so there is nothing to do;
// returns FALSE (no more idle work wanted).
BOOL IdleProcessing(LONG lCount);
