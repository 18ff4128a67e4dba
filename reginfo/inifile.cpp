#include "reginfo/inifile.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "reginfo/inientry.h"
#include "reginfo/profile.h"

const char kIniEmpty[] = "<EMPTY>";
const char kRegInfoFileName[] = "dizore.prg";

namespace {

const char kListSeparator[] = "\";\"";

// kIniEmpty for an empty value and for one that reads "<EMPTY>" in any case.
CString EmptyMarked(const CString& value)
{
    if (value.IsEmpty() || value.CompareNoCase(kIniEmpty) == 0)
        return kIniEmpty;
    return value;
}

// The names of a section that has keys. FALSE for a missing section or one
// without keys, and a first key really named "<EMPTY>", which cannot be told
// from the reader's default.
BOOL SectionNames(const CProfile& file, LPCSTR section, std::vector<CString>* names)
{
    if (!file.KeyNames(section, names) || names->empty())
        return FALSE;
    return (*names)[0].CompareNoCase(kIniEmpty) != 0;
}

} // namespace

CString IniValue(const CProfile& file, LPCSTR section, LPCSTR key)
{
    return EmptyMarked(file.Value(section, key, kIniEmpty));
}

BOOL IniKeyNames(const CProfile& file, CStringList* names, LPCSTR section)
{
    std::vector<CString> read;
    if (!SectionNames(file, section, &read))
        return FALSE;
    for (const CString& name : read)
        names->AddTail(name);
    return TRUE;
}

BOOL IniEntries(const CProfile& file, CObList* entries, LPCSTR section)
{
    std::vector<CString> read;
    std::vector<std::pair<CString, CString>> values;
    if (!SectionNames(file, section, &read) || !file.Entries(section, &values, kIniEmpty))
        return FALSE;
    for (const auto& value : values) {
        // The entries appended so far stay in the list; its owner deletes them.
        std::unique_ptr<CIniEntry> entry(new (std::nothrow) CIniEntry);
        if (!entry)
            return FALSE;
        entry->m_strSection = section;
        entry->m_strKey = value.first;
        entry->m_strValue = EmptyMarked(value.second);
        entries->AddTail(entry.release());
    }
    return TRUE;
}

std::vector<CString> SplitListItems(const CString& list)
{
    // Each search starts where the last separator ended, so every byte of
    // the list is looked at once, however many names it holds. The
    // separator's bytes are all below the range of a double-byte
    // character's second byte, so a plain search never splits a character.
    std::vector<CString> items;
    LPCSTR text = list;
    for (;;) {
        LPCSTR separator = std::strstr(text, kListSeparator);
        if (!separator) {
            items.push_back(CString(text));
            return items;
        }
        items.push_back(CString(text, static_cast<int>(separator - text)));
        text = separator + (sizeof kListSeparator - 1);
    }
}
