// The file-list engine: deletes the files that one list names from one
// folder, with progress, a question for each file that cannot be deleted,
// and Cancel between files.
#include "app/cleanupapp.h"

#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "framework/fileexception.h"
#include "progress/progressdlg.h"
#include "reginfo/inifile.h"
#include "removal/entrypath.h"
#include "res/resource.h"

namespace {

const int kDisplayChars = 35;
const char kLanguageSection[] = "Language Codes";

// An entry may spell two language tokens that the information file declares;
// they stand for the client's installed interface and writing-tools
// languages, which these codes name.
const char kInterfaceCode[] = "US";
const char kWritingCode[] = "EN";

struct LanguageTokens {
    CString interfaceToken;
    CString writingToken;
};

LanguageTokens ReadLanguageTokens()
{
    CString file = GetExeFolder(TRUE) + kRegInfoFileName;
    file.MakeLower();
    LanguageTokens tokens;
    tokens.interfaceToken = ReadIniValue(kLanguageSection, "Interface Language", file, TRUE);
    tokens.writingToken = ReadIniValue(kLanguageSection, "Writing Tools", file, TRUE);
    tokens.interfaceToken.MakeUpper();
    tokens.writingToken.MakeUpper();
    return tokens;
}

CString ReplaceTokens(const CString& text, const LanguageTokens& tokens)
{
    CString result = ReplaceAll(tokens.interfaceToken, kInterfaceCode, text);
    return ReplaceAll(tokens.writingToken, kWritingCode, result);
}

// What one list entry becomes: its full path and the two shortened texts
// the progress dialog shows for it.
struct EntryTexts {
    CString fullPath;
    CString displayName;
    CString displayFolder;
};

EntryTexts MakeEntryTexts(const CString& folder, const CString& entry, const LanguageTokens& tokens)
{
    EntryTexts texts;
    CString name = ReplaceTokens(GetPathFileName(entry, TRUE), tokens);
    texts.displayName = ShortenPathForDisplay(name.MakeLower(), kDisplayChars);
    texts.displayFolder = ShortenPathForDisplay(GetPathFolder(folder + entry, TRUE), kDisplayChars);
    // Only the entry carries tokens: a language code can also be part of a
    // folder's name (a numeric one, say), and replacing it there would
    // point the path at another folder.
    texts.fullPath = folder + ReplaceTokens(entry, tokens);
    texts.fullPath.MakeLower();
    return texts;
}

// Deletes one listed file. An entry that reaches outside the folder being
// cleaned is never deleted: the list comes from outside the program.
BOOL DeleteListedFile(const CString& entry, const CString& fullPath)
{
    if (!IsEntryInsideFolder(entry))
        return FALSE;
    try {
        CFile::Remove(fullPath);
    } catch (const CFileException&) {
        return FALSE;
    }
    return TRUE;
}

CString FailurePrompt(const CString& fullPath)
{
    return LoadResString(IDS_REMOVE_FAILED) + " \n\n" + fullPath + "\n\n" + LoadResString(IDS_CONTINUE_REMOVING);
}

// A failed file or a cancelled run means that something the list names may
// still be there, which the caller must not report as "not found".
int ResultCode(int removed, int failed)
{
    if (failed > 0)
        return removePartial;
    return removed > 0 ? removeAll : removeNone;
}

} // namespace

int CCleanupApp::RemoveFileList(CStringList* list, CString folder, CString title)
{
    const LanguageTokens tokens = ReadLanguageTokens();
    CProgressDlg dialog;
    if (!list)
        return removeNoList;

    const CString removing = LoadResString(IDS_LABEL_REMOVING);
    const CString from = LoadResString(IDS_LABEL_FROM);
    if (m_bShowUI) {
        if (!dialog.Create(IDD_PROGRESS, m_pParentWnd)) {
            AppMessageBox(LoadResString(IDS_ENGINE_NO_PROGRESS), MB_OK | MB_ICONINFORMATION);
            return removeNoProgress;
        }
        dialog.SetTexts(title, removing, from, "", "");
        dialog.ShowWindow(SW_SHOW);
        dialog.Invalidate(TRUE);
        dialog.UpdateWindow();
    }

    folder.MakeLower();
    int removed = 0;
    int failed = 0;
    const WORD entryCount = static_cast<WORD>(list->GetCount());
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        const CString& entry = list->GetNext(pos);
        if (m_bShowUI) {
            dialog.PumpMessages();
            if (dialog.m_bCancelled)
                break;
        }
        const EntryTexts texts = MakeEntryTexts(folder, entry, tokens);
        if (m_bShowUI)
            dialog.SetTexts(title, LoadResString(IDS_LABEL_SEARCHING), LoadResString(IDS_LABEL_FOLDER),
                            texts.displayName, texts.displayFolder);
        if (PathExists(texts.fullPath, FALSE)) {
            if (m_bShowUI)
                dialog.SetTexts(title, removing, from, texts.displayName, texts.displayFolder);
            if (DeleteListedFile(ReplaceTokens(entry, tokens), texts.fullPath)) {
                ++removed;
            } else {
                ++failed;
                if (m_bShowUI) {
                    dialog.SetTexts(LoadResString(IDS_FILE_REMOVE_ERROR), removing, from, texts.displayName,
                                    texts.displayFolder);
                    if (AppMessageBox(FailurePrompt(texts.fullPath), MB_YESNO | MB_ICONQUESTION) != IDYES)
                        return ResultCode(removed, failed);
                }
            }
        }
        if (m_bShowUI)
            dialog.Step(entryCount);
    }

    if (m_bShowUI)
        dialog.DestroyWindow();
    if (dialog.m_bCancelled)
        ++failed;
    return ResultCode(removed, failed);
}
