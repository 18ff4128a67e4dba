// Modeless dialogs from templates of the program's resources, with data
// exchange between controls and members, and static-control wrappers.
#pragma once

#include <vector>

#include "framework/wnd.h"

class CDialog;

// A static control of a dialog. The dialog owns the window; the object only
// wraps it (from data exchange) until the dialog window goes.
class CStatic : public CWnd {
public:
    CStatic() {}
};

// One run of data exchange in one direction: from the controls into the
// members (m_bSaveAndValidate TRUE) or from the members into the controls.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlg, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlg(pDlg) {}

    // The text of control nIDC and strValue, in the direction of the run.
    void Text(int nIDC, CString& strValue);
    // Attaches control nIDC to control on the first run; later runs keep it.
    void Control(int nIDC, CWnd& control);

    const BOOL m_bSaveAndValidate;

private:
    CDialog* m_pDlg;
};

class CDialog : public CWnd {
public:
    CDialog() {}

    // Creates the dialog window, modeless, from template nIDTemplate of the
    // program's resources, owned by pParentWnd (NULL: no owner). OnInitDialog
    // runs before it returns. FALSE when no window was made (for example,
    // when there is no such template).
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);

    // Runs DoDataExchange: bSaveAndValidate TRUE reads the controls into the
    // members, FALSE writes the members into the controls.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Ends the dialog the modeless way: it is hidden, and the window stays
    // until its owner destroys it. A modeless dialog has no result to hand
    // back, so none is taken.
    void EndDialog();

    // The dialog's keyboard handling (Tab, Enter, Esc) for a message taken
    // from the queue; TRUE when it consumed the message, which must then not
    // be dispatched.
    BOOL PreTranslateMessage(MSG* pMsg);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Runs during Create, once the controls exist: writes the members into
    // the controls. Returns TRUE to let the system set the focus.
    virtual BOOL OnInitDialog();
    // The Cancel button (IDCANCEL) or Esc: ends the dialog.
    virtual void OnCancel();

    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    friend class CDataExchange;

    static INT_PTR CALLBACK DlgProc(HWND hDlg, UINT nMsg, WPARAM wParam, LPARAM lParam);

    // Wrappers attached by data exchange; they let go when the dialog goes.
    std::vector<CWnd*> m_attached;
};
