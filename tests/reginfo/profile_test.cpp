// The one-pass reader of the information file against the platform's own
// private-profile reader: on a table of awkward files, every names list and
// every value must come out exactly as GetPrivateProfileStringA gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sha256.h"
#include "reginfo/profile.h"
#include "support/scratch.h"

namespace {

const char kDefault[] = "<EMPTY>";

// What the platform's reader gives for a names list: the names, or the
// default alone for a missing section.
std::vector<std::string> PlatformNames(const std::string& path, const std::string& section)
{
    std::vector<char> buffer(1 << 20);
    const DWORD cch = GetPrivateProfileStringA(section.c_str(), NULL, kDefault, buffer.data(),
                                               static_cast<DWORD>(buffer.size()), path.c_str());
    std::vector<std::string> names;
    for (DWORD at = 0; at < cch && buffer[at] != '\0'; at += static_cast<DWORD>(names.back().size()) + 1)
        names.push_back(buffer.data() + at);
    return names;
}

std::string PlatformValue(const std::string& path, const std::string& section, const std::string& key)
{
    std::vector<char> buffer(1 << 20);
    GetPrivateProfileStringA(section.c_str(), key.c_str(), kDefault, buffer.data(), static_cast<DWORD>(buffer.size()),
                             path.c_str());
    return buffer.data();
}

struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> sections;   // asked for besides those the file names
    std::vector<std::string> keys;       // asked for besides those the names lists give
};

std::vector<Case> Cases()
{
    const std::string longValue(100000, 'v');
    const std::string longName(3000, 'n');
    const std::string utf16 = std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 20);
    // Longer than the pieces the reader decodes at a time (64 K code units);
    // in UTF-8, of characters of two bytes, which a piece must not split.
    std::string many = "[S]\r\n", manyUtf8 = "\xEF\xBB\xBF[S]\r\n", manyUtf16 = "\xFF\xFE";
    for (int i = 0; i < 700; ++i) {
        const std::string name = "key" + std::to_string(i) + "=";
        many += name + std::string(100, '\xE9') + "\r\n";
        manyUtf8 += name;
        for (int j = 0; j < 100; ++j)
            manyUtf8 += "\xC3\xA9";
        manyUtf8 += "\r\n";
    }
    for (char ch : many)
        manyUtf16 += std::string{ch, '\0'};
    return {
        {"quotes", "[S]\r\na=\"quoted\"\r\nb='single'\r\nc=\"mixed'\r\nd=\"\r\ne=\"\"\r\nf=\"a\";\"b\"\r\n"
                   "g= \"spaced\" \r\nh=\"inner \"q\" text\"\r\n",
         {}, {}},
        {"blanks", "  [S]  \r\n  key one  =  value two  \r\n\tk2\t=\tv\t\r\nk3 =\r\n", {" S ", "S "},
         {" key one ", "key  one", "k2 "}},
        {"equals in values", "[S]\r\nk=a=b=c\r\n=noname\r\nafter=x\r\n", {}, {""}},
        {"empty values and lines without equals", "[S]\r\nempty=\r\nnoequals\r\nlast=1\r\n\r\n\r\n", {},
         {"noequals"}},
        {"duplicate keys and sections", "[S]\r\nk=1\r\nK=2\r\n[s]\r\nk=3\r\nother=4\r\n", {}, {"other"}},
        {"very long lines", "[S]\r\nlong=" + longValue + "\r\n" + longName + "=x\r\nafter=y\r\n", {}, {}},
        {"comments", "; top\r\n[S]\r\n;c=1\r\nk=v ; not a comment\r\n# hash=1\r\n", {}, {";c", "# hash"}},
        {"8-bit text", "[S\xE9" "ction]\r\nk\xFC=v\xE4\r\nnb=\xA0value\xA0\r\n", {"S\xC9" "CTION"}, {"K\xDC"}},
        {"line ends", "[S]\rk=1\r\n\n\nk2=2\nk3=3", {}, {}},
        {"odd headers", "[S\r\nk=1\r\n[T]x]\r\nk=2\r\n[]\r\nk=3\r\n[U\r\n", {"T", "T]x", ""}, {"[S", "[U"}},
        {"keys before any section", "k=0\r\n[S]\r\nk=1\r\n", {""}, {}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9t\xC3\xA9\r\n", {}, {}},
        {"UTF-16 with its mark", utf16, {}, {}},
        // The first name reaches the caller as "k?", which is the second's.
        {"UTF-8 names the code page lacks", "\xEF\xBB\xBF[S]\r\nk\xE4\xB8\x80=1\r\nk?=2\r\n", {}, {}},
        {"many lines", many, {}, {}},
        {"many lines in UTF-8", manyUtf8, {}, {}},
        {"many lines in UTF-16", manyUtf16, {}, {}},
        {"end-of-file mark", "[S]\r\nk=v\x1A\r\n\x1A", {}, {}},
        {"empty file", "", {"S"}, {"k"}},
    };
}

