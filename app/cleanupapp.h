// The application object: start-up and the one fixed removal run.
#pragma once

#include "framework/winapp.h"

// Result codes of RemoveFileList.
enum RemoveResult {
    removeNone = 0,        // nothing removed and nothing failed
    removePartial = 1,     // at least one file failed, or the user cancelled
    removeAll = 2,         // at least one file removed, none failed
    removeNoList = 3,      // no list given; nothing done
    removeNoProgress = 4,  // the progress dialog could not be created
};

class CCleanupApp : public CWinApp {
public:
    CCleanupApp();
    ~CCleanupApp() override;

    // Prepares the process, runs the removal and returns FALSE, so the
    // process ends at once.
    BOOL InitInstance() override;

    // Deletes from folder (ending in a backslash) each file that list names,
    // with progress, the failure question and Cancel while m_bShowUI is set.
    int RemoveFileList(CStringList* list, CString folder, CString title);
    // The two file-removal steps of the run; each reports its own outcome.
    void RemoveSystemFiles();
    void RemoveLocalFiles();

    // FALSE when the command line holds "/noui": no progress, question or
    // result message.
    BOOL m_bShowUI;
    // The desktop window: the owner of the progress dialog.
    CWnd* m_pParentWnd;

private:
    void RunRemoval();
};

extern CCleanupApp theApp;

// Whether the command line asks for a silent run: "/noui" anywhere, in any
// letter case.
BOOL HasNoUiSwitch(CString cmdLine);
