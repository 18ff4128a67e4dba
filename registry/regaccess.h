// Registry keys named as text: a root name, a backslash and the subkey path.
// Operations that take a root handle take the subkey path alone. Every
// handle opened here is closed before the call returns.
//
// Each operation first opens its key below the root with the rights it
// needs; the open's code is ERROR_SUCCESS, or the Win32 code of the failure
// (ERROR_ACCESS_DENIED when the account may not open the key so), which
// the caller reports. A null root (RootKeyFromName's answer for a name it
// does not know) opens nothing, with ERROR_SUCCESS: the operation then
// fails on the missing key. Where an empty path is taken (a value's key, a
// read), it opens a handle of its own to the root, never the root's own,
// which stays open.
//
// The run may act as SYSTEM among hives that users control, so a link (a
// key of type REG_LINK) is followed only where it stays whose the path's
// root is: within the machine's keys, or within one user's hive and that
// user's classes. That holds for every link the system follows on the way to
// a key, and for the key a value or read names, whose values are those of
// the key it leads to. A key tree is never followed into: the key a tree
// operation names is opened as itself (a link goes as the link, its target
// stays), and so is every key inside it. A link that leads elsewhere gives
// kLinkOnTheWay (common/walk.h), nothing is touched, and *pLinkAt, where
// given, names the path and where it led, as
//     HKEY_CURRENT_USER\Software\Diziva leads to \REGISTRY\MACHINE\SOFTWARE\OtherVendor
#pragma once

#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/handles.h"

// The text of a REG_SZ or REG_EXPAND_SZ value (expanded) as wide text, for
// names outside the ANSI code page; "" otherwise. *pOpenError gets the
// open's code, *pQueryError the code of the whole read
// (ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_INVALID_DATATYPE
// for a value of another type).
std::wstring ReadRegStringW(LPCSTR subKey, LPCWSTR valueName, HKEY hRoot, LONG* pOpenError = NULL,
                            LONG* pQueryError = NULL);
// The same as stored, unexpanded, with its type (REG_SZ or REG_EXPAND_SZ;
// REG_NONE when there is no text): another user's "%USERPROFILE%" is not
// the running account's.
std::wstring ReadRegStringRawW(LPCSTR subKey, LPCWSTR valueName, HKEY hRoot, DWORD* pType, LONG* pOpenError = NULL,
                               LONG* pQueryError = NULL);
// The names of subKey's values, as the registry lists them: ERROR_SUCCESS,
// or the open's code, or the code of a listing that failed (the names
// listed up to then are kept). The default value is left out.
LONG ListRegValueNamesW(LPCSTR subKey, HKEY hRoot, std::vector<std::wstring>* pNames);
// TRUE when the registry would take subKey for the parent key itself: the
// empty path, and a path of separators only, which is empty once the
// registry has dropped the trailing separators (it opens "a\\" as "a").
BOOL NamesParentKey(LPCSTR subKey);
// Deletes subKey below hParent with its whole subtree, depth first, each key
// through its own handle; stops at the first failure and returns its Win32
// code (ERROR_SUCCESS when gone). A link in the tree, or named by subKey,
// goes as itself and its target stays. An empty subKey is refused with
// ERROR_BAD_PATHNAME: it would name hParent.
LONG DeleteRegTree(LPCSTR subKey, HKEY hParent, std::wstring* pLinkAt = NULL);
// What DeleteRegTree would find, changing nothing: ERROR_SUCCESS when the
// key is there, else the code that the deletion would meet first
// (ERROR_BAD_PATHNAME for a path naming hParent).
LONG FindRegKey(LPCSTR subKey, HKEY hParent, std::wstring* pLinkAt = NULL);
// One key opened once for several of its values: each value ("" for the
// default value) is then deleted or looked for through the one handle:
// ERROR_SUCCESS, or the code of the call that failed (the open's, or
// ERROR_FILE_NOT_FOUND for a missing value). The key is opened at the first
// use, with the rights that use needs.
class CRegValueKey {
public:
    CRegValueKey(LPCSTR subKey, HKEY hRoot);
    CRegValueKey(const CRegValueKey&) = delete;
    CRegValueKey& operator=(const CRegValueKey&) = delete;

    // The open's code, once a value was deleted or looked for.
    LONG OpenError() const { return m_openError; }
    // Where the open met a link leading elsewhere (OpenError() is then
    // kLinkOnTheWay); "" otherwise.
    const std::wstring& LinkAt() const { return m_linkAt; }
    LONG Delete(LPCSTR valueName) const;
    LONG Find(LPCSTR valueName) const;
    // The same for a name that the ANSI code page may not hold.
    LONG Delete(const std::wstring& valueName) const;
    LONG Find(const std::wstring& valueName) const;

private:
    // Opens the key with access, the first time only.
    LONG Open(REGSAM access) const;

    CString m_strSubKey;
    HKEY m_hRoot;
    mutable CUniqueKey m_key;
    mutable LONG m_openError = ERROR_SUCCESS;
    mutable std::wstring m_linkAt;
    mutable BOOL m_bOpened = FALSE;
};

// The predefined root for one of the six root names (any letter case), or
// NULL.
HKEY RootKeyFromName(CString name);
// The first component of a key path (one leading backslash ignored).
CString KeyPathRoot(CString keyPath);
// The rest of keyPath after component, without one leading backslash; ""
// when component does not occur or is the whole path.
CString KeyPathAfter(CString keyPath, CString component);
// text without one leading backslash.
CString StripLeadingBackslash(CString text);
