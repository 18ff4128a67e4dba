// Removes the registry entries that the registry information file lists:
// section "ZezurUvur32", then "Relative 32 bit Registry Entries", whose key
// paths and value names may use the tokens "[ZEZURUVUR]" and "[SYSTEM]".
#pragma once

#include "framework/collections.h"

class CRegCleaner : public CObject {
public:
    CRegCleaner();
    ~CRegCleaner() override;

    void Run(BOOL bShowUI);

private:
    BOOL LoadSection(CString section, CString fileName);
    void CleanEntry(int index, BOOL relative);
    void RemoveAllEntries();
    // text with "[ZEZURUVUR]" and "[SYSTEM]" replaced (case-sensitive).
    CString ResolveTokens(const CString& text) const;

    CObList m_entries;
    CString m_strSystemDir;
    CString m_strClientDir;
    BOOL m_bShowUI;
};
