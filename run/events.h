// What the steps tell the reporters, by what it says: the step, a message,
// and a reason (why an item was refused or kept, why a step could not look
// at all it should have, what a step notes). Each comes as an id with its
// arguments; only the reporters turn them into words.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/cstring.h"

// The run's steps, for the reporter to name and word.
enum StepKind {
    stepSystemFiles,
    stepClientFiles,
    stepRegistry,
    stepFixedTrees,
    stepShortcuts,
    stepUserProfiles,   // the list of the other users' profiles
    stepUserItems,      // one other user's items
    stepNone,
};

// How a message of the run is meant: a step's outcome, which only an
// interactive run shows; an error that a silent run shows as well; or an
// error that is only written down (the log, else the standard error) and
// never shown in a box, as it must not hold up a silent run nobody watches.
enum NoticeKind { noticeOutcome, noticeError, noticeWrittenOnly };

// The messages of the run, by what they say; the reporters word them.
enum MessageId {
    msgRegInfoNotFound,     // the information file is not there: its path
    msgRegInfoUnreadable,   // it cannot be read: its path, the reason
    msgChangeFolderFailed,  // the current folder cannot be set: the folder
    msgNotLocal,            // a step's folder is not on a local drive: the folder, with backslash
    msgNoRoot,              // its root does not exist: the folder
    msgDriveType,           // its drive type cannot be told: the folder
    msgNoList,              // the step's list is missing: the file's path, the section
    msgNoFilesRemoved,      // after msgNoList
    msgAllRemoved,          // the step's files are gone: the folder
    msgNotAllRemoved,       // some of them stay: the folder
    msgNotFound,            // none of them was there: the folder
    msgInvalidList,         // the engine was given no list
    msgLogNotOpened,        // the log cannot be opened: its path, the reason
    msgAnotherRun,          // another run is in progress
    msgRecordNotWritten,    // the removal record cannot be written: the key's path, the reason
};

// One message: what it says, of which step, with what.
struct RunNotice {
    MessageId id;
    NoticeKind kind;
    StepKind step;
    std::vector<CString> args;
    // The step's folder in wide text, where the ANSI code page lacks some of
    // its characters (args[0] is then its ANSI form); "" otherwise.
    std::wstring wideFolder = std::wstring();
};

// The reasons of the run, by what they say, with the arguments each takes.
enum ReasonId {
    reasonNone,

    // Why an item was not touched.
    refusedOutsideFolder,     // a file list's entry reaches outside its folder
    refusedNoSuchRoot,        // an entry's root key is none of the system's
    refusedWholeRootKey,      // an entry names a whole root key
    refusedSystemKey,         // an entry names one of the system's own keys
    refusedFolderOnShare,     // a user's shell folder lies on a share: the folder's name
    refusedFolderOutside,     // a user's shell folder lies outside the profile: the folder's name

    // Why one of the client's registrations was kept (the item tells
    // whether only until the restart).
    keptFindsFolder,          // its App Paths registration
    keptShowsInstalled,       // an Uninstall entry

    // Why a step could not look at all it should have.
    unseenNotLocal,           // the step's folder is not on a local drive
    unseenNoRoot,             // the folder's root does not exist
    unseenDriveType,          // the folder's drive type cannot be told
    unseenNoFileList,         // the information file has no list: the section
    unseenNoProgress,         // the progress dialog could not be made
    unseenNoRegistryEntries,  // the information file has no registry entries: the section
    unseenShellFolder,        // a shell folder cannot be read: its name, the key (error)
    unseenUserShellFolder,    // the same in another user's hive: its name, the key below the hive (error)
    unseenProfileList,        // the list of user profiles cannot be read: the key (error)
    unseenRegistration,       // the client's App Paths registration cannot be read: the client folder (error)
    unseenClue,               // another registration of the client cannot be read: what, the client folder

    // What a step notes.
    noteNoFolderForUser,      // no shell folder of this name is registered for the user: its name
    noteNoFolderForAllUsers,  // nor for all users: its name
    noteNoHive,               // the profile has no hive
    noteHiveNotLoaded,        // the profile's hive could not be loaded
    noteHiveNotUnloaded,      // it could not be unloaded
    noteProfileNotAPath,      // the profile list names a folder no path can be: what it names
};

struct Reason {
    ReasonId id = reasonNone;
    std::vector<CString> args;
    DWORD error = 0;            // the system's code, for the reasons that take one
    StepKind step = stepNone;   // for the file steps' reasons: whose files
};

inline Reason MakeReason(ReasonId id, std::vector<CString> args = {}, DWORD error = 0)
{
    Reason reason;
    reason.id = id;
    reason.args = std::move(args);
    reason.error = error;
    return reason;
}
