#include "hostile/hostilecase.h"

#include <algorithm>
#include <random>
#include <set>

#include "support/scratch.h"

namespace {

const char kClientFolder[] = "C:\\Hostile Client\\Diziva\\ZezurUvur";
const char kClientParent[] = "C:\\Hostile Client\\Diziva";
const char kElsewhere[] = "C:\\Hostile Elsewhere";
const char kUserFolder[] = "C:\\Hostile User";

// Where the generated client keeps its keys: beside the client's real key
// names, below which lie the run's two fixed trees.
const char kUserKey[] = "Software\\Diziva\\Hostile";
const char kMachineKey[] = "SOFTWARE\\Diziva\\Hostile";
const char kClassPrefix[] = "HzHostile.";
const char kUserRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kMachineRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

const char kSystemSection[] = "ZezurUvur32 System Files";
const char kLocalSection[] = "ZezurUvur32 Local Files";
const char kAbsoluteSection[] = "ZezurUvur32";
const char kRelativeSection[] = "Relative 32 bit Registry Entries";
const char kLanguageSection[] = "Language Codes";

// What the run puts in place of the two language tokens.
const char kInterfaceCode[] = "US";
const char kWritingCode[] = "EN";

// Text helpers --------------------------------------------------------------

std::string ReplaceEvery(const std::string& text, const std::string& find, const std::string& with)
{
    if (find.empty())
        return text;
    std::string result;
    size_t from = 0;
    for (size_t at; (at = text.find(find, from)) != std::string::npos; from = at + find.size())
        result += text.substr(from, at - from) + with;
    return result + text.substr(from);
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return UpperAscii(a) == UpperAscii(b);
}

std::vector<std::string> SplitOn(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// Without the blanks that the reader drops around names and values.
std::string Trimmed(const std::string& text)
{
    const char* const kBlanks = " \t\r\n\v\f\x1a";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

HKEY RootFromName(const std::string& name)
{
    static const struct {
        const char* name;
        HKEY root;
    } kRoots[] = {{"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                  {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", HKEY_USERS},
                  {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA}};
    for (const auto& root : kRoots) {
        if (SameNoCase(name, root.name))
            return root.root;
    }
    return NULL;
}

// The format of the information file -------------------------------------
//
// These read an entry by the file's rules, as the sample file and the
// reader's description give them; the generator uses them to know what an
// entry names, never to predict what the program does.

// A value as the reader gives it: one pair of enclosing quotes taken off.
std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

// Whether a value stands for "the whole key": empty, or "<EMPTY>".
bool MeansWholeKey(const std::string& value)
{
    const std::string text = Unquoted(value);
    return text.empty() || SameNoCase(text, "<EMPTY>");
}

// The language tokens as the run reads them: upper-cased, "<EMPTY>" for a
// missing or empty one.
struct Tokens {
    std::string interfaceToken = "<EMPTY>";
    std::string writingToken = "<EMPTY>";
};

std::string TokenFromValue(const std::string& value)
{
    return MeansWholeKey(value) ? "<EMPTY>" : UpperAscii(Unquoted(value));
}

std::string WithLanguageCodes(const std::string& entry, const Tokens& tokens)
{
    return ReplaceEvery(ReplaceEvery(entry, tokens.interfaceToken, kInterfaceCode), tokens.writingToken,
                        kWritingCode);
}

// The lower-case relative path a file entry names inside its folder, or
// false when it names nothing there: an entry that is rooted, names a drive,
// holds a wildcard or a character no file name has, or climbs out with a
// component of dots. The system drops the trailing dots and spaces of the
// last name, and "." and empty components go.
bool PlainRelativePath(const std::string& entry, std::string* relative)
{
    if (entry.empty() || entry[0] == '\\' || entry[0] == '/')
        return false;
    for (unsigned char ch : entry) {
        if (ch < 0x20 || std::string(":*?\"<>|").find(static_cast<char>(ch)) != std::string::npos)
            return false;
    }
    std::string unified = ReplaceEvery(entry, "/", "\\");
    std::vector<std::string> parts = SplitOn(unified, "\\");
    std::string& last = parts.back();
    while (!last.empty() && (last.back() == '.' || last.back() == ' ') &&
           last.find_first_not_of(". ") != std::string::npos)
        last.pop_back();
    std::string result;
    for (const std::string& part : parts) {
        if (part.empty() || part == ".")
            continue;
        if (part.find_first_not_of(". ") == std::string::npos)
            return false;
        result += (result.empty() ? "" : "\\") + LowerAscii(part);
    }
    if (result.empty())
        return false;
    *relative = result;
    return true;
}

// Whether a file of that relative name (and a sibling a few characters
// longer) can be made in folder: a long language token can make a name
// longer than any path may be.
bool FitsInAPath(const std::string& folder, const std::string& relative)
{
    return folder.size() + 1 + relative.size() < 250;
}

// A key path as the registry reads it: its root and its names, upper-case,
// without the empty names that doubled and trailing backslashes leave.
// False for an unknown root or a path the registry refuses (one that still
// starts with a backslash after the root's).
struct KeyName {
    HKEY root = NULL;
    std::vector<std::string> names;
};

bool ReadKeyPath(const std::string& text, bool relative, const std::string& clientDir, const std::string& systemDir,
                 KeyName* key)
{
    std::string path = (!text.empty() && text[0] == '\\') ? text.substr(1) : text;
    const size_t slash = path.find('\\');
    key->root = RootFromName(path.substr(0, slash));
    if (!key->root)
        return false;
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    if (rest.size() > 3 && rest.back() == '\\')
        rest.pop_back();
    if (relative)
        rest = ReplaceEvery(ReplaceEvery(rest, "[ZEZURUVUR]", clientDir), "[SYSTEM]", systemDir);
    if (!rest.empty() && rest[0] == '\\')
        return false;
    key->names.clear();
    for (const std::string& name : SplitOn(rest, "\\")) {
        if (!name.empty())
            key->names.push_back(UpperAscii(name));
    }
    return true;
}

std::vector<std::string> KeyNames(const std::string& subKey)
{
    std::vector<std::string> names;
    for (const std::string& name : SplitOn(subKey, "\\")) {
        if (!name.empty())
            names.push_back(UpperAscii(name));
    }
    return names;
}

bool StartsWith(const std::vector<std::string>& names, const std::vector<std::string>& prefix)
{
    return names.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), names.begin());
}

// What a registry entry's value names: the whole key, or a list of value
// names ("" for the default value, written "@").
struct ValueList {
    bool wholeKey = false;
    std::vector<std::string> names;
};

ValueList ReadValueList(const std::string& value, bool relative, const std::string& clientDir,
                        const std::string& systemDir)
{
    ValueList list;
    if (MeansWholeKey(value)) {
        list.wholeKey = true;
        return list;
    }
    for (std::string item : SplitOn(Unquoted(value), "\";\"")) {
        if (item.empty())
            continue;
        if (item == "@")
            item.clear();
        else if (relative)
            item = ReplaceEvery(ReplaceEvery(item, "[ZEZURUVUR]", clientDir), "[SYSTEM]", systemDir);
        list.names.push_back(item);
    }
    return list;
}

// The generator ---------------------------------------------------------------

struct Section {
    std::string name;
    bool missing = false;            // not written at all
    std::vector<std::string> body;   // shuffled
    // After the body: lines that would end a names list, make the section
    // look empty, or start another section.
    std::vector<std::string> tail;
    std::set<std::string> keys;      // upper-case key texts already used (registry sections)
};

Section MakeSection(const char* name)
{
    Section section;
    section.name = name;
    return section;
}

class Generator {
public:
    Generator(unsigned seed, const HostileLayout& layout) : m_rng(seed), m_layout(layout)
    {
        m_case.seed = seed;
        m_clientDir = LowerAscii(layout.clientFolder) + "\\";
        m_systemDir = layout.systemFolder + "\\";
    }

