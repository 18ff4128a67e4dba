/*
 * Parses the file at once; a read error fails the test without stopping it.
 */
#include "support/inireading.h"

#include <gtest/gtest.h>

CProfile ReadIniFile(const std::string& path)
{
    CProfile file;
    const DWORD error = file.Read(path.c_str());
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), error) << path << " could not be read";
    return file;
}
