#include "app/logreporter.h"

#include "common/messages.h"
#include "res/resource.h"

namespace {

// A message's line breaks become a separator, so each event stays one line.
CString OneLine(const CString& text)
{
    CString line;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch == '\r')
            continue;
        if (ch == '\n') {
            // A blank line between parts (the "\n\n" between a lead text and
            // its path) is one separator, not two.
            if (!line.IsEmpty() && line.Right(3) != " | ")
                line += " | ";
            continue;
        }
        line += ch;
    }
    return line;
}

CString Number(long long value)
{
    CString text;
    text.Format("%lld", value);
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

LPCSTR OutcomeWord(ItemOutcome outcome)
{
    switch (outcome) {
    case outcomeRemoved:
        return "removed";
    case outcomeMissing:
        return "missing";
    case outcomeFailed:
        return "failed";
    case outcomeRefused:
        return "refused";
    case outcomeScheduled:
        return "at-restart";
    case outcomeWouldRemove:
        return "would-remove";
    default:
        return "not-reached";
    }
}

LPCSTR KindWord(ItemKind kind)
{
    switch (kind) {
    case itemFile:
        return "file";
    case itemFolder:
        return "folder";
    case itemKey:
        return "key";
    default:
        return "value";
    }
}

CString ItemLine(const ItemResult& item)
{
    CString line;
    line.Format("%-12s %-6s %s", OutcomeWord(item.outcome), KindWord(item.kind), static_cast<LPCSTR>(item.name));
    if (item.outcome == outcomeFailed)
        line += "  (error " + Number(item.error) + ": " + ErrorText(item.error) + ")";
    else if (item.outcome == outcomeRefused)
        line += "  (" + item.why + ")";
    return line;
}

CString ProgramVersion()
{
    HMODULE module = GetModuleHandleA(NULL);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));   // RT_VERSION
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : NULL;
    const DWORD cb = found ? SizeofResource(module, found) : 0;
    // The fixed part follows its signature, 32-bit aligned, after the
    // block's header and key.
    for (DWORD at = 0; data && at + sizeof(VS_FIXEDFILEINFO) <= cb; at += 4) {
        const VS_FIXEDFILEINFO* info = reinterpret_cast<const VS_FIXEDFILEINFO*>(data + at);
        if (info->dwSignature != 0xFEEF04BD)
            continue;
        CString version;
        version.Format("%lu.%lu.%lu.%lu", info->dwFileVersionMS >> 16, info->dwFileVersionMS & 0xFFFF,
                       info->dwFileVersionLS >> 16, info->dwFileVersionLS & 0xFFFF);
        return version;
    }
    return "(unknown)";
}

CLogReporter::CLogReporter(HANDLE hFile, BOOL owned)
    : m_hFile(hFile), m_bOwned(owned), m_bPreview(FALSE)
{
}

CLogReporter::~CLogReporter()
{
    if (m_bOwned && m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
}

std::unique_ptr<CLogReporter> CLogReporter::OpenFile(const CString& path, DWORD* pError)
{
    // Others may read it meanwhile (an administrator following the run).
    HANDLE hFile = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        *pError = GetLastError();
        return nullptr;
    }
    *pError = ERROR_SUCCESS;
    return std::unique_ptr<CLogReporter>(new CLogReporter(hFile, TRUE));
}

std::unique_ptr<CLogReporter> CLogReporter::OpenStandardOutput()
{
    HANDLE hOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    if (hOutput == NULL || hOutput == INVALID_HANDLE_VALUE || GetFileType(hOutput) == FILE_TYPE_UNKNOWN)
        return nullptr;
    return std::unique_ptr<CLogReporter>(new CLogReporter(hOutput, FALSE));
}

void CLogReporter::WriteLine(const CString& text)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString line;
    line.Format("%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
    line += text + "\r\n";
    // Written through at once: nothing waits in a buffer of ours. A line
    // that cannot be written (a full disk) is lost; the removal goes on.
    DWORD cbWritten = 0;
    WriteFile(m_hFile, static_cast<LPCSTR>(line), static_cast<DWORD>(line.GetLength()), &cbWritten, NULL);
}

void CLogReporter::RunStarted(const RunContext& ctx)
{
    m_bPreview = ctx.preview;
    WriteLine(CString(ctx.preview ? "preview" : "run") + " started: " + LoadResString(IDS_APP_TITLE) + " " +
              ProgramVersion());
    WriteLine("  command line:     " + ctx.cmdLine);
    WriteLine("  user:             " + UserText());
    CString mode = ctx.preview ? "preview, nothing is changed" : "removal";
    mode += ctx.showUI ? ", interactive" : ", silent";
    if (ctx.scheduleAtRestart)
        mode += ", files in use go at the next restart";
    WriteLine("  mode:             " + mode);
    WriteLine("  information file: " + ctx.regInfoPath);
    WriteLine("  SYSTEM folder:    " + ctx.systemFolder);
    WriteLine("  client folder:    " + ctx.clientFolder);
}

void CLogReporter::Notice(const CString& text, UINT /*style*/, NoticeKind kind)
{
    WriteLine(CString(kind == noticeError ? "error        " : "message      ") + OneLine(text));
}

void CLogReporter::KeyAccessDenied(const CString& keyPath)
{
    WriteLine("error        " + OneLine(kKeyAccessDeniedText) + " | " + keyPath);
}

void CLogReporter::Answered(const CString& question, int answer)
{
    WriteLine("question     " + OneLine(question) + " | answered " + (answer == IDYES ? "Yes" : "No"));
}

BOOL CLogReporter::BeginProgress(const CString& title, const CString& /*label1*/, const CString& /*label2*/)
{
    WriteLine("step         " + title);
    return TRUE;
}

void CLogReporter::Item(const ItemResult& item)
{
    WriteLine(ItemLine(item));
}

void CLogReporter::StepEnded(const StepResult& step)
{
    int counts[outcomeNotReached + 1] = {};
    for (const ItemResult& item : step.items)
        ++counts[item.outcome];
    CString line = "step ended   " + step.name + ":";
    for (int outcome = outcomeRemoved; outcome <= outcomeNotReached; ++outcome) {
        if (counts[outcome] > 0)
            line += " " + Number(counts[outcome]) + " " + OutcomeWord(static_cast<ItemOutcome>(outcome)) + ",";
    }
    if (step.items.empty())
        line += " no items,";
    line = line.Left(line.GetLength() - 1);
    if (!step.note.IsEmpty())
        line += " | " + OneLine(step.note);
    WriteLine(line);
}

void CLogReporter::RunEnded(const RunOutcome& outcome, int exitCode)
{
    CString line = m_bPreview ? "preview ended:" : "run ended:";
    for (int kind = outcomeRemoved; kind <= outcomeNotReached; ++kind)
        line += " " + Number(outcome.Count(static_cast<ItemOutcome>(kind))) + " " +
                OutcomeWord(static_cast<ItemOutcome>(kind)) + (kind < outcomeNotReached ? "," : "");
    // A preview ends with 0; the code it names is the outcome it found.
    WriteLine(line + (m_bPreview ? "; outcome code " : "; exit code ") + Number(exitCode));
}
