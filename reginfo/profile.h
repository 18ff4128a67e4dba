// The registry information file read in one pass, with the rules of the
// system's private-profile reader: the same sections, keys and values that
// GetPrivateProfileStringA gives, without reading the file once per key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/cstring.h"

// What a read of the file took in: the bytes' count and SHA-256, and the
// file's last-write time, all from the one handle the bytes came through,
// so that they describe those bytes and no later state of the file.
struct ProfileSource {
    ULONGLONG cbRead = 0;
    std::string sha256;          // lower-case hex; "" before a read
    FILETIME lastWrite = {0, 0};   // UTC
    BOOL hasLastWrite = FALSE;     // FALSE when the handle could not tell it
};

class CProfile {
public:
    // Reads the whole file as the profile reader opens it (others may go on
    // reading and writing it meanwhile) and parses it: ERROR_SUCCESS, or the
    // Win32 code of the open or read that failed (a sharing or lock
    // violation when another program holds it, ERROR_ACCESS_DENIED), or
    // ERROR_FILE_TOO_LARGE for a text of 4 GiB or more, which the keys'
    // places cannot hold; a failed read leaves the profile without sections.
    DWORD Read(LPCSTR filePath);
    // What the last read took in; empty before a read and after one that
    // failed.
    const ProfileSource& Source() const { return m_source; }

    // The key names of section in file order, as a names list gives them:
    // comments, lines without "=" and nameless lines left out, the list
    // ending at a nameless key with a value. Each goes to take as it is
    // found, until take returns false. FALSE for a missing section.
    BOOL KeyNames(LPCSTR section, const std::function<bool(const CString& name)>& take) const;
    // The value of key in section, one pair of enclosing quotes taken off;
    // defaultValue for a missing section or key, or a line without "=".
    CString Value(LPCSTR section, LPCSTR key, LPCSTR defaultValue) const;
    // KeyNames, each with its Value, in time proportional to the section
    // and its logarithm, and as take wants them.
    BOOL Entries(LPCSTR section, const std::function<bool(const CString& name, const CString& value)>& take,
                 LPCSTR defaultValue) const;

private:
    // A key by where its name and value lie in the file's text, which the
    // profile keeps: ten thousand keys cost their text and little more.
    struct Key {
        static const std::uint32_t kNoValue = 0xFFFFFFFFu;
        std::uint32_t nameAt = 0;
        std::uint32_t nameLength = 0;
        std::uint32_t valueAt = kNoValue;   // kNoValue for a line without "="
        std::uint32_t valueLength = 0;
        bool HasValue() const { return valueAt != kNoValue; }
    };
    // A section's keys are a run of the profile's one list of keys.
    struct Section {
        std::string name;   // UTF-8, as the text
        std::uint32_t firstKey = 0;
        std::uint32_t keyCount = 0;
    };

    void Parse();
    const Section* FindSection(const std::string& name) const;
    const Key* KeysOf(const Section& section) const { return m_keys.data() + section.firstKey; }
    // The keys of section that its names list gives, in file order, to
    // take until it returns false.
    void ForEachListed(const Section& section, const std::function<bool(const Key&)>& take) const;
    std::string NameOf(const Key& key) const { return m_text.substr(key.nameAt, key.nameLength); }
    CString ValueOf(const Key* key, LPCSTR defaultValue) const;

    std::string m_text;   // the file's text, decoded, in UTF-8
    std::vector<Section> m_sections;
    std::vector<Key> m_keys;
    ProfileSource m_source;
};
