#include "app/switches.h"

#include <algorithm>
#include <cwchar>

namespace {

// The words of a command line: separated by blanks, a double-quoted part
// taken whole without its quotes ("/log=C:\My Logs\x.log" in quotes, or
// /log="C:\My Logs\x.log").
std::vector<std::wstring> CommandWords(const std::wstring& cmdLine)
{
    std::vector<std::wstring> words;
    std::wstring word;
    bool inWord = false;
    bool quoted = false;
    for (const wchar_t ch : cmdLine) {
        if (ch == L'"') {
            quoted = !quoted;
            inWord = true;
        } else if ((ch == L' ' || ch == L'\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::wstring LowerWide(std::wstring text)
{
    if (!text.empty())
        LowerCaseW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// What a word is, by its name after the lead.
enum SwitchKind {
    switchNone,
    switchHelp,
    switchVersion,
    switchSilent,
    switchNoRestart,
    // The administrator switches, from here on.
    switchList,
    switchRestart,
    switchExitCode,
    switchAllUsers,
    switchRecord,
    switchLogNext,    // the log's file is the next word: "/log FILE", msiexec's "/l*v FILE"
    switchLogValue,   // "/log=FILE"
};

struct KnownWord {
    const wchar_t* name;   // after the lead, lower-case
    SwitchKind kind;
};

// Every switch the program takes. The silent switches and "/norestart" are
// those that deployment templates of other products carry: "/qn" and
// "/norestart" msiexec's, "/verysilent" and "/suppressmsgboxes" Inno
// Setup's, "/s" NSIS's; "/l*v" and "/l*" are msiexec's verbose and plain
// logs, both taken as the program's one log.
const KnownWord kKnownWords[] = {
    {L"?", switchHelp},
    {L"h", switchHelp},
    {L"help", switchHelp},
    {L"version", switchVersion},
    {L"noui", switchSilent},
    {L"quiet", switchSilent},
    {L"qn", switchSilent},
    {L"s", switchSilent},
    {L"silent", switchSilent},
    {L"verysilent", switchSilent},
    {L"suppressmsgboxes", switchSilent},
    {L"norestart", switchNoRestart},
    {L"list", switchList},
    {L"restart", switchRestart},
    {L"exitcode", switchExitCode},
    {L"allusers", switchAllUsers},
    {L"record", switchRecord},
    {L"log", switchLogNext},
    {L"l*v", switchLogNext},
    {L"l*", switchLogNext},
};

// The administrator switches' names: a word that holds one, or comes near
// one, makes the line strict.
const wchar_t* const kAdministratorNames[] = {L"log", L"list", L"restart", L"exitcode", L"allusers", L"record"};

// The silent switches' names, for a line that is not taken: a word that
// holds one tells that nobody is there to answer a box.
const wchar_t* const kSilentNames[] = {L"noui", L"quiet", L"qn", L"s", L"silent", L"verysilent", L"suppressmsgboxes"};

// A switch's lead: "/", "-", and the dashes that word processors and mail
// programs put for a hyphen typed in a document (an en dash, an em dash, a
// minus sign), which a command line copied from one then holds.
bool IsLeadChar(wchar_t ch)
{
    return ch == L'/' || ch == L'-' || ch == 0x2013 || ch == 0x2014 || ch == 0x2212;
}

// The length of the word's lead ("--" is one lead), 0 without one.
size_t LeadLength(const std::wstring& word)
{
    if (word.compare(0, 2, L"--") == 0)
        return 2;
    return !word.empty() && IsLeadChar(word[0]) ? 1 : 0;
}

// The word after every lead character it begins with, for telling which
// switch it may have meant: "//list" and "-/log" mean a switch too.
std::wstring AfterLeads(const std::wstring& word)
{
    size_t at = 0;
    while (at < word.size() && IsLeadChar(word[at]))
        ++at;
    return word.substr(at);
}

// The edits that turn one text into the other, each counting one: a letter
// put in, left out or replaced, or two neighbouring letters swapped (the
// optimal string alignment distance: a typist swaps neighbours as often as
// she misses a letter, so "/exticode" is one slip, as "/exitcod" is).
size_t EditDistance(const std::wstring& a, const std::wstring& b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// How far a word may be from a name and still be taken for it misspelt:
// two edits, but one for names shorter than five letters ("log", "list",
// "noui"), where two would leave a single letter of the name standing: any
// three-letter word with an "o" in the middle would read as "log". Names
// of one and two letters ("s", "qn") are never taken as misspelt.
bool IsNear(const std::wstring& part, const wchar_t* name)
{
    const size_t cchName = wcslen(name);
    if (cchName < 3)
        return false;
    return EditDistance(part, name) <= (cchName >= 5 ? 2u : 1u);
}

// The word's name part: what follows its leads, up to "=" or ":".
std::wstring NamePart(const std::wstring& word)
{
    const std::wstring name = AfterLeads(word);
    return name.substr(0, name.find_first_of(L"=:"));
}

// What a word (lower-case) is: a lead and a switch's name, exactly, or
// "help" or "?" as a word of its own.
SwitchKind KindOf(const std::wstring& word)
{
    if (word == L"help" || word == L"?")
        return switchHelp;
    const size_t lead = LeadLength(word);
    if (lead == 0)
        return switchNone;
    const std::wstring name = word.substr(lead);
    for (const KnownWord& known : kKnownWords) {
        if (name == known.name)
            return known.kind;
    }
    if (name.compare(0, 4, L"log=") == 0 && name.size() > 4)
        return switchLogValue;
    return switchNone;
}

// Whether a name after its lead is one of msiexec's logs: "l" and its
// letters of what to log ("/l", "/lv", "/l*vx", "/li+"). The program takes
// "/l*v" and "/l*" as its log; any other asks for a log all the same.
bool IsMsiexecLog(const std::wstring& name)
{
    return !name.empty() && name[0] == L'l' && name.find_first_not_of(L"iwearucmopvx+!*", 1) == std::wstring::npos;
}

// Whether a word (lower-case) names one of the administrator switches, even
// misspelt or run together with another: one of the program's switches
// counts as what it is, and any other word with a lead counts when it holds
// an administrator switch's name anywhere ("/noui/exitcode", "/exitcodes",
// "/LOG:x", "/log="), begins with "all" ("/all-users"), is one of
// msiexec's logs, or its name part is near a name (IsNear: "/exitcod",
// "/exticode", "/lgo=x"). A word without a lead (a file after "/l*v") is
// never looked into.
bool NamesAdministratorSwitch(const std::wstring& word)
{
    const SwitchKind kind = KindOf(word);
    if (kind != switchNone)
        return kind >= switchList;
    if (LeadLength(word) == 0)
        return false;
    const std::wstring name = AfterLeads(word);
    if (name.compare(0, 3, L"all") == 0 || IsMsiexecLog(name))
        return true;
    const std::wstring part = NamePart(word);
    for (const wchar_t* admin : kAdministratorNames) {
        if (name.find(admin) != std::wstring::npos || IsNear(part, admin))
            return true;
    }
    return false;
}

// The parts of a word's name between its lead characters, "=" and ":":
// "/noui/exitcode" has "noui" and "exitcode".
std::vector<std::wstring> NameParts(const std::wstring& word)
{
    std::vector<std::wstring> parts(1);
    for (const wchar_t ch : AfterLeads(word)) {
        if (IsLeadChar(ch) || ch == L'=' || ch == L':')
            parts.push_back(std::wstring());
        else
            parts.back() += ch;
    }
    return parts;
}

// Whether a word (lower-case) looks as if it asked for a silent run: it
// holds "/noui" as a lenient line takes it, or after its lead it holds one
// of the silent names of three letters or more anywhere ("/noui/exitcode"),
// or one of its parts is a silent name or near one (IsNear: "/nuoi",
// "/slient"). The names "s" and "qn" count as whole parts only
// ("/s/exitcode"): most words hold an "s".
bool LooksSilent(const std::wstring& word)
{
    // "/noui" inside a word ("x/noui") is what a lenient line takes for it.
    if (HasNoUiSwitch(word))
        return true;
    if (LeadLength(word) == 0)
        return false;
    const std::wstring name = AfterLeads(word);
    const std::vector<std::wstring> parts = NameParts(word);
    for (const wchar_t* silent : kSilentNames) {
        if (wcslen(silent) >= 3 && name.find(silent) != std::wstring::npos)
            return true;
        for (const std::wstring& part : parts) {
            if (part == silent || IsNear(part, silent))
                return true;
        }
    }
    return false;
}

// A log file of the line: the first is the run's; another one (file names
// are compared without letter case, as the file system does) is a switch
// given twice.
void TakeLog(RunSwitches* switches, const std::wstring& path, const std::wstring& word)
{
    const std::wstring lower = LowerWide(path);
    const bool named = std::any_of(switches->logPaths.begin(), switches->logPaths.end(),
                                   [&](const std::wstring& known) { return LowerWide(known) == lower; });
    if (!named)
        switches->logPaths.push_back(path);
    if (switches->logPath.empty())
        switches->logPath = path;
    else if (!named && switches->badWord.empty()) {
        switches->badWord = word;
        switches->givenTwice = TRUE;
    }
}

} // namespace

BOOL HasNoUiSwitch(const std::wstring& cmdLine)
{
    const std::wstring line = LowerWide(cmdLine);
    for (size_t at = line.find(L"noui"); at != std::wstring::npos; at = line.find(L"noui", at + 1)) {
        if (at > 0 && IsLeadChar(line[at - 1]))
            return TRUE;
    }
    return FALSE;
}

BOOL HasNoUiSwitch(const CString& cmdLine)
{
    return HasNoUiSwitch(WidenAnsi(cmdLine));
}

RunSwitches ParseSwitches(const std::wstring& cmdLine)
{
    RunSwitches switches;
    const std::vector<std::wstring> words = CommandWords(cmdLine);
    for (const std::wstring& word : words)
        switches.strict = switches.strict || NamesAdministratorSwitch(LowerWide(word));
    // Read leniently, as it always has been, "/noui" counts wherever it
    // stands; read strictly, it is a word like every other.
    if (!switches.strict)
        switches.showUI = !HasNoUiSwitch(cmdLine);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::wstring& word = words[i];
        bool known = true;
        switch (KindOf(LowerWide(word))) {
        case switchHelp:
            switches.help = TRUE;
            break;
        case switchVersion:
            switches.version = TRUE;
            break;
        case switchSilent:
            switches.showUI = FALSE;
            break;
        case switchNoRestart:
            // The program never restarts the computer: nothing to hold back.
            break;
        case switchList:
            switches.preview = TRUE;
            break;
        case switchRestart:
            switches.scheduleAtRestart = TRUE;
            break;
        case switchExitCode:
            switches.exitCode = TRUE;
            break;
        case switchAllUsers:
            switches.allUsers = TRUE;
            break;
        case switchRecord:
            switches.record = TRUE;
            break;
        case switchLogValue:
            TakeLog(&switches, word.substr(LeadLength(word) + 4), word);
            break;
        case switchLogNext:
            // The file is the next word, unless that is a switch itself.
            if (i + 1 < words.size() && !words[i + 1].empty() && LeadLength(words[i + 1]) == 0) {
                TakeLog(&switches, words[i + 1], word + L" " + words[i + 1]);
                ++i;
            } else {
                known = false;
            }
            break;
        case switchNone:
            known = false;
            break;
        }
        if (!known && switches.strict && switches.badWord.empty())
            switches.badWord = word.empty() ? std::wstring(L"\"\"") : word;
    }
    // A line that is not taken says so in a box only where no word shows
    // that a silent run was meant: under a deployment nobody answers it.
    if (!switches.badWord.empty()) {
        for (const std::wstring& word : words) {
            if (LooksSilent(LowerWide(word)))
                switches.showUI = FALSE;
        }
    }
    return switches;
}

RunSwitches ParseSwitches(LPCSTR cmdLine)
{
    return ParseSwitches(WidenAnsi(cmdLine));
}