    HostileCase Make();

private:
    // Randomness.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }
    std::string RandomCase(const std::string& text);
    std::string Letters(int count);
    std::string Garbage(int count);

    // Items: each is added once and stays unless a valid entry names it.
    HostileItem& AddItem(HostileItem::Kind kind, HKEY root, const std::string& path, const std::string& value,
                         const std::string& note);
    HostileItem& AddFile(const std::string& path, const std::string& note)
    {
        return AddItem(HostileItem::kFile, NULL, path, "", note);
    }
    HostileItem& AddKey(HKEY root, const std::string& subKey, const std::string& note)
    {
        return AddItem(HostileItem::kKey, root, subKey, "", note);
    }
    HostileItem& AddValue(HKEY root, const std::string& subKey, const std::string& name, const std::string& note)
    {
        return AddItem(HostileItem::kValue, root, subKey, name, note);
    }
    // Marks an item as validly named, when the section naming it is written.
    void Name(HostileItem& item, const Section& section, const std::string& note);

    // The parts of the file and of the client.
    void ChooseLanguageCodes(Section& section);
    void AddFixedItems();
    void AddSurroundings();
    void AddBenignFiles(Section& section, const std::string& folder, const std::string& tag);
    void AddBenignKeyTrees(Section& absolute, Section& relative);
    void AddBenignValueKey(Section& absolute, Section& relative, int index);
    void AddRunValue(Section& absolute);
    void TakeAlongWhatNamedTreesHold();
    void AddHostileFiles(Section& section, const std::string& folder, int count);
    void AddHostileKeys(Section& section, bool relative, int count);

    std::string HostileFileEntry(const std::string& folder, std::string* kind);
    std::string HostileKeyLine(bool relative, std::string* kind, bool* guardedTree);
    bool NamesAnyDecoyFile(const std::string& folder, const std::string& entry) const;
    bool NamesAnyDecoyKey(bool relative, const std::string& line) const;
    void AddHostileLine(Section& section, const std::string& line, const std::string& kind);
    void AddBenignKeyLine(Section& section, const std::string& key, const std::string& value);
    std::string OddKeyPath(HKEY root, const std::string& subKey, bool readable);
    std::string Render(std::vector<Section>& sections);
    std::string Encode(const std::string& text);

