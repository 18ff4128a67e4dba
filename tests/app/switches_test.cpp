// The command line as the parser reads it: the leads, when a line is read
// strictly (a word that holds an administrator switch or comes near one),
// the words that keep it lenient, help, the switches of deployment
// templates, a switch given twice, and when a line that is not taken shows
// no box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cleanupapp.h"
#include "app/switches.h"

namespace {

// A line as text for a trace: the dashes outside ASCII by their code.
std::string Shown(const std::wstring& line)
{
    std::string text;
    for (const wchar_t ch : line) {
        if (ch < 0x80) {
            text += static_cast<char>(ch);
        } else {
            char code[16];
            snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(ch));
            text += code;
        }
    }
    return text;
}

// "/", "-", "--", an en dash, an em dash and a minus sign.
const std::vector<std::wstring> kLeads = {L"/", L"-", L"--", L"\x2013", L"\x2014", L"\x2212"};

} // namespace

TEST(SwitchLeads, EveryLeadCountsAlikeForEverySwitch)
{
    for (const std::wstring& lead : kLeads) {
        SCOPED_TRACE(Shown(lead));
        const RunSwitches all = ParseSwitches(lead + L"noui " + lead + L"LOG=C:\\x.log " + lead + L"list " + lead +
                                              L"restart " + lead + L"ExitCode " + lead + L"allusers " + lead +
                                              L"record " + lead + L"norestart");
        EXPECT_EQ(L"", all.badWord);
        EXPECT_TRUE(all.strict);
        EXPECT_FALSE(all.showUI);
        EXPECT_EQ(L"C:\\x.log", all.logPath);
        EXPECT_TRUE(all.preview && all.scheduleAtRestart && all.exitCode && all.allUsers && all.record);
        EXPECT_FALSE(all.help || all.version);

        for (const wchar_t* silent : {L"noui", L"QUIET", L"qn", L"s", L"silent", L"VerySilent", L"suppressmsgboxes"}) {
            SCOPED_TRACE(Shown(silent));
            const RunSwitches alone = ParseSwitches(lead + silent);
            EXPECT_FALSE(alone.showUI);
            EXPECT_FALSE(alone.strict);
            // With an administrator switch the silent word is still a switch.
            const RunSwitches strict = ParseSwitches(lead + silent + L" /exitcode");
            EXPECT_EQ(L"", strict.badWord);
            EXPECT_FALSE(strict.showUI);
        }
        for (const wchar_t* help : {L"?", L"h", L"Help"}) {
            SCOPED_TRACE(Shown(help));
            EXPECT_TRUE(ParseSwitches(lead + help).help);
            EXPECT_TRUE(ParseSwitches(L"/noui /exitcode " + lead + help).help);
        }
        EXPECT_TRUE(ParseSwitches(lead + L"version").version);
    }
    // Nothing else is a lead: a strict line names such a word.
    for (const wchar_t* word : {L"+noui", L"\\noui", L"\x2010noui", L"\x2015noui", L"---noui", L"/-noui", L"noui"}) {
        SCOPED_TRACE(Shown(word));
        EXPECT_EQ(std::wstring(word), ParseSwitches(std::wstring(L"/exitcode ") + word).badWord);
    }
}

// A word with a lead names an administrator switch when it holds a name
// anywhere, begins with "all", or its part before "=" or ":" is near a
// name: one edit (a swap of neighbours is one) from "log" and "list", two
// from the longer names. The line is then read strictly and the word, no
// switch itself, is named.
TEST(StrictLine, AWordThatHoldsOrComesNearAnAdministratorSwitchMakesItStrict)
{
    struct Case {
        const wchar_t* line;
        bool strict;
    };
    const Case cases[] = {
        // Run together with another switch, or inside a longer word.
        {L"/noui/exitcode", true},
        {L"/nouiexitcode", true},
        {L"-x/list", true},
        {L"/catalog", true},
        {L"/x=C:\\logs\\zu.log", true},   // a value holds the name too
        {L"//list", true},
        {L"/all-users", true},
        {L"/allprofiles", true},
        // One edit from the short names.
        {L"/lgo=x", true},
        {L"/lg=x", true},
        {L"/lo", true},
        {L"/logg", true},
        {L"/lst", true},
        {L"/lits", true},
        {L"/last", true},
        {L"/dog", true},
        // msiexec's other logs ask for a log all the same.
        {L"/l", true},
        {L"/lv", true},
        {L"/L*VX", true},
        {L"/li+", true},
        // Two from the longer ones, a swap counting one.
        {L"/exitcod", true},
        {L"/exticode", true},
        {L"/exitcd", true},
        {L"/xeitcdoe", true},
        {L"/restrat", true},
        {L"/rstart", true},
        {L"/alusers", true},
        {L"/alluser:x", true},
        {L"/recrod", true},
        {L"/rcord", true},
        // Further than that, the word is ignored as any other.
        {L"/exitc", false},
        {L"/xeticdoe", false},
        {L"/rest", false},
        {L"/rec", false},
        {L"/lgoo", false},
        // Two edits from "log" or "list" are most short words: they stay
        // as ignored as they always were.
        {L"/lz", false},
        {L"/dot", false},
        {L"/top", false},
        {L"/test", false},
        {L"/is", false},
        // A word without a lead is never looked into.
        {L"exitcode", false},
        {L"C:\\logs\\zu.log", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.line));
        const RunSwitches switches = ParseSwitches(std::wstring(c.line));
        EXPECT_EQ(c.strict, switches.strict != FALSE);
        EXPECT_EQ(c.strict ? std::wstring(c.line) : std::wstring(), switches.badWord);
    }
}

