// The records a run writes (the log, the standard error) keep one event to
// a line whatever a name from outside holds: a folder a user named with a
// line break, a registry value with one, a terminal's escape sequence.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/logreporter.h"
#include "common/sha256.h"
#include "run/runcontext.h"
#include "support/logreader.h"
#include "support/scratch.h"

namespace {

// A line as another run would write it, to be smuggled in after a break.
const wchar_t kForged[] = L"2024-01-01 00:00:00 [1] run ended: 0 removed; exit code 0";

// What can end or redraw a line in a viewer or a terminal.
const std::vector<std::wstring>& Breakers()
{
    static const std::vector<std::wstring> breakers = {
        L"\r\n", L"\n", L"\r", L"\x0b", L"\x0c", L"\x1b[1A\x1b[2K", L"\x85", std::wstring(1, L'\0'),
    };
    return breakers;
}

// What a record must look like: lines ended by "\r\n", with no other
// control character (C0, DEL, or C1 in its UTF-8 form), and no line that
// begins with the forged one.
void ExpectOneEventPerLine(const std::string& record, const std::string& what)
{
    SCOPED_TRACE(what);
    for (size_t i = 0; i < record.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(record[i]);
        const bool lineEnd = ch == '\r' && i + 1 < record.size() && record[i + 1] == '\n';
        if (lineEnd) {
            ++i;
            continue;
        }
        const bool c1 = ch == 0xC2 && i + 1 < record.size() && static_cast<unsigned char>(record[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(record[i + 1]) <= 0x9F;
        EXPECT_FALSE(ch < 0x20 || ch == 0x7F || c1) << "a control character at " << i << " of:\n" << record;
    }
    const std::string forged = Utf8Text(kForged);
    bool found = false;
    for (const std::string& line : TextLines(record)) {
        EXPECT_NE(0u, line.find(forged)) << "a forged line:\n" << record;
        found = found || line.find("run ended") != std::string::npos;
    }
    EXPECT_TRUE(found) << "the name was not written at all:\n" << record;
}

} // namespace

TEST(PrintableText, ReplacesControlCharactersOnlyOneForOne)
{
    struct Case {
        std::wstring in;
        std::wstring want;
    };
    const Case cases[] = {
        {L"plain text, \x0141ukasz", L"plain text, \x0141ukasz"},
        {L"a\r\nb", L"a??b"},
        {std::wstring(L"\0\x1f \x7e", 4), L"?? \x7e"},
        {L"\x7f\x80\x9f\xa0", L"???\xa0"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.want));
        EXPECT_EQ(c.want, PrintableText(c.in));
    }
}

// Every kind of text from outside that the log writes: the header's command
// line and client folder, an item's name in wide and in ANSI text.
TEST(LogLines, ANameWithALineBreakStaysOneLine)
{
    struct Case {
        const char* what;
        std::function<void(CLogReporter&, const std::wstring&)> write;
    };
    const Case cases[] = {
        {"command line",
         [](CLogReporter& log, const std::wstring& name) {
             RunContext ctx(log);
             ctx.startedBy.commandLine = L"/noui " + name;
             ctx.startedBy.interactive = FALSE;
             log.RunStarted(ctx);
         }},
        {"client folder",
         [](CLogReporter& log, const std::wstring& name) {
             RunContext ctx(log);
             ctx.clientFolder = NarrowToAnsi(name);
             log.RunStarted(ctx);
         }},
        {"item, wide",
         [](CLogReporter& log, const std::wstring& name) { log.Item(MakeItemW(itemFolder, outcomeRemoved, name)); }},
        {"item, ANSI",
         [](CLogReporter& log, const std::wstring& name) {
             log.Item(MakeItem(itemValue, outcomeMissing, NarrowToAnsi(name)));
         }},
    };
    TempFolder temp;
    int n = 0;
    for (const Case& c : cases) {
        for (const std::wstring& breaker : Breakers()) {
            // An ANSI text ends at its first zero.
            if (breaker[0] == L'\0' && std::string(c.what) != "item, wide")
                continue;
            const std::wstring path = WideAscii(temp / ("run" + std::to_string(++n) + ".log"));
            {
                CString whyNot;
                const std::unique_ptr<CLogReporter> log = CLogReporter::OpenFile(path, &whyNot);
                ASSERT_TRUE(log) << whyNot;
                c.write(*log, L"C:\\Users\\x" + breaker + kForged);
            }
            const std::string record = ReadTextFileW(path);
            ASSERT_EQ(0u, record.find("\xEF\xBB\xBF"));
            ExpectOneEventPerLine(record.substr(3), std::string(c.what) + ", breaker " + std::to_string(n));
        }
    }
}

// The standard error of a silent run without a log: a message's own line
// breaks become " | ", and whatever else a path holds cannot break it.
TEST(ErrorStreamLines, APathWithALineBreakStaysOneLine)
{
    TempFolder temp;
    const std::string output = temp / "stderr.txt";
    HANDLE file = CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << Win32ErrorText(GetLastError());
    const HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, file);
    {
        const std::unique_ptr<CErrorStreamReporter> errors = CErrorStreamReporter::Open();
        SetStdHandle(STD_ERROR_HANDLE, saved);
        ASSERT_TRUE(errors);
        for (const std::wstring& breaker : Breakers()) {
            if (breaker[0] == L'\0')
                continue;
            const CString path = NarrowToAnsi(L"HKEY_CURRENT_USER\\Software\\x" + breaker + kForged);
            errors->Write("Error: one.\n\n" + path);
            errors->KeyAccessDenied(path);
        }
    }
    SetStdHandle(STD_ERROR_HANDLE, saved);
    CloseHandle(file);
    const std::string record = ReadTextFile(output);
    ExpectOneEventPerLine(record, "standard error");
    EXPECT_EQ(2 * (Breakers().size() - 1), TextLines(record).size()) << record;
    EXPECT_EQ(0u, record.find("Error: one. | HKEY_CURRENT_USER\\Software\\x")) << record;
}

