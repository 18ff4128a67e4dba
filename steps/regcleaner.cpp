#include "steps/regcleaner.h"

#include "run/client.h"
#include "run/reporter.h"
#include "common/files.h"
#include "common/paths.h"
#include "reginfo/inientry.h"
#include "reginfo/inifile.h"
#include "registry/regaccess.h"
#include "registry/systemkeys.h"

namespace {

const char kRelativeSection[] = "Relative 32 bit Registry Entries";
const char kClientToken[] = "[ZEZURUVUR]";
const char kSystemToken[] = "[SYSTEM]";
const char kDefaultValueItem[] = "@";

} // namespace

CRegCleaner::CRegCleaner(const RunContext& ctx, KeepRegistrations keep)
    : m_ctx(ctx), m_entries(10), m_keep(keep), m_hUserHive(NULL)
{
    m_strClientDir = AddBackslash(ctx.clientFolder);
    m_strSystemDir = AddBackslash(ctx.systemFolder);
    if (!ctx.clientFolderAsFound.empty() && !IsAnsiText(ctx.clientFolderAsFound))
        m_wideClientDir = AddBackslashW(ShownLowerCase(ctx.clientFolderAsFound));
}

CRegCleaner::CRegCleaner(const RunContext& ctx, HKEY hUserHive) : CRegCleaner(ctx, keepNone)
{
    m_hUserHive = hUserHive;
}

CRegCleaner::~CRegCleaner()
{
    RemoveAllEntries();
}

StepResult CRegCleaner::Run()
{
    StepResult step = BeginStep(m_ctx, stepRegistry);
    RunInto(&step);
    return step;
}

void CRegCleaner::RunInto(StepResult* pStep)
{
    // Without the first section the second is not read either: whatever
    // either lists is left unseen. The running account's pass has said so
    // once for every user.
    if (!LoadSection(kRegistrySection)) {
        if (!m_hUserHive)
            MarkIncomplete(m_ctx, pStep, MakeReason(unseenNoRegistryEntries, {kRegistrySection}));
        return;
    }
    CleanEntries(FALSE, pStep);
    if (!LoadSection(kRelativeSection))
        return;
    CleanEntries(TRUE, pStep);
}

BOOL CRegCleaner::KeepsKey(HKEY hRoot, const CString& subKey, ReasonId* pWhy) const
{
    if (m_keep == keepNone || hRoot != HKEY_LOCAL_MACHINE)
        return FALSE;
    const BOOL registration = IsSameKeyPath(subKey, kClientRegistrationKey);
    if (!registration && !IsUninstallEntryKey(subKey))
        return FALSE;
    *pWhy = registration ? keptFindsFolder : keptShowsInstalled;
    return TRUE;
}

ItemResult CRegCleaner::KeptRegistration(ItemKind kind, const CString& name, ReasonId why) const
{
    ItemResult item = KeptItem(kind, name, why);
    item.keptUntilRestart = m_keep == keepUntilRestart;
    return item;
}

BOOL CRegCleaner::LoadSection(CString section)
{
    RemoveAllEntries();
    return IniEntries(m_ctx.regInfo, &m_entries, section);
}

CString CRegCleaner::ResolveTokens(const CString& text) const
{
    CString result = ReplaceAll(kClientToken, m_strClientDir, text);
    return ReplaceAll(kSystemToken, m_strSystemDir, result);
}

std::wstring CRegCleaner::ResolveTokensW(const CString& text) const
{
    // Each token is found in the ANSI text, where ReplaceAll steps over
    // double-byte characters whole, and the text around it is widened.
    const std::wstring clientDir = m_wideClientDir.empty() ? WidenAnsi(m_strClientDir) : m_wideClientDir;
    std::wstring result;
    CString rest = text;
    for (int at = rest.Find(kClientToken); at >= 0; at = rest.Find(kClientToken)) {
        result += WidenAnsi(ReplaceAll(kSystemToken, m_strSystemDir, rest.Left(at))) + clientDir;
        rest = rest.Mid(at + static_cast<int>(sizeof kClientToken) - 1);
    }
    return result + WidenAnsi(ReplaceAll(kSystemToken, m_strSystemDir, rest));
}