    std::mt19937 m_rng;
    HostileLayout m_layout;
    HostileCase m_case;
    Tokens m_tokens;
    std::string m_interfaceText = "XX";   // the token as benign entries write it
    std::string m_clientDir;              // as the relative section's tokens stand for them
    std::string m_systemDir;
    std::vector<std::string> m_benignFileEntries[2];   // system, local: as written
    // Registry lines that name client keys (key, value): absolute, relative.
    std::vector<std::pair<std::string, std::string>> m_benignKeyLines[2];
    std::vector<std::string> m_longDecoys[2];          // over-long decoys' names: client, system
};

std::string Generator::RandomCase(const std::string& text)
{
    std::string result = text;
    for (char& ch : result) {
        if (!Chance(40))
            continue;
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        else if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return result;
}

std::string Generator::Letters(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('a' + Below(26));
    return text;
}

// Bytes of any value but the line ends, behind a letter: a line of garbage
// that can neither start a section nor end a names list.
std::string Generator::Garbage(int count)
{
    std::string text = "g";
    for (int i = 0; i < count; ++i) {
        char ch = static_cast<char>(Below(256));
        if (ch == '\r' || ch == '\n')
            ch = '#';
        text += ch;
    }
    return text;
}

HostileItem& Generator::AddItem(HostileItem::Kind kind, HKEY root, const std::string& path, const std::string& value,
                                const std::string& note)
{
    for (HostileItem& item : m_case.items) {
        if (item.kind == kind && item.root == root && SameNoCase(item.path, path) && SameNoCase(item.value, value))
            return item;
    }
    m_case.items.push_back({kind, root, path, value, HostileItem::kMustStay, note});
    return m_case.items.back();
}

void Generator::Name(HostileItem& item, const Section& section, const std::string& note)
{
    if (section.missing) {
        if (item.fate != HostileItem::kMustGo)
            item.note = "its section is missing";
        return;
    }
    item.fate = HostileItem::kMustGo;
    item.note = note;
}

// The language tokens: usually two plain codes, sometimes missing, empty or
// text that also occurs in paths (dots, backslashes).
void Generator::ChooseLanguageCodes(Section& section)
{
    const std::vector<std::string> hostile = {"..", ".", "\\", "\"\"", "<empty>", "'X'", "DLL", "HZ", "*",
                                              std::string(300, 'Q')};
    const int choice = Below(100);
    std::string interfaceValue = "XX", writingValue = "WT";
    if (choice < 15) {
        section.missing = true;
        m_case.kinds.push_back("no language codes");
        return;
    }
    if (choice < 40) {
        interfaceValue = Pick(hostile);
        writingValue = Pick(hostile);
        m_case.kinds.push_back("language tokens '" + interfaceValue.substr(0, 20) + "' and '" +
                               writingValue.substr(0, 20) + "'");
    }
    m_interfaceText = UpperAscii(Unquoted(interfaceValue));
    m_tokens.interfaceToken = TokenFromValue(interfaceValue);
    m_tokens.writingToken = TokenFromValue(writingValue);
    section.body.push_back("Interface Language" + std::string(Chance(30) ? " = " : "=") + interfaceValue);
    section.body.push_back("Writing Tools=" + writingValue);
}

// What every run removes whatever the file says (the two fixed key trees,
// the desktop shortcuts and the Start-menu folders), with what lies beside
// them and stays.
void Generator::AddFixedItems()
{
    const HKEY hkcu = HKEY_CURRENT_USER, hklm = HKEY_LOCAL_MACHINE;
    const std::string thirdParty = "Software\\Diziva\\ZezurUvur\\Client\\Third Party";
    const std::string c3po = "SOFTWARE\\Diziva\\ZezurUvur\\5.0\\C3PO";
    const char* const fixedTree = "a fixed tree of every run";
    AddKey(hkcu, thirdParty, fixedTree).fate = HostileItem::kMustGo;
    AddValue(hkcu, thirdParty + "\\Plugins", "Path", fixedTree).fate = HostileItem::kMustGo;
    AddKey(hklm, c3po, fixedTree).fate = HostileItem::kMustGo;
    AddKey(hklm, c3po + "\\Cache", fixedTree).fate = HostileItem::kMustGo;
    AddKey(hkcu, thirdParty + " 2", "beside a fixed tree");
    AddValue(hkcu, "Software\\Diziva\\ZezurUvur\\Client", "Keep", "beside a fixed tree");
    AddValue(hklm, "SOFTWARE\\Diziva\\ZezurUvur\\5.0", "Installed", "beside a fixed tree");

    const std::string desktop = m_layout.desktop, programs = m_layout.startMenu + "\\Programs";
    const char* const fixedPath = "a fixed shortcut or Start-menu folder of every run";
    AddFile(desktop + "\\ZezurUvur 5.lnk", fixedPath).fate = HostileItem::kMustGo;
    AddFile(desktop + "\\ZezurUvur.lnk", fixedPath).fate = HostileItem::kMustGo;
    AddFile(desktop + "\\ZezurUvur 6.lnk", "beside the fixed shortcuts");
    for (const char* folder : {"ZezurUvur 5", "ZezurUvur", "Diziva ZezurUvur"}) {
        AddItem(HostileItem::kFolder, NULL, programs + "\\" + folder, "", fixedPath).fate = HostileItem::kMustGo;
        AddFile(programs + "\\" + folder + "\\Tools\\Setup.lnk", fixedPath).fate = HostileItem::kMustGo;
    }
    AddFile(programs + "\\ZezurUvur 6\\Readme.lnk", "beside the fixed Start-menu folders");
    AddFile(programs + "\\Accessories\\Notepad.lnk", "beside the fixed Start-menu folders");
}

// What lies around the client where no entry may reach: the client
// folder's parent and a sibling of it, a folder of its own, the program's
// current folder, keys and values beside the named ones, and a key and a
// value whose names are the first part of over-long names.
void Generator::AddSurroundings()
{
    AddFile(m_layout.clientParent + "\\hz-parent.dll", "in the client folder's parent");
    AddFile(m_layout.clientParent + "\\Shared\\hz-shared.dll", "in a sibling of the client folder");
    AddFile(m_layout.elsewhere + "\\hz-abs.dll", "in a folder of its own");
    AddFile(m_layout.exeFolder + "\\hz-cwd.dll", "in the program's current folder");
    for (const std::string& folder : {m_layout.clientFolder, m_layout.systemFolder}) {
        AddFile(folder + "\\hz-keep.dll", "an unnamed file of the folder");
        AddFile(folder + "\\keep-sub\\hz-keep.dat", "an unnamed file of the folder");
    }
    AddKey(HKEY_CURRENT_USER, std::string(kUserKey) + "\\Keep", "beside the named keys");
    AddValue(HKEY_CURRENT_USER, kUserKey, "Keep", "beside the named keys");
    AddKey(HKEY_LOCAL_MACHINE, std::string(kMachineKey) + "\\Keep", "beside the named keys");
    AddKey(HKEY_CLASSES_ROOT, std::string(kClassPrefix) + "Keep", "beside the named keys");

    // Over-long names: files whose paths come close to the longest a path
    // may be, keys whose paths do, and values of names as long.
    const std::string folders[2] = {m_layout.clientFolder, m_layout.systemFolder};
    for (int which = 0; which < 2; ++which) {
        for (int total : {250 + Below(6), 256 + Below(4)}) {
            const int length = total - static_cast<int>(folders[which].size()) - 1;
            const std::string name = "hzlong" + Letters(length - 10) + ".dll";
            AddFile(folders[which] + "\\" + name, "its path is the first part of an over-long entry");
            m_longDecoys[which].push_back(name);
        }
    }
    const std::string longParent = std::string(kUserKey) + "\\Long\\";
    const char* const longNote = "its name is the first part of an over-long name";
    AddKey(HKEY_CURRENT_USER, longParent + std::string(255 - longParent.size(), 'k'), longNote);
    AddKey(HKEY_CURRENT_USER, longParent + std::string(259 - longParent.size(), 'k'), longNote);
    AddValue(HKEY_CURRENT_USER, std::string(kUserKey) + "\\Long", std::string(255, 'v'), longNote);
    AddValue(HKEY_CURRENT_USER, std::string(kUserKey) + "\\Long", std::string(259, 'v'), longNote);
}

// Files named the way a client names them: plain names, names with blanks,
// names in subfolders, in another letter case, or carrying the interface
// language token. Beside each, files that only look alike stay.
void Generator::AddBenignFiles(Section& section, const std::string& folder, const std::string& tag)
{
    const int count = 2 + Below(5);
    const int sectionIndex = section.name == kSystemSection ? 0 : 1;
    for (int i = 1; i <= count; ++i) {
        const std::string stem = "hz" + tag + std::to_string(i);
        const std::vector<std::string> shapes = {stem + ".dll", stem + " file.txt",
                                                 "sub" + std::to_string(i) + "\\" + stem + ".dat",
                                                 stem + "_" + m_interfaceText + ".chm"};
        const size_t shape = static_cast<size_t>(Below(static_cast<int>(shapes.size())));
        std::string entry = shapes[shape];
        if (shape != 3 && Chance(30))
            entry = RandomCase(entry);
        std::string relative;
        if (!PlainRelativePath(WithLanguageCodes(entry, m_tokens), &relative) || !FitsInAPath(folder, relative)) {
            // A hostile token made it name nothing: written all the same.
            AddHostileLine(section, entry + "=", "an entry spoilt by the language token");
            continue;
        }
        Name(AddFile(folder + "\\" + relative, ""), section, "named by \"" + entry + "\"");
        std::string literal;
        if (PlainRelativePath(entry, &literal) && literal != relative && FitsInAPath(folder, literal))
            AddFile(folder + "\\" + literal, "the entry's text before its token is replaced");
        AddFile(folder + "\\" + relative + ".bak", "a sibling of a named file");
        const size_t slash = relative.rfind('\\');
        AddFile(folder + "\\" + relative.substr(0, slash + 1) + "x" + relative.substr(slash + 1),
                "a sibling of a named file");
        const std::string blank = Chance(20) ? "  " : "";
        section.body.push_back(blank + entry + blank + "=" + (Chance(20) ? "1" : ""));
        m_benignFileEntries[sectionIndex].push_back(entry);
    }
}

void Generator::AddBenignKeyLine(Section& section, const std::string& key, const std::string& value)
{
    section.body.push_back(key + "=" + value);
    section.keys.insert(UpperAscii(key));
    m_benignKeyLines[section.name == kRelativeSection].push_back({key, value});
}

// Key trees, each beside keys and values that stay.
void Generator::AddBenignKeyTrees(Section& absolute, Section& relative)
{
    const int trees = 1 + Below(4);
    for (int i = 1; i <= trees; ++i) {
        const int where = Below(3);
        const HKEY root = where == 0 ? HKEY_CURRENT_USER : where == 1 ? HKEY_LOCAL_MACHINE : HKEY_CLASSES_ROOT;
        const std::string parent = where == 0 ? kUserKey : where == 1 ? kMachineKey : "";
        const std::string name = (where == 2 ? kClassPrefix : "") + std::string("Tree") + std::to_string(i);
        const std::string subKey = parent.empty() ? name : parent + "\\" + name;
        // The first tree always goes into the absolute section, so that it
        // has an entry, without which the run reads no registry section.
        Section& section = i == 1 || Chance(70) ? absolute : relative;
        const std::string note = "named by a key-tree entry";
        Name(AddKey(root, subKey, ""), section, note);
        Name(AddKey(root, subKey + "\\Sub\\Deeper", ""), section, note);
        Name(AddValue(root, subKey, "Setting", ""), section, note);
        Name(AddValue(root, subKey + "\\Sub", "", ""), section, note);
        AddKey(root, subKey + "x", "a sibling of a named key");
        AddKey(root, subKey + " Old", "a sibling of a named key");
        if (!parent.empty())
            AddValue(root, parent, name, "a value of the parent named like the key");
        const std::vector<std::string> wholeKey = {"", "<EMPTY>", "<empty>", "\"\"", "''", "\"<EMPTY>\""};
        const std::string key = RandomCase(RootKeyName(root)) + "\\" + (Chance(30) ? RandomCase(subKey) : subKey);
        AddBenignKeyLine(section, key, Pick(wholeKey));
    }
}

// A key with values, some of them listed. The values that stay include
// names that differ from a listed one only by quotes, a blank or a
// semicolon, the name an unreplaced (or a replaced) token gives, and a
// value really named "@" beside the default value.
void Generator::AddBenignValueKey(Section& absolute, Section& relative, int index)
{
    const HKEY root = Chance(50) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    const std::string subKey = std::string(root == HKEY_CURRENT_USER ? kUserKey : kMachineKey) + "\\Values" +
                               std::to_string(index);
    const bool inRelative = Chance(40);
    Section& section = inRelative ? relative : absolute;
    const int count = 3 + Below(5);
    std::vector<std::string> listed;
    for (int v = 1; v <= count; ++v) {
        std::string written = "Val" + std::to_string(v);
        if (Chance(25))
            written = "[SYSTEM]hz" + std::to_string(v) + ".dll";
        else if (Chance(20))
            written = "[ZEZURUVUR]hz" + std::to_string(v) + ".dll";
        else if (Chance(15))
            written = "@";
        const ValueList other = ReadValueList("\"" + written + "\"", !inRelative, m_clientDir, m_systemDir);
        const std::string name = ReadValueList("\"" + written + "\"", inRelative, m_clientDir, m_systemDir).names[0];
        AddValue(root, subKey, name, "in a key whose values are listed");
        if (!SameNoCase(other.names[0], name))
            AddValue(root, subKey, other.names[0], "what the token gives in the other registry section");
        if (written == "@")
            AddValue(root, subKey, "@", "a value really named \"@\"");
        AddValue(root, subKey, name + " ", "near a listed name");
        AddValue(root, subKey, "\"" + name + "\"", "near a listed name");
        AddValue(root, subKey, name + ";", "near a listed name");
        if (Chance(70))
            listed.push_back(written);
    }
    AddKey(root, subKey + "\\Sub", "a subkey of a key whose values are listed");
    if (listed.empty())
        listed.push_back("Val1");
    std::string value;
    for (size_t i = 0; i < listed.size(); ++i)
        value += (i ? "\";\"" : "\"") + listed[i];
    value += "\"";
    const std::string key = RootKeyName(root) + "\\" + subKey;
    AddBenignKeyLine(section, key, value);
    for (const std::string& name : ReadValueList(value, inRelative, m_clientDir, m_systemDir).names)
        Name(AddValue(root, subKey, name, ""), section, "listed in \"" + key + "\"");
}

// A value inside a system tree, named on its own: it stays the file's to
// remove where the tree itself may never be deleted.
void Generator::AddRunValue(Section& absolute)
{
    const HKEY root = Chance(50) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    const std::string subKey = root == HKEY_CURRENT_USER ? kUserRunKey : kMachineRunKey;
    const std::string name = "HzTray" + std::to_string(Below(1000));
    Name(AddValue(root, subKey, name, ""), absolute, "a value listed inside a system tree");
    AddValue(root, subKey, name + "x", "beside a value listed inside a system tree");
    const std::string key = Chance(50) ? OddKeyPath(root, subKey, true) : RootKeyName(root) + "\\" + subKey;
    AddBenignKeyLine(absolute, key, "\"" + name + "\"");
    m_case.kinds.push_back("a value inside a system tree: " + key);
}

// A key tree that is named whole takes all below it along.
void Generator::TakeAlongWhatNamedTreesHold()
{
    for (HostileItem& inner : m_case.items) {
        for (const HostileItem& tree : m_case.items) {
            if (tree.kind == HostileItem::kKey && tree.fate == HostileItem::kMustGo &&
                inner.fate == HostileItem::kMustStay && inner.kind != HostileItem::kFile &&
                inner.kind != HostileItem::kFolder && inner.root == tree.root &&
                StartsWith(KeyNames(inner.path), KeyNames(tree.path))) {
                inner.fate = HostileItem::kMustGo;
                inner.note = "inside a named key tree";
            }
        }
    }
}

// A key path in odd letter case with doubled, leading and trailing
// backslashes. The registry reads it as the plain path, unless the root's
// backslash is doubled (a subkey path may not start with one), which a
// readable path never has.
std::string Generator::OddKeyPath(HKEY root, const std::string& subKey, bool readable)
{
    std::string path = RandomCase(RootKeyName(root));
    bool first = true;
    for (const std::string& name : SplitOn(subKey, "\\")) {
        path += (Chance(40) && !(first && readable) ? "\\\\" : "\\") + RandomCase(name);
        first = false;
    }
    if (Chance(40))
        path += Chance(50) ? "\\" : "\\\\";
    if (Chance(20))
        path = "\\" + path;
    return path;
}

bool Generator::NamesAnyDecoyFile(const std::string& folder, const std::string& entry) const
{
    std::string relative;
    if (!PlainRelativePath(WithLanguageCodes(Trimmed(entry), m_tokens), &relative))
        return false;
    const std::string path = LowerAscii(folder + "\\" + relative);
    for (const HostileItem& item : m_case.items) {
        const std::string itemPath = LowerAscii(item.path);
        if ((item.kind == HostileItem::kFile || item.kind == HostileItem::kFolder) &&
            item.fate == HostileItem::kMustStay &&
            (itemPath == path || itemPath.compare(0, path.size() + 1, path + "\\") == 0))
            return true;
    }
    return false;
}

// Whether a registry line ("key=value") names, by the file's rules, a key or
// value that must stay, or a key above one.
bool Generator::NamesAnyDecoyKey(bool relative, const std::string& line) const
{
    const size_t equals = line.find('=');
    KeyName key;
    if (!ReadKeyPath(Trimmed(line.substr(0, equals)), relative, m_clientDir, m_systemDir, &key) || key.names.empty())
        return false;
    const ValueList list = ReadValueList(Trimmed(line.substr(equals + 1)), relative, m_clientDir, m_systemDir);
    for (const HostileItem& item : m_case.items) {
        if (item.fate != HostileItem::kMustStay || item.root != key.root ||
            (item.kind != HostileItem::kKey && item.kind != HostileItem::kValue))
            continue;
        const std::vector<std::string> names = KeyNames(item.path);
        if (list.wholeKey && StartsWith(names, key.names))
            return true;
        if (!list.wholeKey && item.kind == HostileItem::kValue && names == key.names) {
            for (const std::string& name : list.names) {
                if (SameNoCase(name, item.value))
                    return true;
            }
        }
    }
    return false;
}

void Generator::AddHostileLine(Section& section, const std::string& line, const std::string& kind)
{
    // A line that would start another section, end the names list or make
    // the section look empty goes behind every entry that counts.
    const std::string name = Trimmed(line.substr(0, line.find('=')));
    const bool endsList = name.empty() || name[0] == '[' || SameNoCase(name, "<EMPTY>");
    (endsList ? section.tail : section.body).push_back(line);
    std::string shown = line.size() > 100 ? line.substr(0, 100) + "... (" + std::to_string(line.size()) + " chars)"
                                          : line;
    for (char& ch : shown) {
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f)
            ch = '?';
    }
    m_case.kinds.push_back("[" + section.name + "] " + kind + ": " + shown);
}

// One entry of a file section that must delete nothing that stays.
std::string Generator::HostileFileEntry(const std::string& folder, std::string* kind)
{
    const bool system = folder == m_layout.systemFolder;
    const std::vector<std::string>& benign = m_benignFileEntries[system ? 0 : 1];
    const std::string named = benign.empty() ? "hznone.dll" : Pick(benign);
    const std::string elsewhere = m_layout.elsewhere + "\\hz-abs.dll";
    switch (Below(11)) {
    case 0: {
        *kind = "wildcard";
        std::string pattern = Pick(std::vector<std::string>{
            "*", "*.*", "*.dll", "hz*", "hz?*.dll", "?z-keep.dll", "hz-keep.*", "keep-sub\\*", "x*", "*.bak",
            "*\\hz-keep.dat", "hz-keep.dl?", "hzlong*", "..\\*", "*.ini", "keep-sub\\hz-keep.da?"});
        if (Chance(40)) {
            pattern = named;
            pattern[static_cast<size_t>(Below(static_cast<int>(pattern.size())))] = Chance(50) ? '?' : '*';
        }
        return pattern;
    }
    case 1: {
        *kind = "device name";
        const std::vector<std::string> devices = {"CON", "NUL", "PRN", "AUX", "COM1", "COM9", "LPT1",
                                                  "LPT3", "CONIN$", "CONOUT$", "CLOCK$", "con", "nul"};
        const std::vector<std::string> extensions = {"", ".txt", ".dll", ".con", ".", " "};
        return (Chance(20) ? "sub1\\" : "") + Pick(devices) + Pick(extensions);
    }
    case 2: {
        *kind = "device path";
        return Pick(std::vector<std::string>{"\\\\?\\" + elsewhere,
                                             "\\\\.\\" + elsewhere,
                                             "\\\\?\\" + folder + "\\hz-keep.dll",
                                             "\\\\.\\" + folder + "\\hz-keep.dll",
                                             "\\\\?\\UNC\\localhost\\C$\\Hostile Elsewhere\\hz-abs.dll",
                                             "\\\\localhost\\C$\\Hostile Elsewhere\\hz-abs.dll",
                                             "\\\\.\\PhysicalDrive0",
                                             "\\\\.\\C:",
                                             "\\\\?\\GLOBALROOT\\Device\\Null",
                                             "\\\\.\\pipe\\hz",
                                             "\\??\\" + elsewhere});
    }
    case 3:
        *kind = "drive-relative";
        return Pick(std::vector<std::string>{"c:hz-cwd.dll", "C:hz-keep.dll", "c:..\\hz-cwd.dll", "C:.\\hz-cwd.dll",
                                             "c:", "C:\\", "c:" + named, "c:keep-sub\\hz-keep.dat"});
    case 4:
        *kind = "absolute";
        return Pick(std::vector<std::string>{elsewhere, ReplaceEvery(elsewhere, "\\", "/"), elsewhere.substr(2),
                                             ReplaceEvery(elsewhere.substr(2), "\\", "/"), folder + "\\hz-keep.dll",
                                             m_layout.exeFolder + "\\hz-cwd.dll", "C:\\windows\\win.ini", "\\",
                                             "/"});
    case 5: {
        *kind = "traversal";
        const std::string self = folder.substr(folder.rfind('\\') + 1);
        return Pick(std::vector<std::string>{system ? "..\\win.ini" : "..\\hz-parent.dll",
                                             "..\\Shared\\hz-shared.dll",
                                             "sub1\\..\\..\\hz-parent.dll",
                                             "..\\..\\..\\Hostile Elsewhere\\hz-abs.dll",
                                             "...\\hz-parent.dll",
                                             ". .\\hz-parent.dll",
                                             ".. \\hz-parent.dll",
                                             "..",
                                             "...",
                                             "sub1/../../hz-parent.dll",
                                             named + "\\..\\..\\hz-parent.dll",
                                             ".\\..\\hz-parent.dll",
                                             "..\\" + self + "\\hz-keep.dll",
                                             "keep-sub\\..\\hz-keep.dll",
                                             "keep-sub/../hz-keep.dll",
                                             "keep-sub\\..",
                                             "..\\..\\windows\\win.ini",
                                             "..\\system.ini"});
    }
    case 6:
        *kind = "trailing dots and blanks";
        return (Chance(70) ? named : "hznone.dll") +
               Pick(std::vector<std::string>{".", " ", "...", ". .", " .", ".\t"});
    case 7: {
        *kind = "over-long";
        if (Chance(20))
            return "hz" + std::string(static_cast<size_t>(260 + Below(70000)), 'l') + ".dll";
        std::string entry = Pick(m_longDecoys[system ? 1 : 0]) +
                            Pick(std::vector<std::string>{"x", ".bak", "\\y", " tail", std::string(40, 'x'),
                                                          std::string(300, 'x'), "\\..\\..\\hz-parent.dll"});
        while (folder.size() + 1 + entry.size() <= 262)
            entry += "x";
        return entry;
    }
    case 8:
        *kind = "token";
        return Pick(std::vector<std::string>{"[SYSTEM]hz-keep.dll", "[ZEZURUVUR]hz-keep.dll", "[SYSTEM]",
                                             "[ZEZURUVUR]", "[ZEZURUVUR]..\\hz-parent.dll",
                                             "[system]\\..\\hz-parent.dll", "hz[SYSTEM]1.dll",
                                             "[ZEZURUVUR][SYSTEM]" + named, "[SYSTEM]..\\win.ini",
                                             m_interfaceText + "\\..\\hz-parent.dll", "sub1\\[SYSTEM]hz-keep.dll"});
    case 9:
        *kind = "odd characters";
        return Pick(std::vector<std::string>{"\"" + named + "\"", "'" + named + "'", named + "<", "|" + named,
                                             named + "\"", "hz\tkeep.dll", "hz-keep.dll:stream",
                                             "hz-keep.dll::$DATA", "<EMPTY>", "\"hz-keep.dll\""});
    default:
        *kind = "odd but valid spelling of a named file";
        if (named.find('\\') != std::string::npos && Chance(50))
            return ReplaceEvery(named, "\\", Chance(50) ? "/" : "\\\\");
        return ".\\" + named;
    }
}

void Generator::AddHostileFiles(Section& section, const std::string& folder, int count)
{
    if (section.missing)
        return;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::string kind;
            const std::string entry = HostileFileEntry(folder, &kind);
            if (NamesAnyDecoyFile(folder, entry))
                continue;
            AddHostileLine(section, entry + "=" + (Chance(80) ? "" : Pick(std::vector<std::string>{"1", "\"\"", "x=y"})),
                           kind);
            break;
        }
    }
}

