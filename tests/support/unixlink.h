// Links as a user makes them to aim a privileged program elsewhere. Under
// Wine a Unix symbolic link in the prefix stands in for a Windows one (a
// symbolic link or a junction), which Wine itself cannot make: a link to a
// folder lists as a reparse point, a link to a file as a plain file, and
// either opens as its target. A link to nothing does not list at all, and
// Wine removes no link for good, so the tests make and remove them with the
// host's ln and rm, whose paths in the prefix CLEANUP_HOST_LN and
// CLEANUP_HOST_RM name. Wine starts a host program without a process to
// wait on, so each helper waits for what it did to show.
#pragma once

#include <string>

// Makes linkPath (which must not exist) a symbolic link to targetPath, both
// Windows paths in the prefix. A target that is not there is made for the
// while it takes to see the link, and removed again: the link then points
// to nothing. Returns whether the link was made; when not, the running test
// has failed with the reason, so a test that needs a link never goes on
// without one.
bool MakeUnixLink(const std::string& linkPath, const std::string& targetPath);
// Removes the link itself, never its target; a failure fails the test.
void RemoveUnixLink(const std::string& linkPath);

// A link made by MakeUnixLink while the object lives, removed when it goes,
// before the folder it lies in.
class UnixLink {
public:
    UnixLink(const std::string& linkPath, const std::string& targetPath)
        : m_path(linkPath), m_made(MakeUnixLink(linkPath, targetPath))
    {
    }
    ~UnixLink()
    {
        if (m_made)
            RemoveUnixLink(m_path);
    }
    UnixLink(const UnixLink&) = delete;
    UnixLink& operator=(const UnixLink&) = delete;

    bool IsMade() const { return m_made; }

private:
    std::string m_path;
    bool m_made;
};