void CRegCleaner::CleanEntries(BOOL relative, StepResult* pStep)
{
    // Walked by position: looking each entry up by its index would cost
    // time in proportion to the index.
    for (POSITION pos = m_entries.GetHeadPosition(); pos;)
        CleanEntry(static_cast<const CIniEntry*>(m_entries.GetNext(pos)), relative, pStep);
}

void CRegCleaner::CleanEntry(const CIniEntry* entry, BOOL relative, StepResult* pStep)
{
    const CString rootName = KeyPathRoot(entry->m_strKey);
    CString subKey = StripBackslash(KeyPathAfter(entry->m_strKey, rootName));
    if (relative)
        subKey = ResolveTokens(subKey);
    const HKEY hNamedRoot = RootKeyFromName(rootName);
    // In another user's hive only that user's entries count; the machine's
    // are the running account's pass's.
    if (m_hUserHive && hNamedRoot != HKEY_CURRENT_USER)
        return;
    const HKEY hRoot = m_hUserHive ? m_hUserHive : hNamedRoot;
    CString keyPath = rootName;
    keyPath.MakeUpper();
    if (!subKey.IsEmpty())
        keyPath += "\\" + subKey;

    ReasonId why = reasonNone;
    if (entry->m_strValue == kIniEmpty) {
        if (!hRoot) {
            RecordItem(m_ctx, pStep, RefusedItem(itemKey, keyPath, refusedNoSuchRoot));
        } else if (NamesParentKey(subKey)) {
            // The tree deletion refuses this too: the root key itself is
            // never cleared.
            RecordItem(m_ctx, pStep, RefusedItem(itemKey, keyPath, refusedWholeRootKey));
        } else if (IsSystemKey(hNamedRoot, subKey)) {
            RecordItem(m_ctx, pStep, RefusedItem(itemKey, keyPath, refusedSystemKey));
        } else if (KeepsKey(hNamedRoot, subKey, &why)) {
            RecordItem(m_ctx, pStep, KeptRegistration(itemKey, keyPath, why));
        } else {
            std::wstring linkAt;
            RecordItem(m_ctx, pStep,
                       RemoveOrLook(
                           m_ctx, itemKey, keyPath, [&] { return DeleteRegTree(subKey, hRoot, &linkAt); },
                           [&] { return FindRegKey(subKey, hRoot, &linkAt); }, &linkAt));
        }
        return;
    }

    // One open of the key serves all its listed values; a key that may not
    // be opened is still told once for each of them.
    const CRegValueKey key(subKey, hRoot);
    for (const CString& item : SplitListItems(entry->m_strValue)) {
        if (item.IsEmpty())
            continue;
        CString valueName = (item == kDefaultValueItem) ? CString() : item;
        // A name that the client folder makes wide is asked for as that.
        const BOOL wide = relative && !m_wideClientDir.empty() && valueName.Find(kClientToken) >= 0;
        const std::wstring wideName = wide ? ResolveTokensW(valueName) : std::wstring();
        if (relative)
            valueName = ResolveTokens(valueName);
        const CString valuePath = keyPath + " : " + (valueName.IsEmpty() ? CString("(default)") : valueName);
        if (!hRoot) {
            RecordItem(m_ctx, pStep, RefusedItem(itemValue, valuePath, refusedNoSuchRoot));
            continue;
        }
        if (KeepsKey(hNamedRoot, subKey, &why)) {
            RecordItem(m_ctx, pStep, KeptRegistration(itemValue, valuePath, why));
            continue;
        }
        const ItemResult value =
            wide ? RemoveOrLookW(
                       m_ctx, itemValue, WidenAnsi(keyPath + " : ") + wideName, [&] { return key.Delete(wideName); },
                       [&] { return key.Find(wideName); }, &key.LinkAt())
                 : RemoveOrLook(
                       m_ctx, itemValue, valuePath, [&] { return key.Delete(valueName); },
                       [&] { return key.Find(valueName); }, &key.LinkAt());
        if (key.OpenError() == ERROR_ACCESS_DENIED)
            m_ctx.reporter.KeyAccessDenied(keyPath);
        RecordItem(m_ctx, pStep, value);
    }
}

void CRegCleaner::RemoveAllEntries()
{
    while (!m_entries.IsEmpty())
        delete m_entries.RemoveHead();
}
