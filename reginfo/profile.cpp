#include "reginfo/profile.h"

#include <unordered_map>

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

} // namespace

DWORD CProfile::Read(LPCSTR filePath)
{
    m_sections.clear();
    std::wstring().swap(m_text);
    m_source = ProfileSource();
    std::string bytes;
    ProfileSource source;
    const DWORD error = ReadProfileBytes(filePath, &bytes, &source);
    if (error != ERROR_SUCCESS)
        return error;
    m_source = source;
    m_text = DecodeText(bytes);
    std::string().swap(bytes);   // the raw copy goes before the parsed one is built
    Parse();
    return ERROR_SUCCESS;
}

void CProfile::Parse()
{
    const std::wstring& text = m_text;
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
            key.valueAt = valueStart;
            key.valueLength = lineEnd - valueStart;
            key.hasValue = true;
        }
        key.nameAt = start;
        key.nameLength = nameEnd - start;
        // A nameless key is kept only after a named one (or first).
        if (key.nameLength > 0 || !anyKey || previousNamed) {
            m_sections.back().keys.push_back(key);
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

BOOL CProfile::KeyNames(LPCSTR sectionName, std::vector<CString>* names) const
{
    const Section* section = FindSection(Wide(sectionName));
    if (!section)
        return FALSE;
    for (const Key& key : section->keys) {
        if (key.nameLength == 0 && !key.hasValue)
            continue;
        if (key.nameLength > 0 && m_text[key.nameAt] == L';')
            continue;   // a comment
        if (!key.hasValue)
            continue;
        if (key.nameLength == 0)
            break;   // in a names list an empty name ends the list
        names->push_back(Narrow(NameOf(key)));
    }
    return TRUE;
}

CString CProfile::ValueOf(const Key* key, LPCSTR defaultValue) const
{
    if (!key || !key->hasValue)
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
    for (const Key& key : section->keys) {
        if (key.nameLength == wantedKey.size() && Upper(NameOf(key)) == wantedKey)
            return ValueOf(&key, defaultValue);
    }
    return defaultValue;
}

BOOL CProfile::Entries(LPCSTR sectionName, std::vector<std::pair<CString, CString>>* entries,
                       LPCSTR defaultValue) const
{
    std::vector<CString> names;
    if (!KeyNames(sectionName, &names))
        return FALSE;
    const Section* section = FindSection(Trimmed(Wide(sectionName)));
    std::unordered_map<std::wstring, const Key*> firstOfName;
    if (section) {
        for (const Key& key : section->keys)
            firstOfName.emplace(Upper(NameOf(key)), &key);
    }
    for (const CString& name : names) {
        const auto found = firstOfName.find(Upper(Wide(name)));
        entries->push_back(std::make_pair(name, ValueOf(found == firstOfName.end() ? nullptr : found->second,
                                                        defaultValue)));
    }
    return TRUE;
}
