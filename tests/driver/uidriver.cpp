/*
 * Polls from a background thread for the dialogs of a running program, presses a button on each
 * message box and records what was shown. RunWithDriver and RunWithDriverW start the process, give
 * its id to the Driver and run the thread until the process ends or times out. On each turn Poll
 * collects matching windows and passes them to HandleProgress or HandleBox, which read the
 * controls, log an event and post the press. Script, events and cancel settings are shared with
 * the caller under m_mutex, so a caller sees the complete record once Stop has joined the thread.
 */
#include "driver/uidriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace uidriver {

const char kCaption[] = "Tarvik Velquor";

namespace {

const int kBoxTextId = 0xFFFF;
// A window that has this control is treated as the progress dialog. Poll tests for it before
// kBoxTextId, since both kinds of window pass the same class and caption filter.
const int kProgressTitleId = 105;
const int kProgressLabel1Id = 190;
const int kProgressLabel2Id = 191;
const int kProgressText1Id = 192;
const int kProgressText2Id = 193;

// Window text read from the window manager's copy: no message is sent, so a
// program that is busy (or blocked in a modal loop) never holds us up.
std::string TextOf(HWND hwnd)
{
    if (!hwnd)
        return "";
    WCHAR wide[4096];
    // Text beyond 4095 characters is cut, as the buffer also holds the terminator. A missing,
    // textless or unreadable window gives an empty string, so callers need no separate null check.
    int cch = InternalGetWindowText(hwnd, wide, 4096);
    if (cch <= 0)
        return "";
    char narrow[8192];
    int cb = WideCharToMultiByte(CP_ACP, 0, wide, cch, narrow, sizeof narrow, NULL, NULL);
    return std::string(narrow, cb > 0 ? static_cast<size_t>(cb) : 0);
}

std::string ClassOf(HWND hwnd)
{
    char name[64] = {0};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

bool HasVisibleChild(HWND parent, int id)
{
    HWND child = GetDlgItem(parent, id);
    return child && IsWindowVisible(child);
}

// Joins the names of the visible buttons in table order, not screen order: a box with Yes, No and
// Cancel gives "YesNoCancel".
std::string ButtonsOf(HWND box)
{
    static const struct { int id; const char* name; } kButtons[] = {
        {IDOK, "OK"}, {IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"},
        {IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"},
    };
    std::string buttons;
    for (const auto& b : kButtons) {
        if (HasVisibleChild(box, b.id))
            buttons += b.name;
    }
    return buttons;
}

// The static control of a message box that shows its icon, if any.
HWND IconControlOf(HWND box)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // SS_TYPEMASK strips the unrelated style bits, so that an icon static is still recognised
        // when it carries further flags.
        if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child))
            return child;
    }
    return NULL;
}

