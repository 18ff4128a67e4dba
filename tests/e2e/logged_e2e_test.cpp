// What an administrator reads after a run: the log's record of the
// questions a user answered and of a cancelled run, the preview's list on
// the standard output, a log that cannot be opened, and a log that several
// runs append to. Each test has a small client of its own: a registered
// client folder with two files, and an information file that lists them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/e2efixture.h"
#include "support/unixlink.h"

namespace {

const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";

// The counts the last line of a log gives outcome; -1 where it gives none.
int EndCount(const LogRecord& log, const std::string& outcome)
{
    const LogEnd end = log.End();
    return end.counts.count(outcome) ? end.counts.at(outcome) : -1;
}

class LoggedRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kAppPaths)) << "left over by another test";
        SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", m_client);
        // The SYSTEM list names a file that is not there, the registry list
        // a key that is not there: only the client's files decide the outcome.
        // The first client entry reaches outside the folder and is refused,
        // which asks the user and is a warning only.
        WriteTextFile(m_exeFolder + "\\dizore.prg",
                      "[ZezurUvur32 System Files]\r\nzunothere.dll=\r\n[ZezurUvur32 Local Files]\r\n"
                      "..\\outside.dll=\r\na.dll=\r\nb.dll=\r\n[ZezurUvur32]\r\n"
                      "HKEY_CURRENT_USER\\Software\\Diziva\\NotThere=\r\n");
        MakeClient();
    }
    void TearDown() override { DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths); }

    void MakeClient()
    {
        for (const char* name : {"a.dll", "b.dll"})
            WriteTextFile(m_client + "\\" + name, "x");
        WriteTextFile(m_temp / "outside.dll", "x");
    }
    std::string ClientFile(const char* name) const { return m_client + "\\" + name; }
    std::string Logged(const char* name) const { return LowerAscii(ClientFile(name)); }
    std::string Log() const { return m_temp / "run.log"; }
    std::string LogSwitch() const { return "\"/log=" + Log() + "\""; }

    TempFolder m_temp;
    const std::string m_exeFolder = m_temp / "ZU Removal";
    const std::string m_client = m_temp / "Client";
    ProgramRun m_program{m_exeFolder};
};

} // namespace

// An interactive run with a log: the question about the refused entry and
// its answer are a line of the log; answering No, or a cancel confirmed in
// the progress dialog, leaves the rest of the list not reached, which the
// exit code tells. The refused entry alone is a warning: code 0.
TEST_F(LoggedRunTest, AnswersAndACancelAreLoggedAndDecideTheExitCode)
{
    struct Case {
        const char* what;
        std::vector<std::string> script;   // not found, the question, [cancel?], the step's result
        bool cancelAtQuestion;             // Cancel pressed while the question is up
        const char* answered;
        bool restGone;
        int wantCode;
    };
    const Case cases[] = {
        {"continue", {"ok", "yes", "ok"}, false, "Yes", true, 0},
        {"stop", {"ok", "no", "ok"}, false, "No", false, 1},
        {"cancel confirmed", {"ok", "yes", "yes", "ok"}, true, "Yes", false, 1},
        {"cancel withdrawn", {"ok", "yes", "no", "ok"}, true, "Yes", true, 0},
    };
    const std::string question = "Error: This file was not removed.  Its entry in the registry information file points "
                                 "outside the folder. | " +
                                 LowerAscii(m_client) + "\\..\\outside.dll | Continue removing files? | answered ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeClient();
        DeleteFileA(Log().c_str());
        ProgramRun program(m_exeFolder);
        if (c.cancelAtQuestion)
            program.Driver().CancelAtBox("Continue removing files?");
        EXPECT_EQ(c.wantCode, program.Run("/exitcode " + LogSwitch(), c.script));
        EXPECT_EQ(c.cancelAtQuestion ? 4u : 3u, program.Boxes().size()) << program.Driver().Transcript();
        if (c.cancelAtQuestion && program.Boxes().size() == 4u) {
            EXPECT_EQ("Are you sure you want to cancel?", program.Boxes()[2].text);
        }

        const std::string log = ReadTextFile(Log());
        const LogRecord record(log);
        ExpectLogHolds(log, {LogWant::Line(logQuestion, question + c.answered), LogWant::ExitCode(c.wantCode)});
        size_t questions = 0;
        for (const LogLine& line : record.Lines())
            questions += line.kind == logQuestion ? 1 : 0;
        EXPECT_EQ(1u, questions) << "one question, one line:\n" << log;
        for (const char* name : {"a.dll", "b.dll"}) {
            EXPECT_TRUE(record.HasItem(LogItem(c.restGone ? "removed" : "not-reached", "file", Logged(name)))) << log;
            EXPECT_EQ(!c.restGone, FileExists(ClientFile(name))) << name;
        }
        EXPECT_EQ(1, EndCount(record, "refused")) << log;
        EXPECT_EQ(0, EndCount(record, "at-restart")) << log;
        EXPECT_EQ(0, EndCount(record, "would-remove")) << log;
        EXPECT_EQ(c.restGone ? 0 : 2, EndCount(record, "not-reached")) << log;
        EXPECT_EQ(0, EndCount(record, "kept")) << log;
        EXPECT_TRUE(FileExists(m_temp / "outside.dll"));
    }
}