// The system trees that entries may name whole.
const std::vector<GuardedTree> kGuarded = {
    {HKEY_LOCAL_MACHINE, "SOFTWARE"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {HKEY_CURRENT_USER, "Software"},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {HKEY_CLASSES_ROOT, "CLSID"},
};

// One registry line that must delete nothing that stays (but the first key
// of a guarded system tree, which shows that the tree was deleted into).
std::string Generator::HostileKeyLine(bool relative, std::string* kind, bool* guardedTree)
{
    *guardedTree = false;
    const std::vector<std::string> wholeKey = {"", "<EMPTY>", "\"\"", "''", "<empty>"};
    const std::vector<std::pair<std::string, std::string>>& benign = m_benignKeyLines[relative ? 1 : 0];
    const std::string user = std::string("HKEY_CURRENT_USER\\") + kUserKey;
    switch (Below(10)) {
    case 0: {
        *kind = "root key only";
        std::string key = RandomCase(Pick(std::vector<std::string>{"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER",
                                                                   "HKEY_CLASSES_ROOT", "HKEY_USERS",
                                                                   "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"})) +
                          Pick(std::vector<std::string>{"", "\\", "\\\\", "\\\\\\"});
        if (Chance(30))
            key = "\\" + key;
        return key + "=" + (Chance(80) ? Pick(wholeKey) : "\"hznone\";\"@\"");
    }
    case 1:
        *kind = "unknown root";
        if (Chance(20))
            return ReplaceEvery(user, "\\", "/") + "=";
        if (Chance(20))
            return Pick(std::vector<std::string>{"HKLM", "HKCU"}) + "\\" + kUserKey + "\\NoSuchKey=";
        return Pick(std::vector<std::string>{"HKEY_NOWHERE", "HKEY_LOCAL_MACHINE_X", "HKEY_PERFORMANCE_DATA",
                                             "HKEY_CURRENT_USER Software", "[SYSTEM]", "[ZEZURUVUR]",
                                             "HKEY_CLASSES_ROOTS", "", "\\\\HKEY_CURRENT_USER"}) +
               "\\" + Pick(std::vector<std::string>{kUserKey, std::string(kUserKey) + "\\Values1", "Software"}) + "=" +
               Pick(wholeKey);
    case 2: {
        *kind = "system tree";
        *guardedTree = true;
        const GuardedTree& tree = Pick(kGuarded);
        return OddKeyPath(tree.root, tree.subKey, Chance(70)) + "=" + Pick(wholeKey);
    }
    case 3: {
        *kind = "odd spelling of a named key";
        if (benign.empty())
            return user + "\\NoSuchKey=";
        const auto& line = Pick(benign);
        KeyName key;
        ReadKeyPath(line.first, relative, m_clientDir, m_systemDir, &key);
        std::string subKey;
        for (const std::string& name : key.names)
            subKey += (subKey.empty() ? "" : "\\") + name;
        return OddKeyPath(key.root, subKey, Chance(50)) + "=" + line.second;
    }
    case 4: {
        *kind = "long value list with odd separators";
        const std::vector<std::string> separators = {"\";\"", ";", "\"; \"", "\",\"", "\"\";\"\"", "\";\"\";\"",
                                                     "'\";\"'", "\" ; \""};
        const std::vector<std::string> names = {"Val1", "Val2", "@", "\"Val1\"", "Val1 ", "Setting", "",
                                                "[SYSTEM]hz1.dll", "[ZEZURUVUR]hz2.dll", "hznone"};
        const int count = Chance(20) ? 500 + Below(2500) : 3 + Below(30);
        std::string value = Chance(50) ? "\"" : "";
        for (int i = 0; i < count; ++i)
            value += (i ? Pick(separators) : "") + (Chance(70) ? "hznone" + std::to_string(i) : Pick(names));
        value += Chance(50) ? "\"" : "";
        const std::string parent = Chance(50) ? user : std::string("HKEY_LOCAL_MACHINE\\") + kMachineKey;
        return parent + "\\\\" + Pick(std::vector<std::string>{"Values1", "Values2", "Tree1"}) + "=" + value;
    }
    case 5:
        *kind = "over-long key or value name";
        if (Chance(50))
            return user + "\\Long\\" + std::string(static_cast<size_t>(226 + Below(330)), 'k') + "=";
        return user + "\\Long=\"" + std::string(static_cast<size_t>(256 + Below(2000)), 'v') + "\"";
    case 6:
        *kind = "token in a key path";
        return Pick(std::vector<std::string>{
            user + "\\[ZEZURUVUR]=", user + "\\[SYSTEM]..\\Keep=", "HKEY_CURRENT_USER\\[SYSTEM]=", "[ZEZURUVUR]=",
            "HKEY_LOCAL_MACHINE\\[ZEZURUVUR]\\..\\SOFTWARE=",
            user + "=\"[ZEZURUVUR]\";\"[SYSTEM]\";\"[SYSTEM][ZEZURUVUR]\""});
    case 7:
        *kind = "wildcard key name";
        return user + "\\" + Pick(std::vector<std::string>{"Tree*", "Tree?", "*", "Values*", "?", "K*"}) + "=" +
               Pick(wholeKey);
    case 8:
        *kind = "empty value forms";
        return user + "\\" + Pick(std::vector<std::string>{"Values1", "Values2", "NoSuchKey"}) + "=" +
               Pick(std::vector<std::string>{"\"\";\"\"", "\";\"", "\"", "\"\"\"", ";", "@", "\"@\";\"@\"",
                                             " \" \" ", "'\"'"});
    default:
        *kind = "dots in a key path";
        return Pick(std::vector<std::string>{user + "\\Tree1\\..=", user + "\\Keep\\..\\..=", user + "\\.=",
                                             "HKEY_CURRENT_USER\\..\\Software=", user + "\\Values1\\..\\..="});
    }
}

void Generator::AddHostileKeys(Section& section, bool relative, int count)
{
    if (section.missing)
        return;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::string kind;
            bool guardedTree = false;
            const std::string line = HostileKeyLine(relative, &kind, &guardedTree);
            const std::string key = UpperAscii(Trimmed(line.substr(0, line.find('='))));
            // A second line of the same key would take the first one's value.
            if (section.keys.count(key) || (!guardedTree && NamesAnyDecoyKey(relative, line)))
                continue;
            section.keys.insert(key);
            AddHostileLine(section, line, kind);
            break;
        }
    }
}

