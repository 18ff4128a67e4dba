/*
 * Swaps the process-wide current folder and later restores it, so nested scopes must end in
 * reverse order.
 */
#include "current_folder.h"

#include <gtest/gtest.h>

CurrentFolderScope::CurrentFolderScope(const std::string& folder) : m_previous(CurrentFolder())
{
    // A failure here is non-fatal: the test continues in the old folder.
    if (!SetCurrentDirectoryA(folder.c_str()))
        ADD_FAILURE() << "cannot make " << folder << " the current folder (" << GetLastError() << ")";
}

CurrentFolderScope::~CurrentFolderScope()
{
    SetCurrentDirectoryA(m_previous.c_str());
}

std::string CurrentFolder()
{
    char buf[MAX_PATH] = {0};
    GetCurrentDirectoryA(MAX_PATH, buf);
    return buf;
}
