// Building and taking apart file and folder names. Folder names come in two
// forms, with one trailing backslash or bare; the bare form of a drive root
// is still "C:\". Searches step over double-byte characters whole.
#pragma once

#include <string>

#include "framework/cstring.h"

// Sizes of the part buffers that SplitPath fills, terminator included.
const int kDriveChars = 3;
const int kPartChars = 256;

// s with one "\" appended, unless s is empty or already ends in "\".
CString AddBackslash(CString s);
// s without its last character when that is "\" and s is longer than three
// characters (so "C:\" stays a root); only one backslash goes.
CString StripBackslash(CString s);

// Wide text, for paths that the ANSI code page may not hold (a folder that a
// registration names): the same rules as above.
std::wstring AddBackslashW(std::wstring s);
std::wstring StripBackslashW(std::wstring s);
// Whether path is a drive's absolute path ("C:\...") or a share's
// ("\\server\share..."); a relative path, a drive-relative one ("C:x"), a
// device's or a long form ("\\.\", "\\?\") is none.
BOOL IsAbsolutePathW(const std::wstring& path);
// Whether the ANSI code page holds every character of text, so that its
// ANSI form names the same thing.
BOOL IsAnsiText(const std::wstring& text);
// A path in the letter case the run shows it: text the ANSI code page holds
// changes as CString::MakeLower and MakeUpper change it (double-byte
// characters stay as they are), any other text by the system's own case
// of each character.
std::wstring ShownLowerCase(const std::wstring& path);
std::wstring ShownUpperCase(const std::wstring& path);

// The text after the first occurrence of after (an empty after is found at
// the start), up to the first occurrence of before in that rest; "" when
// after does not occur.
CString ExtractBetween(CString text, CString after, LPCSTR before);
// ExtractBetween on text from index start on; "" for a start outside text.
CString ExtractBetweenFrom(CString text, CString after, LPCSTR before, int start);
// text with every occurrence of find replaced by with, left to right,
// without rescanning inserted text. An empty find changes nothing.
CString ReplaceAll(CString find, CString with, CString text);
// A display form of path of about maxLen characters: leading folders are
// replaced by " ...".
CString ShortenPathForDisplay(CString path, int maxLen);

// The current folder, bare form except for a root ("C:\"); "" on failure.
CString GetCurrentFolder();
// The Windows SYSTEM folder, bare form; "" on failure.
CString GetSystemFolder();
// The running executable's folder, with or without trailing backslash.
CString GetExeFolder(BOOL withBackslash);

// Fills drive (kDriveChars), folder, name and ext (kPartChars each) from path,
// or from MakeAbsolutePath(path) when resolveRelative is TRUE. Parts that do
// not fit are cut.
void SplitPath(LPCSTR path, char* drive, char* folder, char* name, char* ext, BOOL resolveRelative);
// path joined to the current folder when it has neither drive nor UNC form.
CString MakeAbsolutePath(CString path);
// Drive and folder of path (resolved against the current folder), with or
// without trailing backslash; "" for a null path.
CString GetPathFolder(LPCSTR path, BOOL withBackslash);
// The name part of path, with or without its extension; "" for a null path.
CString GetPathFileName(LPCSTR path, BOOL withExtension);
// "C:" (upper case) for a drive path, "\\server\share" for a UNC path.
CString GetPathRoot(CString path, BOOL resolveRelative);
// The share name of a UNC path; "" for any other path.
CString GetUncShareName(LPCSTR path);

// Whether path can name a folder at all, by its text alone: not empty, no
// control character (U+0000 to U+001F) and none of < > " | ? *, which no
// name on a Windows file system may hold, and a colon only as a drive's
// ("C:"; any other would name a file's stream). A leading "\\?\" or "\\.\"
// is the system's long form and counts as the path after it. Says
// nothing of whether the folder is there, local or plain.
BOOL CanNameAFolder(const std::wstring& path);

// Where a path lies against a folder, by its text alone (nothing is
// opened, so a path on a share never reaches its server).
enum PathPlace {
    placeInside,   // a plain local path inside folder (or folder itself)
    placeShare,    // on a share: "\\server\share\..."
    placeOther,    // anywhere else, or in a form that is not a plain path
};
// placeInside, with *pBelow the names below folder ("" for folder itself),
// when path is folder's own text (letter case aside) followed by names
// joined by single backslashes, none of them empty, ".", "..", ending in a
// dot or a space, or holding a control character or one of < > : " / | ?
// *; placeShare for a share's path; placeOther for every other one: another
// folder, a device or long form ("\\?\", "\\.\"), slashes, or a name the
// system would read as another.
PathPlace PlaceOfPath(const std::wstring& path, const std::wstring& folder, std::wstring* pBelow);
