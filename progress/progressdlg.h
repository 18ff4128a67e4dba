// CProgressDlg: the modeless dialog shown while files are removed: a title
// line, two labelled value lines, a percent bar along the bottom and Cancel.
//
// The owner drives it from its own loop on the one thread: it sets the
// texts, advances the progress once per item, shows it on the bar and lets
// the dialog pump the pending messages between items. The dialog never
// stops the work; it only records in m_bCancelled that the user confirmed
// cancelling, for the owner to read.
//
// Typical use: construct; Create(IDD_PROGRESS, owner); SetTexts(...);
// ShowWindow(SW_SHOW); per item PumpMessages and AdvanceProgress(count),
// and as often as the owner means to repaint, ShowTexts with the item's
// texts and SetPercent with the percentage AdvanceProgress last gave;
// DestroyWindow; read m_bCancelled.
#pragma once

#include <functional>

#include "framework/dialog.h"
#include "progress/prcntbar.h"

class CProgressDlg : public CDialog {
public:
    CProgressDlg();
    // Destroys the dialog window (and with it the bar) if it still exists.
    ~CProgressDlg() override;

    // Creates the dialog, hidden, from template nIDTemplate, owned by
    // pParentWnd (may be NULL), with the bar along its bottom edge. FALSE
    // when the dialog cannot be made; its owner tells the user. A missing
    // bar is not a failure: the dialog then works without it.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd);

    // Shows the title, the two labels and the two values. Pumps the pending
    // messages on the way, so Cancel may be handled inside this call.
    void SetTexts(CString strTitle, CString strLabel1, CString strLabel2, CString strText1, CString strText2);

    // The same texts for a run that shows many in quick succession: only a
    // text that differs from the one shown is set (a control repaints
    // whenever its text is set, changed or not), and nothing is pumped.
    void ShowTexts(const CString& strTitle, const CString& strLabel1, const CString& strLabel2,
                   const CString& strText1, const CString& strText2);

    // Applies nCmdShow to the dialog and the bar; returns whether the dialog
    // was visible before.
    BOOL ShowWindow(int nCmdShow);

    // Shows nPercent (limited to 0..100) and repaints the bar before
    // returning; does nothing when nPercent equals the last value given.
    void SetPercent(int nPercent);

    // Adds one of nTotal items to the accumulated progress and returns the
    // whole percentage to show, 0..100. The sum is kept in single precision
    // and truncated, so the last of nTotal steps may show 99. A total of 0
    // sets the progress to 1 percent.
    WORD AdvanceProgress(WORD nTotal);

    // What Cancel (its button, Esc, the close box) asks before it counts:
    // confirm returns TRUE when the user means it. Without one, Cancel
    // counts at once. The owner words the question.
    void ConfirmCancelWith(std::function<BOOL()> confirm) { m_confirmCancel = std::move(confirm); }

    // Dispatches every message waiting in the thread's queue, without
    // waiting for more, giving the dialog its keyboard handling first; then
    // runs the idle processing. A quit request ends the pumping and is put
    // back on the queue (with exit code 0) for the thread's main loop.
    void PumpMessages();

    CString m_strTitle;    // control IDC_PROGRESS_TITLE
    CString m_strLabel1;   // control IDC_PROGRESS_LABEL1
    CString m_strLabel2;   // control IDC_PROGRESS_LABEL2
    CStatic m_ctlText1;    // control IDC_PROGRESS_TEXT1
    CStatic m_ctlText2;    // control IDC_PROGRESS_TEXT2
    // TRUE once the user has confirmed the cancel question; never reset.
    BOOL m_bCancelled;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Asks the owner's confirmation; a confirmed cancel is recorded and
    // hides the dialog.
    void OnCancel() override;
    void OnClose() override;
    void OnPaint() override;

    // Sets control nIDC's text to text unless *pShown already holds it (or
    // bAlways).
    void ShowText(int nIDC, CString* pShown, const CString& text, BOOL bAlways);

    float m_fProgress;     // accumulated progress in percent
    MSG m_msg;             // the message being pumped
    int m_nLastPercent;    // last value given to SetPercent, -1 before the first
    CPrcntBar m_bar;
    // What ShowTexts last set; valid once m_bTextsShown.
    CString m_strShownTitle, m_strShownLabel1, m_strShownLabel2, m_strShownText1, m_strShownText2;
    BOOL m_bTextsShown = FALSE;
    std::function<BOOL()> m_confirmCancel;
};
