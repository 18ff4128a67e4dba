#include "registry/removalrecord.h"

#include "framework/handles.h"

const wchar_t kRemovalRecordKey[] = L"SOFTWARE\\TarvikVelquor\\ZezurUvur Removal";

namespace {

LONG SetNumber(HKEY hKey, LPCWSTR name, DWORD value)
{
    return RegSetValueExW(hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// A string's data counts its bytes with the terminator.
LONG SetText(HKEY hKey, LPCWSTR name, const std::wstring& value)
{
    return RegSetValueExW(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
}

} // namespace

LONG WriteRemovalRecord(const RemovalRecord& record)
{
    // A 32-bit program on 64-bit Windows would otherwise write below
    // Wow6432Node, where a detection rule of the 64-bit view never looks.
    // On 32-bit Windows the flag is ignored.
    CUniqueKey key;
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRemovalRecordKey, 0, NULL, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE | KEY_WOW64_64KEY, NULL, key.put(), NULL);
    if (rc != ERROR_SUCCESS)
        return rc;
    const DWORD numbers[] = {record.outcome, record.remaining, record.atRestart};
    const LPCWSTR numberNames[] = {L"Outcome", L"Remaining", L"AtRestart"};
    for (int i = 0; i < 3; ++i) {
        rc = SetNumber(key.get(), numberNames[i], numbers[i]);
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    const std::wstring* const texts[] = {&record.finished, &record.version, &record.informationFile, &record.log};
    const LPCWSTR textNames[] = {L"Finished", L"Version", L"InformationFile", L"Log"};
    for (int i = 0; i < 4; ++i) {
        rc = SetText(key.get(), textNames[i], *texts[i]);
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    return ERROR_SUCCESS;
}
