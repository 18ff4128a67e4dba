#include "run/client.h"

#include "framework/cstring.h"
#include "registry/systemkeys.h"

const char kClientRegistrationKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
const wchar_t kClientProgram[] = L"RurAzed.exe";
const char kSystemFilesSection[] = "ZezurUvur32 System Files";
const char kLocalFilesSection[] = "ZezurUvur32 Local Files";
const char kRegistrySection[] = "ZezurUvur32";

namespace {

const char* const kUninstallKeys[] = {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                                     "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"};

} // namespace

BOOL IsUninstallEntryKey(LPCSTR subKey)
{
    CString path = subKey;
    while (!path.IsEmpty() && path.ReverseFind('\\') == path.GetLength() - 1)
        path = path.Left(path.GetLength() - 1);
    const int slash = path.ReverseFind('\\');
    if (slash <= 0)
        return FALSE;
    const CString parent = path.Left(slash);
    for (const char* uninstall : kUninstallKeys) {
        if (IsSameKeyPath(parent, uninstall))
            return TRUE;
    }
    return FALSE;
}
