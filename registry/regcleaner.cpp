#include "registry/regcleaner.h"

#include "run/reporter.h"
#include "common/files.h"
#include "common/paths.h"
#include "reginfo/inientry.h"
#include "reginfo/inifile.h"
#include "registry/regaccess.h"
#include "registry/systemkeys.h"

const char kClientRegistrationKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";

namespace {

const char kAbsoluteSection[] = "ZezurUvur32";
const char kRelativeSection[] = "Relative 32 bit Registry Entries";
const char kClientToken[] = "[ZEZURUVUR]";
const char kSystemToken[] = "[SYSTEM]";
// As a listed item this stands for the key's default value, whose name in the registry is empty.
const char kDefaultValueItem[] = "@";
const char kKeptWhy[] = "the client's files are not all gone: a later run finds their folder by it";

} // namespace

// ctx is held by reference, so it must outlive the cleaner.
CRegCleaner::CRegCleaner(const RunContext& ctx, BOOL keepClientRegistration)
    : m_ctx(ctx), m_entries(10), m_bKeepClientRegistration(keepClientRegistration), m_hUserHive(NULL)
{
    m_strClientDir = AddBackslash(ctx.clientFolder);
    m_strSystemDir = AddBackslash(ctx.systemFolder);
}

// hUserHive is borrowed: nothing here closes it, and it must stay open until the run ends. It must
// not be NULL, since NULL selects the running account's registry.
CRegCleaner::CRegCleaner(const RunContext& ctx, HKEY hUserHive) : CRegCleaner(ctx, FALSE)
{
    m_hUserHive = hUserHive;
}

CRegCleaner::~CRegCleaner()
{
    RemoveAllEntries();
}

StepResult CRegCleaner::Run()
{
    StepResult step;
    step.name = "registry entries";
    RunInto(&step);
    return step;
}

void CRegCleaner::RunInto(StepResult* pStep)
{
    // Without the first section the second is not read either: whatever
    // either lists is left unseen. The running account's pass has said so
    // once for every user.
    if (!LoadSection(kAbsoluteSection)) {
        if (!m_hUserHive)
            MarkIncomplete(m_ctx, pStep,
                           CString("the registry entries were not looked at: the information file has no "
                                   "entries in section [") +
                               kAbsoluteSection + "]");
        return;
    }
    CleanEntries(FALSE, pStep);
    // A missing second section ends the pass without marking the step incomplete; the first
    // section's items stay recorded.
    if (!LoadSection(kRelativeSection))
        return;
    CleanEntries(TRUE, pStep);
}

BOOL CRegCleaner::KeepsKey(HKEY hRoot, const CString& subKey) const
{
    // Only this exact key matches, but IsSystemKey already refuses each parent on its path, so no
    // listed parent can take it along.
    return m_bKeepClientRegistration && hRoot == HKEY_LOCAL_MACHINE && IsSameKeyPath(subKey, kClientRegistrationKey);
}

BOOL CRegCleaner::LoadSection(CString section)
{
    // Emptied before the check, so a load given up below leaves no entries of the previous
    // section.
    RemoveAllEntries();
    CString path = m_ctx.regInfoPath;
    path.MakeUpper();
    if (!m_ctx.regInfoRead) {
        m_ctx.reporter.Notice({msgRegInfoNotFound, noticeOutcome, stepRegistry, {path}});
        return FALSE;
    }
    m_ctx.reporter.ShowBusy(TRUE);
    BOOL bRead = IniEntries(m_ctx.regInfo, &m_entries, section);
    m_ctx.reporter.ShowBusy(FALSE);
    return bRead;
}

CString CRegCleaner::ResolveTokens(const CString& text) const
{
    CString result = ReplaceAll(kClientToken, m_strClientDir, text);
    return ReplaceAll(kSystemToken, m_strSystemDir, result);
}

