// Message boxes, string-table texts and the wait cursor. Every message and
// question of the program goes through AppMessageBox; none of these helpers
// knows the show-UI flag: callers decide whether a message may be shown.
#pragma once

#include "framework/cstring.h"

// Replaces the stored application title (the caption of every message box).
void SetAppTitle(LPCSTR pszTitle);

// The stored title. While it is still empty the application name is taken
// and stored, so a box shown before start-up sets the title has the same
// caption.
CString GetAppTitle();

// Shows a modal box without owner window (unless the application object has
// a main window), captioned with GetAppTitle(), with the arrow cursor set
// first. Returns the button pressed (IDOK, IDYES, IDNO) or 0 when the box
// cannot be shown.
int AppMessageBox(LPCSTR pszText, UINT nStyle);

// Whether a person can see the windows of this process: FALSE in a window
// station that is not visible, as a service's is and a job's that a
// software-distribution tool runs as SYSTEM (session 0). A box there waits
// for an answer that never comes. TRUE where the system cannot tell.
BOOL IsWindowStationVisible();

// The whole text of string-table entry nID, or "" when there is none.
CString LoadResString(UINT nID);

// Hourglass and arrow, set at once each time; no nesting is counted.
void ShowWaitCursor();
void RestoreCursor();

// The text of a Win32 error code, without its closing line break.
CString ErrorText(DWORD error);
// The code itself, in decimal.
CString ErrorNumber(DWORD error);
