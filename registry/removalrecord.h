// The removal record: what the last run asked for one left of itself in the
// machine's registry, for the detection rules of software-distribution
// tools, which read a registry value and not the run's log.
#pragma once

#include <string>

#include "framework/cstring.h"

// Below HKEY_LOCAL_MACHINE, in the 64-bit view on 64-bit Windows.
extern const wchar_t kRemovalRecordKey[];

// The record's values, each under its own name.
struct RemovalRecord {
    DWORD outcome = 0;       // "Outcome": the outcome code, whatever the process exits with
    DWORD remaining = 0;     // "Remaining": items failed, kept, not reached or behind a link
    DWORD atRestart = 0;     // "AtRestart": items that go when the system restarts
    std::wstring finished;   // "Finished": when the run ended, UTC, ISO 8601
    std::wstring version;    // "Version": the program's version
    std::wstring informationFile;   // "InformationFile": SHA-256 of the file as read; "" for none read
    std::wstring log;        // "Log": the log's path; "" for none
};

// Writes record into HKEY_LOCAL_MACHINE\kRemovalRecordKey, making the key
// where it is not there, in the 64-bit view (the one every tool reads by
// default on 64-bit Windows) whichever program writes it. Every value is
// written each time, Outcome first, so that an earlier run's outcome never
// stands beside this run's values. ERROR_SUCCESS, or the code of the first
// call that failed (the values after it are not written).
LONG WriteRemovalRecord(const RemovalRecord& record);
