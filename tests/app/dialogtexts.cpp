/*
 * Builds the sets of texts expected on the progress dialog and records the sets that a run's
 * events amount to. Reporter events go to the inner reporter, if there is one; those that change
 * the texts are also worded as a set and passed to Handed, which stores it while a dialog is
 * known. Seen supplies that knowledge: the thread's message hook calls it through g_recorder, and
 * it sets m_dialog on initialisation and clears it on destruction. Both paths therefore have to
 * run on the thread that constructed the recorder.
 */
#include "dialogtexts.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include <gtest/gtest.h>

#include "app/texts.h"
#include "common/messages.h"
#include "common/paths.h"
#include "res/resource.h"

namespace {

// A hook procedure gets no user data, so HookProc finds its recorder through this pointer.
DialogTextRecorder* g_recorder = NULL;

const int kTextIds[] = {IDC_PROGRESS_TITLE, IDC_PROGRESS_LABEL1, IDC_PROGRESS_TEXT1, IDC_PROGRESS_LABEL2,
                        IDC_PROGRESS_TEXT2};

// Position of a control in kTextIds, or -1 for any other id: IDC_PROGRESS_TEXT1 gives 2. Seen only
// uses it to test membership.
int TextIndex(int id)
{
    for (int i = 0; i < 5; ++i) {
        if (kTextIds[i] == id)
            return i;
    }
    return -1;
}

} // namespace

std::ostream& operator<<(std::ostream& os, const DialogTexts& t)
{
    return os << "{\"" << t.title << "\" | \"" << t.label1 << "\" \"" << t.text1 << "\" | \"" << t.label2
              << "\" \"" << t.text2 << "\"}";
}

// The wording is spelled out here, whereas the recorder loads it from the string resources, so a
// changed resource makes the two differ.
DialogTexts OpeningTexts(const std::string& title)
{
    return {title, "Removing:", "", "From:", ""};
}

DialogTexts LookingForTexts(const std::string& title, const std::string& name, const std::string& folder)
{
    return {title, "Searching For:", name, "Folder:", folder};
}

DialogTexts DeletingTexts(const std::string& title, const std::string& name, const std::string& folder)
{
    return {title, "Removing:", name, "From:", folder};
}

DialogTexts FailureTexts(const std::string& name, const std::string& folder)
{
    return {"File remove error", "Removing:", name, "From:", folder};
}

std::string ShownFolder(const std::string& folder)
{
    return static_cast<LPCSTR>(ShortenPathForDisplay(folder.c_str(), 35));
}

DialogTextRecorder::DialogTextRecorder()
{
    if (g_recorder)
        ADD_FAILURE() << "a second recorder on one thread would see every message twice";
    g_recorder = this;
    // This hook type runs after the window procedure has handled a message. With the current
    // thread's id, no module handle is needed.
    m_hook = SetWindowsHookExA(WH_CALLWNDPROCRET, &DialogTextRecorder::HookProc, NULL, GetCurrentThreadId());
    if (!m_hook)
        ADD_FAILURE() << "cannot hook the thread's window procedures (" << GetLastError() << ")";
}

DialogTextRecorder::~DialogTextRecorder()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    g_recorder = NULL;
}

// m_dialog, m_title and the inner reporter stay, so recording can go on in the middle of a step.
void DialogTextRecorder::Clear()
{
    m_sets.clear();
    m_created = m_shown = m_destroyed = m_textWrites = 0;
    m_problems.clear();
    m_onSet = nullptr;
}

LRESULT CALLBACK DialogTextRecorder::HookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // No exception may leave a hook: the system's frames lie in between.
    if (nCode == HC_ACTION && g_recorder) {
        try {
            g_recorder->Seen(*reinterpret_cast<const CWPRETSTRUCT*>(lParam));
        } catch (...) {
            g_recorder->m_problems += "exception in the hook; ";
        }
    }
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}

void DialogTextRecorder::Seen(const CWPRETSTRUCT& msg)
{
    switch (msg.message) {
    case WM_INITDIALOG:
        // Only the progress dialog has the title control.
        if (GetDlgItem(msg.hwnd, IDC_PROGRESS_TITLE)) {
            // The dialog's own initialisation has already returned here, so texts it wrote during
            // that are not in m_textWrites.
            m_dialog = msg.hwnd;
            ++m_created;
        }
        break;
    case WM_SHOWWINDOW:
        // wParam is zero when the window is being hidden, which is not counted.
        if (msg.hwnd == m_dialog && msg.wParam)
            ++m_shown;
        break;
    case WM_DESTROY:
        if (msg.hwnd == m_dialog) {
            m_dialog = NULL;
            ++m_destroyed;
        }
        break;
    case WM_SETTEXT:
        if (m_dialog && GetParent(msg.hwnd) == m_dialog && TextIndex(GetDlgCtrlID(msg.hwnd)) >= 0)
            ++m_textWrites;
        break;
    default:
        break;
    }
}

