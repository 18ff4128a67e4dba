// Where the ZezurUvur client is installed.
#pragma once

#include "framework/cstring.h"

// The client-folder setting: filled once at the start of the run, read by
// the local-files step and by the registry cleaner's "[ZEZURUVUR]" token.
extern CString g_strClientFolder;

// The client folder, lower-cased, first match wins: the client-folder
// setting, the "Path" value of the client's "App Paths" registration, the
// default "c:\diziva\zezuruvur".
CString FindClientFolder();
