#include "app/switches.h"

#include <cwchar>
#include <initializer_list>
#include <vector>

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
        CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool IsOneOf(const std::wstring& word, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names) {
        if (word == name)
            return true;
    }
    return false;
}

// Whether a word (lower-case) names one of the administrator switches, even
// misspelt or with another lead character: "-list", "/log:x", "/exitcodes",
// "/all-users".
bool NamesAdministratorSwitch(const std::wstring& word)
{
    const size_t lead = word.find_first_not_of(L"/-");
    if (lead == 0 || lead == std::wstring::npos)
        return false;
    const std::wstring name = word.substr(lead);
    for (const wchar_t* stem : {L"log", L"list", L"restart", L"exitcode", L"all", L"record"}) {
        if (name.compare(0, wcslen(stem), stem) == 0)
            return true;
    }
    return false;
}

} // namespace

BOOL HasNoUiSwitch(CString cmdLine)
{
    return cmdLine.MakeLower().Find("/noui") >= 0;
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
        switches.showUI = !HasNoUiSwitch(NarrowToAnsi(cmdLine));
    for (const std::wstring& word : words) {
        const std::wstring name = LowerWide(word);
        bool known = true;
        if (IsOneOf(name, {L"/?", L"-?", L"/h", L"/help", L"--help"}))
            switches.help = TRUE;
        else if (name == L"/version")
            switches.version = TRUE;
        else if (IsOneOf(name, {L"/noui", L"-noui", L"/quiet", L"/qn", L"/s", L"/silent", L"/verysilent"}))
            switches.showUI = FALSE;
        else if (name == L"/list")
            switches.preview = TRUE;
        else if (name == L"/restart")
            switches.scheduleAtRestart = TRUE;
        else if (name == L"/exitcode")
            switches.exitCode = TRUE;
        else if (name == L"/allusers")
            switches.allUsers = TRUE;
        else if (name == L"/record")
            switches.record = TRUE;
        else if (name.compare(0, 5, L"/log=") == 0 && name.size() > 5)
            switches.logPath = word.substr(5);
        else
            known = false;
        if (!known && switches.strict && switches.badWord.empty())
            switches.badWord = word.empty() ? std::wstring(L"\"\"") : word;
    }
    return switches;
}

RunSwitches ParseSwitches(LPCSTR cmdLine)
{
    return ParseSwitches(WidenAnsi(cmdLine));
}