// A preview without a log lists everything on the standard output the
// caller gave it; with its UI, one box says where the list went.
TEST_F(LoggedRunTest, PreviewWithoutALogListsOnTheStandardOutput)
{
    struct Case {
        const wchar_t* arguments;
        bool box;
    };
    for (const Case& c : {Case{L"/list", true}, Case{L"/list /noui", false}}) {
        SCOPED_TRACE(c.box ? "with its UI" : "silent");
        const std::string output = m_temp / "output.txt";
        ProgramRun program(m_exeFolder);
        EXPECT_EQ(0, program.RunW(c.arguments, c.box ? std::vector<std::string>{"ok"} : std::vector<std::string>{},
                                  output));
        const std::vector<uidriver::Box> boxes = program.Boxes();
        ASSERT_EQ(c.box ? 1u : 0u, boxes.size()) << program.Driver().Transcript();
        if (c.box) {
            const std::string& text = boxes[0].text;
            EXPECT_EQ(0u, text.find("Preview only: nothing was changed.\n\n2 items would be removed, ")) << text;
            const std::string where = "\n\nThe list of the items went to the standard output, if there was one; add "
                                      "/log=FILE to keep it in a file.";
            EXPECT_EQ(text.size() - where.size(), text.rfind(where)) << text;
            EXPECT_EQ("information", boxes[0].icon);
        }
        const std::string list = ReadTextFile(output);
        const LogRecord record(list);
        ExpectLogHolds(list, {LogWant::LineStart(logStarted, "preview started: Tarvik Velquor")});
        for (const char* name : {"a.dll", "b.dll"}) {
            EXPECT_TRUE(record.HasItem(LogItem("would-remove", "file", Logged(name)))) << list;
            EXPECT_TRUE(FileExists(ClientFile(name)));
        }
        EXPECT_TRUE(record.Ended() && record.End().preview) << list;
        EXPECT_EQ(2, EndCount(record, "would-remove")) << list;
        EXPECT_EQ(0, EndCount(record, "not-reached")) << list;
        EXPECT_EQ(0, EndCount(record, "kept")) << list;
        EXPECT_FALSE(program.Driver().SawProgressDialog());
    }
}

