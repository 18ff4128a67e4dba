// The application object. The program defines exactly one object of a class
// derived from CWinApp; the entry point prepares it and calls InitInstance.
#pragma once

#include "framework/wnd.h"

class CWinApp : public CObject {
public:
    explicit CWinApp(LPCSTR pszAppName = NULL);
    ~CWinApp() override;

    // The program's work. Returning FALSE ends the process after ExitInstance.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // The application name: the name given to the constructor, else string
    // 57344 of the program, else the executable's file name without extension.
    CString m_strAppName;
    // The command line without the program name.
    CString m_strCmdLine;
    HINSTANCE m_hInstance;
    // Never set by this program: message boxes have no owner.
    CWnd* m_pMainWnd;

    // The one application object, or NULL before it is constructed.
    static CWinApp* GetCurrent();
};

// Fills in the application object's name, instance and command line; done by
// the entry point before InitInstance (and by test programs that use the
// application object without running it).
void InitAppObject(HINSTANCE hInstance, LPCSTR pszCmdLine);
