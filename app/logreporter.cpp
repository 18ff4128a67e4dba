#include "app/logreporter.h"

#include <cstdlib>
#include <utility>

#include "app/logwords.h"
#include "app/runlock.h"
#include "app/texts.h"
#include "common/messages.h"
#include "common/paths.h"
#include "framework/pathforms.h"
#include "registry/userhives.h"
#include "res/resource.h"

namespace {

// A message's line breaks become a separator, so each event stays one line.
// The text is wide, as every line is written.
std::wstring OneLine(const std::wstring& text)
{
    const std::wstring separator = L" | ";
    std::wstring line;
    for (const wchar_t ch : text) {
        if (ch == L'\r')
            continue;
        if (ch == L'\n') {
            // A blank line between parts (the "\n\n" between a lead text and
            // its path) is one separator, not two.
            if (!line.empty() && (line.size() < separator.size() ||
                                  line.compare(line.size() - separator.size(), separator.size(), separator) != 0))
                line += separator;
            continue;
        }
        line += ch;
    }
    return line;
}

std::wstring OneLine(const CString& text)
{
    return OneLine(WidenAnsi(text));
}

CString Number(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

// The account the process acts as ("DOMAIN\\name") and whether it holds
// administrator rights in full (an elevated token).
std::wstring AccountText()
{
    const RunningAccountFacts& facts = RunningAccount();
    std::wstring account = L"(unknown)";
    if (!facts.sid.empty()) {
        WCHAR name[256] = {0};
        WCHAR domain[256] = {0};
        DWORD cchName = 256;
        DWORD cchDomain = 256;
        SID_NAME_USE use;
        std::vector<BYTE> sid = facts.sid;
        if (LookupAccountSidW(NULL, sid.data(), name, &cchName, domain, &cchDomain, &use))
            account = std::wstring(domain) + (domain[0] ? L"\\" : L"") + name;
    } else if (!facts.elevationKnown) {
        return account;
    }
    if (facts.elevationKnown)
        account += facts.elevated ? L", elevated" : L", not elevated";
    return account;
}

// The system's own version, as its kernel tells it (the version functions
// of the Windows API answer what the program's manifest declares).
CString WindowsVersionText()
{
    typedef LONG(WINAPI * GetVersionFn)(OSVERSIONINFOW*);
    const GetVersionFn getVersion = reinterpret_cast<GetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (!getVersion || getVersion(&info) != 0)
        return "(unknown)";
    CString text;
    text.Format("Windows %lu.%lu.%lu", info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
    BOOL wow64 = FALSE;
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64)
        text += ", a 32-bit program on 64-bit Windows";
    return text;
}

// The local time's offset from UTC, "UTC+01:00", as the time stamps have it.
CString UtcOffsetText()
{
    TIME_ZONE_INFORMATION zone;
    const DWORD which = GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;
    if (which == TIME_ZONE_ID_DAYLIGHT)
        bias += zone.DaylightBias;
    else if (which == TIME_ZONE_ID_STANDARD)
        bias += zone.StandardBias;
    const LONG minutes = -bias;
    CString text;
    text.Format("UTC%c%02ld:%02ld", minutes < 0 ? '-' : '+', labs(minutes) / 60, labs(minutes) % 60);
    return text;
}

std::wstring ProgramPath()
{
    WCHAR path[MAX_PATH * 4] = {0};
    GetModuleFileNameW(NULL, path, MAX_PATH * 4);
    return path;
}

// The lock that keeps a second run out; "" for none.
std::wstring RunLockText(const RunContext& ctx)
{
    const std::wstring global = std::wstring(L"mutex ") + kRunLockGlobalName;
    switch (ctx.runLock) {
    case lockPrivateNamespace:
        return std::wstring(L"mutex ") + kRunLockNamespace + L"\\" + kRunLockMutexName +
               L" in the Administrators group's private namespace (administrators and SYSTEM only)";
    case lockGlobalNoNamespaces:
        return global + L" (this system has no private namespaces)";
    case lockGlobalNamespaceFailed:
        return global + L" (the Administrators group's private namespace could not be made or opened: error " +
               WidenAnsi(Number(ctx.runLockError) + ": " + ErrorText(ctx.runLockError)) + L")";
    default:
        return std::wstring();
    }
}

// Where the client folder came from, after the folder; "" for a folder the
// run was given.
std::wstring ClientFolderOriginText(const ClientFolderOrigin& origin)
{
    const std::wstring registration = L"  (App Paths registration of RurAzed.EXE: ";
    switch (origin.source) {
    case folderRegistered:
        return registration + L"Path)";
    case folderRegisteredReading: {
        std::wstring how;
        if (origin.reading.element > 0)
            how += L", element " + WidenAnsi(Number(origin.reading.element)) + L" of its ;-separated list";
        if (origin.reading.unquoted)
            how += L", quotes taken off";
        if (origin.reading.trimmed)
            how += L", spaces and trailing backslashes trimmed";
        return registration + L"Path read plainly" + how + L")";
    }
    case folderRegisteredProgram:
        return registration + L"the folder of the program its default value names)";
    case folderRegisteredNotThere:
        return registration + L"Path as it stands, though no folder it or the program names is there)";
    case folderFromClue:
        return L"  (no App Paths registration of RurAzed.EXE was found: the folder holding RurAzed.exe that " +
               origin.clue + L" names)";
    case folderDefault:
        return L"  (the built-in default: no App Paths registration of RurAzed.EXE was found, nor another "
               L"registration of the client naming a folder that holds RurAzed.exe)";
    default:
        return std::wstring();
    }
}

// The time since started, "took 12.345 s".
CString DurationText(const LARGE_INTEGER& started)
{
    LARGE_INTEGER now = {};
    LARGE_INTEGER frequency = {};
    if (!QueryPerformanceCounter(&now) || !QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return "took (unknown)";
    const long long ms = (now.QuadPart - started.QuadPart) * 1000 / frequency.QuadPart;
    CString text;
    text.Format("took %lld.%03lld s", ms / 1000, ms % 1000);
    return text;
}

CString UserText()
{
    char user[256] = {0};
    DWORD cchUser = sizeof user;
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = {0};
    DWORD cchComputer = sizeof computer;
    CString text = GetUserNameA(user, &cchUser) ? user : "(unknown)";
    if (GetComputerNameA(computer, &cchComputer))
        text += CString(" on ") + computer;
    return text;
}

} // namespace

std::wstring PrintableText(const std::wstring& text)
{
    std::wstring printable = text;
    for (wchar_t& ch : printable) {
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F))
            ch = L'?';
    }
    return printable;
}