// The program's own words that are no administrator switch come within an
// edit or two of one's name ("/l*" of "log", "/norestart" holds
// "restart"), and so do the words of other tools that lenient lines have
// always carried: none of them alone makes a line strict, with any lead.
TEST(StrictLine, KnownWordsAndOrdinaryWordsAloneKeepTheLineLenient)
{
    const wchar_t* const known[] = {L"noui", L"quiet", L"qn",   L"s",       L"silent", L"verysilent",
                                    L"suppressmsgboxes", L"norestart", L"?", L"h", L"help", L"version"};
    for (const std::wstring& lead : kLeads) {
        for (const wchar_t* word : known) {
            SCOPED_TRACE(Shown(lead + word));
            const RunSwitches switches = ParseSwitches(lead + word);
            EXPECT_FALSE(switches.strict);
            EXPECT_EQ(L"", switches.badWord);
        }
    }
    const wchar_t* const ordinary[] = {L"help",   L"?",     L"bogus",      L"/bogus", L"/x",
                                       L"/q",     L"/qb",   L"/passive",   L"/i",     L"/sp-",
                                       L"/nocancel", L"/d=C:\\Program", L"/reboot", L"/forced", L"/nouiy"};
    for (const wchar_t* word : ordinary) {
        SCOPED_TRACE(Shown(word));
        const RunSwitches switches = ParseSwitches(std::wstring(L"/noui ") + word);
        EXPECT_FALSE(switches.strict);
        EXPECT_EQ(L"", switches.badWord);
        EXPECT_FALSE(switches.showUI);
    }
}

// Help in any lead, and "help" or "?" as a word of its own; nothing else
// that looks like it.
TEST(HelpWords, AreFoundInAnyLeadOrAsWordsOfTheirOwn)
{
    struct Case {
        const wchar_t* line;
        bool help;
    };
    const Case cases[] = {
        {L"help", true},        {L"HELP", true},         {L"?", true},          {L"-help", true},
        {L"\x2013help", true},  {L"--?", true},          {L"-h", true},         {L"/noui help", true},
        {L"/exitcode ?", true}, {L"/bogus /exitcode -help", true},
        {L"h", false},          {L"helpme", false},      {L"/helpme", false},   {L"??", false},
        {L"/?x", false},        {L"+help", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.line));
        EXPECT_EQ(c.help, ParseSwitches(std::wstring(c.line)).help != FALSE);
    }
}

// The switches of other products' deployment templates: silent ones,
// "/norestart" that changes nothing, and msiexec's two-word logs.
TEST(TemplateSwitches, SilentOnesNoRestartAndTwoWordLogsAreTaken)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* badWord;
        BOOL showUI;
        const wchar_t* logPath;
    };
    const Case cases[] = {
        {L"/SUPPRESSMSGBOXES", L"", FALSE, L""},
        {L"/NORESTART", L"", TRUE, L""},
        {L"/norestart /exitcode", L"", TRUE, L""},
        {L"/qn /norestart /l*v C:\\logs\\zu.log", L"", FALSE, L"C:\\logs\\zu.log"},
        {L"/L*V \"C:\\My Logs\\zu.log\" /qn", L"", FALSE, L"C:\\My Logs\\zu.log"},
        {L"/l* C:\\zu.log", L"", TRUE, L"C:\\zu.log"},
        {L"/LOG C:\\zu.log /noui", L"", FALSE, L"C:\\zu.log"},
        {L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART \"/LOG=C:\\logs\\zu.log\"", L"", FALSE, L"C:\\logs\\zu.log"},
        // The file of a two-word log is the next word only when that is no
        // switch.
        {L"/l*v", L"/l*v", TRUE, L""},
        {L"/log /noui", L"/log", FALSE, L""},
        {L"/l*v \"\" /noui", L"/l*v", FALSE, L""},
        // Other msiexec logs are not the program's.
        {L"/l*vx C:\\zu.log", L"/l*vx", TRUE, L""},
        {L"/log:C:\\zu.log", L"/log:C:\\zu.log", TRUE, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.line));
        const RunSwitches switches = ParseSwitches(std::wstring(c.line));
        EXPECT_EQ(std::wstring(c.badWord), switches.badWord);
        EXPECT_EQ(c.showUI, switches.showUI);
        EXPECT_EQ(std::wstring(c.logPath), switches.logPath);
        EXPECT_FALSE(switches.givenTwice);
    }
}

