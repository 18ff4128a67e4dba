#include "framework/dialog.h"

void CDataExchange::Text(int nIDC, CString& strValue)
{
    HWND hControl = ::GetDlgItem(m_pDlg->GetSafeHwnd(), nIDC);
    if (!hControl)
        return;
    if (!m_bSaveAndValidate) {
        ::SetWindowTextA(hControl, strValue);
        return;
    }
    int cch = ::GetWindowTextLengthA(hControl);
    int cchCopied = ::GetWindowTextA(hControl, strValue.GetBuffer(cch), cch + 1);
    strValue.ReleaseBuffer(cchCopied);
}

void CDataExchange::Control(int nIDC, CWnd& control)
{
    if (control.GetSafeHwnd())
        return;
    HWND hControl = ::GetDlgItem(m_pDlg->GetSafeHwnd(), nIDC);
    if (!hControl)
        return;
    control.m_hWnd = hControl;
    m_pDlg->m_attached.push_back(&control);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (m_hWnd)
        return FALSE;
    HWND hParent = pParentWnd ? pParentWnd->GetSafeHwnd() : NULL;
    HWND hDlg = ::CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(nIDTemplate), hParent, &DlgProc,
                                     reinterpret_cast<LPARAM>(this));
    return hDlg != NULL;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::EndDialog()
{
    ShowWindow(SW_HIDE);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // IsDialogMessage leaves alone messages for windows outside the dialog.
    return m_hWnd && ::IsDialogMessageA(m_hWnd, pMsg);
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnCancel()
{
    EndDialog();
}

LRESULT CDialog::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The controls die with the dialog; their wrappers must not keep the
    // handles, which the system may hand out again.
    if (nMsg == WM_NCDESTROY) {
        for (CWnd* pControl : m_attached)
            pControl->m_hWnd = NULL;
        m_attached.clear();
    }
    return CWnd::WindowProc(nMsg, wParam, lParam);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    // Only a click (or an accelerator, or Esc from the dialog manager) is a
    // press of Cancel, not other notifications of the button. IDOK is left to
    // the default handling, which does nothing: a dialog without an OK
    // button must not vanish when Enter is pressed.
    if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) <= 1) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CDialog::DlgProc(HWND hDlg, UINT nMsg, WPARAM, LPARAM lParam)
{
    // Messages before WM_INITDIALOG get the dialog manager's defaults; from
    // WM_INITDIALOG on every message reaches the object through the layer's
    // window procedure, whose default processing calls this procedure again,
    // which then asks for the defaults by returning FALSE.
    if (nMsg != WM_INITDIALOG)
        return FALSE;
    CDialog* pDlg = reinterpret_cast<CDialog*>(lParam);
    if (!pDlg)
        return TRUE;
    pDlg->SubclassBound(hDlg);
    try {
        return pDlg->OnInitDialog();
    } catch (...) {
        // No exception may unwind into the dialog manager's frames. The
        // dialog stays, as it was before its initialisation failed.
        return TRUE;
    }
}