// A 32-bit top-down bitmap of cx by cy pixels selected into a memory DC,
// for drawing into and reading back as 0x00RRGGBB values.
class PixelCanvas {
public:
    PixelCanvas(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        m_screen = GetDC(NULL);
        m_mem = CreateCompatibleDC(m_screen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = cx;
        // A negative height makes the rows run from the top down, so pixel 0 is the top left
        // corner. IconOf relies on this when it takes its background colour.
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_dib = CreateDIBSection(m_mem, &bi, DIB_RGB_COLORS, &m_bits, NULL, 0);
        if (m_dib)
            m_old = SelectObject(m_mem, m_dib);
    }
    ~PixelCanvas()
    {
        if (m_dib) {
            // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
            // first.
            SelectObject(m_mem, m_old);
            DeleteObject(m_dib);
        }
        DeleteDC(m_mem);
        ReleaseDC(NULL, m_screen);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    bool Ready() const { return m_dib && m_bits; }
    HDC Dc() const { return m_mem; }
    HDC Screen() const { return m_screen; }

    std::vector<DWORD> Pixels() const
    {
        // GDI may batch drawing calls; they have to be finished before the bitmap memory is read
        // directly.
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(m_bits);
        std::vector<DWORD> pixels(p, p + m_cx * m_cy);
        // The top byte carries no colour and may differ between a screen copy and a drawn icon. It
        // is cleared so that equal colours compare equal.
        for (DWORD& px : pixels)
            px &= 0x00FFFFFF;
        return pixels;
    }

private:
    int m_cx, m_cy;
    HDC m_screen, m_mem;
    HBITMAP m_dib = NULL;
    HGDIOBJ m_old = NULL;
    void* m_bits = NULL;
};

// Pixels of a rectangle of the screen.
std::vector<DWORD> CaptureScreen(const RECT& rc)
{
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0)
        return {};
    PixelCanvas canvas(cx, cy);
    if (!canvas.Ready())
        return {};
    BitBlt(canvas.Dc(), 0, 0, cx, cy, canvas.Screen(), rc.left, rc.top, SRCCOPY);
    return canvas.Pixels();
}

// One standard icon drawn over a plain background, as CaptureScreen gives pixels.
std::vector<DWORD> RenderIcon(LPCSTR iconId, int cx, int cy, DWORD background)
{
    PixelCanvas canvas(cx, cy);
    if (!canvas.Ready())
        return {};
    // DIB pixels are 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
    HBRUSH brush = CreateSolidBrush(RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
    RECT all = {0, 0, cx, cy};
    FillRect(canvas.Dc(), &all, brush);
    DeleteObject(brush);
    // Zero width and height without DI_DEFAULTSIZE draw the icon in its own size. LoadIconA
    // returns a shared system icon, so it is not destroyed here.
    DrawIconEx(canvas.Dc(), 0, 0, LoadIconA(NULL, iconId), 0, 0, 0, NULL, DI_NORMAL);
    return canvas.Pixels();
}

// Which standard icon the box shows, told by comparing the pixels on screen
// with each standard icon drawn the same way: icon handles of another
// process cannot be compared directly.
std::string IconOf(HWND box)
{
    HWND control = IconControlOf(box);
    if (!control)
        return "none";
    static const struct { LPCSTR id; const char* name; } kIcons[] = {
        {IDI_ASTERISK, "information"}, {IDI_EXCLAMATION, "exclamation"},
        {IDI_QUESTION, "question"}, {IDI_HAND, "error"},
    };
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    int plainSeen = 0;
    // The box may be found before it has painted itself, so up to 50 captures are made, 10 ms
    // apart. That bounds the sleeping at about half a second before the answer is "unknown".
    for (int attempt = 0; attempt < 50; ++attempt) {
        RECT rc;
        GetWindowRect(control, &rc);
        if (rc.right - rc.left < cx || rc.bottom - rc.top < cy)
            return "none";   // a box without icon leaves the control too small for one
        // The control can be larger than the icon. It is cropped to the icon size because the two
        // pixel vectors can be equal only if they have the same length.
        rc.right = rc.left + cx;
        rc.bottom = rc.top + cy;
        std::vector<DWORD> shown = CaptureScreen(rc);
        if (!shown.empty()) {
            // The top left pixel is taken as the box's background, and each candidate icon is
            // drawn over that colour. This way the transparent parts match whatever the colour
            // scheme.
            const DWORD background = shown[0];
            for (const auto& icon : kIcons) {
                std::vector<DWORD> drawn = RenderIcon(icon.id, cx, cy, background);
                if (drawn == shown)
                    return icon.name;
            }
            // An icon control left empty stays one plain colour.
            if (std::all_of(shown.begin(), shown.end(), [&](DWORD px) { return px == background; }) &&
                ++plainSeen >= 5)
                return "none";
        }
        Sleep(10);   // not painted yet
    }
    return "unknown";
}

// Turns line breaks into visible \n and \r, so that a box text of several lines takes one line in
// the transcript.
std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Carries the filter into the EnumWindows callback and the matches out of it. A processId of 0
// accepts windows of any process.
struct FindContext {
    DWORD processId;
    std::vector<HWND> windows;
};

// Returns TRUE for rejected windows too, since FALSE would end the enumeration. Matches are only
// collected here and handled after EnumWindows has returned.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lParam)
{
    FindContext* ctx = reinterpret_cast<FindContext*>(lParam);
    if (ClassOf(hwnd) != "#32770" || TextOf(hwnd) != kCaption)
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (ctx->processId == 0 || pid == ctx->processId)
        ctx->windows.push_back(hwnd);
    return TRUE;
}

// Presses Cancel, or acts as the close box of the title bar. The message is posted, not sent, so
// the polling thread does not wait for the program to handle it.
void PostCancel(HWND dialog, bool closeBox)
{
    if (closeBox)
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

} // namespace

// The event is manual-reset and starts unsignalled: once Stop sets it, it stays set until Start
// resets it.
Driver::Driver(DWORD processId) : m_processId(processId), m_stop(CreateEventA(NULL, TRUE, FALSE, NULL)) {}

Driver::~Driver()
{
    // The thread waits on m_stop and uses the members, so it must be joined before the handle is
    // closed.
    Stop();
    CloseHandle(m_stop);
}

// Replaces whatever is left of an earlier script. Each box takes one answer, in the order in which
// the boxes are found.
void Driver::Script(const std::vector<std::string>& answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.assign(answers.begin(), answers.end());
}

// Makes boxes beyond the script expected, so they cause no fault. The given word is used for boxes
// with Yes or No; others get "ok".
void Driver::AnswerUnscriptedBoxes(const std::string& yesNo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultYesNo = yesNo;
    m_unscriptedExpected = true;
}

// Hands over the faults and empties the list, adding one for answers nobody used. A second call
// therefore reports nothing again. It belongs after Stop, when no further box can take an answer.
std::vector<std::string> Driver::TakeScriptFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> faults;
    faults.swap(m_faults);
    if (!m_script.empty()) {
        std::string left;
        for (const std::string& answer : m_script)
            left += (left.empty() ? "" : ", ") + answer;
        faults.push_back("the run ended before the script was used up: a box it expected never came (answers left: " +
                         left + ")");
        m_script.clear();
    }
    return faults;
}

// Arms a single cancel, fired by HandleProgress when the first text line of the visible progress
// dialog contains this text. An empty text matches at the first sighting.
void Driver::CancelWhen(const std::string& text, bool closeBox)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelText = text;
    m_cancelArmed = true;
    m_cancelByClose = closeBox;
}

