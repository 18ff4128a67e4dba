// Whether a list entry stays inside the folder it is relative to.
#pragma once

#include "framework/cstring.h"

// FALSE for an entry that is rooted ("\x"), names a drive ("C:x") or a
// share ("\\srv\x"), or has a ".." component (or one of dots alone, which
// the system also reads as a step up): deleting it could reach files the
// list has no business with.
BOOL IsEntryInsideFolder(const CString& entry);