// A switch given twice with another value stops the line; the same value
// twice (a file name in any letter case, in any of the log's forms) is
// taken. The line's every log is kept, for the record of a refused line.
TEST(DuplicateSwitches, AnotherValueStopsTheLineTheSameIsTaken)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* badWord;
        BOOL givenTwice;
        std::vector<std::wstring> logPaths;
    };
    const Case cases[] = {
        {L"/log=a.log /log=b.log", L"/log=b.log", TRUE, {L"a.log", L"b.log"}},
        {L"/log=a.log /l*v b.log /noui", L"/l*v b.log", TRUE, {L"a.log", L"b.log"}},
        {L"/log=a.log /LOG=A.LOG /l* a.log", L"", FALSE, {L"a.log"}},
        {L"/noui /quiet /noui /exitcode -exitcode /list /list", L"", FALSE, {}},
        // The first fault is the one named.
        {L"/log=a.log /bogus /log=b.log", L"/bogus", FALSE, {L"a.log", L"b.log"}},
        {L"/log=a.log /log=b.log /bogus", L"/log=b.log", TRUE, {L"a.log", L"b.log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.line));
        const RunSwitches switches = ParseSwitches(std::wstring(c.line));
        EXPECT_EQ(std::wstring(c.badWord), switches.badWord);
        EXPECT_EQ(c.givenTwice, switches.givenTwice);
        EXPECT_EQ(c.logPaths, switches.logPaths);
        EXPECT_EQ(c.logPaths.empty() ? std::wstring() : c.logPaths[0], switches.logPath);
    }
}

// A line that is not taken shows its box only where no word looks as if a
// silent run was meant: one that holds a silent switch after its lead, or
// a part near one.
TEST(RefusedLine, ShowsNoBoxWhereAWordLooksSilent)
{
    struct Case {
        const wchar_t* line;
        BOOL showUI;
    };
    const Case cases[] = {
        {L"/noui/exitcode", FALSE},
        {L"/exitcode/quiet", FALSE},
        {L"/exitcode x/noui", FALSE},
        {L"/s/exitcode", FALSE},
        {L"/exitcode:qn", FALSE},
        {L"/nuoi /exitcode", FALSE},
        {L"/slient /exitcode", FALSE},
        {L"/verysilnet /log=x", FALSE},
        {L"/supressmsgboxes /exitcode", FALSE},
        {L"/qn /exitcod", FALSE},
        // Nothing silent: the box tells why the line is not taken.
        {L"/exitcodes", TRUE},
        {L"/LOG:C:\\x.log", TRUE},
        {L"/log=a /log=b", TRUE},
        {L"/exitcode bogus", TRUE},
        {L"/exitcode /ss", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.line));
        const RunSwitches switches = ParseSwitches(std::wstring(c.line));
        ASSERT_NE(L"", switches.badWord);
        EXPECT_EQ(c.showUI, switches.showUI);
    }
    // A lenient line keeps the lenient reading: a word near "/noui" is ignored.
    EXPECT_TRUE(ParseSwitches(L"/nuoi").showUI);
}

// Where nobody can see the process's windows, no run shows one, whatever
// the line; where they can be seen, the line decides.
TEST(WindowsShown, NoneWhereNobodyCanSeeThem)
{
    struct Case {
        const wchar_t* line;
        CWindowReporter::Shows seen;
        CWindowReporter::Shows unseen;
    };
    const Case cases[] = {
        {L"", CWindowReporter::showAll, CWindowReporter::showNothing},
        {L"/noui", CWindowReporter::showErrors, CWindowReporter::showNothing},
        {L"/noui /exitcode", CWindowReporter::showNothing, CWindowReporter::showNothing},
        {L"/log=x.log", CWindowReporter::showAll, CWindowReporter::showNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.line));
        const RunSwitches switches = ParseSwitches(std::wstring(c.line));
        EXPECT_EQ(c.seen, WindowsShownFor(switches, TRUE));
        EXPECT_EQ(c.unseen, WindowsShownFor(switches, FALSE));
    }
}
