#include "framework/fileexception.h"

void CFile::Remove(LPCSTR pszFileName)
{
    if (!DeleteFileA(pszFileName)) {
        DWORD dwError = GetLastError();
        throw CFileException(dwError, pszFileName);
    }
}