CLogReporter::CLogReporter(CUniqueFile file)
    : m_file(std::move(file)), m_hFile(m_file.get()), m_bPreview(FALSE), m_dwProcessId(GetCurrentProcessId())
{
    QueryPerformanceCounter(&m_startedAt);
}

CLogReporter::CLogReporter(HANDLE hBorrowed)
    : m_hFile(hBorrowed), m_bPreview(FALSE), m_dwProcessId(GetCurrentProcessId())
{
    QueryPerformanceCounter(&m_startedAt);
}

std::unique_ptr<CLogReporter> CLogReporter::OpenFile(const std::wstring& path, CString* pWhyNot)
{
    // A run with administrator rights keeps its log among folders that
    // users may write to: a link there must not aim its lines at another
    // file. Others may read it meanwhile (an administrator following the
    // run), and another run may append to it.
    AppendFile opened = OpenFileToAppend(path);
    if (opened.outcome != appendOpened) {
        *pWhyNot = LogNotOpenedReason(opened.outcome, opened.error);
        return nullptr;
    }
    pWhyNot->Empty();
    CUniqueFile file = std::move(opened.file);
    // A new log says from its first bytes that it is UTF-8, so that names
    // outside any one code page read back whole.
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart == 0) {
        static const BYTE kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
        DWORD cbWritten = 0;
        WriteFile(file.get(), kUtf8Mark, sizeof kUtf8Mark, &cbWritten, NULL);
    }
    std::unique_ptr<CLogReporter> log(new CLogReporter(std::move(file)));
    log->m_path = FullPathName(path);
    return log;
}

HANDLE StandardStream(DWORD stream)
{
    HANDLE h = GetStdHandle(stream);
    if (h == NULL || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN)
        return NULL;
    return h;
}