// Arms a single cancel of the progress dialog, fired by HandleBox when a box containing this text
// comes up, just before that box is answered.
void Driver::CancelAtBox(const std::string& boxText, bool closeBox)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelAtBoxText = boxText;
    m_cancelAtBoxArmed = true;
    m_cancelAtBoxByClose = closeBox;
}

void Driver::SetProcess(DWORD processId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_processId = processId;
}

void Driver::Start()
{
    if (m_thread.joinable())
        return;
    // Needed for a restart: with the event still set from the last Stop, Loop would take one look
    // and end.
    ResetEvent(m_stop);
    m_thread = std::thread(&Driver::Loop, this);
}

// Returns only after a poll in progress and the last look are done. It may be called again, or
// without Start, and then does nothing.
void Driver::Stop()
{
    if (!m_thread.joinable())
        return;
    SetEvent(m_stop);
    m_thread.join();
}

std::vector<Box> Driver::Boxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

std::vector<ProgressTexts> Driver::Progress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

bool Driver::SawProgressDialog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sawProgress;
}

bool Driver::SawProgressHidden() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sawHidden;
}

std::string Driver::Transcript() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text;
    for (const std::string& line : m_events)
        text += line + "\n";
    return text;
}

void Driver::PollEvery(DWORD ms)
{
    m_pollMs = ms;
}

void Driver::Loop()
{
    // The wait is both the pause between polls and the stop signal, so Stop does not have to sit
    // out a full interval.
    while (WaitForSingleObject(m_stop, m_pollMs) == WAIT_TIMEOUT)
        Poll();
    Poll();   // a last look, for a window that came just before the stop
}

void Driver::Poll()
{
    FindContext ctx;
    {
        // The id is copied under the lock, which is released before the windows are handled,
        // because the handlers lock the same mutex themselves.
        std::lock_guard<std::mutex> lock(m_mutex);
        ctx.processId = m_processId;
    }
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&ctx));
    for (HWND hwnd : ctx.windows) {
        if (GetDlgItem(hwnd, kProgressTitleId))
            HandleProgress(hwnd);
        else if (GetDlgItem(hwnd, kBoxTextId) && IsWindowVisible(hwnd))
            HandleBox(hwnd);
    }
}

// An empty result tells HandleBox that the box was not expected. The kind of box matters only once
// the script is used up; a scripted answer is returned as it stands.
std::string Driver::NextAnswer(bool yesNo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_script.empty()) {
        if (!m_unscriptedExpected)
            return "";
        return yesNo ? m_defaultYesNo : "ok";
    }
    std::string answer = m_script.front();
    m_script.pop_front();
    return answer;
}

