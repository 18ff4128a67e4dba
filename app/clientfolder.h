// Where the ZezurUvur client is installed: its App Paths registration read
// as its installer meant it, else the client's other registrations, else
// the built-in default.
#pragma once

#include <string>
#include <vector>

#include "run/runcontext.h"

class CProfile;
class CRunReporter;

// The plain readings of a registration's text that names a folder (the App
// Paths "Path" value), in the order they are tried once the text as it
// stands names none: each element of its ';'-separated list (a text without
// ';' is one element; a ';' between quotes separates nothing), its quotes
// taken off, its leading and trailing spaces and its trailing backslashes
// trimmed (a root keeps its backslash). An element that reads as nothing,
// as the text itself or as an earlier reading is left out.
//     C:\Program Files\Zu;      ->  C:\Program Files\Zu  (element 1)
//     "C:\Program Files\Zu"     ->  C:\Program Files\Zu  (unquoted)
//     C:\Zu\\                  ->  C:\Zu  (trimmed)
std::vector<FolderReading> PlainFolderReadings(const std::wstring& text);

// The folder of the program that a registration's text names by its path:
// the text quoted or not, with arguments after the program (after a quoted
// path, or after an unquoted one's ".exe"), or an icon's index after it
// (",0"). "" when the path has no folder.
//     "C:\Zu\RurAzed.exe",0           ->  C:\Zu
//     C:\Program Files\Zu\un.exe /S  ->  C:\Program Files\Zu
//     MsiExec.exe /X{...}            ->  ""
std::wstring ProgramFolderOf(const std::wstring& text);

// What the run finds of the client's folder.
struct FoundClientFolder {
    std::wstring folder;   // spelt as its source spells it
    ClientFolderOrigin origin;
    // The code of opening the App Paths registration's key.
    LONG registrationError = ERROR_SUCCESS;
    // Where no registration names the folder: the client's other
    // registrations that could not be read (unseenClue, the key), and why.
    std::vector<Reason> unread;
};

// The client's folder. Its App Paths registration first, as wide text (a
// REG_EXPAND_SZ value expanded): the "Path" value as it stands when that
// folder exists, else its first plain reading that exists, else the folder
// of the program that the default value names when that exists, else "Path"
// as it stands (the program's folder where "Path" is empty). A client whose
// registration is gone (neither value is there) is found by its other
// registrations, in the program's view of the registry: the first folder
// that holds the client's program among those named by the SharedDLLs
// values whose names end in a file of regInfo's list of local files (its
// language tokens replaced), then by the InstallLocation, DisplayIcon and
// UninstallString of each Uninstall entry that regInfo's registry section
// lists. The Windows folder, every folder in it and a drive's root are
// never the client's. Else the built-in default "c:\diziva\zezuruvur". A
// registration key that may not be opened is told to the reporter; without
// regInfo no other registration is asked.
FoundClientFolder FindClientFolder(CRunReporter& reporter, const CProfile* regInfo = nullptr,
                                   const LanguageTokens& tokens = LanguageTokens());
