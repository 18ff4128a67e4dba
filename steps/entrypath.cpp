#include "steps/entrypath.h"

namespace {

BOOL IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

// A component of dots (and spaces) alone: the system drops trailing dots and
// spaces from a name, so "..." or ". ." can come out as a step up too.
BOOL IsDotsOnly(const CString& component)
{
    int dots = 0;
    for (int i = 0; i < component.GetLength(); ++i) {
        if (component[i] == '.')
            ++dots;
        else if (component[i] != ' ')
            return FALSE;
    }
    return dots >= 2;
}

} // namespace

BOOL IsEntryInsideFolder(const CString& entry)
{
    if (entry.IsEmpty() || IsSeparator(entry[0]) || entry.Find(':') >= 0)
        return FALSE;
    CString component;
    LPCSTR p = entry;
    while (*p) {
        LPCSTR next = NextChar(p);
        if (next - p == 1 && IsSeparator(*p)) {
            if (IsDotsOnly(component))
                return FALSE;
            component.Empty();
        } else {
            component += CString(p, static_cast<int>(next - p));
        }
        p = next;
    }
    return !IsDotsOnly(component);
}
