// Opening a file to append to where no link can aim the writes elsewhere:
// the log of a run with administrator rights, in a folder that users may
// write to. Every check is made on the handles that are then used, so a
// link put in place between a check and the use cannot redirect them.
#pragma once

#include <string>

#include "framework/handles.h"

// How an open for appending ended.
enum AppendOutcome {
    appendOpened,            // opened (and made, when it was not there)
    appendFailed,            // the system refused: error holds its code
    appendFileIsLink,        // the file is a link (a symbolic link, a junction, a mount point)
    appendFileHasOtherNames, // the file has more than one name (hard links)
    appendFolderIsLink,      // a folder on the way to it is a link
};

struct AppendFile {
    AppendOutcome outcome = appendFailed;
    DWORD error = ERROR_SUCCESS;   // for appendFailed
    CUniqueFile file;              // for appendOpened: for appending and reading its attributes
};

// Opens path (relative paths against the current folder) for appending,
// sharing reading and writing with others (another run may append to it
// too), and makes it when it is not there. Only a regular file with one
// name that lies below no link is opened: its folder is opened first and
// must be a folder, no link, and the folder asked for; the file is then
// opened or made inside that folder's handle, never by its path again, and
// must be no folder, no link, have one name, and be the file asked for.
// Nothing is made behind a link: a name that is a link to nothing stays
// nothing. Short (8.3) names and letter case are the file system's own.
AppendFile OpenFileToAppend(const std::wstring& path);
