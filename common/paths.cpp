#include "common/paths.h"

namespace {

// A trail byte of a double-byte character can have the value of "\" (0x5C in
// Shift-JIS, GBK and Big5), so a text "ends in a backslash" only when its
// last byte is a backslash that starts a character of its own.
BOOL EndsWithBackslash(const CString& s)
{
    const int last = s.GetLength() - 1;
    return last >= 0 && s[last] == '\\' && IsCharBoundary(s, last);
}

// Copies cchSrc bytes of src into dest (cchDest bytes, terminator included),
// cutting at a character boundary so a part never ends in half a character.
// A null dest is skipped, as the caller did not ask for that part.
void CopyPart(char* dest, int cchDest, LPCSTR src, int cchSrc)
{
    if (!dest || cchDest <= 0)
        return;
    LPCSTR end = src;
    while (end < src + cchSrc) {
        LPCSTR next = NextChar(end);
        if (next - src > cchDest - 1)
            break;
        end = next;
    }
    const int cch = static_cast<int>(end - src);
    CopyMemory(dest, src, static_cast<SIZE_T>(cch));
    dest[cch] = '\0';
}

// The server of a path that begins with two backslashes ("srv" of
// "\\srv\share\x"); "" when there are none.
CString GetUncServerName(const CString& path)
{
    return ExtractBetween(path, "\\\\", "\\");
}

} // namespace

CString AddBackslash(CString s)
{
    if (s.IsEmpty() || EndsWithBackslash(s))
        return s;
    return s + '\\';
}

CString StripBackslash(CString s)
{
    // Three characters or fewer may be a root ("C:\"), which keeps its backslash.
    if (s.GetLength() > 3 && EndsWithBackslash(s))
        return s.Left(s.GetLength() - 1);
    return s;
}

std::wstring AddBackslashW(std::wstring s)
{
    if (s.empty() || s.back() == L'\\')
        return s;
    return s + L'\\';
}

std::wstring StripBackslashW(std::wstring s)
{
    if (s.size() > 3 && s.back() == L'\\')
        s.pop_back();
    return s;
}

