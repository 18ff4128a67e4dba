// Removes the registry entries that the registry information file lists:
// section "ZezurUvur32", then "Relative 32 bit Registry Entries", whose key
// paths and value names may use the tokens "[ZEZURUVUR]" and "[SYSTEM]".
#pragma once

#include <string>

#include "run/runcontext.h"
#include "framework/collections.h"

class CIniEntry;

// Which of the client's registrations a run keeps, whatever the
// information file says: its App Paths registration, by which a later run
// finds its folder, and the Uninstall entries the file lists, by which
// inventories see it installed. They stay while its files are not all gone.
enum KeepRegistrations {
    keepNone,          // the client's files are all gone: its registrations go too
    keepFilesRemain,   // some failed, were not reached, lie behind a link, or were not looked at
    keepUntilRestart,  // the last of them go when the system restarts
};

class CRegCleaner : public CObject {
public:
    // keep: which of the client's registrations stay this run (above).
    explicit CRegCleaner(const RunContext& ctx, KeepRegistrations keep = keepNone);
    // Another user's entries: only the HKEY_CURRENT_USER entries of both
    // sections, each in hUserHive (that user's hive) in place of the running
    // account's own. The keys are still named, and held to the system-key
    // rules, as HKEY_CURRENT_USER keys.
    CRegCleaner(const RunContext& ctx, HKEY hUserHive);
    ~CRegCleaner() override;

    // Cleans both sections, telling the run's reporter each key and value.
    StepResult Run();
    // The same, adding the items to pStep.
    void RunInto(StepResult* pStep);

private:
    BOOL LoadSection(CString section);
    void CleanEntries(BOOL relative, StepResult* pStep);
    void CleanEntry(const CIniEntry* entry, BOOL relative, StepResult* pStep);
    void RemoveAllEntries();
    // Whether the key is one of the client's registrations to be kept
    // this run; *pWhy then says why.
    BOOL KeepsKey(HKEY hRoot, const CString& subKey, ReasonId* pWhy) const;
    // The item of a registration kept, with why.
    ItemResult KeptRegistration(ItemKind kind, const CString& name, ReasonId why) const;
    // text with "[ZEZURUVUR]" and "[SYSTEM]" replaced (case-sensitive).
    CString ResolveTokens(const CString& text) const;
    // The same in wide text, for a client folder that the ANSI code page
    // does not hold.
    std::wstring ResolveTokensW(const CString& text) const;

    const RunContext& m_ctx;
    CObList m_entries;
    CString m_strSystemDir;
    CString m_strClientDir;
    // The client folder with backslash, where the ANSI code page does not
    // hold it; "" otherwise.
    std::wstring m_wideClientDir;
    KeepRegistrations m_keep;
    HKEY m_hUserHive;   // NULL: the running account's registry
};
