// Readers of the registry information file (an INI file, read in one pass by
// the rules of the platform's private-profile reader) and the value-name
// list splitter.
#pragma once

#include <vector>

#include "framework/collections.h"

class CProfile;

// Stands for a missing key, an empty value and a value "<EMPTY>" in any case.
extern const char kIniEmpty[];          // "<EMPTY>"
// The file's name; it lies beside the executable.
extern const char kRegInfoFileName[];   // "dizore.prg"

// The value of key in section, or kIniEmpty. With checkFile, a missing file
// is looked for first and, when absent, said in *pFileMissing (for the
// caller to report) with kIniEmpty as the value.
CString ReadIniValue(LPCSTR section, LPCSTR key, LPCSTR filePath, BOOL checkFile, BOOL* pFileMissing = NULL);
// Appends the key names of section, in file order, behind what names holds.
// FALSE, with names untouched, for a missing file or section, a section
// without keys, or a first key named "<EMPTY>".
BOOL ReadIniKeyNames(CStringList* names, LPCSTR section, LPCSTR filePath);
// Appends one new CIniEntry per key of section (the list's owner deletes
// them); the same FALSE cases as ReadIniKeyNames.
BOOL ReadIniEntries(CObList* entries, LPCSTR section, LPCSTR filePath);
// The same three readers over a file read and parsed once (a run reads its
// information file once, at its start, and every step reads from that).
CString IniValue(const CProfile& file, LPCSTR section, LPCSTR key);
BOOL IniKeyNames(const CProfile& file, CStringList* names, LPCSTR section);
BOOL IniEntries(const CProfile& file, CObList* entries, LPCSTR section);
// Takes the first item off a value-name list: the text before the first
// quote-semicolon-quote; buffer keeps the rest. Without a separator the
// whole text is returned and buffer is left as it was.
CString PopListItem(LPSTR buffer);
// Every item of a value-name list, in order: what PopListItem gives call by
// call until no separator is left, found in one pass over the list.
std::vector<CString> SplitListItems(const CString& list);
