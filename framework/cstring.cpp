#include "framework/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int CharLength(LPCSTR p)
{
    // A lead byte followed by the terminator is taken as one byte, so a cut
    // double-byte character never makes a scan run past the end.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] != '\0')
        return 2;
    return 1;
}

char ChangeCase(char ch, BOOL toLower)
{
    BYTE b = static_cast<BYTE>(ch);
    if (b < 0x80) {
        if (toLower && b >= 'A' && b <= 'Z')
            return static_cast<char>(b + ('a' - 'A'));
        if (!toLower && b >= 'a' && b <= 'z')
            return static_cast<char>(b - ('a' - 'A'));
        return ch;
    }
    // Single-byte letters beyond ASCII follow the code page's own case
    // table, through the character they stand for.
    wchar_t wide = 0;
    if (MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wide, 1) != 1)
        return ch;
    if (toLower)
        LowerCaseW(&wide, 1);
    else
        UpperCaseW(&wide, 1);
    char changed = ch;
    BOOL lost = FALSE;
    if (WideCharToMultiByte(CP_ACP, 0, &wide, 1, &changed, 1, NULL, &lost) != 1 || lost)
        return ch;
    return changed;
}

void ChangeCaseInPlace(std::string& s, BOOL toLower)
{
    size_t i = 0;
    while (i < s.size()) {
        int cch = CharLength(s.c_str() + i);
        if (cch == 1)
            s[i] = ChangeCase(s[i], toLower);
        i += static_cast<size_t>(cch);
    }
}

} // namespace

BOOL IsCharBoundary(LPCSTR psz, int i)
{
    // The walk overshoots when i is a trail byte: with a double-byte character at 0, pos goes from
    // 0 to 2, so i = 1 gives FALSE. An i past the terminator or below zero also gives FALSE.
    int pos = 0;
    while (pos < i && psz[pos] != '\0')
        pos += CharLength(psz + pos);
    return pos == i;
}

int CString::Compare(LPCSTR psz) const
{
    return std::strcmp(m_s.c_str(), psz ? psz : "");
}

int CString::CompareNoCase(LPCSTR psz) const
{
    CString a(*this);
    CString b(psz);
    a.MakeLower();
    b.MakeLower();
    return a.Compare(b);
}

CString& CString::MakeLower()
{
    ChangeCaseInPlace(m_s, TRUE);
    return *this;
}

CString& CString::MakeUpper()
{
    ChangeCaseInPlace(m_s, FALSE);
    return *this;
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    return CString(m_s.substr(0, static_cast<size_t>(nCount)).c_str());
}

CString CString::Mid(int nFirst) const
{
    // The full length may exceed what is left, since substr cuts the count to the rest: for
    // "abcde", Mid(2) asks for 5 and gets 3.
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= GetLength() || nCount <= 0)
        return CString();
    std::string part = m_s.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount));
    return CString(part.data(), static_cast<int>(part.size()));
}

int CString::Find(char ch, int nStart) const
{
    char sub[2] = {ch, '\0'};
    return Find(sub, nStart);
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    // A start equal to the length is allowed, so an empty pattern can still be found at the very
    // end.
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    const size_t cchSub = std::strlen(pszSub);
    LPCSTR p = m_s.c_str();
    // Starts at 0 even for a later nStart, so that pos stays on character boundaries; an nStart
    // inside a double-byte character therefore matches only from the next one.
    int pos = 0;
    for (;;) {
        if (pos >= nStart && m_s.compare(static_cast<size_t>(pos), cchSub, pszSub) == 0
            && static_cast<size_t>(pos) + cchSub <= m_s.size())
            return pos;
        if (p[pos] == '\0')
            return -1;
        pos += CharLength(p + pos);
    }
}

int CString::ReverseFind(char ch) const
{
    // Scans forward and remembers the last hit. In code page 932 a trail byte can equal the
    // backslash (0x5C), which a backward scan would mistake for a separator.
    LPCSTR p = m_s.c_str();
    int found = -1;
    int pos = 0;
    while (p[pos] != '\0') {
        int cch = CharLength(p + pos);
        if (cch == 1 && p[pos] == ch)
            found = pos;
        pos += cch;
    }
    return found;
}