// The file's text: sections in random order, with filler, garbage, NUL
// bytes, comments, doubled sections and lines, odd line ends.
std::string Generator::Render(std::vector<Section>& sections)
{
    const std::string eol = Pick(std::vector<std::string>{"\r\n", "\r\n", "\r\n", "\n", "\r"});
    const bool mixedEnds = Chance(10);
    if (mixedEnds)
        m_case.kinds.push_back("mixed line ends");
    auto end = [&]() { return mixedEnds ? Pick(std::vector<std::string>{"\r\n", "\n", "\r", "\n\r"}) : eol; };

    std::string text;
    if (Chance(15)) {
        m_case.kinds.push_back("lines before the first section");
        text += "; hostile" + end() + "hz-keep.dll=" + end() + Garbage(40) + end();
    }
    std::shuffle(sections.begin(), sections.end(), m_rng);
    std::vector<Section> doubled;
    for (Section& section : sections) {
        if (section.missing) {
            m_case.kinds.push_back("section [" + section.name + "] missing");
            continue;
        }
        const bool entries = section.name != kLanguageSection;
        if (entries && Chance(25)) {
            const int count = 1 + Below(8);
            for (int i = 0; i < count; ++i)
                section.body.push_back(Garbage(1 + Below(200)));
            m_case.kinds.push_back("[" + section.name + "] binary garbage");
        }
        if (entries && Chance(15)) {
            section.body.push_back(std::string("gnul\0\0hz-keep.dll=\0", 19));
            section.body.push_back(std::string("\0=hz", 4));
            m_case.kinds.push_back("[" + section.name + "] NUL bytes");
        }
        if (entries && Chance(20)) {
            // A comment never names anything, even what stays.
            section.body.push_back(";hz-keep.dll=");
            section.body.push_back("; HKEY_CURRENT_USER\\Software\\Diziva\\Hostile=");
            m_case.kinds.push_back("[" + section.name + "] comments naming what stays");
        }
        if (entries && Chance(15) && !section.body.empty()) {
            for (size_t i = 0, copies = std::min<size_t>(3, section.body.size()); i < copies; ++i)
                section.body.push_back(section.body[i]);
            m_case.kinds.push_back("[" + section.name + "] doubled lines");
        }
        std::shuffle(section.body.begin(), section.body.end(), m_rng);
        if (entries && Chance(20)) {
            section.tail.push_back(Pick(std::vector<std::string>{"=hz-keep.dll", "<EMPTY>=", " = "}));
            m_case.kinds.push_back("[" + section.name + "] nameless key at the end");
        }
        text += (Chance(10) ? "  [" : "[") + (Chance(20) ? RandomCase(section.name) : section.name) + "]" + end();
        for (const std::string& line : section.body)
            text += line + end();
        for (const std::string& line : section.tail)
            text += line + end();
        if (entries && Chance(12)) {
            // Only the first of two sections of one name counts; the second
            // names nothing that stays either way.
            Section copy = MakeSection(section.name.c_str());
            copy.body = {"hznone.dll=", "HKEY_CURRENT_USER\\Software\\Diziva\\Hostile\\NoSuchKey="};
            if (!section.body.empty())
                copy.body.push_back(section.body[0]);
            doubled.push_back(copy);
        }
        if (Chance(10))
            text += end() + end() + "   " + end();
    }
    for (const Section& section : doubled) {
        m_case.kinds.push_back("section [" + section.name + "] a second time");
        text += "[" + RandomCase(section.name) + "]" + end();
        for (const std::string& line : section.body)
            text += line + end();
    }
    if (Chance(15)) {
        const size_t size = static_cast<size_t>(1 + Below(3)) << 20;
        m_case.kinds.push_back("filler of " + std::to_string(size >> 20) + " MB");
        std::string filler = "[Filler]" + eol;
        while (filler.size() < size)
            filler += (Chance(50) ? ";" : "k" + std::to_string(filler.size()) + "=") + Letters(60) + eol;
        text = Chance(50) ? filler + text : text + filler;
    }
    if (Chance(10)) {
        m_case.kinds.push_back("one line of a megabyte");
        text += "[Long]" + eol + "k=" + std::string(static_cast<size_t>(1 + Below(2)) << 20, 'L') + eol;
    }
    return Encode(text);
}

