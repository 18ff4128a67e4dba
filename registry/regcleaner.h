// Removes the registry entries that the registry information file lists:
// section "ZezurUvur32", then "Relative 32 bit Registry Entries", whose key
// paths and value names may use the tokens "[ZEZURUVUR]" and "[SYSTEM]".
#pragma once

#include "run/runcontext.h"
#include "framework/collections.h"

class CIniEntry;

// The client's App Paths registration, below HKEY_LOCAL_MACHINE: the run
// finds the client's folder by its "Path" value.
extern const char kClientRegistrationKey[];

class CRegCleaner : public CObject {
public:
    // keepClientRegistration: the client's files are not all gone, so its
    // App Paths registration, by which a later run finds its folder, is
    // kept whatever the information file says.
    explicit CRegCleaner(const RunContext& ctx, BOOL keepClientRegistration = FALSE);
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
    // Whether the key is the client's registration, to be kept this run.
    BOOL KeepsKey(HKEY hRoot, const CString& subKey) const;
    // text with "[ZEZURUVUR]" and "[SYSTEM]" replaced (case-sensitive).
    CString ResolveTokens(const CString& text) const;

    const RunContext& m_ctx;
    CObList m_entries;
    CString m_strSystemDir;
    CString m_strClientDir;
    BOOL m_bKeepClientRegistration;
    HKEY m_hUserHive;   // NULL: the running account's registry
};
