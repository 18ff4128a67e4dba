#include "reginfo/profile.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "common/sha256.h"

namespace {

// The profile keeps the file's text in UTF-8, whatever its encoding on
// disk: every character the reader's rules look at (line ends, blanks,
// brackets, "=", ";" and the ASCII letters whose case it ignores) is a byte
// of its own there, which no byte of another character can be taken for,
// and a file of ASCII names takes half the room that UTF-16 would.

// Blanks as the profile reader counts them: the ASCII white space, and ^Z
// (a DOS end of file, found on old media).
bool IsBlank(char ch)
{
    return (ch >= 0x09 && ch <= 0x0d) || ch == 0x1a || ch == 0x20;
}

std::string Trimmed(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

char UpperAscii(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Names are matched with the ASCII letters' case ignored, as the profile
// reader matches them; other letters must match exactly.
std::string Upper(std::string text)
{
    for (char& ch : text)
        ch = UpperAscii(ch);
    return text;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Upper(a) == Upper(b);
}

// Whether the name a (cbA bytes) sorts before b as names are matched.
bool NameBefore(const char* a, size_t cbA, const char* b, size_t cbB)
{
    const size_t cb = std::min(cbA, cbB);
    for (size_t i = 0; i < cb; ++i) {
        const unsigned char upperA = static_cast<unsigned char>(UpperAscii(a[i]));
        const unsigned char upperB = static_cast<unsigned char>(UpperAscii(b[i]));
        if (upperA != upperB)
            return upperA < upperB;
    }
    return cbA < cbB;
}

std::wstring Wide(LPCSTR text, int cb, UINT codePage)
{
    if (cb == 0)
        return std::wstring();
    const int cch = MultiByteToWideChar(codePage, 0, text, cb, NULL, 0);
    if (cch <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(cch), L'\0');
    MultiByteToWideChar(codePage, 0, text, cb, &wide[0], cch);
    if (cb < 0)
        wide.resize(wide.size() - 1);   // the terminator counted
    return wide;
}

// Appends wide text to *pText in the code page given.
void AppendEncoded(const wchar_t* wide, size_t cch, UINT codePage, std::string* pText)
{
    if (cch == 0)
        return;
    const int cb = WideCharToMultiByte(codePage, 0, wide, static_cast<int>(cch), NULL, 0, NULL, NULL);
    if (cb <= 0)
        return;
    const size_t at = pText->size();
    pText->resize(at + static_cast<size_t>(cb));
    WideCharToMultiByte(codePage, 0, wide, static_cast<int>(cch), &(*pText)[at], cb, NULL, NULL);
}

// ANSI text as the profile holds text.
std::string Utf8OfAnsi(LPCSTR text)
{
    const std::wstring wide = Wide(text, -1, CP_ACP);
    std::string utf8;
    AppendEncoded(wide.data(), wide.size(), CP_UTF8, &utf8);
    return utf8;
}

// The profile's text as the caller reads it: in the ANSI code page.
CString AnsiOf(const std::string& utf8)
{
    const std::wstring wide = Wide(utf8.data(), static_cast<int>(utf8.size()), CP_UTF8);
    CString text;
    if (wide.empty())
        return text;
    const int cb = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), NULL, 0, NULL, NULL);
    LPSTR buffer = text.GetBuffer(cb);
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), buffer, cb, NULL, NULL);
    text.ReleaseBuffer(cb);
    return text;
}

// Text is decoded a piece at a time, so that the file is never held in
// UTF-16 whole: a piece of some 64 K code units that ends after a line
// feed, which in every encoding the file may have is a code unit of its
// own, never part of another character.
const size_t kPieceUnits = 65536;

// Where the piece of bytes from at ends.
size_t PieceEnd(const std::string& bytes, size_t at)
{
    size_t end = std::min(bytes.size(), at + kPieceUnits);
    while (end < bytes.size() && bytes[end - 1] != '\n')
        ++end;
    return end;
}

// The text without the room a string that grew keeps beyond an eighth
// of it, for the profile keeps it to the run's end.
std::string Fitted(std::string text)
{
    if (text.capacity() - text.size() > text.size() / 8)
        text.shrink_to_fit();
    return text;
}

