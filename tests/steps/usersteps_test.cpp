// How another user's folder, as the user's hive stores it, is made whole
// for that user rather than for the account the run acts as.
#include <gtest/gtest.h>

#include <string>

#include "common/messages.h"
#include "steps/usersteps.h"

TEST(ProfileFolders, TheUsersOwnReferencesAreTheUsersAndNoOneElses)
{
    const std::wstring profile = L"C:\\Users\\\x0141ukasz";   // "Łukasz"
    WCHAR drive[MAX_PATH] = {0};
    ASSERT_GT(GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH), 0u);
    struct Case {
        const wchar_t* stored;
        std::wstring want;
    };
    const Case cases[] = {
        {L"%USERPROFILE%\\Desktop", profile + L"\\Desktop"},
        {L"%userprofile%\\OneDrive\\Pulpit", profile + L"\\OneDrive\\Pulpit"},
        {L"%SystemDrive%\\Desks\\%USERPROFILE%", std::wstring(drive) + L"\\Desks\\" + profile},
        {L"\\\\server\\desks\\lukasz", L"\\\\server\\desks\\lukasz"},
        {L"D:\\100%\\Desk", L"D:\\100%\\Desk"},   // a lone percent sign is a character
        // Only the user's own logon could say what these are for the user:
        // the running account's would be another folder.
        {L"%APPDATA%\\Microsoft\\Windows\\Start Menu", L""},
        {L"%USERNAME%\\Desktop", L""},
        {L"%NoSuchVariable%\\Desktop", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<LPCSTR>(NarrowToAnsi(c.stored)));
        EXPECT_EQ(c.want, ExpandForProfile(c.stored, profile));
    }
    // A profile without a folder has no "%USERPROFILE%".
    EXPECT_EQ(L"", ExpandForProfile(L"%USERPROFILE%\\Desktop", L""));
}
