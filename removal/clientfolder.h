// Where the ZezurUvur client is installed.
#pragma once

#include "framework/cstring.h"

class CRunReporter;

// The client folder, lower-cased: the "Path" value of the client's "App
// Paths" registration, else the default "c:\diziva\zezuruvur". A key that
// may not be opened is told to the reporter. *pAsRegistered, when given,
// gets the same folder in the letter case the registration spells it;
// *pIsDefault whether no registration was found and the default is
// given; *pOpenError the code of opening the registration's key.
CString FindClientFolder(CRunReporter& reporter, CString* pAsRegistered = NULL, BOOL* pIsDefault = NULL,
                         LONG* pOpenError = NULL);