LPSTR CString::GetBuffer(int cchMin)
{
    if (cchMin > GetLength())
        m_s.resize(static_cast<size_t>(cchMin));
    return &m_s[0];
}

void CString::ReleaseBuffer(int cchNew)
{
    if (cchNew < 0)
        cchNew = static_cast<int>(std::strlen(m_s.c_str()));
    m_s.resize(static_cast<size_t>(cchNew));
}

BOOL CString::LoadString(UINT nID)
{
    // The string table is kept in blocks of sixteen counted UTF-16 strings;
    // reading the block directly returns an entry whole, whatever its length.
    Empty();
    HMODULE hModule = GetModuleHandleA(NULL);
    // Blocks are numbered from 1: nID 100 lies in block 7 (100 / 16 + 1), at entry 4 (100 % 16).
    HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(nID / 16 + 1), MAKEINTRESOURCEA(6));
    if (!hRes)
        return FALSE;
    HGLOBAL hData = LoadResource(hModule, hRes);
    const WCHAR* p = hData ? static_cast<const WCHAR*>(LockResource(hData)) : NULL;
    if (!p)
        return FALSE;
    // Each entry is a length word followed by that many characters without a terminator, so an
    // unused entry takes just its zero word.
    for (UINT i = 0; i < nID % 16; ++i)
        p += 1 + *p;
    const int cchWide = *p;
    if (cchWide == 0)
        return FALSE;
    const int cb = WideCharToMultiByte(CP_ACP, 0, p + 1, cchWide, NULL, 0, NULL, NULL);
    if (cb <= 0)
        return FALSE;
    std::vector<char> buf(static_cast<size_t>(cb));
    WideCharToMultiByte(CP_ACP, 0, p + 1, cchWide, buf.data(), cb, NULL, NULL);
    m_s.assign(buf.data(), buf.size());
    return TRUE;
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the real pass.
    va_list copy;
    va_copy(copy, args);
    int cch = std::vsnprintf(NULL, 0, pszFormat, copy);
    va_end(copy);
    if (cch < 0) {
        va_end(args);
        Empty();
        return;
    }
    std::vector<char> buf(static_cast<size_t>(cch) + 1);
    std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
    va_end(args);
    // The text changes only now, so an argument may point into this same string.
    m_s.assign(buf.data(), static_cast<size_t>(cch));
}

std::wstring WidenAnsi(LPCSTR psz)
{
    if (!psz || !*psz)
        return std::wstring();
    // With length -1 the count includes the terminator: "abc" gives 4, cut back to 3 below. A
    // count of 1 or less means no text or a failure.
    const int cch = MultiByteToWideChar(CP_ACP, 0, psz, -1, NULL, 0);
    if (cch <= 1)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(cch), L'\0');
    MultiByteToWideChar(CP_ACP, 0, psz, -1, &wide[0], cch);
    wide.resize(static_cast<size_t>(cch) - 1);
    return wide;
}

namespace {

std::string NarrowTo(UINT codePage, const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The explicit length keeps embedded zeros and adds no terminator, so cb is exactly the size
    // of the result.
    const int cb = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), NULL, 0, NULL, NULL);
    if (cb <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), &narrow[0], cb, NULL, NULL);
    return narrow;
}

} // namespace

CString NarrowToAnsi(const std::wstring& text)
{
    const std::string narrow = NarrowTo(CP_ACP, text);
    return CString(narrow.c_str(), static_cast<int>(narrow.size()));
}

std::string Utf8FromWide(const std::wstring& text)
{
    return NarrowTo(CP_UTF8, text);
}

LPCSTR NextChar(LPCSTR p)
{
    return *p ? p + CharLength(p) : p;
}

void LowerCaseW(wchar_t* text, DWORD cch)
{
    if (cch > 0)
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, text, static_cast<int>(cch), text, static_cast<int>(cch));
}

void UpperCaseW(wchar_t* text, DWORD cch)
{
    if (cch > 0)
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text, static_cast<int>(cch), text, static_cast<int>(cch));
}