// The header names the information file by what the run read of it: its
// size, last-write time and digest stay those of the bytes read, however
// the file changes afterwards; a file that was not read gets none of these
// lines.
TEST(LogHeader, NamesTheInformationFileAsItWasRead)
{
    TempFolder temp;
    const std::string info = temp / "dizore.prg";
    const std::string text = "[ZezurUvur32]\r\nHKEY_CURRENT_USER\\Software\\Diziva\\X=\r\n";
    WriteTextFile(info, text);
    SetLastWriteTime(info, {2021, 2, 3, 3, 4, 5, 6, 0});

    const std::wstring path = WideAscii(temp / "run.log");
    {
        CString whyNot;
        const std::unique_ptr<CLogReporter> log = CLogReporter::OpenFile(path, &whyNot);
        ASSERT_TRUE(log) << whyNot;
        RunContext ctx(*log);
        ctx.regInfoPath = info.c_str();
        ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ctx.regInfo.Read(ctx.regInfoPath));
        ctx.regInfoRead = TRUE;
        // Another program writes the file between the read and the header.
        WriteTextFile(info, "[ZezurUvur32]\r\n");
        log->RunStarted(ctx);
        RunContext unread(*log);
        unread.regInfoPath = info.c_str();
        log->RunStarted(unread);
    }
    const std::string record = ReadTextFileW(path);
    const LogRecord log(record);
    const std::vector<LogLine>& lines = log.Lines();
    const std::pair<std::string, std::string> wanted[] = {
        {"information file", info},
        {"file size", std::to_string(text.size()) + " bytes"},
        {"file written", "2021-02-03T04:05:06Z"},
        {"file SHA-256", Sha256Hex(text.data(), text.size())},
    };
    const auto namesTheFile = [&](size_t i) { return lines[i].kind == logHeader && lines[i].field == wanted[0].first; };
    size_t at = 0;
    while (at < lines.size() && !namesTheFile(at))
        ++at;
    ASSERT_LT(at + 4, lines.size()) << record;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(wanted[i].first, lines[at + i].field) << lines[at + i].text;
        EXPECT_EQ(wanted[i].second, lines[at + i].value) << lines[at + i].text;
    }
    // The second header, of a file not read, names the file and no more.
    size_t second = at + 1;
    while (second < lines.size() && !namesTheFile(second))
        ++second;
    ASSERT_LT(second + 1, lines.size()) << record;
    EXPECT_EQ(info, lines[second].value) << record;
    EXPECT_NE(0u, lines[second + 1].field.find("file ")) << record;
}

