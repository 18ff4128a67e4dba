// The steps whose items belong to a user rather than to the machine: the
// fixed key trees, the desktop shortcuts and the Start-menu folder trees;
// and, for a run over every user, the same in each user profile and in the
// all-users folders.
#pragma once

#include <functional>
#include <string>

#include "run/runcontext.h"

// The two fixed key trees: the client's tree in the running account's
// HKEY_CURRENT_USER and its tree in HKEY_LOCAL_MACHINE, each one item.
StepResult RemoveFixedTrees(const RunContext& ctx);

// The client's desktop shortcuts and Start-menu folder trees, in the
// running account's Desktop and Start Menu.
StepResult RemoveShortcuts(const RunContext& ctx);

// Every other user profile of the machine, one step each: the information
// file's HKEY_CURRENT_USER entries and the fixed user tree in the user's
// hive (loaded for the step where the user is not logged on, and unloaded
// again), then the shortcuts and Start-menu trees in the user's own
// folders. stepEnded is told each step as it ends. A list of profiles that
// cannot be read is one step that says so.
void RemoveFromEveryProfile(const RunContext& ctx, const std::function<void(const StepResult&)>& stepEnded);

// The shortcuts and Start-menu trees in the all-users Desktop and Start
// Menu.
StepResult RemoveAllUsersShortcuts(const RunContext& ctx);

// A user's folder as stored in the user's own hive, made whole for that
// user: "%USERPROFILE%" is profileFolder, and the machine's variables
// (%SystemDrive%, %SystemRoot%, %windir%, %ProgramData%, %ALLUSERSPROFILE%,
// %PUBLIC%) are the machine's. "" when it refers to any other variable
// (%APPDATA%, %USERNAME%), which only that user's own logon could expand:
// the running account's would name another folder.
std::wstring ExpandForProfile(const std::wstring& text, const std::wstring& profileFolder);
