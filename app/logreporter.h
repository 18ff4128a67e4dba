// A written record of a run: a header, one line per item and per step, every
// message and answer, and a closing summary. Each line goes to the file as
// it happens, so a run that is killed leaves what it did so far.
#pragma once

#include <memory>
#include <string>

#include "run/reporter.h"
#include "framework/handles.h"

class CLogReporter : public CRunReporter {
public:
    // Writes to a log it owns (opened for appending) or to a handle it only
    // borrows (the standard output).
    explicit CLogReporter(CUniqueFile file);
    explicit CLogReporter(HANDLE hBorrowed);

    // Opens path for appending, creating it when needed, as a regular file
    // with one name below no link (OpenFileToAppend). NULL, with why not in
    // *pWhyNot, when it cannot be opened or is a link.
    // A new file begins with UTF-8's byte-order mark; every line is UTF-8.
    static std::unique_ptr<CLogReporter> OpenFile(const std::wstring& path, CString* pWhyNot);
    // The program's standard output, when the caller gave it one; else NULL.
    static std::unique_ptr<CLogReporter> OpenStandardOutput();

    // The record of a command line the program does not take, instead of a
    // run's: the header's lines of the program and how it was started, and
    // why the line is not taken with the word that tells it. RunEnded
    // closes it.
    void LineRefused(const RunStartedBy& startedBy, const CString& reason, const std::wstring& word);
    // The log's full path, for a log of its own; "" for the standard output.
    const std::wstring& Path() const { return m_path; }

    void RunStarted(const RunContext& ctx) override;
    void Notice(const RunNotice& notice) override;
    void KeyAccessDenied(const CString& keyPath) override;
    void Answered(const ItemResult& item, int answer) override;
    BOOL FilesStarted(StepKind step) override;
    void Item(const ItemResult& item) override;
    void Incomplete(const Reason& reason) override;
    void StepEnded(const StepResult& step) override;
    void RunEnded(const RunOutcome& outcome, int outcomeCode, int exitCode) override;

    // One line, stamped with the local date and time and the process id.
    void WriteLine(const CString& text);
    void WriteLineW(const std::wstring& text);

private:
    CUniqueFile m_file;   // the log, when it is its own
    HANDLE m_hFile;       // where the lines go: m_file's handle, or a borrowed one
    BOOL m_bPreview;
    DWORD m_dwProcessId;
    // The header's lines of the program and how it was started, as far as
    // its mode line; kind: "run" or "preview".
    void WriteStartLines(LPCSTR kind, const CString& mode, const RunStartedBy& startedBy);

    std::wstring m_path;
    // When the run began, for its duration in the last line: the log is
    // opened before anything is looked at.
    LARGE_INTEGER m_startedAt;
};

// What a box would have said, on the standard error, for a silent run that
// shows none and keeps no log: the errors, one line each.
class CErrorStreamReporter : public CRunReporter {
public:
    // The standard error, when the caller gave the program one; else NULL.
    static std::unique_ptr<CErrorStreamReporter> Open();

    void RunStarted(const RunContext& /*ctx*/) override {}
    void Notice(const RunNotice& notice) override;
    void KeyAccessDenied(const CString& keyPath) override;
    void RunEnded(const RunOutcome& /*outcome*/, int /*outcomeCode*/, int /*exitCode*/) override {}

    // One text as one line.
    void Write(const CString& text);
    void Write(const std::wstring& text);

private:
    explicit CErrorStreamReporter(HANDLE hError);
    HANDLE m_hError;
};

// The standard output or error (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE) when
// the caller gave the program one (a redirection, a console); else NULL.
HANDLE StandardStream(DWORD stream);

// text with each control character (U+0000 to U+001F, U+007F to U+009F)
// as "?". Every line the program writes for a record (the log, the
// standard output and error) goes through it: a name from outside (a
// folder a user named with a line break, a registry value, a word of the
// command line) can then never end a line early or begin one that reads
// as the program's own.
std::wstring PrintableText(const std::wstring& text);
