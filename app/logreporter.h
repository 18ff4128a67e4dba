// A written record of a run: a header, one line per item and per step, every
// message and answer, and a closing summary. Each line goes to the file as
// it happens, so a run that is killed leaves what it did so far.
#pragma once

#include "app/reporter.h"

class CLogReporter : public CRunReporter {
public:
    // Writes to hFile (a log opened for appending, or the standard output);
    // closes it when it goes if owned.
    CLogReporter(HANDLE hFile, BOOL owned);
    ~CLogReporter() override;
    CLogReporter(const CLogReporter&) = delete;
    CLogReporter& operator=(const CLogReporter&) = delete;

    // Opens path for appending, creating it when needed. NULL, with the
    // Win32 error in *pError, when it cannot be opened.
    static std::unique_ptr<CLogReporter> OpenFile(const CString& path, DWORD* pError);
    // The program's standard output, when the caller gave it one; else NULL.
    static std::unique_ptr<CLogReporter> OpenStandardOutput();

    void RunStarted(const RunContext& ctx) override;
    void Notice(const CString& text, UINT style, NoticeKind kind) override;
    void KeyAccessDenied(const CString& keyPath) override;
    void Answered(const CString& question, int answer) override;
    BOOL BeginProgress(const CString& title, const CString& label1, const CString& label2) override;
    void Item(const ItemResult& item) override;
    void StepEnded(const StepResult& step) override;
    void RunEnded(const RunOutcome& outcome, int exitCode) override;

    // One line, stamped with the local date and time.
    void WriteLine(const CString& text);

private:
    HANDLE m_hFile;
    BOOL m_bOwned;
    BOOL m_bPreview;
};

// The words a log uses for an outcome and for a kind of item.
LPCSTR OutcomeWord(ItemOutcome outcome);
LPCSTR KindWord(ItemKind kind);
// The line of one item, without the time stamp.
CString ItemLine(const ItemResult& item);
// The program's file version, "1.0.0.0", from its version resource.
CString ProgramVersion();
