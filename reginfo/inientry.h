// One key of a section of the registry information file.
#pragma once

#include "framework/collections.h"

class CIniEntry : public CObject {
public:
    CIniEntry() {}
    ~CIniEntry() override {}

    CString m_strSection;
    CString m_strKey;
    // "<EMPTY>" when the key has no value.
    CString m_strValue;
};
