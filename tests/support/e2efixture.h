// What an end-to-end test of a whole run starts from: the sample client
// installed, the real program copied into a folder of the test's own
// ("ZU Removal") beside the sample's information file, a log and an output
// file beside it; and what such a test wants of the log a run wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/logreader.h"
#include "support/program.h"
#include "support/scratch.h"

// One thing a log must hold, as a table's row states it: an item line, a
// line of a kind, a header's field, a run's exit code, or, for what is no
// column of the log, a text anywhere in it.
class LogWant {
public:
    LogWant(const char* text);
    LogWant(const std::string& text);
    // An item line with exactly these fields.
    LogWant(const LogItem& item);
    // A line of kind whose text after its word (LogLineText) is text, or
    // begins with it. For the kinds without a word (started, ended) text is
    // the line's whole text.
    static LogWant Line(LogLineKind kind, const std::string& text);
    static LogWant LineStart(LogLineKind kind, const std::string& text);
    // A header line of field whose value is value, or begins with it.
    static LogWant Header(const std::string& field, const std::string& value);
    static LogWant HeaderStart(const std::string& field, const std::string& value);
    // A run's last line with this exit code, and this outcome code where the
    // line names one (a run without /exitcode, a preview).
    static LogWant ExitCode(int exitCode);
    static LogWant ExitCode(int exitCode, int outcomeCode);

    bool HeldBy(const LogRecord& log, const std::string& bytes) const;
    // What is wanted, for a failure's message.
    const std::string& Text() const { return m_what; }

private:
    enum Form { wantAnywhere, wantItem, wantWhole, wantStart, wantExit };
    LogWant(Form form, LogLineKind kind, const std::string& text, const std::string& what);

    Form m_form;
    LogLineKind m_kind = logOther;
    std::string m_text;   // the line, or the text anywhere
    std::string m_what;
    LogItem m_item;
    int m_exitCode = 0;
    int m_outcomeCode = 0;
};

// Fails the test, showing the log, for each of wants its bytes do not hold.
void ExpectLogHolds(const std::string& bytes, const std::vector<LogWant>& wants);

class SampleClientTest : public testing::Test {
protected:
    // checkLeftAsFound: whether TearDown holds the whole prefix to the
    // record SetUp takes before the installation. A test that records the
    // prefix before and after each run may go without, and save the time.
    explicit SampleClientTest(bool checkLeftAsFound = true);

    // Where the lane runs the tests as a 32-bit program on 64-bit Windows
    // (CLEANUP_EXPECT_WOW64), first checks that they really run so; then
    // installs the client beside its information file, each of its items
    // there.
    void SetUp() override;
    // Takes the client out again.
    void TearDown() override;

    // The client and its information file again, as SetUp left them.
    void ReinstallSampleClient();
    std::string InformationFile() const { return m_folder + "\\dizore.prg"; }

    // arguments with "{log}" as the log switch of LogPath(), "{path}" as
    // LogPath() alone.
    std::wstring Arguments(const std::wstring& arguments) const;
    // Runs the program with Arguments(arguments), answering its boxes from
    // script; what it writes to its standard output and error goes to
    // OutputPath(). Its exit code.
    int Run(const std::wstring& arguments, const std::vector<std::string>& script = {});
    std::string OutputPath() const { return m_temp / "output.txt"; }
    const std::wstring& LogPath() const { return m_logPath; }
    void UseLog(const std::wstring& path) { m_logPath = path; }

    TempFolder m_temp;
    const std::string m_folder = m_temp / "ZU Removal";
    ProgramRun m_program{m_folder};
    std::wstring m_logPath = WideAscii(m_temp / "run.log");

private:
    void PutInformationFile();

    bool m_checkLeftAsFound;
};