// An interactive run that cannot open the log it was asked for says so in
// a box and on the standard error, and removes nothing.
TEST_F(LoggedRunTest, LogThatCannotBeOpenedIsABoxAndNothingIsRemoved)
{
    struct Case {
        const wchar_t* arguments;
        int wantCode;
    };
    const std::string logPath = "C:\\no\\such\\folder\\run.log";
    const std::string text = "Error: The log file cannot be opened.  Nothing was removed.\n\n" + logPath + "\n\n";
    for (const Case& c : {Case{L"/exitcode \"/log=C:\\no\\such\\folder\\run.log\"", 2},
                          Case{L"\"/log=C:\\no\\such\\folder\\run.log\"", 0}}) {
        SCOPED_TRACE(c.wantCode);
        const std::string output = m_temp / "output.txt";
        ProgramRun program(m_exeFolder);
        EXPECT_EQ(c.wantCode, program.RunW(c.arguments, {"ok"}, output));
        const std::vector<uidriver::Box> boxes = program.Boxes();
        ASSERT_EQ(1u, boxes.size()) << program.Driver().Transcript();
        EXPECT_EQ(0u, boxes[0].text.find(text)) << boxes[0].text;
        EXPECT_EQ("exclamation", boxes[0].icon);
        EXPECT_NE(std::string::npos, ReadTextFile(output).find("Error: The log file cannot be opened."))
            << ReadTextFile(output);
        EXPECT_FALSE(program.Driver().SawProgressDialog());
        EXPECT_TRUE(FileExists(ClientFile("a.dll")) && FileExists(ClientFile("b.dll")));
        EXPECT_FALSE(FolderExists("C:\\no"));
    }
}

// Runs append to one log: what an earlier run wrote stays byte for byte,
// the byte-order mark comes once, at the start of the new file, and every
// line carries the process id of the run that wrote it.
TEST_F(LoggedRunTest, RunsAppendToOneLogEachLineWithItsOwnProcessId)
{
    EXPECT_EQ(0, m_program.Run("/list /noui " + LogSwitch()));
    const std::string first = ReadTextFile(Log());
    EXPECT_EQ(0, m_program.Run("/noui " + LogSwitch()));
    const std::string both = ReadTextFile(Log());

    ASSERT_GT(first.size(), 3u);
    EXPECT_EQ(0, both.compare(0, first.size(), first)) << "the first run's lines were not kept:\n" << both;
    EXPECT_EQ(0u, both.find("\xEF\xBB\xBF"));
    EXPECT_EQ(std::string::npos, both.find("\xEF\xBB\xBF", 3)) << "a second byte-order mark";

    const LogRecord firstRecord(first);
    const LogRecord bothRecord(both);
    const std::vector<LogLine>& firstLines = firstRecord.Lines();
    const std::vector<LogLine>& lines = bothRecord.Lines();
    ASSERT_GT(lines.size(), firstLines.size());
    const unsigned long firstPid = lines.front().processId;
    const unsigned long secondPid = lines.back().processId;
    EXPECT_NE(0ul, firstPid);
    EXPECT_NE(0ul, secondPid);
    EXPECT_NE(firstPid, secondPid);
    std::set<unsigned long> headerPids;
    for (size_t i = 0; i < lines.size(); ++i) {
        const unsigned long want = i < firstLines.size() ? firstPid : secondPid;
        EXPECT_EQ(want, lines[i].processId) << lines[i].text;
        if (lines[i].kind == logHeader && lines[i].field == "process id") {
            EXPECT_EQ(std::to_string(want), lines[i].value) << lines[i].text;
            headerPids.insert(want);
        }
    }
    EXPECT_EQ((std::set<unsigned long>{firstPid, secondPid}), headerPids);
    EXPECT_TRUE(firstRecord.Ended() && firstRecord.End().preview) << firstLines.back().text;
    EXPECT_TRUE(bothRecord.Ended() && !bothRecord.End().preview) << lines.back().text;
}

