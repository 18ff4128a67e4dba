// The forms in which the wide file functions reach a path.
#pragma once

#include <string>

// The form in which the wide file functions reach path: a full drive path
// of MAX_PATH characters or more gets the "\\?\" prefix, which lifts the
// classic limit (the system then takes the path literally, so it is added
// only where it is needed); any other path is returned as it is.
std::wstring LongPathForm(const std::wstring& path);
// path made whole against the current folder (GetFullPathName); path
// itself where the system cannot tell.
std::wstring FullPathName(const std::wstring& path);
