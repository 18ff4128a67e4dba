// A test driver for the program's windows. It watches for top-level windows
// captioned "Tarvik Velquor" (of one process, or of any), writes a record of
// every message box (text, buttons, icon) and answers each from a script,
// and records the texts of the progress dialog, pressing Cancel or its close
// box at a chosen point.
//
// It runs on a thread of its own and reads other windows without sending
// them messages (InternalGetWindowText), so a busy program never blocks it.
#pragma once

#include <windows.h>

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace uidriver {

extern const char kCaption[];   // "Tarvik Velquor"

// One message box as it was seen and answered.
struct Box {
    std::string text;
    std::string buttons;   // "OK", "YesNo", "OKCancel", ... as found
    std::string icon;      // "information", "exclamation", "question", "error", "none"
    std::string answer;    // "yes", "no", "ok", "cancel"
};

// One state of the progress dialog's texts.
struct ProgressTexts {
    std::string title, label1, text1, label2, text2;
    bool operator==(const ProgressTexts& o) const
    {
        return title == o.title && label1 == o.label1 && text1 == o.text1 && label2 == o.label2 &&
               text2 == o.text2;
    }
};

class Driver {
public:
    // processId 0: windows of any process.
    explicit Driver(DWORD processId = 0);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Answers for the boxes to come, in order: "yes", "no", "ok". A run
    // through RunWithDriver fails its test (with the transcript) when a box
    // comes that the script has no answer for, when an answer is not one
    // the box offers, and when the run ends before the script is used up.
    void Script(const std::vector<std::string>& answers);
    // The test expects boxes beyond its script, and does not mind how many:
    // each gets OK, or yesNo when it asks Yes or No. Without this a box
    // that no script answered fails the run (it is still closed, with No or
    // OK, so the program is never left waiting).
    void AnswerUnscriptedBoxes(const std::string& yesNo);

    // What went against the script since the last call, one line each
    // (the boxes nobody scripted unless they were expected, answers a box
    // did not offer, answers left over), and clears it. RunWithDriver
    // reports these as test failures.
    std::vector<std::string> TakeScriptFaults();
    // Presses Cancel (or, with closeBox, the caption's close box) once, as
    // soon as the progress dialog's first value line contains text; "" means
    // as soon as the dialog is seen.
    void CancelWhen(const std::string& text, bool closeBox = false);
    // Presses Cancel (or the close box) of the progress dialog once, while
    // a message box whose text contains boxText is up: after the box has
    // been recorded and before it is answered, so the box is read whole
    // before the dialog's question can cover it.
    void CancelAtBox(const std::string& boxText, bool closeBox = false);

    // How often the windows are looked at (2 ms unless set). Each look asks
    // the window manager a dozen questions, so frequent looks slow the
    // program watched; a driver that must catch every progress text looks
    // often, one that only answers boxes may look seldom.
    void PollEvery(DWORD ms);

    void Start();
    void Stop();
    // Watch only this process from now on.
    void SetProcess(DWORD processId);

    std::vector<Box> Boxes() const;
    std::vector<ProgressTexts> Progress() const;
    // Whether a progress dialog was seen at all, and whether it was ever
    // hidden while it still existed.
    bool SawProgressDialog() const;
    bool SawProgressHidden() const;
    // Everything as text, one line per event, for a transcript file.
    std::string Transcript() const;

private:
    void Loop();
    void Poll();
    void HandleBox(HWND box);
    void HandleProgress(HWND dialog);
    // Cancel or close box of the watched process's progress dialog.
    void PressCancel(bool closeBox);
    std::string NextAnswer(bool yesNo);

    DWORD m_processId;
    DWORD m_pollMs = 2;
    std::thread m_thread;
    HANDLE m_stop;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_script;
    std::string m_defaultYesNo = "no";
    bool m_unscriptedExpected = false;
    std::vector<std::string> m_faults;
    std::string m_cancelText;
    bool m_cancelArmed = false;
    bool m_cancelByClose = false;
    std::string m_cancelAtBoxText;
    bool m_cancelAtBoxArmed = false;
    bool m_cancelAtBoxByClose = false;
    std::vector<Box> m_boxes;
    std::vector<ProgressTexts> m_progress;
    std::vector<std::string> m_events;
    std::vector<HWND> m_answered;
    bool m_sawProgress = false;
    bool m_sawHidden = false;
};

// Starts commandLine (the program and its arguments) in folder currentDir
// (NULL: the driver's own), lets driver watch it, waits up to timeoutMs and
// returns its exit code; what went against the driver's script is a test
// failure (ADD_FAILURE, with the transcript); -1 when it could not start, -2 when it had to be
// killed for taking too long. *pSeconds, when given, gets the time from its
// start to its end, the program's own start-up included but not the
// driver's.
int RunWithDriver(Driver& driver, const std::string& commandLine, const char* currentDir, DWORD timeoutMs,
                  double* pSeconds = nullptr);
// The same for a wide command line (names outside the ANSI code page);
// hOutput, when given (inheritable), becomes the program's standard output
// and error; desktop, when given ("station\\desktop"), is the desktop the
// program is started on.
int RunWithDriverW(Driver& driver, const std::wstring& commandLine, const char* currentDir, DWORD timeoutMs,
                   double* pSeconds = nullptr, HANDLE hOutput = NULL, const wchar_t* desktop = nullptr);

} // namespace uidriver