void Driver::HandleBox(HWND box)
{
    // The press is only posted, so the same box can still be there at the next poll. Remembering
    // its handle keeps it from being recorded twice or using up a second answer.
    if (std::find(m_answered.begin(), m_answered.end(), box) != m_answered.end())
        return;
    m_answered.push_back(box);

    Box record;
    record.text = TextOf(GetDlgItem(box, kBoxTextId));
    record.buttons = ButtonsOf(box);
    record.icon = IconOf(box);
    const bool yesNo = HasVisibleChild(box, IDYES) || HasVisibleChild(box, IDNO);
    record.answer = NextAnswer(yesNo);
    std::string fault;
    if (record.answer.empty()) {
        // Nobody expected this box: closed all the same, and a fault.
        record.answer = yesNo ? "no" : "ok";
        fault = "a box that no script answered: \"" + Escape(record.text) + "\"";
        record.answer += " (unscripted)";
    }

    int id = IDOK;
    // Only the word before the first space chooses the button, so "no (unscripted)" still presses
    // No. A word not listed below leaves OK chosen.
    const std::string button = record.answer.substr(0, record.answer.find(' '));
    if (button == "yes")
        id = IDYES;
    else if (button == "no")
        id = IDNO;
    else if (button == "cancel")
        id = IDCANCEL;
    if (!GetDlgItem(box, id)) {
        // The script does not fit the box: say so in the record and close it
        // with the button it has, so the program is never left waiting.
        fault = "the script answered \"" + record.answer + "\", which the box does not offer: \"" +
                Escape(record.text) + "\"";
        record.answer += " (not offered)";
        // For example, "ok" scripted for a Yes/No box without an OK button is recorded as "ok (not
        // offered)", and No is pressed.
        id = yesNo ? IDNO : IDOK;
    }
    // The decision is made under the lock but acted on after it: PressCancel locks m_mutex too,
    // and a std::mutex must not be locked twice by one thread.
    bool pressCancel = false, byClose = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_boxes.push_back(record);
        if (!fault.empty())
            m_faults.push_back(fault);
        m_events.push_back("box [" + record.icon + "] [" + record.buttons + "] \"" + Escape(record.text) +
                           "\" -> " + record.answer);
        if (m_cancelAtBoxArmed && record.text.find(m_cancelAtBoxText) != std::string::npos) {
            m_cancelAtBoxArmed = false;
            pressCancel = true;
            byClose = m_cancelAtBoxByClose;
        }
    }
    // The cancel is posted before the box's own answer, so it is already on its way when the box
    // closes.
    if (pressCancel)
        PressCancel(byClose);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

void Driver::HandleProgress(HWND dialog)
{
    ProgressTexts texts;
    texts.title = TextOf(GetDlgItem(dialog, kProgressTitleId));
    texts.label1 = TextOf(GetDlgItem(dialog, kProgressLabel1Id));
    texts.text1 = TextOf(GetDlgItem(dialog, kProgressText1Id));
    texts.label2 = TextOf(GetDlgItem(dialog, kProgressLabel2Id));
    texts.text2 = TextOf(GetDlgItem(dialog, kProgressText2Id));
    const bool visible = IsWindowVisible(dialog) != FALSE;

    bool pressCancel = false, byClose = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (visible) {
            m_sawProgress = true;
            // Only a change from the last entry is stored, so polling an unchanged dialog adds
            // nothing. Texts that go from A to B and back to A give three entries.
            if (m_progress.empty() || !(m_progress.back() == texts)) {
                m_progress.push_back(texts);
                m_events.push_back("progress \"" + texts.title + "\" | \"" + texts.label1 + "\" \"" + texts.text1 +
                                   "\" | \"" + texts.label2 + "\" \"" + texts.text2 + "\"");
            }
            // Checked on every visible poll, not just when the texts change, so a cancel armed
            // late still fires on a text already showing. Disarming it first keeps it to one
            // press.
            if (m_cancelArmed && texts.text1.find(m_cancelText) != std::string::npos) {
                m_cancelArmed = false;
                pressCancel = true;
                byClose = m_cancelByClose;
                m_events.push_back(byClose ? "progress close box pressed" : "progress Cancel pressed");
            }
        } else if (m_sawProgress && !m_sawHidden) {
            m_sawHidden = true;
            m_events.push_back("progress hidden");
        }
    }
    if (pressCancel)
        PostCancel(dialog, byClose);
}

