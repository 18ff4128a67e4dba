// Removes the registry entries that the registry information file lists:
// section "ZezurUvur32", then "Relative 32 bit Registry Entries", whose key
// paths and value names may use the tokens "[ZEZURUVUR]" and "[SYSTEM]".
#pragma once

#include "app/runcontext.h"
#include "framework/collections.h"

class CIniEntry;

class CRegCleaner : public CObject {
public:
    explicit CRegCleaner(const RunContext& ctx);
    ~CRegCleaner() override;

    // Cleans both sections, telling the run's reporter each key and value.
    StepResult Run();

private:
    BOOL LoadSection(CString section);
    void CleanEntries(BOOL relative, StepResult* pStep);
    void CleanEntry(const CIniEntry* entry, BOOL relative, StepResult* pStep);
    void RemoveAllEntries();
    // text with "[ZEZURUVUR]" and "[SYSTEM]" replaced (case-sensitive).
    CString ResolveTokens(const CString& text) const;

    const RunContext& m_ctx;
    CObList m_entries;
    CString m_strSystemDir;
    CString m_strClientDir;
};
