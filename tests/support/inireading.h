// The registry information file read as the run reads it, once at its start
// (reginfo/profile.h), for tests of what is read from it.
#pragma once

#include <string>

#include "reginfo/profile.h"

// The file at path, read and parsed; a file that cannot be read fails the
// test that asked for it, which then reads from a file without sections.
CProfile ReadIniFile(const std::string& path);