// Looks the progress dialog up afresh, since HandleBox knows only the box. Visibility is not
// tested, so a hidden progress dialog gets the cancel too.
void Driver::PressCancel(bool closeBox)
{
    FindContext ctx;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ctx.processId = m_processId;
        m_events.push_back(closeBox ? "progress close box pressed" : "progress Cancel pressed");
    }
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&ctx));
    for (HWND hwnd : ctx.windows) {
        if (GetDlgItem(hwnd, kProgressTitleId))
            PostCancel(hwnd, closeBox);
    }
}

int RunWithDriver(Driver& driver, const std::string& commandLine, const char* currentDir, DWORD timeoutMs,
                  double* pSeconds)
{
    // A length of -1 makes the count include the terminator. If the conversion fails, the buffer
    // is still one zero character, an empty command line.
    const int cch = MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), -1, NULL, 0);
    std::vector<wchar_t> wide(cch > 0 ? cch : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, commandLine.c_str(), -1, wide.data(), cch);
    return RunWithDriverW(driver, wide.data(), currentDir, timeoutMs, pSeconds);
}

int RunWithDriverW(Driver& driver, const std::wstring& commandLine, const char* currentDir, DWORD timeoutMs,
                   double* pSeconds, HANDLE hOutput, const wchar_t* desktop)
{
    // A session has its desktop before any program of it starts. Under Wine
    // the first window call of a session starts it, which is no part of the
    // program's run: bring it up here, before the clock starts.
    GetDesktopWindow();
    LARGE_INTEGER frequency, started, ended;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&started);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.lpDesktop = const_cast<LPWSTR>(desktop);
    // With an output handle, both output streams of the program go to it and it gets no standard
    // input. The handle must be inheritable; inheritance is switched on in CreateProcessW only in
    // this case.
    if (hOutput) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = NULL;
        si.hStdOutput = hOutput;
        si.hStdError = hOutput;
    }
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets its own modifiable, terminated
    // copy.
    std::vector<wchar_t> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back(L'\0');
    std::vector<wchar_t> dir;
    if (currentDir) {
        const int cchDir = MultiByteToWideChar(CP_ACP, 0, currentDir, -1, NULL, 0);
        dir.assign(cchDir > 0 ? cchDir : 1, L'\0');
        MultiByteToWideChar(CP_ACP, 0, currentDir, -1, dir.data(), cchDir);
    }
    // On failure the driver is not started, *pSeconds stays as it was and the script is not
    // checked for unused answers.
    if (!CreateProcessW(NULL, cmd.data(), NULL, NULL, hOutput != NULL, 0, NULL, currentDir ? dir.data() : NULL, &si,
                        &pi))
        return -1;
    // The id is set before the thread starts, so that its first poll already looks only at this
    // program's windows.
    driver.SetProcess(pi.dwProcessId);
    driver.Start();
    int exitCode;
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_TIMEOUT) {
        TerminateProcess(pi.hProcess, 99);
        // TerminateProcess only starts the ending; this waits up to five seconds for it to finish.
        WaitForSingleObject(pi.hProcess, 5000);
        exitCode = -2;
    } else {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        // The unsigned code becomes signed: 0xC0000005 is returned as -1073741819. A program that
        // exits with 0xFFFFFFFF gives -1, the same value as a failed start.
        exitCode = static_cast<int>(code);
    }
    // Read before the driver is stopped, so its last look is not counted. With 25,000,000 ticks at
    // 10,000,000 a second the result is 2.5.
    QueryPerformanceCounter(&ended);
    if (pSeconds)
        *pSeconds = static_cast<double>(ended.QuadPart - started.QuadPart) / static_cast<double>(frequency.QuadPart);
    driver.Stop();
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The thread is joined by now, so faults and transcript are final. Each fault fails the
    // current test without ending it, and the exit code is still returned.
    for (const std::string& fault : driver.TakeScriptFaults())
        ADD_FAILURE() << "UI driver: " << fault << "\nThe driver's transcript:\n" << driver.Transcript();
    return exitCode;
}

} // namespace uidriver
