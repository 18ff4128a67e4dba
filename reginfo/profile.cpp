#include "reginfo/profile.h"

#include <algorithm>
#include <numeric>

#include "common/sha256.h"

namespace {

// Blanks as the profile reader counts them: the ASCII white space, and ^Z
// (a DOS end of file, found on old media).
bool IsBlank(wchar_t ch)
{
    return (ch >= 0x09 && ch <= 0x0d) || ch == 0x1a || ch == 0x20;
}

std::wstring Trimmed(const std::wstring& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Names are matched with the ASCII letters' case ignored, as the profile
// reader matches them; other letters must match exactly.
std::wstring Upper(std::wstring text)
{
    for (wchar_t& ch : text) {
        if (ch >= L'a' && ch <= L'z')
            ch = static_cast<wchar_t>(ch - L'a' + L'A');
    }
    return text;
}

bool SameNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && Upper(a) == Upper(b);
}

std::wstring Wide(LPCSTR text, UINT codePage = CP_ACP, int cb = -1)
{
    const int cch = MultiByteToWideChar(codePage, 0, text, cb, NULL, 0);
    if (cch <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(cch), L'\0');
    MultiByteToWideChar(codePage, 0, text, cb, &wide[0], cch);
    if (cb < 0)
        wide.resize(wide.size() - 1);   // the terminator counted
    return wide;
}

CString Narrow(const std::wstring& wide)
{
    if (wide.empty())
        return CString();
    const int cb = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), NULL, 0, NULL, NULL);
    CString text;
    LPSTR buffer = text.GetBuffer(cb);
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), buffer, cb, NULL, NULL);
    text.ReleaseBuffer(cb);
    return text;
}

// The file's text: UTF-8 or UTF-16 (either byte order) when it starts with
// its byte-order mark, else the ANSI code page.
std::wstring DecodeText(const std::string& bytes)
{
    const size_t cb = bytes.size();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (cb >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        return Wide(bytes.data() + 3, CP_UTF8, static_cast<int>(cb - 3));
    if (cb >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        const bool swap = data[0] == 0xFE;
        std::wstring text;
        text.reserve((cb - 2) / 2);
        for (size_t i = 2; i + 1 < cb; i += 2)
            text += static_cast<wchar_t>(swap ? (data[i] << 8) | data[i + 1] : data[i] | (data[i + 1] << 8));
        return text;
    }
    return cb == 0 ? std::wstring() : Wide(bytes.data(), CP_ACP, static_cast<int>(cb));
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
size_t LineCount(const std::wstring& text)
{
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool isBreak = text[i] == L'\n' || text[i] == L'\r';
        const bool nextIsBreak = i + 1 < text.size() && (text[i + 1] == L'\n' || text[i + 1] == L'\r');
        lines += isBreak && !nextIsBreak;
    }
    return lines;
}

} // namespace

DWORD CProfile::Read(LPCSTR filePath)
{
    m_sections.clear();
    std::vector<Key>().swap(m_keys);
    std::wstring().swap(m_text);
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
        std::wstring().swap(m_text);
        return ERROR_FILE_TOO_LARGE;
    }
    m_source = source;
    Parse();
    return ERROR_SUCCESS;
}

void CProfile::Parse()
{
    const std::wstring& text = m_text;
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
        while (next < end && text[next] != L'\n' && text[next] != L'\r')
            ++next;
        size_t lineEnd = next;
        while (next < end && (text[next] == L'\n' || text[next] == L'\r'))
            ++next;
        while (start < lineEnd && IsBlank(text[start]))
            ++start;
        while (lineEnd > start && IsBlank(text[lineEnd - 1]))
            --lineEnd;
        if (start >= lineEnd)
            continue;

        if (text[start] == L'[') {
            // The name runs to the last "]"; a header without one is a key.
            size_t close = lineEnd - 1;
            while (close > start && text[close] != L']')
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
        const size_t equals = text.find(L'=', start);
        if (equals != std::wstring::npos && equals < lineEnd) {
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

const CProfile::Section* CProfile::FindSection(const std::wstring& name) const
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
        if (key.nameLength > 0 && m_text[key.nameAt] == L';')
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
    const Section* section = FindSection(Wide(sectionName));
    if (!section)
        return FALSE;
    ForEachListed(*section, [&](const Key& key) { return take(Narrow(NameOf(key))); });
    return TRUE;
}

CString CProfile::ValueOf(const Key* key, LPCSTR defaultValue) const
{
    if (!key || !key->HasValue())
        return defaultValue;
    std::wstring value = m_text.substr(key->valueAt, key->valueLength);
    // One pair of enclosing quotes, single or double, is taken off.
    if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return Narrow(value);
}

CString CProfile::Value(LPCSTR sectionName, LPCSTR keyName, LPCSTR defaultValue) const
{
    const std::wstring wantedKey = Upper(Trimmed(Wide(keyName)));
    const Section* section = FindSection(Trimmed(Wide(sectionName)));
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
    const Section* section = FindSection(Wide(sectionName));
    if (!section)
        return FALSE;
    // The section's keys by name, ASCII letters' case ignored; among keys of
    // one name, in file order, so that the first of a name is the first
    // found. Four bytes a key, where a table of names would copy them all.
    const Key* keys = KeysOf(*section);
    const wchar_t* text = m_text.data();
    const auto before = [text](const wchar_t* a, size_t cchA, const wchar_t* b, size_t cchB) {
        const size_t cch = std::min(cchA, cchB);
        for (size_t i = 0; i < cch; ++i) {
            const wchar_t upperA = a[i] >= L'a' && a[i] <= L'z' ? static_cast<wchar_t>(a[i] - L'a' + L'A') : a[i];
            const wchar_t upperB = b[i] >= L'a' && b[i] <= L'z' ? static_cast<wchar_t>(b[i] - L'a' + L'A') : b[i];
            if (upperA != upperB)
                return upperA < upperB;
        }
        return cchA < cchB;
    };
    std::vector<std::uint32_t> byName(section->keyCount);
    std::iota(byName.begin(), byName.end(), 0u);
    std::stable_sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) {
        return before(text + keys[a].nameAt, keys[a].nameLength, text + keys[b].nameAt, keys[b].nameLength);
    });
    ForEachListed(*section, [&](const Key& key) {
        const CString name = Narrow(NameOf(key));
        // The name is looked up as the caller reads it: in the ANSI code
        // page, which may not hold every character of the file's.
        const std::wstring wanted = Wide(name);
        const auto first = std::lower_bound(byName.begin(), byName.end(), wanted, [&](std::uint32_t at, const std::wstring& w) {
            return before(text + keys[at].nameAt, keys[at].nameLength, w.data(), w.size());
        });
        const bool found = first != byName.end() &&
                           !before(wanted.data(), wanted.size(), text + keys[*first].nameAt, keys[*first].nameLength);
        return take(name, ValueOf(found ? &keys[*first] : nullptr, defaultValue));
    });
    return TRUE;
}
