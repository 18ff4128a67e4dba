// Watches the progress dialog of the calling thread from the inside: every
// set of texts the dialog is given, in order, exactly as its controls
// receive them, and when the dialog is made, shown and destroyed.
//
// A thread hook sees each WM_SETTEXT after the control has handled it and
// reads the control's text back, so nothing is missed however quickly the
// texts change. One set is complete once each of the five text controls
// (title, two labels, two values) has been written once; the writes the
// dialog makes to itself while it initialises are not a set.
#pragma once

#include <windows.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

struct DialogTexts {
    std::string title, label1, text1, label2, text2;
    bool operator==(const DialogTexts& o) const
    {
        return title == o.title && label1 == o.label1 && text1 == o.text1 && label2 == o.label2 && text2 == o.text2;
    }
};

// For failure output.
std::ostream& operator<<(std::ostream& os, const DialogTexts& t);

// The four sets of texts the file-list engine gives the dialog: before the
// first entry, while an entry is looked for, while it is deleted, and after
// its deletion failed.
DialogTexts OpeningTexts(const std::string& title);
DialogTexts LookingForTexts(const std::string& title, const std::string& name, const std::string& folder);
DialogTexts DeletingTexts(const std::string& title, const std::string& name, const std::string& folder);
DialogTexts FailureTexts(const std::string& name, const std::string& folder);

// A folder as the dialog shows it: shortened to about 35 characters by the
// path helpers (whose shortening has tests of its own).
std::string ShownFolder(const std::string& folder);

class DialogTextRecorder {
public:
    // Starts watching the calling thread. One recorder at a time.
    DialogTextRecorder();
    ~DialogTextRecorder();
    DialogTextRecorder(const DialogTextRecorder&) = delete;
    DialogTextRecorder& operator=(const DialogTextRecorder&) = delete;

    // Called on the watched thread as each set is completed, with the dialog.
    void OnSet(std::function<void(const DialogTexts&, HWND)> callback) { m_onSet = std::move(callback); }

    // Forgets what was seen so far, and the callback.
    void Clear();

    const std::vector<DialogTexts>& Sets() const { return m_sets; }
    int Created() const { return m_created; }
    int Shown() const { return m_shown; }
    int Destroyed() const { return m_destroyed; }
    // Writes that did not fit the pattern of whole sets (a control written
    // twice within one set, a set left half-written at destruction).
    const std::string& Problems() const { return m_problems; }

private:
    static LRESULT CALLBACK HookProc(int nCode, WPARAM wParam, LPARAM lParam);
    void Seen(const CWPRETSTRUCT& msg);
    void TextWritten(HWND control, int id);

    HHOOK m_hook;
    HWND m_dialog = NULL;   // the dialog being watched, once initialised
    DialogTexts m_current;
    unsigned m_written = 0;  // bits of the controls written in the current set
    std::vector<DialogTexts> m_sets;
    int m_created = 0, m_shown = 0, m_destroyed = 0;
    std::string m_problems;
    std::function<void(const DialogTexts&, HWND)> m_onSet;
};