BOOL IsAbsolutePathW(const std::wstring& path)
{
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\')
        return (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    return path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.' &&
           path[2] != L'\\';
}

BOOL IsAnsiText(const std::wstring& text)
{
    return WidenAnsi(NarrowToAnsi(text)) == text;
}

namespace {

std::wstring ShownCase(const std::wstring& path, BOOL lower)
{
    if (IsAnsiText(path)) {
        CString ansi = NarrowToAnsi(path);
        return WidenAnsi(lower ? ansi.MakeLower() : ansi.MakeUpper());
    }
    std::wstring shown = path;
    if (!shown.empty()) {
        if (lower)
            LowerCaseW(&shown[0], static_cast<DWORD>(shown.size()));
        else
            UpperCaseW(&shown[0], static_cast<DWORD>(shown.size()));
    }
    return shown;
}

} // namespace

std::wstring ShownLowerCase(const std::wstring& path)
{
    return ShownCase(path, TRUE);
}

std::wstring ShownUpperCase(const std::wstring& path)
{
    return ShownCase(path, FALSE);
}

CString ExtractBetween(CString text, CString after, LPCSTR before)
{
    if (text.IsEmpty())
        return CString();
    const int at = text.Find(after);   // an empty after is found at 0
    if (at == -1)
        return CString();
    CString rest = text.Mid(at + after.GetLength());
    if (before && *before) {
        const int cut = rest.Find(before);
        if (cut != -1)
            rest = rest.Left(cut);
    }
    return rest;
}

CString ExtractBetweenFrom(CString text, CString after, LPCSTR before, int start)
{
    if (start < 0 || start >= text.GetLength())
        return CString();
    return ExtractBetween(text.Mid(start), after, before);
}

CString ReplaceAll(CString find, CString with, CString text)
{
    if (find.IsEmpty())
        return text;
    CString result;
    int pos = 0;
    for (;;) {
        const int at = text.Find(find, pos);
        if (at == -1)
            break;
        result += text.Mid(pos, at - pos);
        result += with;
        // Go on behind the match, so inserted text is never scanned again.
        pos = at + find.GetLength();
    }
    result += text.Mid(pos);
    return result;
}

CString ShortenPathForDisplay(CString path, int maxLen)
{
    if (path.GetLength() <= maxLen)
        return path;

    CString prefix;
    if (path.Find(':') != -1) {
        prefix = path.Left(3);
    } else if (path.Find("\\\\") != -1) {
        const int server = path.Find('\\', 2);
        prefix = server == -1 ? CString("\\\\") : "\\\\" + path.Mid(2, server - 1);
    } else {
        prefix = "...\\";
    }

    const int lastBackslash = path.ReverseFind('\\');
    const CString tail = lastBackslash == -1 ? CString() : path.Mid(lastBackslash);
    CString middle = path.Mid(prefix.GetLength(), path.GetLength() - prefix.GetLength() - tail.GetLength());

    // Drop leading folders one at a time. The budget counts the " ..." marker
    // as four characters, one fewer than the " ...\" that is shown, so a
    // result may be one character over maxLen.
    for (;;) {
        const int backslash = middle.Find('\\');
        if (backslash == -1)
            break;
        middle = middle.Mid(backslash + 1);
        if (middle.GetLength() + tail.GetLength() + prefix.GetLength() + 4 <= maxLen)
            break;
    }
    middle = middle.IsEmpty() ? CString(" ...") : " ...\\" + middle;
    return prefix + middle + tail;
}

CString GetCurrentFolder()
{
    char buf[MAX_PATH];
    const DWORD cch = GetCurrentDirectoryA(MAX_PATH, buf);
    // A result of MAX_PATH or more is the size needed, not a folder.
    if (cch == 0 || cch >= MAX_PATH)
        return CString();
    return CString(buf);
}

namespace {

CString ReadSystemFolder()
{
    char buf[MAX_PATH];
    const UINT cch = GetSystemDirectoryA(buf, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return CString();
    return StripBackslash(buf);
}

CString ReadExePath()
{
    char buf[MAX_PATH];
    const DWORD cch = GetModuleFileNameA(NULL, buf, MAX_PATH);
    // A full buffer means the name was cut; a cut name has no folder we can trust.
    if (cch == 0 || cch >= MAX_PATH)
        return CString();
    return CString(buf);
}

} // namespace

// Neither changes while the process lives: each is asked of the system once.
CString GetSystemFolder()
{
    static const CString folder = ReadSystemFolder();
    return folder;
}

CString GetExeFolder(BOOL withBackslash)
{
    static const CString path = ReadExePath();
    return path.IsEmpty() ? CString() : GetPathFolder(path, withBackslash);
}

void SplitPath(LPCSTR path, char* drive, char* folder, char* name, char* ext, BOOL resolveRelative)
{
    const CString full = resolveRelative ? MakeAbsolutePath(path) : CString(path);
    LPCSTR p = full;

    // ':' is never a trail byte, so the byte test is safe in every code page.
    LPCSTR rest = p;
    if (p[0] != '\0' && p[1] == ':')
        rest = p + 2;
    CopyPart(drive, kDriveChars, p, static_cast<int>(rest - p));

    LPCSTR nameStart = rest;
    LPCSTR lastDot = NULL;
    LPCSTR q = rest;
    while (*q) {
        if (*q == '\\' || *q == '/') {
            nameStart = q + 1;
            lastDot = NULL;   // a dot in a folder name is no extension
        } else if (*q == '.') {
            lastDot = q;
        }
        q = NextChar(q);
    }
    LPCSTR end = q;
    LPCSTR nameEnd = lastDot ? lastDot : end;

    CopyPart(folder, kPartChars, rest, static_cast<int>(nameStart - rest));
    CopyPart(name, kPartChars, nameStart, static_cast<int>(nameEnd - nameStart));
    CopyPart(ext, kPartChars, nameEnd, static_cast<int>(end - nameEnd));
}

CString MakeAbsolutePath(CString path)
{
    if (path.IsEmpty())
        return CString();
    char drive[kDriveChars];
    char folder[kPartChars];
    SplitPath(path, drive, folder, NULL, NULL, FALSE);
    // Any drive, even the drive-relative "C:file", counts as absolute here.
    if (drive[0] != '\0')
        return path;
    if (lstrlenA(folder) > 2 && folder[0] == '\\' && folder[1] == '\\')
        return path;
    // Only drive and UNC forms count as absolute: a path with a single
    // leading backslash is joined too ('\x' in 'C:\W' gives 'C:\W\\x').
    return AddBackslash(GetCurrentFolder()) + path;
}

CString GetPathFolder(LPCSTR path, BOOL withBackslash)
{
    if (!path)
        return CString();
    char drive[kDriveChars];
    char folder[kPartChars];
    SplitPath(path, drive, folder, NULL, NULL, TRUE);
    const CString result = CString(drive) + folder;
    return withBackslash ? AddBackslash(result) : StripBackslash(result);
}

CString GetPathFileName(LPCSTR path, BOOL withExtension)
{
    if (!path)
        return CString();
    char name[kPartChars];
    char ext[kPartChars];
    SplitPath(path, NULL, NULL, name, ext, FALSE);
    return withExtension ? CString(name) + ext : CString(name);
}

CString GetPathRoot(CString path, BOOL resolveRelative)
{
    if (path.IsEmpty())
        return CString();
    if (path[0] != '\\') {
        CString upper(path);
        upper.MakeUpper();
        char drive[kDriveChars];
        SplitPath(upper, drive, NULL, NULL, NULL, resolveRelative);
        // The current folder joined in by resolving keeps the system's case.
        return CString(drive).MakeUpper();
    }
    // UNC roots keep their case: servers and shares are not ours to rename.
    return "\\\\" + AddBackslash(GetUncServerName(path)) + GetUncShareName(path);
}

CString GetUncShareName(LPCSTR path)
{
    if (!path || path[0] != '\\' || path[1] != '\\')
        return CString();
    const CString server = GetUncServerName(path);
    // Skip the two leading backslashes, the server and the backslash after it.
    return ExtractBetweenFrom(path, "", "\\", server.GetLength() + 3);
}

namespace {

// Whether name may be one name of a plain path: the system reads it as it
// stands.
BOOL IsPlainName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L".." || name.back() == L'.' || name.back() == L' ')
        return FALSE;
    for (wchar_t ch : name) {
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || std::wstring(L"<>:\"/\\|?*").find(ch) != std::wstring::npos)
            return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL CanNameAFolder(const std::wstring& path)
{
    const BOOL longForm = path.size() >= 4 && path[0] == L'\\' && path[1] == L'\\' &&
                          (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\';
    const std::wstring rest = longForm ? path.substr(4) : path;
    if (rest.empty())
        return FALSE;
    const BOOL drive = rest.size() >= 2 && rest[1] == L':' &&
                       ((rest[0] >= L'A' && rest[0] <= L'Z') || (rest[0] >= L'a' && rest[0] <= L'z'));
    for (size_t i = 0; i < rest.size(); ++i) {
        const wchar_t ch = rest[i];
        if (ch < 0x20 || std::wstring(L"<>\"|?*").find(ch) != std::wstring::npos)
            return FALSE;
        if (ch == L':' && !(drive && i == 1))
            return FALSE;
    }
    return TRUE;
}

PathPlace PlaceOfPath(const std::wstring& path, const std::wstring& folder, std::wstring* pBelow)
{
    pBelow->clear();
    if (path.compare(0, 2, L"\\\\") == 0) {
        // "\\?\" and "\\.\" reach devices and take the path literally.
        const BOOL device = path.size() > 2 && (path[2] == L'?' || path[2] == L'.') &&
                            (path.size() == 3 || path[3] == L'\\' || path[3] == L'/');
        return device ? placeOther : placeShare;
    }
    if (folder.empty() || path.size() < folder.size() ||
        lstrcmpiW(path.substr(0, folder.size()).c_str(), folder.c_str()) != 0)
        return placeOther;
    if (path.size() == folder.size())
        return placeInside;
    if (path[folder.size()] != L'\\')
        return placeOther;
    // The names below, each as the system would read it; one trailing
    // backslash is the folder itself.
    std::wstring rest = path.substr(folder.size() + 1);
    if (!rest.empty() && rest.back() == L'\\')
        rest.pop_back();
    for (size_t start = 0; !rest.empty();) {
        const size_t slash = rest.find(L'\\', start);
        if (!IsPlainName(rest.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start)))
            return placeOther;
        if (slash == std::wstring::npos)
            break;
        start = slash + 1;
    }
    *pBelow = rest;
    return placeInside;
}