std::unique_ptr<CLogReporter> CLogReporter::OpenStandardOutput()
{
    HANDLE hOutput = StandardStream(STD_OUTPUT_HANDLE);
    return hOutput ? std::unique_ptr<CLogReporter>(new CLogReporter(hOutput)) : nullptr;
}

void CLogReporter::WriteLine(const CString& text)
{
    WriteLineW(WidenAnsi(text));
}

void CLogReporter::WriteLineW(const std::wstring& text)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The process id tells apart the lines of two runs that write to one log.
    CString stamp;
    stamp.Format("%04u-%02u-%02u %02u:%02u:%02u [%lu] ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                 now.wSecond, static_cast<unsigned long>(m_dwProcessId));
    const std::string line = Utf8FromWide(WidenAnsi(stamp) + PrintableText(text) + L"\r\n");
    // Written through at once, the whole line in one write, so that lines of
    // two runs never mix within a line. A line that cannot be written (a
    // full disk) is lost; the removal goes on.
    DWORD cbWritten = 0;
    WriteFile(m_hFile, line.data(), static_cast<DWORD>(line.size()), &cbWritten, NULL);
}

void CLogReporter::WriteStartLines(LPCSTR kind, const CString& mode, const RunStartedBy& startedBy)
{
    WriteLine(CString(kind) + " started: " + LoadResString(IDS_APP_TITLE) + " " + ProgramVersion());
    WriteLineW(L"  program:          " + ProgramPath());
    WriteLine("  process id:       " + Number(m_dwProcessId));
    WriteLineW(L"  command line:     " + startedBy.commandLine);
    WriteLine("  user:             " + UserText());
    WriteLineW(L"  account:          " + AccountText());
    WriteLine("  system:           " + WindowsVersionText());
    WriteLine("  time zone:        " + UtcOffsetText());
    WriteLine("  mode:             " + mode);
}

void CLogReporter::LineRefused(const RunStartedBy& startedBy, const CString& reason, const std::wstring& word)
{
    WriteStartLines("run", "none: the command line is not taken, nothing is looked at", startedBy);
    WriteLineW(L"error        " + OneLine(reason) + L" | " + word);
}

void CLogReporter::RunStarted(const RunContext& ctx)
{
    m_bPreview = ctx.preview;
    CString mode = ctx.preview ? "preview, nothing is changed" : "removal";
    mode += ctx.startedBy.interactive ? ", interactive" : ", silent";
    // Why a run whose line asked for windows shows none.
    if (!ctx.startedBy.windowsSeen)
        mode += " (nobody can see this window station: no box is shown)";
    if (ctx.scheduleAtRestart)
        mode += ", files in use go at the next restart";
    if (ctx.allUsers)
        mode += ", every user profile";
    WriteStartLines(ctx.preview ? "preview" : "run", mode, ctx.startedBy);
    const std::wstring lock = RunLockText(ctx);
    if (!lock.empty())
        WriteLineW(L"  run lock:         " + lock);
    WriteLine("  information file: " + ctx.regInfoPath);
    // What the run read of it, to tell which file a run was given.
    if (ctx.regInfoRead) {
        const ProfileSource& source = ctx.regInfo.Source();
        WriteLine("  file size:        " + Number(static_cast<long long>(source.cbRead)) + " bytes");
        if (source.hasLastWrite)
            WriteLine("  file written:     " + UtcTimeText(source.lastWrite));
        WriteLine(CString("  file SHA-256:     ") + source.sha256.c_str());
    }
    WriteLine("  SYSTEM folder:    " + ctx.systemFolder);
    const std::wstring folder =
        ctx.clientFolderAsFound.empty() ? WidenAnsi(ctx.clientFolder) : ShownLowerCase(ctx.clientFolderAsFound);
    WriteLineW(L"  client folder:    " + folder + ClientFolderOriginText(ctx.clientFolderOrigin));
}

void CLogReporter::Notice(const RunNotice& notice)
{
    const NoticeKind kind = notice.kind;
    const std::wstring text = NoticeTextW(notice);
    // A preview removes nothing: it has no outcome of a removal to tell.
    if (m_bPreview && kind == noticeOutcome)
        return;
    WriteLineW((kind == noticeOutcome ? L"message      " : L"error        ") + OneLine(text));
}

