// Readers of the registry information file (an INI file, read once at the
// run's start, in one pass, by the rules of the platform's private-profile
// reader: reginfo/profile.h) and the value-name list splitter.
#pragma once

#include <vector>

#include "framework/collections.h"

class CProfile;

// Stands for a missing key, an empty value and a value "<EMPTY>" in any case.
extern const char kIniEmpty[];          // "<EMPTY>"
// The file's name; it lies beside the executable.
extern const char kRegInfoFileName[];   // "dizore.prg"

// The value of key in section of the file read at the run's start, or
// kIniEmpty.
CString IniValue(const CProfile& file, LPCSTR section, LPCSTR key);
// Appends the key names of section, in file order, behind what names holds.
// FALSE, with names untouched, for a missing section (a file that could not
// be read has none), a section without keys, or a first key named
// "<EMPTY>".
BOOL IniKeyNames(const CProfile& file, CStringList* names, LPCSTR section);
// Appends one new CIniEntry per key of section (the list's owner deletes
// them); the same FALSE cases as IniKeyNames.
BOOL IniEntries(const CProfile& file, CObList* entries, LPCSTR section);
// Every item of a value-name list, in order: the texts between the
// quote-semicolon-quote separators, found in one pass over the list. A list
// without a separator is its one item.
std::vector<CString> SplitListItems(const CString& list);