// The last line says how long the run took, counted from the log's opening,
// which comes before anything is looked at.
TEST(LogLastLine, SaysHowLongTheRunTook)
{
    TempFolder temp;
    const std::wstring path = WideAscii(temp / "run.log");
    LARGE_INTEGER frequency = {}, before = {}, after = {};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    {
        CString whyNot;
        const std::unique_ptr<CLogReporter> log = CLogReporter::OpenFile(path, &whyNot);
        ASSERT_TRUE(log) << whyNot;
        // The time the line must show, not a wait for anything.
        Sleep(300);
        log->RunEnded(RunOutcome(), 2, 2);
    }
    QueryPerformanceCounter(&after);
    const std::string record = ReadTextFileW(path);
    const LogRecord log(record);
    ASSERT_TRUE(log.Ended()) << record;
    const LogEnd end = log.End();
    EXPECT_GE(end.seconds, 0.3) << record;
    EXPECT_LE(end.seconds, static_cast<double>(after.QuadPart - before.QuadPart) / frequency.QuadPart) << record;
    EXPECT_EQ(2, end.exitCode) << record;
    EXPECT_EQ(2, end.outcomeCode) << record;
}

// The tests read every log through support/logreader: it reads each line as
// this reporter writes it, and writes an item's line as this reporter does.
TEST(LogReader, ReadsEveryLineAsTheReporterWritesIt)
{
    struct Case {
        ItemResult written;
        LogItem read;
    };
    const char kWhy[] = "a system key is never deleted";
    std::vector<Case> cases;
    const ItemOutcome outcomes[] = {outcomeRemoved,     outcomeMissing,     outcomeFailed,     outcomeRefused,
                                    outcomeScheduled,   outcomeWouldRemove, outcomeNotReached, outcomeKept};
    const char* const outcomeWords[] = {"removed",      "missing",     "failed", "refused", "at-restart",
                                        "would-remove", "not-reached", "kept"};
    const ItemKind kinds[] = {itemFile, itemFolder, itemKey, itemValue};
    const char* const kindWords[] = {"file", "folder", "key", "value"};
    for (size_t o = 0; o < sizeof outcomes / sizeof *outcomes; ++o) {
        for (size_t k = 0; k < sizeof kinds / sizeof *kinds; ++k) {
            const std::string name = std::string("C:\\x\\") + kindWords[k] + " " + outcomeWords[o];
            ItemResult item = MakeItem(kinds[k], outcomes[o], name.c_str(), outcomes[o] == outcomeFailed ? 5 : 0);
            std::string note;
            if (outcomes[o] == outcomeFailed)
                note = Win32ErrorText(5);
            if (outcomes[o] == outcomeRefused || outcomes[o] == outcomeKept) {
                item.why = MakeReason(refusedSystemKey);
                note = kWhy;
            }
            cases.push_back({item, {outcomeWords[o], kindWords[k], name, "", note}});
        }
    }
    // Whose it is, a profile's folder that holds parentheses, a link on the
    // way, a name that holds what looks like a tag, and one outside any
    // code page.
    ItemResult theirs = RefusedItem(itemFolder, "\\\\server\\home\\Desktop", refusedSystemKey);
    theirs.profile = L"C:\\Users\\Jo (Work)";
    cases.push_back({theirs, {"refused", "folder", "\\\\server\\home\\Desktop", "C:\\Users\\Jo (Work)", kWhy}});
    ItemResult allUsers = MakeItem(itemFile, outcomeWouldRemove, "C:\\Users\\Public\\Desktop\\ZezurUvur.lnk");
    allUsers.profile = kAllUsersProfile;
    cases.push_back({allUsers, {"would-remove", "file", "C:\\Users\\Public\\Desktop\\ZezurUvur.lnk", kLogAllUsers, ""}});
    cases.push_back({LinkRefusedItem(itemKey, "HKEY_CURRENT_USER\\Software\\A", L"HKEY_CURRENT_USER\\Software  (x)"),
                     {"refused", "key", "HKEY_CURRENT_USER\\Software\\A", "",
                      "a link on the way: HKEY_CURRENT_USER\\Software  (x)"}});
    cases.push_back({MakeItem(itemFile, outcomeFailed, "C:\\a  (b)\\c.dll", 32),
                     {"failed", "file", "C:\\a  (b)\\c.dll", "", Win32ErrorText(32)}});
    cases.push_back({MakeItemW(itemFile, outcomeRemoved, L"C:\\\x0141ukasz\\ZezurUvur.lnk"),
                     {"removed", "file", Utf8Text(L"C:\\\x0141ukasz\\ZezurUvur.lnk"), "", ""}});

    TempFolder temp;
    const std::wstring path = WideAscii(temp / "run.log");
    {
        CString whyNot;
        const std::unique_ptr<CLogReporter> log = CLogReporter::OpenFile(path, &whyNot);
        ASSERT_TRUE(log) << whyNot;
        RunContext ctx(*log);
        ctx.startedBy.commandLine = L"/noui /exitcode";
        ctx.startedBy.interactive = FALSE;
        ctx.clientFolder = "c:\\diziva\\zezuruvur";
        log->RunStarted(ctx);
        log->FilesStarted(stepClientFiles);
        StepResult step;
        step.kind = stepUserItems;
        step.profile = L"C:\\Users\\Jo (Work)";
        step.notes.push_back(MakeReason(noteNoHive));
        RunOutcome outcome;
        for (const Case& c : cases) {
            log->Item(c.written);
            step.Add(c.written);
        }
        log->StepEnded(step);
        outcome.AddStep(step);
        outcome.incomplete.push_back(MakeReason(unseenNoProgress));
        log->RunEnded(outcome, 1, 0);
    }
    const std::string bytes = ReadTextFileW(path);
    const LogRecord record(bytes);
    ASSERT_TRUE(record.Ended()) << bytes;

    std::vector<LogItem> want;
    for (const Case& c : cases)
        want.push_back(c.read);
    const std::vector<LogItem> items = record.Items();
    ASSERT_EQ(want.size(), items.size()) << bytes;
    size_t item = 0;
    for (const LogLine& line : record.Lines()) {
        EXPECT_EQ(GetCurrentProcessId(), line.processId) << line.text;
        EXPECT_EQ(19u, line.stamp.size()) << line.text;
        if (line.kind != logItem)
            continue;
        EXPECT_EQ(want[item], line.item) << line.text;
        // The other way: the item's line as the tests state it.
        EXPECT_EQ(line.text, want[item].Text());
        ++item;
    }
    EXPECT_EQ("/noui /exitcode", record.Header("command line"));
    EXPECT_EQ("removal, silent", record.Header("mode"));
    EXPECT_EQ("c:\\diziva\\zezuruvur", record.Header("client folder"));
    EXPECT_TRUE(record.HasLine(LogHeaderText("mode", "removal, silent"))) << bytes;
    EXPECT_TRUE(record.HasLine(LogLineText(logStep, "Removing Local Client Files..."))) << bytes;
    EXPECT_EQ(logStarted, record.Lines().front().kind);
    EXPECT_EQ("run", record.Lines().front().field);

    const LogLine& stepEnd = record.Lines()[record.Lines().size() - 2];
    ASSERT_EQ(logStepEnded, stepEnd.kind) << stepEnd.text;
    EXPECT_EQ("user's items", stepEnd.step.name);
    EXPECT_EQ("C:\\Users\\Jo (Work)", stepEnd.step.profile);
    EXPECT_EQ("the profile has no user hive (NTUSER.DAT)", stepEnd.step.note);
    const std::map<std::string, int> stepCounts = {{"removed", 5},     {"missing", 4},      {"failed", 5},
                                                   {"refused", 6},     {"at-restart", 4},   {"would-remove", 5},
                                                   {"not-reached", 4}, {"kept", 4}};
    EXPECT_EQ(stepCounts, stepEnd.step.counts);

    const LogEnd end = record.End();
    EXPECT_FALSE(end.preview);
    EXPECT_EQ(stepCounts, end.counts);
    EXPECT_EQ(1, end.incomplete);
    EXPECT_GE(end.seconds, 0.0);
    EXPECT_EQ(0, end.exitCode);
    EXPECT_EQ(1, end.outcomeCode);
}
