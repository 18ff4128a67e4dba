#include "current_folder.h"

#include <gtest/gtest.h>

CurrentFolderScope::CurrentFolderScope(const std::string& folder) : m_previous(CurrentFolder())
{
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

std::string DoubleByteCharEndingInBackslash()
{
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        if (!IsDBCSLeadByte(static_cast<BYTE>(lead)))
            continue;
        const char bytes[2] = {static_cast<char>(lead), '\\'};
        WCHAR wide[2];
        // A pair the code page does not define would not survive the file
        // system's conversion to Unicode, so only a real character counts.
        if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2) == 1)
            return std::string(bytes, 2);
    }
    return "";
}
