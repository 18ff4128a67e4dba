#include "support/e2efixture.h"

#include <cstdlib>

#include "support/sampleclient.h"
#include "support/snapshot.h"

LogWant::LogWant(Form form, LogLineKind kind, const std::string& text, const std::string& what)
    : m_form(form), m_kind(kind), m_text(text), m_what(what + text)
{
}

LogWant::LogWant(const char* text) : LogWant(wantAnywhere, logOther, text, "")
{
}

LogWant::LogWant(const std::string& text) : LogWant(wantAnywhere, logOther, text, "")
{
}

LogWant::LogWant(const LogItem& item) : LogWant(wantItem, logItem, item.Text(), "the item line ")
{
    m_item = item;
}

LogWant LogWant::Line(LogLineKind kind, const std::string& text)
{
    return LogWant(wantWhole, kind, LogLineText(kind, text), "the line ");
}

LogWant LogWant::LineStart(LogLineKind kind, const std::string& text)
{
    return LogWant(wantStart, kind, LogLineText(kind, text), "a line beginning ");
}

LogWant LogWant::Header(const std::string& field, const std::string& value)
{
    return LogWant(wantWhole, logHeader, LogHeaderText(field, value), "the line ");
}

LogWant LogWant::HeaderStart(const std::string& field, const std::string& value)
{
    return LogWant(wantStart, logHeader, LogHeaderText(field, value), "a line beginning ");
}

LogWant LogWant::ExitCode(int exitCode)
{
    return ExitCode(exitCode, exitCode);
}

LogWant LogWant::ExitCode(int exitCode, int outcomeCode)
{
    LogWant want(wantExit, logEnded, "",
                 "a last line with exit code " + std::to_string(exitCode) +
                     (outcomeCode == exitCode ? std::string() : " (outcome code " + std::to_string(outcomeCode) + ")"));
    want.m_exitCode = exitCode;
    want.m_outcomeCode = outcomeCode;
    return want;
}

bool LogWant::HeldBy(const LogRecord& log, const std::string& bytes) const
{
    if (m_form == wantAnywhere)
        return bytes.find(m_text) != std::string::npos;
    for (const LogLine& line : log.Lines()) {
        if (line.kind != m_kind)
            continue;
        switch (m_form) {
        case wantItem:
            if (line.item == m_item)
                return true;
            break;
        case wantWhole:
            if (line.text == m_text)
                return true;
            break;
        case wantStart:
            if (line.text.compare(0, m_text.size(), m_text) == 0)
                return true;
            break;
        default:
            if (line.end.exitCode == m_exitCode && line.end.outcomeCode == m_outcomeCode)
                return true;
            break;
        }
    }
    return false;
}

void ExpectLogHolds(const std::string& bytes, const std::vector<LogWant>& wants)
{
    const LogRecord log(bytes);
    for (const LogWant& want : wants)
        EXPECT_TRUE(want.HeldBy(log, bytes)) << "not in the log: " << want.Text() << "\n" << bytes;
}

SampleClientTest::SampleClientTest(bool checkLeftAsFound) : m_checkLeftAsFound(checkLeftAsFound)
{
}

void SampleClientTest::SetUp()
{
    if (std::getenv("CLEANUP_EXPECT_WOW64")) {
        ASSERT_TRUE(RunsUnderWow64());
        ASSERT_NE(LowerAscii(SystemFolderPath()), LowerAscii(DiskPath(SystemFolderPath())));
    }
    // The prefix as the first test of this program found it, before any
    // client was installed.
    if (m_checkLeftAsFound)
        PristinePrefix();
    InstallSampleClient();
    ASSERT_NO_FATAL_FAILURE(PutInformationFile());
}

void SampleClientTest::TearDown()
{
    UninstallSampleClient();
    if (m_checkLeftAsFound) {
        // The installation and the test leave nothing behind.
        const SnapshotDiff left = CompareSnapshots(PristinePrefix(), PrefixNow());
        EXPECT_TRUE(left.Empty()) << left.Text();
    }
}

void SampleClientTest::ReinstallSampleClient()
{
    UninstallSampleClient();
    InstallSampleClient();
    PutInformationFile();
}

void SampleClientTest::PutInformationFile()
{
    const std::string sample = WindowsPathFromEnv("CLEANUP_SAMPLE_PRG");
    ASSERT_FALSE(sample.empty()) << "set CLEANUP_SAMPLE_PRG";
    ASSERT_TRUE(CopyFileA(sample.c_str(), InformationFile().c_str(), FALSE)) << sample;
    for (const SampleItem& item : SampleItems())
        ASSERT_TRUE(item.Present()) << "not installed: " << item.Describe();
}

std::wstring SampleClientTest::Arguments(const std::wstring& arguments) const
{
    std::wstring line = arguments;
    const size_t at = line.find(L"{log}");
    if (at != std::wstring::npos)
        line.replace(at, 5, L"\"/log=" + m_logPath + L"\"");
    for (size_t path = line.find(L"{path}"); path != std::wstring::npos; path = line.find(L"{path}"))
        line.replace(path, 6, m_logPath);
    return line;
}

int SampleClientTest::Run(const std::wstring& arguments, const std::vector<std::string>& script)
{
    return m_program.RunW(Arguments(arguments), script, OutputPath());
}
