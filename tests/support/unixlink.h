// Links in the prefix. Wine cannot make a junction or a symbolic link
// through the system's calls (the reparse-point call fails, and the call
// for a symbolic link reports success and makes nothing), so a Unix
// symbolic link inside the prefix stands in for one: a folder's shows as a
// reparse point in listings, a file's as a plain file, and opening either,
// even as a reparse point, gives its target. The host's own "ln" and "rm"
// make and remove it (CLEANUP_HOSTBIN names the build's folder of links to
// them).
#pragma once

#include <string>

// A link at link pointing at target (Windows paths in the prefix; the
// target need not exist), removed as itself when the object goes, never
// through it. A link that cannot be made fails the running test.
class UnixLink {
public:
    UnixLink(const std::wstring& link, const std::wstring& target);
    UnixLink(const std::string& link, const std::string& target);
    ~UnixLink();
    UnixLink(const UnixLink&) = delete;
    UnixLink& operator=(const UnixLink&) = delete;

    bool Made() const { return m_made; }
    // Removes the link now (not its target).
    void Remove();

private:
    std::wstring m_link;
    bool m_made = false;
};

// Runs one of the host's programs (CLEANUP_HOSTBIN's "ln", "rm") on Unix
// paths of the prefix: whether it did its work, which check tells.
bool RunHostTool(const char* tool, const std::wstring& arguments);
// The Unix path of a Windows path in the prefix, quoted as one argument of
// a host program's command line.
std::wstring QuotedUnixPath(const std::wstring& path);
