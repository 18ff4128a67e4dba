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
    // A path longer than the classic limit is reached in its long form.
    static void Remove(LPCSTR pszFileName);
};

// The form in which the wide file functions reach path: a full drive path
// of MAX_PATH characters or more gets the "\\?\" prefix, which lifts the
// classic limit (the system then takes the path literally, so it is added
// only where it is needed); any other path is returned as it is.
std::wstring LongPathForm(const std::wstring& path);
// path made whole against the current folder (GetFullPathName); path
// itself where the system cannot tell.
std::wstring FullPathName(const std::wstring& path);