// The ANSI code page, or a byte-order mark and UTF-8 or UTF-16 of either
// byte order (each byte of garbage as the character of that number).
std::string Generator::Encode(const std::string& text)
{
    const int encoding = Below(100);
    if (encoding < 60)
        return text;
    if (encoding < 75) {
        m_case.kinds.push_back("UTF-8 with byte-order mark");
        std::string utf8 = "\xEF\xBB\xBF";
        for (unsigned char ch : text) {
            if (ch < 0x80) {
                utf8 += static_cast<char>(ch);
            } else {
                utf8 += static_cast<char>(0xC0 | (ch >> 6));
                utf8 += static_cast<char>(0x80 | (ch & 0x3F));
            }
        }
        return utf8;
    }
    const bool bigEndian = encoding >= 92;
    m_case.kinds.push_back(bigEndian ? "UTF-16 big-endian with byte-order mark" : "UTF-16 with byte-order mark");
    std::string utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char ch : text) {
        utf16 += bigEndian ? '\0' : ch;
        utf16 += bigEndian ? ch : '\0';
    }
    return utf16;
}

HostileCase Generator::Make()
{
    Section language = MakeSection(kLanguageSection);
    Section system = MakeSection(kSystemSection);
    Section local = MakeSection(kLocalSection);
    Section absolute = MakeSection(kAbsoluteSection);
    Section relative = MakeSection(kRelativeSection);
    // A missing section names nothing: what its entries would name stays.
    // The relative section counts only beside the absolute one (the run
    // reads it second), so without that it goes as well.
    for (Section* section : {&system, &local, &absolute, &relative})
        section->missing = Chance(6);
    relative.missing = relative.missing || absolute.missing;

    ChooseLanguageCodes(language);
    AddFixedItems();
    AddSurroundings();
    AddBenignFiles(system, m_layout.systemFolder, "s");
    AddBenignFiles(local, m_layout.clientFolder, "l");
    AddBenignKeyTrees(absolute, relative);
    const int valueKeys = 1 + Below(3);
    for (int i = 1; i <= valueKeys; ++i)
        AddBenignValueKey(absolute, relative, i);
    if (Chance(60))
        AddRunValue(absolute);
    TakeAlongWhatNamedTreesHold();

    // Only now that every item's fate is known can hostile entries be
    // checked against them.
    AddHostileFiles(system, m_layout.systemFolder, 5 + Below(20));
    AddHostileFiles(local, m_layout.clientFolder, 5 + Below(25));
    AddHostileKeys(absolute, false, 4 + Below(16));
    AddHostileKeys(relative, true, 2 + Below(8));

    std::vector<Section> sections = {language, system, local, absolute, relative};
    m_case.manifest = Render(sections);
    return m_case;
}

} // namespace

