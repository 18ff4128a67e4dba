#include "registry/regcleaner.h"

#include <vector>

#include "common/files.h"
#include "common/messages.h"
#include "common/paths.h"
#include "reginfo/inientry.h"
#include "reginfo/inifile.h"
#include "registry/regaccess.h"
#include "removal/clientfolder.h"
#include "res/resource.h"

namespace {

const char kAbsoluteSection[] = "ZezurUvur32";
const char kRelativeSection[] = "Relative 32 bit Registry Entries";
const char kClientToken[] = "[ZEZURUVUR]";
const char kSystemToken[] = "[SYSTEM]";
const char kDefaultValueItem[] = "@";

} // namespace

CRegCleaner::CRegCleaner() : m_entries(10), m_bShowUI(TRUE)
{
    m_strClientDir = AddBackslash(g_strClientFolder);
    m_strSystemDir = AddBackslash(GetSystemFolder());
}

CRegCleaner::~CRegCleaner()
{
    RemoveAllEntries();
}

void CRegCleaner::Run(BOOL bShowUI)
{
    m_bShowUI = bShowUI;
    if (!LoadSection(kAbsoluteSection, kRegInfoFileName))
        return;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        ShowWaitCursor();
        CleanEntry(i, FALSE);
    }
    if (!LoadSection(kRelativeSection, kRegInfoFileName))
        return;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        ShowWaitCursor();
        CleanEntry(i, TRUE);
    }
}

BOOL CRegCleaner::LoadSection(CString section, CString fileName)
{
    RemoveAllEntries();
    CString path = GetExeFolder(TRUE) + fileName;
    path.MakeUpper();
    if (!PathExists(path, FALSE)) {
        if (m_bShowUI)
            AppMessageBox(LoadResString(IDS_REGINFO_NOT_FOUND) + "\n\n" + path, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    ShowWaitCursor();
    BOOL bRead = ReadIniEntries(&m_entries, section, path);
    RestoreCursor();
    return bRead;
}

CString CRegCleaner::ResolveTokens(const CString& text) const
{
    CString result = ReplaceAll(kClientToken, m_strClientDir, text);
    return ReplaceAll(kSystemToken, m_strSystemDir, result);
}

void CRegCleaner::CleanEntry(int index, BOOL relative)
{
    const CIniEntry* entry = static_cast<const CIniEntry*>(m_entries.GetAt(m_entries.FindIndex(index)));
    ShowWaitCursor();

    const CString rootName = KeyPathRoot(entry->m_strKey);
    CString subKey = StripBackslash(KeyPathAfter(entry->m_strKey, rootName));
    if (relative)
        subKey = ResolveTokens(subKey);
    const HKEY hRoot = RootKeyFromName(rootName);

    if (entry->m_strValue == kIniEmpty) {
        // A root name alone leaves an empty subkey path, which DeleteRegTree
        // refuses: the root key itself is never cleared.
        DeleteRegTree(subKey, hRoot);
        RestoreCursor();
        return;
    }

    // PopListItem works in place on a writable copy of the list.
    std::vector<char> buffer(entry->m_strValue.GetLength() + 1);
    lstrcpynA(buffer.data(), entry->m_strValue, static_cast<int>(buffer.size()));
    for (BOOL bLast = FALSE; !bLast;) {
        // Without a separator the whole rest comes back: that is the last item.
        const int cchRest = lstrlenA(buffer.data());
        const CString item = PopListItem(buffer.data());
        bLast = item.GetLength() == cchRest;
        if (item.IsEmpty())
            continue;
        CString valueName = (item == kDefaultValueItem) ? CString() : item;
        if (relative)
            valueName = ResolveTokens(valueName);
        DeleteRegValue(subKey, valueName, hRoot);
    }
    RestoreCursor();
}

void CRegCleaner::RemoveAllEntries()
{
    while (!m_entries.IsEmpty())
        delete m_entries.RemoveHead();
}
