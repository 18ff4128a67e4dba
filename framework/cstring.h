// CString: the text type of the program, a byte string in the system's ANSI
// code page. Searching, case conversion and case-insensitive comparison step
// over double-byte characters whole, so a trail byte is never taken for a
// character of its own.
#pragma once

#include <windows.h>
#include <string>

class CString {
public:
    CString() {}
    CString(LPCSTR psz) : m_s(psz ? psz : "") {}
    CString(LPCSTR pch, int cch) : m_s(pch ? pch : "", pch && cch > 0 ? cch : 0) {}
    CString(char ch, int nRepeat) : m_s(nRepeat > 0 ? nRepeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }

    operator LPCSTR() const { return m_s.c_str(); }
    char GetAt(int i) const { return m_s[static_cast<size_t>(i)]; }
    char operator[](int i) const { return GetAt(i); }

    CString& operator=(LPCSTR psz) { m_s = psz ? psz : ""; return *this; }
    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(LPCSTR psz) { if (psz) m_s += psz; return *this; }
    CString& operator+=(char ch) { m_s += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, LPCSTR b) { CString r(a); r += b; return r; }
    friend CString operator+(LPCSTR a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }

    // Exact, case-sensitive comparisons (byte order, like strcmp).
    int Compare(LPCSTR psz) const;
    // Case-insensitive comparison: both sides are lower-cased as MakeLower
    // does and then compared byte for byte, so equality means the same text.
    int CompareNoCase(LPCSTR psz) const;

    friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
    friend bool operator!=(LPCSTR a, const CString& b) { return !(b == a); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }

    // Letter case in the ANSI code page; double-byte characters stay as they are.
    CString& MakeLower();
    CString& MakeUpper();

    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;

    // Index of the first occurrence at or after nStart that begins on a
    // character boundary, or -1. An empty pattern is found at nStart.
    int Find(char ch, int nStart = 0) const;
    int Find(LPCSTR pszSub, int nStart = 0) const;
    // Index of the last single-byte character ch, or -1.
    int ReverseFind(char ch) const;

    // Raw access for Win32 calls that write text: GetBuffer makes room for at
    // least cchMin characters plus the terminator; ReleaseBuffer(-1) takes the
    // length up to the first zero byte.
    LPSTR GetBuffer(int cchMin);
    void ReleaseBuffer(int cchNew = -1);

    // The string-table entry nID of the program, whole; FALSE (and empty)
    // when there is no such entry.
    BOOL LoadString(UINT nID);

    void Format(LPCSTR pszFormat, ...);

private:
    std::string m_s;
};

// Between ANSI and wide text. Names the system hands over as wide text
// (shell folders, the command line) may hold characters the ANSI code page
// lacks; NarrowToAnsi gives '?' for those, so its result is for showing
// only, never for asking the file system.
std::wstring WidenAnsi(LPCSTR psz);
CString NarrowToAnsi(const std::wstring& text);
// The UTF-8 form of wide text, as the log is written.
std::string Utf8FromWide(const std::wstring& text);

// Whether the byte at index i of psz starts a character (is not a trail byte).
// Walks from the start, since a trail byte cannot be told apart on its own.
BOOL IsCharBoundary(LPCSTR psz, int i);
// The character after the one at p, a double-byte character stepped over
// whole (a lead byte before the terminator is one byte on its own); p
// itself at the terminator.
LPCSTR NextChar(LPCSTR p);
// The cch characters of text in lower or upper case, in place, by the
// system's own case table (the one the file system and the registry
// compare names by), with no language's rules.
void LowerCaseW(wchar_t* text, DWORD cch);
void UpperCaseW(wchar_t* text, DWORD cch);