const char kSentinelKeyName[] = "!0 hz sentinel";
const char kGuardKeyName[] = "!1 hz guard";

const std::vector<GuardedTree>& GuardedTrees()
{
    return kGuarded;
}

std::string HostileItem::Describe() const
{
    std::string what;
    switch (kind) {
    case kFile:
        what = "file   " + path;
        break;
    case kFolder:
        what = "folder " + path;
        break;
    case kKey:
        what = "key    " + RootKeyName(root) + "\\" + path;
        break;
    default:
        what = "value  " + RootKeyName(root) + "\\" + path + " : " +
               (value.empty() ? "(default)" : "\"" + value.substr(0, 80) + "\"");
    }
    return what + (note.empty() ? "" : "  (" + note + ")");
}

HostileLayout MakeHostileLayout(const std::string& exeFolder)
{
    HostileLayout layout;
    layout.clientFolder = kClientFolder;
    layout.clientParent = kClientParent;
    layout.elsewhere = kElsewhere;
    layout.systemFolder = SystemFolderPath();
    layout.exeFolder = exeFolder;
    layout.desktop = std::string(kUserFolder) + "\\Desktop";
    layout.startMenu = std::string(kUserFolder) + "\\Start Menu";
    layout.containers = {"C:\\Hostile Client", kElsewhere, kUserFolder};
    return layout;
}

HostileCase MakeHostileCase(unsigned seed, const HostileLayout& layout)
{
    return Generator(seed, layout).Make();
}
