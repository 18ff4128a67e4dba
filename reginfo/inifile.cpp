#include "reginfo/inifile.h"

#include <cstring>
#include <memory>
#include <new>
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

// Whether the first name of a section is really named "<EMPTY>", which
// cannot be told from the reader's default: such a list is taken as none.
BOOL IsEmptyMark(const CString& firstName)
{
    return firstName.CompareNoCase(kIniEmpty) == 0;
}

} // namespace

CString IniValue(const CProfile& file, LPCSTR section, LPCSTR key)
{
    return EmptyMarked(file.Value(section, key, kIniEmpty));
}

BOOL IniKeyNames(const CProfile& file, CStringList* names, LPCSTR section)
{
    // The names go straight into the list: a section of ten thousand files
    // is not held twice.
    BOOL any = FALSE;
    BOOL stopped = FALSE;
    const BOOL found = file.KeyNames(section, [&](const CString& name) {
        if (!any && IsEmptyMark(name)) {
            stopped = TRUE;
            return false;
        }
        any = TRUE;
        names->AddTail(name);
        return true;
    });
    return found && any && !stopped;
}

BOOL IniEntries(const CProfile& file, CObList* entries, LPCSTR section)
{
    BOOL any = FALSE;
    BOOL stopped = FALSE;
    const BOOL found = file.Entries(
        section,
        [&](const CString& name, const CString& value) {
            if (!any && IsEmptyMark(name)) {
                stopped = TRUE;
                return false;
            }
            // The entries appended so far stay in the list; its owner
            // deletes them.
            std::unique_ptr<CIniEntry> entry(new (std::nothrow) CIniEntry);
            if (!entry) {
                stopped = TRUE;
                return false;
            }
            any = TRUE;
            entry->m_strSection = section;
            entry->m_strKey = name;
            entry->m_strValue = EmptyMarked(value);
            entries->AddTail(entry.release());
            return true;
        },
        kIniEmpty);
    return found && any && !stopped;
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