void CRegCleaner::CleanEntries(BOOL relative, StepResult* pStep)
{
    // Walked by position: looking each entry up by its index would cost
    // time in proportion to the index.
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        m_ctx.reporter.ShowBusy(TRUE);
        CleanEntry(static_cast<const CIniEntry*>(m_entries.GetNext(pos)), relative, pStep);
    }
}

void CRegCleaner::CleanEntry(const CIniEntry* entry, BOOL relative, StepResult* pStep)
{
    m_ctx.reporter.ShowBusy(TRUE);

    const CString rootName = KeyPathRoot(entry->m_strKey);
    CString subKey = StripBackslash(KeyPathAfter(entry->m_strKey, rootName));
    if (relative)
        subKey = ResolveTokens(subKey);
    const HKEY hNamedRoot = RootKeyFromName(rootName);
    // In another user's hive only that user's entries count; the machine's
    // are the running account's pass's.
    if (m_hUserHive && hNamedRoot != HKEY_CURRENT_USER) {
        m_ctx.reporter.ShowBusy(FALSE);
        return;
    }
    const HKEY hRoot = m_hUserHive ? m_hUserHive : hNamedRoot;
    CString keyPath = rootName;
    keyPath.MakeUpper();
    if (!subKey.IsEmpty())
        keyPath += "\\" + subKey;

    if (entry->m_strValue == kIniEmpty) {
        if (!hRoot) {
            RecordItem(m_ctx, pStep, RefusedItem(itemKey, keyPath, "no such root key"));
        } else if (NamesParentKey(subKey)) {
            // The tree deletion refuses this too: the root key itself is
            // never cleared.
            RecordItem(m_ctx, pStep, RefusedItem(itemKey, keyPath, "a whole root key is never deleted"));
        } else if (IsSystemKey(hNamedRoot, subKey)) {
            RecordItem(m_ctx, pStep, RefusedItem(itemKey, keyPath, "a system key is never deleted"));
        } else if (KeepsKey(hNamedRoot, subKey)) {
            RecordItem(m_ctx, pStep, KeptItem(itemKey, keyPath, kKeptWhy));
        } else {
            std::wstring linkAt;
            RecordItem(m_ctx, pStep,
                       RemoveOrLook(
                           m_ctx, itemKey, keyPath, [&] { return DeleteRegTree(subKey, hRoot, &linkAt); },
                           [&] { return FindRegKey(subKey, hRoot, &linkAt); }, &linkAt));
        }
        m_ctx.reporter.ShowBusy(FALSE);
        return;
    }

    // One open of the key serves all its listed values; a key that may not
    // be opened is still told once for each of them.
    const CRegValueKey key(subKey, hRoot);
    for (const CString& item : SplitListItems(entry->m_strValue)) {
        if (item.IsEmpty())
            continue;
        CString valueName = (item == kDefaultValueItem) ? CString() : item;
        if (relative)
            valueName = ResolveTokens(valueName);
        const CString valuePath = keyPath + " : " + (valueName.IsEmpty() ? CString("(default)") : valueName);
        if (!hRoot) {
            RecordItem(m_ctx, pStep, RefusedItem(itemValue, valuePath, "no such root key"));
            continue;
        }
        if (KeepsKey(hNamedRoot, subKey)) {
            RecordItem(m_ctx, pStep, KeptItem(itemValue, valuePath, kKeptWhy));
            continue;
        }
        const ItemResult value = RemoveOrLook(
            m_ctx, itemValue, valuePath, [&] { return key.Delete(valueName); }, [&] { return key.Find(valueName); },
            &key.LinkAt());
        if (key.OpenError() == ERROR_ACCESS_DENIED)
            m_ctx.reporter.KeyAccessDenied(keyPath);
        RecordItem(m_ctx, pStep, value);
    }
    m_ctx.reporter.ShowBusy(FALSE);
}

void CRegCleaner::RemoveAllEntries()
{
    // The list holds bare pointers and owns the entries, so each is deleted as it is taken off.
    while (!m_entries.IsEmpty())
        delete m_entries.RemoveHead();
}