// The section names a file spells, read as the platform reads them.
std::vector<std::string> FileSections(const std::string& path)
{
    std::vector<char> buffer(1 << 16);
    const DWORD cch = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    std::vector<std::string> names;
    for (DWORD at = 0; at < cch && buffer[at] != '\0'; at += static_cast<DWORD>(names.back().size()) + 1)
        names.push_back(buffer.data() + at);
    return names;
}

// Every names list and every value of the file at path, as the platform's
// reader and ours give them.
void ExpectSameAsPlatform(const Case& c, const std::string& path)
{
    SCOPED_TRACE(c.what);
    WriteTextFile(path, c.text);
    CProfile profile;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), profile.Read(path.c_str()));

    std::vector<std::string> sections = FileSections(path);
    sections.insert(sections.end(), c.sections.begin(), c.sections.end());
    sections.push_back("Missing");
    for (const std::string& section : sections) {
        SCOPED_TRACE("section [" + section + "]");
        const std::vector<std::string> platform = PlatformNames(path, section);
        std::vector<CString> names;
        const BOOL found = profile.KeyNames(section.c_str(), [&names](const CString& name) {
            names.push_back(name);
            return true;
        });
        // A missing section gives the default as the platform's list.
        const std::vector<std::string> ours =
            found ? std::vector<std::string>(names.begin(), names.end()) : std::vector<std::string>{kDefault};
        EXPECT_EQ(platform, ours);

        std::vector<std::string> keys = platform;
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        keys.push_back("absent");
        for (const std::string& key : keys) {
            SCOPED_TRACE("key \"" + key.substr(0, 40) + "\"");
            EXPECT_EQ(PlatformValue(path, section, key), std::string(profile.Value(section.c_str(), key.c_str(), kDefault)));
        }
        std::vector<std::string> entryNames;
        profile.Entries(
            section.c_str(),
            [&](const CString& name, const CString& value) {
                entryNames.push_back(std::string(name));
                EXPECT_EQ(PlatformValue(path, section, std::string(name)), std::string(value));
                return true;
            },
            kDefault);
        // Entries gives the names the names list gives, each once.
        if (found) {
            EXPECT_EQ(platform, entryNames);
        }
    }
}

} // namespace

TEST(ProfileReader, GivesWhatThePlatformReaderGivesOnAwkwardFiles)
{
    TempFolder temp;
    for (const Case& c : Cases())
        ExpectSameAsPlatform(c, temp / "awkward.ini");
}

// Shift-JIS text, whose trail bytes can be "\\", "[", "]" or "=", and whose
// wide blank is no blank to the reader.
TEST(ProfileReaderDoubleByte, GivesWhatThePlatformReaderGives)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "code page " << GetACP() << " is not Shift-JIS";
    TempFolder temp;
    const std::vector<Case> cases = {
        {"names and values", "[\x83\x5A\x83\x4E\x83\x56\x83\x87\x83\x93]\r\n\x83\x4C\x81\x5B=\x92\x6C\r\n"
                             "k=\x83\x5C\r\n\x83\x5C\x83\x5C=x\r\n",
         {}, {}},
        {"trail bytes that look like marks", "[S\x83\x5B]\r\nk\x83\x3D=v\r\n\x81\x5D=w\r\n", {"S\x83\x5B"}, {}},
        {"wide blank", "[S]\r\nk=\x81\x40value\x81\x40\r\n\x81\x40key=1\r\n", {}, {"key"}},
    };
    for (const Case& c : cases)
        ExpectSameAsPlatform(c, temp / "awkward.ini");
}

TEST(ProfileReader, MissingFileCannotBeLoaded)
{
    TempFolder temp;
    CProfile profile;
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), profile.Read((temp / "absent.ini").c_str()));
}

// What a read took in describes the bytes read, through the handle they came
// by: their count and digest, and the file's last-write time as the handle
// had it then. A failed read leaves none, and a later read replaces it.
TEST(ProfileReader, SourceDescribesTheBytesRead)
{
    TempFolder temp;
    const std::string path = temp / "dizore.prg";
    const std::string text = "[ZezurUvur32 Local Files]\r\nzuclient.ini=\r\n" + std::string(70000, ';') + "\r\n";
    WriteTextFile(path, text);
    // A moment no test run is near: 2021-02-03 04:05:06 UTC.
    const FILETIME written = SetLastWriteTime(path, {2021, 2, 3, 3, 4, 5, 6, 0});

    CProfile profile;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), profile.Read(path.c_str()));
    EXPECT_EQ(text.size(), profile.Source().cbRead);
    EXPECT_EQ(Sha256Hex(text.data(), text.size()), profile.Source().sha256);
    ASSERT_TRUE(profile.Source().hasLastWrite);
    EXPECT_EQ(0, CompareFileTime(&written, &profile.Source().lastWrite));

    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), profile.Read((temp / "absent.prg").c_str()));
    EXPECT_EQ(0u, profile.Source().cbRead);
    EXPECT_EQ("", profile.Source().sha256);
    EXPECT_FALSE(profile.Source().hasLastWrite);

    WriteTextFile(path, "");
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), profile.Read(path.c_str()));
    EXPECT_EQ(0u, profile.Source().cbRead);
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", profile.Source().sha256);
}
