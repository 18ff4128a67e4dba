// Deleting and looking at files and folder trees from a folder the run
// trusts, one name at a time and never through a link.
//
// A run as SYSTEM works in folders that users control (their profiles, a
// folder under C:\ that anyone may create), where a name looked up and then
// used, or a link on the way, would let a user aim a deletion at anything.
// So a walk starts at a root opened by the path the system gives (a
// profile's folder from the profile list, the all-users folder, the SYSTEM
// folder, a drive's root), and opens every further name relative to the
// handle of the folder before it, as itself (a link is opened as the link,
// not as what it points to). Each handle is then checked to be what it was
// asked for: not a link (a junction, a symbolic link, any reparse point that
// stands for another name), and named as the folder before it plus the name
// asked for (where the system opens a link as its target, as Wine does, the
// handle's own name shows it). Inside a tree each entry is also checked to
// be the very file the folder's listing showed. What fails a check is never
// gone through, and nothing behind it is touched: the walk ends with
// kLinkOnTheWay and names the link.
#pragma once

#include <functional>
#include <string>

#include "framework/handles.h"

// What a deletion or a look gives, in place of a Win32 code of its own,
// when a link (a junction, a symbolic link, a registry link leaving its
// hive) lies on the way to the item: it was not gone through, and nothing
// behind it was touched.
// It is the system's own code for an open that met a reparse point where it
// was told not to go through one (ERROR_REPARSE_POINT_ENCOUNTERED).
const DWORD kLinkOnTheWay = 4395;

// A folder reached by a walk, open for the names below it. Move-only; the
// handle is closed when it goes.
class CWalkedFolder {
public:
    CWalkedFolder() = default;
    CWalkedFolder(CWalkedFolder&&) = default;
    CWalkedFolder& operator=(CWalkedFolder&&) = default;

    bool IsOpen() const { return m_dir.is_valid(); }
    // The folder as the walk was asked for it: the root as given and the
    // names below it, joined by backslashes; the links it names are told so.
    const std::wstring& Path() const { return m_path; }

private:
    friend class CWalk;
    CUniqueFile m_dir;
    std::wstring m_path;
    std::wstring m_systemName;   // the handle's own name below its volume
};

// Opens root (as the system resolves it) and then each name of below in
// turn (separated by backslashes or slashes; empty and "." names are
// skipped), none through a link: ERROR_SUCCESS with *pFolder open; a
// not-found code when a folder on the way is not there (or is a file);
// kLinkOnTheWay, with the link's path in *pLinkAt, when one is a link; else
// the system's code.
DWORD OpenFolderBelow(const std::wstring& root, const std::wstring& below, CWalkedFolder* pFolder,
                      std::wstring* pLinkAt);

// Deletes the file at relative (names as for below, the last one as the
// system would take it: trailing dots and spaces dropped) inside folder,
// through a handle of its own: ERROR_SUCCESS when it went; a not-found code
// when it is not there; kLinkOnTheWay (*pLinkAt the link) when a folder on
// the way, or the name itself where the system cannot open a link as
// itself, is a link; else the system's code (ERROR_ACCESS_DENIED for a
// read-only file or one a program runs from, ERROR_SHARING_VIOLATION for
// one another program holds). A link that the system opens as itself is
// deleted as itself, never what it points to. A file is never made
// writable. found, when given, is called once the file is known to be
// there, before its deletion is tried. *pInUse, when given, tells whether a
// failure means the file is in use (another program holds it, or runs from
// it or has it loaded) rather than read-only or closed to the account.
DWORD DeleteFileIn(const CWalkedFolder& folder, const std::wstring& relative, std::wstring* pLinkAt,
                   BOOL* pInUse = NULL, const std::function<void()>& found = std::function<void()>());
// The same walk, changing nothing: ERROR_SUCCESS when the file is there
// (a deletion would be tried), else the code the deletion would meet first.
DWORD LookForFileIn(const CWalkedFolder& folder, const std::wstring& relative, std::wstring* pLinkAt);

// Removes the folder at relative inside folder with everything in it, files
// before folders, in the order the system lists them: ERROR_SUCCESS when it
// went; a not-found code when it is not there; kLinkOnTheWay (*pLinkAt the
// first link met) when a link on the way, or one inside the tree that the
// system cannot delete as itself, kept it or part of it; else the code of
// the failure that stopped it. A file that cannot be deleted is passed
// over and stays, with every folder above it; the first subfolder that
// cannot be removed ends the whole removal, leaving later subfolders and
// the folder itself as they are. An entry that is gone by the time it is
// reached is passed over. The walk keeps its own stack: no depth of tree
// exhausts the program's.
DWORD RemoveTreeIn(const CWalkedFolder& folder, const std::wstring& relative, std::wstring* pLinkAt);
// The same walk to the folder, changing nothing: ERROR_SUCCESS when it is
// there.
DWORD LookForTreeIn(const CWalkedFolder& folder, const std::wstring& relative, std::wstring* pLinkAt);

// The root a path is walked from when nothing closer is trusted: its
// drive's root ("C:\") or its share's ("\\server\share\"), the path made
// absolute first; "" for a path with neither. *pBelow gets the rest.
std::wstring PathRootOf(const std::wstring& path, std::wstring* pBelow);
