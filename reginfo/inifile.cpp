#include "reginfo/inifile.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/files.h"
#include "reginfo/inientry.h"

const char kIniEmpty[] = "<EMPTY>";
const char kRegInfoFileName[] = "dizore.prg";

namespace {

// First buffer sizes, in characters. Each read grows its buffer until the
// text fits, so these only decide how often a large section is read again.
const DWORD kCchValueFirst = 2048;
const DWORD kCchKeyNamesFirst = 32767;
const DWORD kCchEntryNamesFirst = 40048;
// Far beyond any real registry information file; it only bounds the growth
// should the reader never report a text that fits.
const DWORD kCchProfileMax = 64UL * 1024 * 1024;

// A character buffer for one read, cleared whenever it is (re)allocated.
class CProfileBuffer {
public:
    CProfileBuffer() : m_cch(0) {}
    CProfileBuffer(const CProfileBuffer&) = delete;
    CProfileBuffer& operator=(const CProfileBuffer&) = delete;

    // FALSE (and no buffer) when cch characters cannot be had.
    BOOL Allocate(DWORD cch)
    {
        m_text.reset(new (std::nothrow) char[cch]);
        m_cch = m_text ? cch : 0;
        if (m_text)
            std::memset(m_text.get(), 0, cch);
        return m_text != nullptr;
    }
    char* Text() const { return m_text.get(); }
    DWORD Size() const { return m_cch; }

private:
    std::unique_ptr<char[]> m_text;
    DWORD m_cch;
};

// Reads one value (key given) or the zero-separated list of the section's
// key names (key NULL) with kIniEmpty as the default, whole. The reader cuts
// a text that does not fit and then returns the buffer size less one for a
// value, less two for a list of names, so such a read is done again with
// twice the room: a cut value or name would be taken for a different one.
// (A text that fills the buffer exactly is read once more for nothing.)
// *pcchRead gets the reader's length. FALSE when the buffer cannot grow.
BOOL ReadProfileWhole(LPCSTR section, LPCSTR key, LPCSTR filePath, DWORD cchFirst, CProfileBuffer& buffer,
                      DWORD* pcchRead)
{
    const DWORD cchCutMark = key ? 1 : 2;
    for (DWORD cch = cchFirst; cch <= kCchProfileMax; cch *= 2) {
        // A fresh, cleared buffer for every read: Wine leaves a names list
        // that it had to cut without its closing zero characters.
        if (!buffer.Allocate(cch))
            return FALSE;
        const DWORD cchRead = GetPrivateProfileStringA(section, key, kIniEmpty, buffer.Text(), cch, filePath);
        if (cchRead + cchCutMark < cch) {
            *pcchRead = cchRead;
            return TRUE;
        }
    }
    return FALSE;
}

// The value of key, or kIniEmpty for a missing key, an empty value and a
// value that reads "<EMPTY>" in any case. FALSE when the value could not be
// read whole, so that no caller takes a cut value for the file's.
BOOL ReadValueWhole(LPCSTR section, LPCSTR key, LPCSTR filePath, CString* value)
{
    CProfileBuffer buffer;
    DWORD cchRead = 0;
    if (!ReadProfileWhole(section, key, filePath, kCchValueFirst, buffer, &cchRead))
        return FALSE;
    *value = buffer.Text();
    if (cchRead == 0 || value->CompareNoCase(kIniEmpty) == 0)
        *value = kIniEmpty;
    return TRUE;
}

// Reads the key names of section into buffer: each name ends in a zero
// character and an empty name ends the list. FALSE for a missing file, a
// missing section or one without keys (the reader then gives the default
// kIniEmpty, or nothing), and when the list cannot be read whole.
BOOL ReadKeyNames(LPCSTR section, LPCSTR filePath, DWORD cchFirst, CProfileBuffer& buffer)
{
    if (!PathExists(filePath, FALSE))
        return FALSE;
    DWORD cchRead = 0;
    if (!ReadProfileWhole(section, NULL, filePath, cchFirst, buffer, &cchRead) || cchRead == 0)
        return FALSE;
    // A first key really named "<EMPTY>" cannot be told from the default.
    return CString(buffer.Text()).CompareNoCase(kIniEmpty) != 0;
}

// The name after name in a list that ReadKeyNames filled. A zero byte is
// never part of a double-byte character, so stepping over it is safe.
LPCSTR NextName(LPCSTR name)
{
    return name + std::strlen(name) + 1;
}

} // namespace

CString ReadIniValue(LPCSTR section, LPCSTR key, LPCSTR filePath, BOOL checkFile, BOOL* pFileMissing)
{
    if (pFileMissing)
        *pFileMissing = FALSE;
    if (checkFile && !PathExists(filePath, FALSE)) {
        if (pFileMissing)
            *pFileMissing = TRUE;
        return kIniEmpty;
    }
    CString value;
    // A value too large to be held at all counts as none.
    if (!ReadValueWhole(section, key, filePath, &value))
        return kIniEmpty;
    return value;
}

BOOL ReadIniKeyNames(CStringList* names, LPCSTR section, LPCSTR filePath)
{
    CProfileBuffer buffer;
    if (!ReadKeyNames(section, filePath, kCchKeyNamesFirst, buffer))
        return FALSE;
    for (LPCSTR name = buffer.Text(); *name != '\0'; name = NextName(name))
        names->AddTail(name);
    return TRUE;
}

BOOL ReadIniEntries(CObList* entries, LPCSTR section, LPCSTR filePath)
{
    CProfileBuffer buffer;
    if (!ReadKeyNames(section, filePath, kCchEntryNamesFirst, buffer))
        return FALSE;
    for (LPCSTR name = buffer.Text(); *name != '\0'; name = NextName(name)) {
        // The entries appended so far stay in the list; its owner deletes them.
        std::unique_ptr<CIniEntry> entry(new (std::nothrow) CIniEntry);
        if (!entry)
            return FALSE;
        entry->m_strSection = section;
        entry->m_strKey = name;
        // An entry whose value could not be read whole is not made at all:
        // taken as empty it would stand for the whole key tree.
        if (!ReadValueWhole(section, name, filePath, &entry->m_strValue))
            return FALSE;
        entries->AddTail(entry.release());
    }
    return TRUE;
}

CString PopListItem(LPSTR buffer)
{
    static const char kSeparator[] = "\";\"";
    const CString text(buffer);
    const int pos = text.Find(kSeparator);
    if (pos < 0)
        return text;
    // The rest moves to the front, zero included; the text only shrinks.
    LPCSTR rest = buffer + pos + (sizeof kSeparator - 1);
    std::memmove(buffer, rest, std::strlen(rest) + 1);
    return text.Left(pos);
}
