// Keys that hold the system itself: the roots' well-known trees (the
// machine's hives: software, system with each of its control sets,
// security, hardware, boot configuration, drivers, early-launch drivers and
// components; each user's hive and its software tree, and each user's
// classes hive; the keys that register programs, classes, uninstallers and
// programs started at logon). The information file comes
// from outside the program, and the program runs with administrator rights,
// so such a tree is never deleted whatever the file says; the keys below
// these, and named values inside them, stay the file's to remove.
#pragma once

#include <windows.h>

// Whether subKey below the predefined root hRoot names one of those keys.
// Letter case does not matter, nor do leading, trailing or doubled
// backslashes, since the registry reads "a\\\\b\\" as "a\\b".
BOOL IsSystemKey(HKEY hRoot, LPCSTR subKey);

// Whether two subkey paths below the same root name the same key, by the
// same reading: letter case and leading, trailing or doubled backslashes
// do not matter.
BOOL IsSameKeyPath(LPCSTR subKey, LPCSTR otherSubKey);