// The file's text in UTF-8: UTF-8 or UTF-16 (either byte order) when it
// starts with its byte-order mark, else the ANSI code page.
std::string DecodeText(const std::string& bytes)
{
    const size_t cb = bytes.size();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool utf8 = cb >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
    const bool utf16 = !utf8 && cb >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    std::string text;
    // As many bytes as the file's characters: more only where some take two
    // or three in UTF-8, for which the text grows.
    text.reserve(utf16 ? cb / 2 : cb);
    if (utf16) {
        const bool swap = data[0] == 0xFE;
        // An odd last byte is no character.
        const size_t units = (cb - 2) / 2;
        std::wstring piece;
        for (size_t i = 0; i < units;) {
            piece.clear();
            while (i < units) {
                const unsigned char* unit = data + 2 + 2 * i++;
                const wchar_t ch = static_cast<wchar_t>(swap ? (unit[0] << 8) | unit[1] : unit[0] | (unit[1] << 8));
                piece += ch;
                if (ch == L'\n' && piece.size() >= kPieceUnits)
                    break;
            }
            AppendEncoded(piece.data(), piece.size(), CP_UTF8, &text);
        }
        return Fitted(std::move(text));
    }
    for (size_t at = utf8 ? 3 : 0; at < cb;) {
        const size_t end = PieceEnd(bytes, at);
        const std::wstring piece = Wide(bytes.data() + at, static_cast<int>(end - at), utf8 ? CP_UTF8 : CP_ACP);
        AppendEncoded(piece.data(), piece.size(), CP_UTF8, &text);
        at = end;
    }
    return Fitted(std::move(text));
}

// The whole file's bytes, as CProfile::Read takes them in; *pSource, when
// given, describes them.
DWORD ReadProfileBytes(LPCSTR filePath, std::string* bytes, ProfileSource* pSource)
{
    bytes->clear();
    const HANDLE file = CreateFileA(filePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    // The digest is taken of each chunk as it comes: the bytes parsed, not
    // the file read again later, which another program may have changed.
    CSha256 digest;
    // Room for the whole file at once: a string grown chunk by chunk could
    // hold twice the file while its text is decoded beside it.
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && static_cast<ULONGLONG>(size.QuadPart) < bytes->max_size())
        bytes->reserve(static_cast<size_t>(size.QuadPart));
    char chunk[65536];
    DWORD cbRead = 0;
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        if (!ReadFile(file, chunk, sizeof chunk, &cbRead, NULL)) {
            error = GetLastError();
            break;
        }
        if (cbRead == 0)
            break;
        bytes->append(chunk, cbRead);
        digest.Add(chunk, cbRead);
    }
    if (pSource && error == ERROR_SUCCESS) {
        pSource->cbRead = bytes->size();
        pSource->sha256 = digest.HexDigest();
        pSource->hasLastWrite = GetFileTime(file, NULL, NULL, &pSource->lastWrite);
    }
    CloseHandle(file);
    return error;
}

// How many lines text holds at most, as Parse splits it: a run of line
// breaks, however long, ends one line.
size_t LineCount(const std::string& text)
{
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool isBreak = text[i] == '\n' || text[i] == '\r';
        const bool nextIsBreak = i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r');
        lines += isBreak && !nextIsBreak;
    }
    return lines;
}

} // namespace

DWORD CProfile::Read(LPCSTR filePath)
{
    m_sections.clear();
    std::vector<Key>().swap(m_keys);
    std::string().swap(m_text);
    m_source = ProfileSource();
    std::string bytes;
    ProfileSource source;
    const DWORD error = ReadProfileBytes(filePath, &bytes, &source);
    if (error != ERROR_SUCCESS)
        return error;
    m_text = DecodeText(bytes);
    std::string().swap(bytes);   // the raw copy goes before the parsed one is built
    // A key's place in the text is kept in 32 bits.
    if (m_text.size() >= Key::kNoValue) {
        std::string().swap(m_text);
        return ERROR_FILE_TOO_LARGE;
    }
    m_source = source;
    Parse();
    return ERROR_SUCCESS;
}

void CProfile::Parse()
{
    const std::string& text = m_text;
    // Every key is one line: the list is made as large as it can become
    // once, not grown to twice what it holds.
    m_keys.reserve(LineCount(text));
    // Lines before the first section header belong to a nameless section.
    m_sections.push_back(Section());
    const size_t end = text.size();
    size_t next = 0;
    bool previousNamed = false;   // whether the section's last key had a name
    bool anyKey = false;
    while (next < end) {
        size_t start = next;
        while (next < end && text[next] != '\n' && text[next] != '\r')
            ++next;
        size_t lineEnd = next;
        while (next < end && (text[next] == '\n' || text[next] == '\r'))
            ++next;
        while (start < lineEnd && IsBlank(text[start]))
            ++start;
        while (lineEnd > start && IsBlank(text[lineEnd - 1]))
            --lineEnd;
        if (start >= lineEnd)
            continue;

        if (text[start] == '[') {
            // The name runs to the last "]"; a header without one is a key.
            size_t close = lineEnd - 1;
            while (close > start && text[close] != ']')
                --close;
            if (close > start) {
                Section section;
                section.name = text.substr(start + 1, close - start - 1);
                section.firstKey = static_cast<std::uint32_t>(m_keys.size());
                m_sections.push_back(section);
                anyKey = false;
                continue;
            }
        }

        Key key;
        size_t nameEnd = lineEnd;
        const size_t equals = text.find('=', start);
        if (equals != std::string::npos && equals < lineEnd) {
            size_t valueStart = equals + 1;
            nameEnd = equals;
            while (nameEnd > start && IsBlank(text[nameEnd - 1]))
                --nameEnd;
            while (valueStart < lineEnd && IsBlank(text[valueStart]))
                ++valueStart;
            key.valueAt = static_cast<std::uint32_t>(valueStart);
            key.valueLength = static_cast<std::uint32_t>(lineEnd - valueStart);
        }
        key.nameAt = static_cast<std::uint32_t>(start);
        key.nameLength = static_cast<std::uint32_t>(nameEnd - start);
        // A nameless key is kept only after a named one (or first).
        if (key.nameLength > 0 || !anyKey || previousNamed) {
            m_keys.push_back(key);
            ++m_sections.back().keyCount;
            anyKey = true;
            previousNamed = key.nameLength > 0;
        }
    }
}