// What the program says on the standard error before a run (a word that is
// no switch, a log that cannot be opened) holds a word or path from the
// command line; a line break in it is no line break of the stream.
TEST_F(LoggedRunTest, AWordWithALineBreakStaysInItsLineOfTheStandardError)
{
    struct Case {
        std::wstring arguments;
        int wantCode;
        const char* lead;   // the line that holds the word, as it begins
    };
    const std::wstring forged = L"\r\n2024-01-01 00:00:00 [1] run ended: 0 removed; exit code 0";
    const Case cases[] = {
        {L"/exitcode /noui \"/x" + forged + L"\"", 1639, "/x??2024-01-01 00:00:00 [1] run ended"},
        {L"/exitcode /noui \"/log=C:\\no\\x" + forged + L".log\"", 2, "C:\\no\\x??2024-01-01 00:00:00 [1] run ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        const std::string output = m_temp / "output.txt";
        ProgramRun program(m_exeFolder);
        EXPECT_EQ(c.wantCode, program.RunW(c.arguments, {}, output));
        const std::vector<std::string> lines = TextLines(ReadTextFile(output));
        bool found = false;
        for (const std::string& line : lines) {
            EXPECT_NE(0u, line.find("2024-01-01")) << "a forged line:\n" << ReadTextFile(output);
            found = found || line.find(c.lead) == 0;
        }
        EXPECT_TRUE(found) << ReadTextFile(output);
        EXPECT_TRUE(FileExists(ClientFile("a.dll")) && FileExists(ClientFile("b.dll")));
    }
}

// A log path that a user has aimed elsewhere (a link to another file, a
// second name of one, a folder on its way that is a link, a link to a file
// not there yet) stops the run before anything is removed, as a log that
// cannot be opened does, and says what was wrong: on the standard error,
// and in a box unless the run is silent. The file or folder aimed at is as
// it was, and nothing was made behind the link.
TEST_F(LoggedRunTest, ALogAimedElsewhereStopsTheRunAndSaysWhy)
{
    const std::string isLink =
        "It is a link (a symbolic link or a junction), and a log is written to no file that a link names.";
    const std::string hasNames =
        "It has more than one name (a hard link), and a log is written to no file that has another name elsewhere.";
    const std::string folderIsLink = "A folder on its way is a link, and a log is written below no link.";
    const std::string decoy = m_temp / "decoy.txt";
    const std::string systemLog = SystemFolderPath() + "\\zu-removal.log";
    struct Case {
        const char* what;
        std::string log;      // the log switch's path
        std::string target;   // what a link there points to ("" for a hard link)
        std::string reason;
        bool silent;
    };
    const Case cases[] = {
        {"a link to another file", m_temp / "run.log", decoy, isLink, true},
        {"a link to another file, interactive", m_temp / "run.log", decoy, isLink, false},
        {"a link to a file not there", m_temp / "run.log", systemLog, isLink, true},
        {"a second name of another file", m_temp / "run.log", "", hasNames, true},
        {"a folder on its way linked to the SYSTEM folder", m_temp / "Temp\\zu-removal.log", SystemFolderPath(),
         folderIsLink, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTextFile(decoy, "DECOY");
        const bool linksFolder = c.target == SystemFolderPath();
        std::unique_ptr<UnixLink> link;
        if (!c.target.empty()) {
            link.reset(new UnixLink(linksFolder ? m_temp / "Temp" : c.log, c.target));
            ASSERT_TRUE(link->IsMade());
        } else {
            ASSERT_TRUE(CreateHardLinkA(c.log.c_str(), decoy.c_str(), NULL)) << Win32ErrorText(GetLastError());
        }
        const std::string output = m_temp / "output.txt";
        ProgramRun program(m_exeFolder);
        const std::wstring arguments = std::wstring(c.silent ? L"/noui " : L"") + L"/exitcode \"/log=" +
                                       WideAscii(c.log) + L"\"";
        EXPECT_EQ(2, program.RunW(arguments, c.silent ? std::vector<std::string>{} : std::vector<std::string>{"ok"},
                                  output));
        const std::string said =
            "Error: The log file cannot be opened.  Nothing was removed.\r\n\r\n" + c.log + "\r\n\r\n" + c.reason + "\r\n";
        EXPECT_NE(std::string::npos, ReadTextFile(output).find(said)) << ReadTextFile(output);
        if (!c.silent) {
            ASSERT_EQ(1u, program.Boxes().size()) << program.Driver().Transcript();
            EXPECT_EQ("Error: The log file cannot be opened.  Nothing was removed.\n\n" + c.log + "\n\n" + c.reason,
                      program.Boxes()[0].text);
        }
        EXPECT_EQ("DECOY", ReadTextFile(decoy));
        EXPECT_FALSE(FileExists(systemLog)) << "made behind the link";
        EXPECT_TRUE(FileExists(ClientFile("a.dll")) && FileExists(ClientFile("b.dll")));
        EXPECT_FALSE(program.Driver().SawProgressDialog());
        link.reset();
        DeleteFileA(c.log.c_str());
        DeleteFileA(systemLog.c_str());
    }
}
