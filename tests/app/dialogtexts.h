// The texts of the progress dialog as the window reporter words the
// file-list engine's events, and a recorder of them.
#pragma once

#include <windows.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/windowreporter.h"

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

// Watches a run's progress display: every set of texts the dialog is given,
// in order, and when the dialog is made, shown and destroyed.
//
// The sets are taken from the engine's events on their way to the run's
// window reporter (which it forwards everything to), worded as the reporter
// words them, because the reporter puts only some of a quick succession of
// sets on the dialog; a set counts while a progress dialog exists. The
// dialog's life is seen by a thread hook on its window messages.
class DialogTextRecorder : public CRunReporter {
public:
    // Starts watching the calling thread. One recorder at a time.
    DialogTextRecorder();
    ~DialogTextRecorder() override;
    DialogTextRecorder(const DialogTextRecorder&) = delete;
    DialogTextRecorder& operator=(const DialogTextRecorder&) = delete;

    // The reporter everything is passed on to (NULL: none).
    void Forward(CRunReporter* reporter) { m_inner = reporter; }

    // Called on the watched thread as each set is handed over (after the
    // reporter has had it), with the dialog.
    void OnSet(std::function<void(const DialogTexts&, HWND)> callback) { m_onSet = std::move(callback); }

    // Forgets what was seen so far, and the callback.
    void Clear();

    const std::vector<DialogTexts>& Sets() const { return m_sets; }
    int Created() const { return m_created; }
    int Shown() const { return m_shown; }
    int Destroyed() const { return m_destroyed; }
    // How often the dialog's text controls were written, while it existed.
    int TextWrites() const { return m_textWrites; }
    // What did not fit: a progress display begun or ended without the dialog
    // following.
    const std::string& Problems() const { return m_problems; }

    void RunStarted(const RunContext& ctx) override;
    void Notice(const RunNotice& notice) override;
    void KeyAccessDenied(const CString& keyPath) override;
    BOOL FilesStarted(StepKind step) override;
    void LookingFor(const FileRef& file) override;
    void Removing(const FileRef& file) override;
    void Advanced(WORD total) override;
    BOOL FilesEnded() override;
    BOOL CancelRequested() override;
    int AskToGoOn(const FileRef& file, const ItemResult& item) override;
    void Item(const ItemResult& item) override;
    void StepEnded(const StepResult& step) override;
    void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) override;
    void StepStarted(StepKind step) override;

private:
    static LRESULT CALLBACK HookProc(int nCode, WPARAM wParam, LPARAM lParam);
    void Seen(const CWPRETSTRUCT& msg);
    void Handed(const DialogTexts& set);
    // A set about one file, under title, with the two labels given.
    static DialogTexts FileSet(const CString& title, UINT label1, UINT label2, const FileRef& file);

    HHOOK m_hook;
    CRunReporter* m_inner = NULL;
    HWND m_dialog = NULL;   // the dialog being watched, once initialised
    std::string m_title;    // the title of the step's dialog
    std::vector<DialogTexts> m_sets;
    int m_created = 0, m_shown = 0, m_destroyed = 0, m_textWrites = 0;
    std::string m_problems;
    std::function<void(const DialogTexts&, HWND)> m_onSet;
};