void DialogTextRecorder::Handed(const DialogTexts& set)
{
    if (!m_dialog)
        return;
    // Stored before the callback runs, so Sets() already ends with this set when the callback
    // looks.
    m_sets.push_back(set);
    if (m_onSet)
        m_onSet(set, m_dialog);
}

// Each CString temporary lives until the whole return expression is done, by which time the
// std::string members hold their own copies.
DialogTexts DialogTextRecorder::FileSet(const CString& title, UINT label1, UINT label2, const FileRef& file)
{
    return {static_cast<LPCSTR>(title), static_cast<LPCSTR>(LoadResString(label1)),
            static_cast<LPCSTR>(ShownFileName(file)), static_cast<LPCSTR>(LoadResString(label2)),
            static_cast<LPCSTR>(ShownFileFolder(file))};
}

void DialogTextRecorder::RunStarted(const RunContext& ctx)
{
    if (m_inner)
        m_inner->RunStarted(ctx);
}

void DialogTextRecorder::Notice(const RunNotice& notice)
{
    if (m_inner)
        m_inner->Notice(notice);
}

void DialogTextRecorder::KeyAccessDenied(const CString& keyPath)
{
    if (m_inner)
        m_inner->KeyAccessDenied(keyPath);
}

BOOL DialogTextRecorder::FilesStarted(StepKind step)
{
    // The inner reporter goes first: a dialog it creates has to be known before Handed runs, or
    // the opening set would be dropped.
    const BOOL began = m_inner ? m_inner->FilesStarted(step) : TRUE;
    // Kept for LookingFor and Removing, whose events carry no step.
    m_title = static_cast<LPCSTR>(StepTitle(step));
    Handed({m_title, static_cast<LPCSTR>(LoadResString(IDS_LABEL_REMOVING)), "",
            static_cast<LPCSTR>(LoadResString(IDS_LABEL_FROM)), ""});
    return began;
}

void DialogTextRecorder::LookingFor(const FileRef& file)
{
    if (m_inner)
        m_inner->LookingFor(file);
    Handed(FileSet(m_title.c_str(), IDS_LABEL_SEARCHING, IDS_LABEL_FOLDER, file));
}

void DialogTextRecorder::Removing(const FileRef& file)
{
    if (m_inner)
        m_inner->Removing(file);
    Handed(FileSet(m_title.c_str(), IDS_LABEL_REMOVING, IDS_LABEL_FROM, file));
}

void DialogTextRecorder::Advanced(WORD total)
{
    if (m_inner)
        m_inner->Advanced(total);
}

BOOL DialogTextRecorder::FilesEnded()
{
    const BOOL cancelled = m_inner ? m_inner->FilesEnded() : FALSE;
    // WM_DESTROY clears m_dialog through the hook, so a dialog destroyed within the inner call is
    // already forgotten here.
    if (m_dialog)
        m_problems += "progress ended with the dialog still there; ";
    return cancelled;
}

BOOL DialogTextRecorder::CancelRequested()
{
    return m_inner ? m_inner->CancelRequested() : FALSE;
}

int DialogTextRecorder::AskToGoOn(const FileRef& file, const ItemResult& item)
{
    // The set is the dialog's while the question is up.
    Handed(FileSet(LoadResString(IDS_FILE_REMOVE_ERROR), IDS_LABEL_REMOVING, IDS_LABEL_FROM, file));
    // Without an inner reporter nobody can answer, and the caller gets kNotAsked.
    return m_inner ? m_inner->AskToGoOn(file, item) : kNotAsked;
}

void DialogTextRecorder::Item(const ItemResult& item)
{
    if (m_inner)
        m_inner->Item(item);
}

void DialogTextRecorder::StepEnded(const StepResult& step)
{
    if (m_inner)
        m_inner->StepEnded(step);
}

void DialogTextRecorder::RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode)
{
    if (m_inner)
        m_inner->RunEnded(outcome, outcomeCode, exitCode);
}

void DialogTextRecorder::StepStarted(StepKind step)
{
    if (m_inner)
        m_inner->StepStarted(step);
}
