// Deleting one file, with failure reported by exception, as the file-list
// engine expects of the class layer.
#pragma once

#include "framework/collections.h"

class CFileException {
public:
    CFileException(DWORD dwError, LPCSTR pszFileName) : m_dwError(dwError), m_strFileName(pszFileName) {}
    DWORD m_dwError;
    CString m_strFileName;
};

class CFile {
public:
    // Deletes the file; throws CFileException when it cannot be deleted.
    static void Remove(LPCSTR pszFileName);
};
