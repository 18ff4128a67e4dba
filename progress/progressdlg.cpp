#include "progress/progressdlg.h"

#include "res/resource.h"

namespace {
// Given to the bar as its window text and as the class name it replaces.
const char kBarName[] = "TarvikPercentBar";
} // namespace

CProgressDlg::CProgressDlg() : m_bCancelled(FALSE), m_fProgress(0.0f), m_msg(), m_nLastPercent(-1)
{
}

CProgressDlg::~CProgressDlg()
{
    // Destroy while the members still exist: the messages of the destruction
    // reach a whole object, and the bar and control wrappers learn that
    // their windows are gone.
    DestroyWindow();
}

BOOL CProgressDlg::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (!CDialog::Create(nIDTemplate, pParentWnd))
        return FALSE;
    RECT rcClient;
    GetClientRect(&rcClient);
    // Without a bar the dialog still shows its texts and Cancel, which is
    // all the owner needs, so a failure here is not reported.
    m_bar.Create(kBarName, kBarName, WS_CHILD | WS_VISIBLE, rcClient, this, 0);
    return TRUE;
}

void CProgressDlg::SetTexts(CString strTitle, CString strLabel1, CString strLabel2, CString strText1,
                            CString strText2)
{
    m_strTitle = strTitle;
    m_strLabel1 = strLabel1;
    m_strLabel2 = strLabel2;
    m_ctlText1.SetWindowText(strText1);
    m_ctlText2.SetWindowText(strText2);
    PumpMessages();
    UpdateData(FALSE);
}

void CProgressDlg::ShowTexts(const CString& strTitle, const CString& strLabel1, const CString& strLabel2,
                             const CString& strText1, const CString& strText2)
{
    // The first call sets every control: until then their texts are the
    // template's or SetTexts', which this does not track.
    const BOOL bAll = !m_bTextsShown;
    m_bTextsShown = TRUE;
    ShowText(IDC_PROGRESS_TITLE, &m_strShownTitle, strTitle, bAll);
    ShowText(IDC_PROGRESS_LABEL1, &m_strShownLabel1, strLabel1, bAll);
    ShowText(IDC_PROGRESS_LABEL2, &m_strShownLabel2, strLabel2, bAll);
    ShowText(IDC_PROGRESS_TEXT1, &m_strShownText1, strText1, bAll);
    ShowText(IDC_PROGRESS_TEXT2, &m_strShownText2, strText2, bAll);
    // The members stay what SetTexts and data exchange would give.
    m_strTitle = strTitle;
    m_strLabel1 = strLabel1;
    m_strLabel2 = strLabel2;
}

void CProgressDlg::ShowText(int nIDC, CString* pShown, const CString& text, BOOL bAlways)
{
    if (!bAlways && *pShown == text)
        return;
    *pShown = text;
    const HWND hControl = ::GetDlgItem(GetSafeHwnd(), nIDC);
    if (hControl)
        ::SetWindowTextA(hControl, text);
}

BOOL CProgressDlg::ShowWindow(int nCmdShow)
{
    BOOL bWasVisible = CDialog::ShowWindow(nCmdShow);
    m_bar.ShowWindow(nCmdShow);
    return bWasVisible;
}

void CProgressDlg::SetPercent(int nPercent)
{
    // The bar repaints only when the whole percentage changes.
    if (nPercent == m_nLastPercent)
        return;
    m_bar.m_nPercent = nPercent < 0 ? 0 : (nPercent > 100 ? 100 : nPercent);
    m_bar.Invalidate(TRUE);
    m_bar.UpdateWindow();
    m_nLastPercent = nPercent;
}

WORD CProgressDlg::AdvanceProgress(WORD nTotal)
{
    // The quotient is formed in double and the sum rounded to single
    // precision at every step (the build keeps floats in SSE registers, so
    // no wider intermediate survives between steps); with the truncation
    // below, some totals end on 99.
    if (nTotal > 0)
        m_fProgress += 100.0 / nTotal;
    else
        m_fProgress = 1.0f;
    int nPercent = static_cast<int>(m_fProgress);
    return static_cast<WORD>(nPercent > 100 ? 100 : nPercent);
}

void CProgressDlg::PumpMessages()
{
    while (::PeekMessageA(&m_msg, NULL, 0, 0, PM_REMOVE)) {
        if (m_msg.message == WM_QUIT) {
            // The quit request is for the thread's main loop, not for us.
            ::PostQuitMessage(0);
            break;
        }
        if (!PreTranslateMessage(&m_msg)) {
            ::TranslateMessage(&m_msg);
            ::DispatchMessageA(&m_msg);
        }
    }
    IdleProcessing(0);
    IdleProcessing(1);
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    pDX->Text(IDC_PROGRESS_TITLE, m_strTitle);
    pDX->Text(IDC_PROGRESS_LABEL1, m_strLabel1);
    pDX->Text(IDC_PROGRESS_LABEL2, m_strLabel2);
    pDX->Control(IDC_PROGRESS_TEXT1, m_ctlText1);
    pDX->Control(IDC_PROGRESS_TEXT2, m_ctlText2);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CProgressDlg::OnCancel()
{
    // The question runs inside the owner's pump; only the recorded answer
    // and the visibility change, the owner stops before its next item.
    if (m_confirmCancel && !m_confirmCancel())
        return;
    m_bCancelled = TRUE;
    CDialog::OnCancel();
}

void CProgressDlg::OnClose()
{
    // The close box and Alt+F4 count as Cancel: the dialog manager's default
    // handling turns WM_CLOSE into a press of IDCANCEL, which asks.
    CDialog::OnClose();
}

void CProgressDlg::OnPaint()
{
    // The controls and the bar paint themselves; the dialog has nothing of
    // its own to draw, but must still validate its area.
    CPaintDC dc(this);
}
