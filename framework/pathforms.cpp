#include "framework/pathforms.h"

#include <windows.h>

std::wstring FullPathName(const std::wstring& path)
{
    const DWORD cch = GetFullPathNameW(path.c_str(), 0, NULL, NULL);
    if (cch == 0)
        return path;
    std::wstring full(cch, L'\0');
    const DWORD cchFull = GetFullPathNameW(path.c_str(), cch, &full[0], NULL);
    if (cchFull == 0 || cchFull >= cch)
        return path;
    full.resize(cchFull);
    return full;
}

std::wstring LongPathForm(const std::wstring& path)
{
    const bool drivePath = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    if (!drivePath || path.size() < MAX_PATH)
        return path;
    // The long form passes the path to the file system as it stands, so it
    // is made whole first: separators as the system writes them, "." parts
    // and doubled separators gone, as the classic form would have had them.
    return L"\\\\?\\" + FullPathName(path);
}