void CLogReporter::KeyAccessDenied(const CString& keyPath)
{
    WriteLineW(L"error        " + OneLine(KeyAccessDeniedText()) + L" | " + WidenAnsi(keyPath));
}

void CLogReporter::Answered(const ItemResult& item, int answer)
{
    WriteLineW(L"question     " + OneLine(GoOnQuestion(item)) + L" | answered " + (answer == IDYES ? L"Yes" : L"No"));
}

BOOL CLogReporter::FilesStarted(StepKind step)
{
    if (!m_bPreview)
        WriteLine("step         " + StepTitle(step));
    return TRUE;
}

void CLogReporter::Item(const ItemResult& item)
{
    WriteLineW(ItemLineW(item));
}

void CLogReporter::Incomplete(const Reason& reason)
{
    WriteLineW(L"incomplete   " + OneLine(ReasonText(reason)));
}

void CLogReporter::StepEnded(const StepResult& step)
{
    CString line = ":";
    for (int outcome = outcomeRemoved; outcome < kOutcomeCount; ++outcome) {
        const int count = step.Count(static_cast<ItemOutcome>(outcome));
        if (count > 0)
            line += " " + Number(count) + " " + OutcomeWord(static_cast<ItemOutcome>(outcome)) + ",";
    }
    if (step.ItemCount() == 0)
        line += " no items,";
    line = line.Left(line.GetLength() - 1);
    // Why the step did less than its list, or what it said at its end (a
    // preview says nothing of a removal's outcome).
    std::wstring note;
    for (const Reason& reason : step.notes)
        note += (note.empty() ? L"" : L"; ") + WidenAnsi(ReasonText(reason));
    if (note.empty() && step.told && !m_bPreview)
        note = NoticeTextW(step.outcome);
    WriteLineW(L"step ended   " + WidenAnsi(StepName(step.kind)) + ProfileTag(step.profile) + WidenAnsi(line) +
               (note.empty() ? std::wstring() : L" | " + OneLine(note)));
}

void CLogReporter::RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode)
{
    CString line = m_bPreview ? "preview ended:" : "run ended:";
    for (int kind = outcomeRemoved; kind < kOutcomeCount; ++kind)
        line += " " + Number(outcome.Count(static_cast<ItemOutcome>(kind))) + " " +
                OutcomeWord(static_cast<ItemOutcome>(kind)) + (kind + 1 < kOutcomeCount ? "," : "");
    if (!outcome.incomplete.empty())
        line += "; incomplete: " + Number(static_cast<long long>(outcome.incomplete.size())) + " reason(s) above";
    line += "; " + DurationText(m_startedAt);
    // The code the process ends with, and the outcome's own when it is
    // another (a run without /exitcode, a preview).
    line += "; exit code " + Number(exitCode);
    if (outcomeCode != exitCode)
        line += " (outcome code " + Number(outcomeCode) + ")";
    WriteLine(line);
}

CErrorStreamReporter::CErrorStreamReporter(HANDLE hError) : m_hError(hError)
{
}

std::unique_ptr<CErrorStreamReporter> CErrorStreamReporter::Open()
{
    HANDLE hError = StandardStream(STD_ERROR_HANDLE);
    return hError ? std::unique_ptr<CErrorStreamReporter>(new CErrorStreamReporter(hError)) : nullptr;
}

void CErrorStreamReporter::Notice(const RunNotice& notice)
{
    if (notice.kind != noticeOutcome)
        Write(NoticeTextW(notice));
}

void CErrorStreamReporter::KeyAccessDenied(const CString& keyPath)
{
    Write(KeyAccessDeniedText() + "\n\n" + keyPath);
}

void CErrorStreamReporter::Write(const CString& text)
{
    Write(WidenAnsi(text));
}

void CErrorStreamReporter::Write(const std::wstring& text)
{
    const std::string line = Utf8FromWide(PrintableText(OneLine(text)) + L"\r\n");
    DWORD cbWritten = 0;
    WriteFile(m_hError, line.data(), static_cast<DWORD>(line.size()), &cbWritten, NULL);
}
