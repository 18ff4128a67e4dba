/*
 * Records what a progress dialog's five text controls receive, by way of a thread hook, and builds
 * the sets of texts to compare with it. The static hook procedure reaches the live recorder
 * through g_recorder and hands it each message. Texts gather in m_current, with one bit per
 * control in m_written, until all five are there; the set is then stored and passed to the
 * callback. Irregular writes are noted in m_problems for the test to check.
 */
#include "dialogtexts.h"

#include <algorithm>
#include <cctype>
#include <ostream>

#include <gtest/gtest.h>

#include "common/paths.h"
#include "res/resource.h"

namespace {

DialogTextRecorder* g_recorder = NULL;

// The order must match the fields array in TextWritten, since an index found here picks both the
// field and its bit.
const int kTextIds[] = {IDC_PROGRESS_TITLE, IDC_PROGRESS_LABEL1, IDC_PROGRESS_TEXT1, IDC_PROGRESS_LABEL2,
                        IDC_PROGRESS_TEXT2};
const unsigned kAllWritten = (1u << 5) - 1;

int TextIndex(int id)
{
    for (int i = 0; i < 5; ++i) {
        if (kTextIds[i] == id)
            return i;
    }
    return -1;
}

// Gives an empty string when there is no text; text beyond 1023 characters is cut.
std::string WindowText(HWND hwnd)
{
    char text[1024] = {0};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

} // namespace

std::ostream& operator<<(std::ostream& os, const DialogTexts& t)
{
    return os << "{\"" << t.title << "\" | \"" << t.label1 << "\" \"" << t.text1 << "\" | \"" << t.label2
              << "\" \"" << t.text2 << "\"}";
}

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

// The result is copied into a std::string before the temporary that the shortening returned is
// gone.
std::string ShownFolder(const std::string& folder)
{
    return static_cast<LPCSTR>(ShortenPathForDisplay(folder.c_str(), 35));
}

DialogTextRecorder::DialogTextRecorder()
{
    if (g_recorder)
        ADD_FAILURE() << "a second recorder on one thread would see every message twice";
    g_recorder = this;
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

// The hook and m_dialog stay, so a dialog already open is still watched. m_current may keep old
// texts, as all five are overwritten before the next set is stored.
void DialogTextRecorder::Clear()
{
    m_written = 0;
    m_sets.clear();
    m_created = m_shown = m_destroyed = 0;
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
            // The hook runs after the dialog has handled WM_INITDIALOG, so texts written during
            // that handling found m_dialog still NULL and were skipped.
            m_dialog = msg.hwnd;
            m_written = 0;
            ++m_created;
        }
        break;
    case WM_SHOWWINDOW:
        if (msg.hwnd == m_dialog && msg.wParam)
            ++m_shown;
        break;
    case WM_DESTROY:
        if (msg.hwnd == m_dialog) {
            if (m_written != 0)
                m_problems += "a set of texts was left unfinished; ";
            m_dialog = NULL;
            ++m_destroyed;
        }
        break;
    case WM_SETTEXT:
        // Only direct children of the dialog count; a change of its own caption does not.
        if (m_dialog && GetParent(msg.hwnd) == m_dialog)
            TextWritten(msg.hwnd, GetDlgCtrlID(msg.hwnd));
        break;
    default:
        break;
    }
}

void DialogTextRecorder::TextWritten(HWND control, int id)
{
    const int index = TextIndex(id);
    if (index < 0)
        return;
    const unsigned bit = 1u << index;
    if (m_written & bit)
        m_problems += "control " + std::to_string(id) + " written twice in one set; ";
    // Writing the title and first label gives 1 | 2 = 3; the set is complete at 31, in whatever
    // order the controls were written. An empty text counts as a write too.
    m_written |= bit;
    std::string* fields[] = {&m_current.title, &m_current.label1, &m_current.text1, &m_current.label2,
                             &m_current.text2};
    *fields[index] = WindowText(control);
    if (m_written != kAllWritten)
        return;
    // Cleared before the callback, so an exception thrown there does not make the next set's
    // writes look like repeats.
    m_written = 0;
    m_sets.push_back(m_current);
    if (m_onSet)
        m_onSet(m_current, m_dialog);
}