const CProfile::Section* CProfile::FindSection(const std::string& name) const
{
    for (const Section& section : m_sections) {
        if (SameNoCase(section.name, name))
            return &section;
    }
    return nullptr;
}

void CProfile::ForEachListed(const Section& section, const std::function<bool(const Key&)>& take) const
{
    const Key* keys = KeysOf(section);
    for (std::uint32_t i = 0; i < section.keyCount; ++i) {
        const Key& key = keys[i];
        if (key.nameLength > 0 && m_text[key.nameAt] == ';')
            continue;   // a comment
        if (!key.HasValue())
            continue;
        if (key.nameLength == 0)
            break;   // in a names list an empty name ends the list
        if (!take(key))
            break;
    }
}

BOOL CProfile::KeyNames(LPCSTR sectionName, const std::function<bool(const CString& name)>& take) const
{
    const Section* section = FindSection(Utf8OfAnsi(sectionName));
    if (!section)
        return FALSE;
    ForEachListed(*section, [&](const Key& key) { return take(AnsiOf(NameOf(key))); });
    return TRUE;
}

CString CProfile::ValueOf(const Key* key, LPCSTR defaultValue) const
{
    if (!key || !key->HasValue())
        return defaultValue;
    std::string value = m_text.substr(key->valueAt, key->valueLength);
    // One pair of enclosing quotes, single or double, is taken off.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return AnsiOf(value);
}

CString CProfile::Value(LPCSTR sectionName, LPCSTR keyName, LPCSTR defaultValue) const
{
    const std::string wantedKey = Upper(Trimmed(Utf8OfAnsi(keyName)));
    const Section* section = FindSection(Trimmed(Utf8OfAnsi(sectionName)));
    if (!section)
        return defaultValue;
    // The first key of that name counts (a nameless one too).
    const Key* keys = KeysOf(*section);
    for (std::uint32_t i = 0; i < section->keyCount; ++i) {
        if (keys[i].nameLength == wantedKey.size() && Upper(NameOf(keys[i])) == wantedKey)
            return ValueOf(&keys[i], defaultValue);
    }
    return defaultValue;
}

BOOL CProfile::Entries(LPCSTR sectionName, const std::function<bool(const CString& name, const CString& value)>& take,
                       LPCSTR defaultValue) const
{
    const Section* section = FindSection(Utf8OfAnsi(sectionName));
    if (!section)
        return FALSE;
    // The section's keys by name, ASCII letters' case ignored; among keys of
    // one name, in file order, so that the first of a name is the first
    // found. Four bytes a key, where a table of names would copy them all.
    const Key* keys = KeysOf(*section);
    const char* text = m_text.data();
    std::vector<std::uint32_t> byName(section->keyCount);
    std::iota(byName.begin(), byName.end(), 0u);
    std::stable_sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        return NameBefore(text + keys[a].nameAt, keys[a].nameLength, text + keys[b].nameAt, keys[b].nameLength);
    });
    ForEachListed(*section, [&](const Key& key) {
        const CString name = AnsiOf(NameOf(key));
        // The name is looked up as the caller reads it: in the ANSI code
        // page, which may not hold every character of the file's.
        const std::string wanted = Utf8OfAnsi(name);
        const auto first = std::lower_bound(byName.begin(), byName.end(), wanted, [&](std::uint32_t at, const std::string& w) {
            return NameBefore(text + keys[at].nameAt, keys[at].nameLength, w.data(), w.size());
        });
        const bool found = first != byName.end() &&
                           !NameBefore(wanted.data(), wanted.size(), text + keys[*first].nameAt, keys[*first].nameLength);
        return take(name, ValueOf(found ? &keys[*first] : nullptr, defaultValue));
    });
    return TRUE;
}
