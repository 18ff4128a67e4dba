#include "support/unixlink.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "support/scratch.h"

namespace {

std::wstring Widened(const std::string& text)
{
    return WideAscii(text);
}

std::string UnixPathOf(const std::wstring& path)
{
    typedef char*(CDECL * UnixNameFn)(LPCWSTR);
    const UnixNameFn toUnix = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return "";
    char* name = toUnix(path.c_str());
    if (!name)
        return "";
    const std::string unix = name;
    HeapFree(GetProcessHeap(), 0, name);
    return unix;
}

} // namespace

std::wstring QuotedUnixPath(const std::wstring& path)
{
    const std::string unix = UnixPathOf(path);
    EXPECT_FALSE(unix.empty()) << "no Unix path for " << Utf8Text(path);
    // Wine hands a host program its arguments split as Windows splits a
    // command line: double quotes, with a backslash before a quote of the
    // text itself.
    std::wstring quoted = L"\"";
    for (char ch : unix) {
        if (ch == '"')
            quoted += L'\\';
        quoted += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    }
    return quoted + L"\"";
}

bool RunHostTool(const char* tool, const std::wstring& arguments)
{
    const std::string bin = WindowsPathFromEnv("CLEANUP_HOSTBIN");
    if (bin.empty()) {
        ADD_FAILURE() << "set CLEANUP_HOSTBIN (the tests' CMake file does)";
        return false;
    }
    const std::wstring program = Widened(bin + "\\" + tool);
    std::wstring commandLine = Widened(tool) + L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        ADD_FAILURE() << "cannot start " << Utf8Text(program) << ": " << Win32ErrorText(GetLastError());
        return false;
    }
    // Wine hands back a process of a host program before its work is done,
    // and without its exit code: the caller's check tells.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

UnixLink::UnixLink(const std::wstring& link, const std::wstring& target) : m_link(link)
{
    if (!RunHostTool("ln", L"-s " + QuotedUnixPath(target) + L" " + QuotedUnixPath(link)))
        return;
    // A bounded wait for the host program's work.
    for (int i = 0; i < 200 && !m_made; ++i) {
        WIN32_FIND_DATAW data;
        const HANDLE search = FindFirstFileW(link.c_str(), &data);
        m_made = search != INVALID_HANDLE_VALUE;
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
        if (!m_made)
            Sleep(25);
    }
    if (!m_made)
        ADD_FAILURE() << "cannot make the link " << Utf8Text(link) << " to " << Utf8Text(target);
}

UnixLink::UnixLink(const std::string& link, const std::string& target) : UnixLink(Widened(link), Widened(target))
{
}

UnixLink::~UnixLink()
{
    Remove();
}

void UnixLink::Remove()
{
    if (!m_made)
        return;
    m_made = false;
    RunHostTool("rm", L"-f " + QuotedUnixPath(m_link));
    for (int i = 0; i < 200; ++i) {
        WIN32_FIND_DATAW data;
        const HANDLE search = FindFirstFileW(m_link.c_str(), &data);
        if (search == INVALID_HANDLE_VALUE)
            return;
        FindClose(search);
        Sleep(25);
    }
    ADD_FAILURE() << "cannot remove the link " << Utf8Text(m_link);
}
