/*
 * Checks the helpers that cut, join, shorten and judge path texts, mostly through tables whose
 * rows hold the inputs and the exact text wanted. Each loop names its row with SCOPED_TRACE and
 * uses EXPECT checks, so one bad row does not hide the rest. Results for relative paths depend on
 * the process's current folder, so those tests set it first with CurrentFolderScope. The
 * double-byte tests run the same helpers on a character found for the active code page and are
 * skipped where there is none.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/paths.h"
#include "current_folder.h"
#include "support/scratch.h"

namespace {

// A row for helpers that turn one text into another. It only points at its texts, which here are
// string literals and so outlive the table.
struct TextCase {
    const char* in;
    const char* want;
};

} // namespace

TEST(AddBackslash, AppendsOneUnlessEmptyOrAlreadyThere)
{
    // The empty text stays empty because a lone "\" would name the root of the current drive, not
    // "no folder".
    const TextCase cases[] = {
        {"", ""},
        {"C:", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:\\dir", "C:\\dir\\"},
        {"C:\\dir\\", "C:\\dir\\"},
        {"\\\\srv\\share", "\\\\srv\\share\\"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_STREQ(c.want, (LPCSTR)AddBackslash(c.in));
    }
}

TEST(StripBackslash, RemovesOneTrailingBackslashButKeepsShortTexts)
{
    // The length decides before the last character does: "ab\" has three characters and stays,
    // "abcd\" has five and loses one. That is what keeps "C:\" whole; a bare "C:" would mean the
    // current folder of that drive.
    const TextCase cases[] = {
        {"C:\\dir\\", "C:\\dir"},
        {"C:\\dir\\\\", "C:\\dir\\"},   // only one goes
        {"C:\\dir", "C:\\dir"},
        {"abcd\\", "abcd"},
        {"C:\\", "C:\\"},               // a root stays a root
        {"ab\\", "ab\\"},               // three characters are never shortened
        {"\\", "\\"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_STREQ(c.want, (LPCSTR)StripBackslash(c.in));
    }
}

TEST(ExtractBetween, TakesTextAfterFirstMarkerUpToFirstEnd)
{
    struct Case {
        const char* text;
        const char* after;
        const char* before;
        const char* want;
    };
    // The end is looked for only behind the marker. In "key=value;rest" the "=" is at 3 and the
    // ";" at 9, so characters 4 to 8 are taken. In the UNC row the marker covers 0 and 1, and the
    // next backslash, at 5, ends "srv"; a search from 0 would meet the marker itself. An empty
    // end, like NULL, takes the rest of the text.
    const Case cases[] = {
        {"abc", "x", "", ""},                     // marker missing
        {"abc", "", "", "abc"},                   // empty marker found at the start
        {"abc", "", NULL, "abc"},
        {"", "", "", ""},
        {"key=value;rest", "=", ";", "value"},
        {"a=1;b=2;", "=", ";", "1"},              // first occurrences only
        {"key=value", "=", ";", "value"},         // no end: up to the end
        {"key=value", "=", NULL, "value"},
        {"key=", "=", ";", ""},                   // marker at the very end
        {"<<a>>", "<<", ">>", "a"},
        {"\\\\srv\\share\\dir", "\\\\", "\\", "srv"},
    };
    for (const Case& c : cases) {
        // NULL is a valid end here, but appending a null pointer to a std::string is undefined, so
        // the trace shows a word in its place.
        SCOPED_TRACE(std::string(c.text) + " | " + c.after + " | " + (c.before ? c.before : "(null)"));
        EXPECT_STREQ(c.want, (LPCSTR)ExtractBetween(c.text, c.after, c.before));
    }
}

TEST(ExtractBetweenFrom, SearchesFromStartAndRejectsStartsOutsideText)
{
    struct Case {
        int start;
        const char* want;
    };
    // Eight characters, at 0 to 7: "=" stands at 1 and 5, ";" at 3 and 7. A start of 3 therefore
    // finds the "=" at 5 and gives the "2" at 6.
    const char text[] = "a=1;b=2;";
    const Case cases[] = {
        {0, "1"},
        {3, "2"},    // the first "=" is before start
        {7, ""},     // the last character: no "=" left
        {8, ""},     // start at the length is outside
        {-1, ""},
        {100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_STREQ(c.want, (LPCSTR)ExtractBetweenFrom(text, "=", ";", c.start));
    }
    // An empty marker matches right at start, so the result begins with character 1 and, with no
    // end given, runs to the end of the text.
    EXPECT_STREQ("=1;b=2;", (LPCSTR)ExtractBetweenFrom(text, "", NULL, 1));
}

TEST(ReplaceAll, ReplacesEveryOccurrenceWithoutRescanning)
{
    struct Case {
        const char* find;
        const char* with;
        const char* text;
        const char* want;
    };
    // The scan goes on behind each match in the original text. In "aaaaa" the matches are at 0 and
    // 2, and the "a" at 4 is left over, giving "bba". Scanning the inserted text again would never
    // finish for "a" to "aa".
    const Case cases[] = {
        {"\"", "", "\"C:\\Program Files\\zu.dll\"", "C:\\Program Files\\zu.dll"},   // unquoting
        {"<L>", "enu", "C:\\<L>\\zu<L>.dll", "C:\\enu\\zuenu.dll"},
        {"a", "aa", "aXa", "aaXaa"},        // inserted text is not scanned again
        {"aa", "b", "aaaaa", "bba"},        // occurrences never overlap
        {"x", "y", "abc", "abc"},
        {"", "x", "abc", "abc"},            // an empty find changes nothing
        {"x", "y", "", ""},
        {"abc", "", "abcabc", ""},
        {"Zu", "zz", "zu", "zu"},           // case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " -> " + c.with + " in " + c.text);
        EXPECT_STREQ(c.want, (LPCSTR)ReplaceAll(c.find, c.with, c.text));
    }
}

TEST(ShortenPathForDisplay, DropsLeadingFoldersUntilThePathFits)
{
    // Kept are the drive or server, the last folder and the file name; folders between them go
    // from the left until the rest fits. In the first row "Client\Dlls" (11), "\zuenv1.dll" (11),
    // "C:\" (3) and the marker (4) count as 29. With "ZezurUvur\" in front it would be 39, over
    // the 35 allowed. For a UNC path the share is dropped like a folder.
    const TextCase cases[] = {
        {"C:\\Program Files\\Diziva\\ZezurUvur\\Client\\Dlls\\zuenv1.dll", "C:\\ ...\\Client\\Dlls\\zuenv1.dll"},
        {"C:\\Windows\\System32\\zuenv1.dll", "C:\\Windows\\System32\\zuenv1.dll"},
        {"\\\\srv\\apps\\Diziva\\ZezurUvur\\Client\\Dlls\\zuenv1.dll", "\\\\srv\\ ...\\Client\\Dlls\\zuenv1.dll"},
        // No backslash left in the middle after one folder is dropped.
        {"C:\\Diziva\\ZezurUvur\\zuabcdefghijklmnop.dll", "C:\\ ...\\ZezurUvur\\zuabcdefghijklmnop.dll"},
        // Nothing can be dropped: the result is longer than the path.
        {"\\\\server\\share\\zuclient_readme_long_name.txt", "\\\\server\\ ...\\share\\zuclient_readme_long_name.txt"},
        // The budget counts " ..." as four characters: one over maxLen.
        {"C:\\aaaa\\bbbbbbbbbbbbbbbbbb\\c23456789", "C:\\ ...\\bbbbbbbbbbbbbbbbbb\\c23456789"},
        {"C:\\aaaa\\bbbb\\cccc\\dddd\\eeee\\ffff.abc", "C:\\ ...\\bbbb\\cccc\\dddd\\eeee\\ffff.abc"},
        // Exactly maxLen characters: unchanged.
        {"C:\\aaaa\\bbbb\\cccc\\dddd\\eeee\\fff.abc", "C:\\aaaa\\bbbb\\cccc\\dddd\\eeee\\fff.abc"},
        // Neither drive nor server: "...\" stands in for the first four characters.
        {"aaaa\\bbbb\\cccc\\dddd\\eeee\\ffff\\gggg\\hhhh.txt", "...\\ ...\\eeee\\ffff\\gggg\\hhhh.txt"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_STREQ(c.want, (LPCSTR)ShortenPathForDisplay(c.in, 35));
    }
}

TEST(ShortenPathForDisplay, StopsAtTheFirstFitWithFourForTheMarker)
{
    const char path[] = "C:\\a\\bb\\ccc\\dddd\\f.txt";   // 22 characters
    struct Case {
        int maxLen;
        const char* want;
    };
    // In the sum for 21, "ccc\dddd" gives 8, "\f.txt" 6, "C:\" 3 and " ..." 4. The backslash after
    // the marker is not counted, so the text itself has 22 characters: a caller must not size a
    // buffer by maxLen. At 20 the same sum is too large and "ccc" goes as well.
    const Case cases[] = {
        {22, "C:\\a\\bb\\ccc\\dddd\\f.txt"},
        {21, "C:\\ ...\\ccc\\dddd\\f.txt"},   // 8 + 6 + 3 + 4 = 21 fits
        {20, "C:\\ ...\\dddd\\f.txt"},
        {5, "C:\\ ...\\dddd\\f.txt"},          // no folder left to drop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLen);
        EXPECT_STREQ(c.want, (LPCSTR)ShortenPathForDisplay(path, c.maxLen));
    }
}

TEST(FolderQueries, CurrentFolderIsBareExceptAtARoot)
{
    TempFolder temp;
    {
        // The inner block ends this scope before the next one starts. The comparison is exact, so
        // temp.Path() must be spelled as the system reports it, without a trailing backslash.
        CurrentFolderScope inTemp(temp.Path());
        EXPECT_STREQ(temp.Path().c_str(), (LPCSTR)GetCurrentFolder());
    }
    CurrentFolderScope atRoot("C:\\");
    EXPECT_STREQ("C:\\", (LPCSTR)GetCurrentFolder());
}

TEST(FolderQueries, SystemAndExeFoldersAreExistingFoldersInTheAskedForm)
{
    char system[MAX_PATH] = {0};
    GetSystemDirectoryA(system, MAX_PATH);
    const CString systemFolder = GetSystemFolder();
    // The system's own answer is the reference; letter case is ignored because it makes no
    // difference to which folder is meant.
    EXPECT_EQ(0, systemFolder.CompareNoCase(system));
    EXPECT_NE('\\', systemFolder[systemFolder.GetLength() - 1]);

    char exe[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, exe, MAX_PATH);
    const std::string exePath = exe;
    // The cut falls before the last backslash: "C:\t\a.exe" has it at 4 and gives "C:\t". This is
    // the form without a backslash, and the other form is built from it below.
    const std::string exeFolder = exePath.substr(0, exePath.rfind('\\'));
    EXPECT_STREQ(exeFolder.c_str(), (LPCSTR)GetExeFolder(FALSE));
    EXPECT_STREQ((exeFolder + "\\").c_str(), (LPCSTR)GetExeFolder(TRUE));
    EXPECT_TRUE(FolderExists(exeFolder));
}

TEST(SplitPath, SplitsLikeTheRuntimeLibrary)
{
    struct Case {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* ext;
    };
    // In each row the four parts put together give the path again: the drive keeps its colon, the
    // folder its last separator and the extension its dot. A change that drops one of these breaks
    // callers that rebuild paths by joining.
    const Case cases[] = {
        {"C:\\a\\dizore.prg", "C:", "\\a\\", "dizore", ".prg"},
        {"c:file.txt", "c:", "", "file", ".txt"},
        {"\\\\srv\\share\\f", "", "\\\\srv\\share\\", "f", ""},
        {"dir.x\\name", "", "dir.x\\", "name", ""},   // a dot in a folder is no extension
        {"a/b/c.tar.gz", "", "a/b/", "c.tar", ".gz"}, // slashes separate too; the last dot counts
        {".profile", "", "", "", ".profile"},
        {"file.", "", "", "file", "."},
        {"C:\\a\\", "C:", "\\a\\", "", ""},
        {"C:", "C:", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The buffers are left unset on purpose of the check: a part that is missing must still be
        // written as an empty text, or the comparison would read leftovers.
        char drive[kDriveChars], folder[kPartChars], name[kPartChars], ext[kPartChars];
        SplitPath(c.path, drive, folder, name, ext, FALSE);
        EXPECT_STREQ(c.drive, drive);
        EXPECT_STREQ(c.folder, folder);
        EXPECT_STREQ(c.name, name);
        EXPECT_STREQ(c.ext, ext);
    }
}

TEST(SplitPath, CutsLongPartsToTheirBuffersAndSkipsNullOnes)
{
    // Each buffer sits between guard bytes that must survive the call.
    struct Guarded {
        char before[8];
        char part[kPartChars];
        char after[8];
    };
    Guarded folder, name, ext;
    for (Guarded* g : {&folder, &name, &ext}) {
        // The part is filled too, so a cut text without its terminator would run on into the guard
        // bytes and fail the comparison.
        std::memset(g, 'G', sizeof *g);
    }
    const std::string longFolder(300, 'f');
    const std::string longName(300, 'n');
    const std::string longExt = "." + std::string(300, 'e');
    const std::string path = "C:\\" + longFolder + "\\" + longName + longExt;
    // The four values fit only if kDriveChars is 3, room for "C:" and its terminator; the fourth
    // byte is the guard checked below.
    char drive[kDriveChars + 1] = {'G', 'G', 'G', 'G'};

    SplitPath(path.c_str(), drive, folder.part, name.part, ext.part, FALSE);

    EXPECT_STREQ("C:", drive);
    EXPECT_EQ('G', drive[kDriveChars]);
    // The cut keeps the front: the leading backslash and the first "f"s, with one place left for
    // the terminator. The closing separator is lost, so a cut folder can no longer be joined to a
    // name.
    EXPECT_EQ(("\\" + longFolder).substr(0, kPartChars - 1), folder.part);
    EXPECT_EQ(longName.substr(0, kPartChars - 1), name.part);
    EXPECT_EQ(longExt.substr(0, kPartChars - 1), ext.part);
    for (Guarded* g : {&folder, &name, &ext}) {
        // The guards have no terminator, so their length is given.
        EXPECT_EQ(std::string(8, 'G'), std::string(g->before, 8));
        EXPECT_EQ(std::string(8, 'G'), std::string(g->after, 8));
    }

    char only[kPartChars];
    SplitPath("C:\\a\\b.txt", NULL, NULL, only, NULL, FALSE);
    EXPECT_STREQ("b", only);
}

TEST(SplitPath, ResolvesRelativePathsWhenAsked)
{
    TempFolder temp;
    CurrentFolderScope inTemp(temp.Path());
    char drive[kDriveChars], folder[kPartChars], name[kPartChars], ext[kPartChars];

    SplitPath("sub\\x.txt", drive, folder, name, ext, TRUE);
    EXPECT_STREQ("C:", drive);
    // substr(2) takes off "C:", which the drive buffer holds; the test therefore needs its
    // temporary folder on C:.
    EXPECT_EQ(temp.Path().substr(2) + "\\sub\\", folder);
    EXPECT_STREQ("x", name);
    EXPECT_STREQ(".txt", ext);

    // The same buffers are used again, so the empty drive also shows that the "C:" of the first
    // call was overwritten.
    SplitPath("sub\\x.txt", drive, folder, name, ext, FALSE);
    EXPECT_STREQ("", drive);
    EXPECT_STREQ("sub\\", folder);
}

TEST(MakeAbsolutePath, JoinsOnlyPathsWithoutDriveOrServer)
{
    TempFolder temp;
    // Declared after temp and so destroyed before it; Windows does not remove a folder while it is
    // a process's current one.
    CurrentFolderScope inTemp(temp.Path());
    const std::string cwd = temp.Path();
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"", ""},
        {"x\\y.txt", cwd + "\\x\\y.txt"},
        {"y.txt", cwd + "\\y.txt"},
        {"C:\\x", "C:\\x"},
        {"c:file", "c:file"},                       // drive-relative counts as absolute
        {"\\\\srv\\share\\x", "\\\\srv\\share\\x"},
        {"\\x", cwd + "\\\\x"},                     // a single leading backslash is joined too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.want, (LPCSTR)MakeAbsolutePath(c.in.c_str()));
    }

    // Needs a drive M:. This scope is nested in the one above and ends first, as locals are
    // destroyed in reverse order.
    CurrentFolderScope atRoot("M:\\");
    EXPECT_STREQ("M:\\y.txt", (LPCSTR)MakeAbsolutePath("y.txt"));   // no doubled backslash after a root
}

TEST(GetPathFolder, GivesDriveAndFolderInTheAskedForm)
{
    TempFolder temp;
    CurrentFolderScope inTemp(temp.Path());
    struct Case {
        const char* path;
        BOOL withBackslash;
        std::string want;
    };
    // A relative path is resolved against the current folder first, so "b.txt" gives the temporary
    // folder and not an empty text. A path ending in a backslash is all folder: "C:\a\" gives
    // "C:\a", not "C:\". NULL gives an empty text even when a backslash is asked for.
    const Case cases[] = {
        {"C:\\file.txt", FALSE, "C:\\"},          // a root keeps its backslash
        {"C:\\file.txt", TRUE, "C:\\"},
        {"C:\\a\\b.txt", FALSE, "C:\\a"},
        {"C:\\a\\b.txt", TRUE, "C:\\a\\"},
        {"C:\\a\\", FALSE, "C:\\a"},
        {"\\\\srv\\share\\b.txt", FALSE, "\\\\srv\\share"},
        {"b.txt", TRUE, temp.Path() + "\\"},
        {"b.txt", FALSE, temp.Path()},
        {"sub\\b.txt", FALSE, temp.Path() + "\\sub"},
        {NULL, TRUE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path ? c.path : "(null)") + (c.withBackslash ? " with" : " without"));
        EXPECT_EQ(c.want, (LPCSTR)GetPathFolder(c.path, c.withBackslash));
    }
}

TEST(GetPathFileName, GivesNameWithOrWithoutExtension)
{
    struct Case {
        const char* path;
        const char* bare;
        const char* full;
    };
    // Only the last dot of the last name starts the extension: "x.tar.gz" without it is "x.tar",
    // and the dot in "a.d" plays no part.
    const Case cases[] = {
        {"C:\\a\\dizore.prg", "dizore", "dizore.prg"},
        {"C:\\a\\", "", ""},
        {"noext", "noext", "noext"},
        {"C:\\a.d\\x.tar.gz", "x.tar", "x.tar.gz"},
        {"\\\\srv\\share\\f.txt", "f", "f.txt"},
        {NULL, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_STREQ(c.bare, (LPCSTR)GetPathFileName(c.path, FALSE));
        EXPECT_STREQ(c.full, (LPCSTR)GetPathFileName(c.path, TRUE));
    }
}

TEST(GetPathRoot, GivesUpperCaseDriveOrServerAndShare)
{
    // M: is a drive of its own, so a resolved root cannot come from C: by chance.
    CurrentFolderScope onM("M:\\");
    struct Case {
        const char* path;
        BOOL resolve;
        const char* want;
    };
    // Resolving matters only for a path without a root: "x\y" gives nothing unresolved and "M:"
    // resolved. An empty path stays empty either way. Roots carry no trailing backslash, except
    // that a server without a share keeps the one after its name.
    const Case cases[] = {
        {"c:\\x", FALSE, "C:"},
        {"C:\\dir\\file", TRUE, "C:"},
        {"x\\y", FALSE, ""},
        {"x\\y", TRUE, "M:"},
        {"", TRUE, ""},
        {"\\\\srv\\share\\dir\\f.txt", FALSE, "\\\\srv\\share"},
        {"\\\\srv\\share", TRUE, "\\\\srv\\share"},
        {"\\\\Srv\\Share\\x", FALSE, "\\\\Srv\\Share"},   // UNC roots keep their case
        {"\\\\srv", FALSE, "\\\\srv\\"},
        {"\\x", TRUE, "\\\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.resolve ? " resolved" : ""));
        EXPECT_STREQ(c.want, (LPCSTR)GetPathRoot(c.path, c.resolve));
    }
}

TEST(GetUncShareName, GivesTheShareOfUncPathsOnly)
{
    // Two leading backslashes are required; otherwise "\x\y" would pass for a server and a share.
    // A share with nothing behind it runs to the end of the text.
    const TextCase cases[] = {
        {"\\\\srv\\share\\dir\\f.txt", "share"},
        {"\\\\srv\\share", "share"},
        {"\\\\srv\\", ""},
        {"\\\\srv", ""},
        {"\\x\\y", ""},
        {"C:\\x\\y", ""},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_STREQ(c.want, (LPCSTR)GetUncShareName(c.in));
    }
    EXPECT_STREQ("", (LPCSTR)GetUncShareName(NULL));
}

// In Shift-JIS, GBK and Big5 the trail byte of many characters has the value
// of "\"; none of the helpers may take it for a separator.
class PathsDoubleByte : public testing::Test {
protected:
    void SetUp() override
    {
        m_ch = DoubleByteCharEndingIn();
        // Skipping in SetUp keeps the test body from running. With an empty m_ch the first test
        // would expect a second backslash after "C:\dir\" and fail for no fault of the helpers.
        if (m_ch.empty())
            GTEST_SKIP() << "code page " << GetACP() << " has no double-byte character ending in 0x5C";
    }
    std::string m_ch;
};

TEST_F(PathsDoubleByte, TrailByteIsNoTrailingBackslash)
{
    const std::string folder = "C:\\dir\\" + m_ch;
    // The last byte already equals "\", so a check of bytes alone would add nothing here, and in
    // the next line would cut the character in half.
    EXPECT_EQ(folder + "\\", (LPCSTR)AddBackslash(folder.c_str()));
    EXPECT_EQ(folder, (LPCSTR)StripBackslash(folder.c_str()));
    EXPECT_EQ(folder, (LPCSTR)StripBackslash((folder + "\\").c_str()));
}

TEST_F(PathsDoubleByte, SplittingAndSearchingStepOverWholeCharacters)
{
    // The last byte of this path has the value of "\". A search by bytes would take the whole path
    // for the folder and leave name and extension empty.
    const std::string path = "C:\\" + m_ch + "x\\" + m_ch + "." + m_ch;
    char drive[kDriveChars], folder[kPartChars], name[kPartChars], ext[kPartChars];
    SplitPath(path.c_str(), drive, folder, name, ext, FALSE);
    EXPECT_EQ("\\" + m_ch + "x\\", folder);
    EXPECT_EQ(m_ch, name);
    EXPECT_EQ("." + m_ch, ext);

    // The end marker is the byte inside the character; matching it there would give "a" and a lone
    // lead byte.
    EXPECT_EQ("a" + m_ch + "b", (LPCSTR)ExtractBetween(("=a" + m_ch + "b\\c").c_str(), "=", "\\"));
    EXPECT_EQ("s" + m_ch, (LPCSTR)GetUncShareName(("\\\\srv\\s" + m_ch + "\\x").c_str()));
    EXPECT_EQ(m_ch + "/" + m_ch, (LPCSTR)ReplaceAll("\\", "/", (m_ch + "\\" + m_ch).c_str()));
}

TEST_F(PathsDoubleByte, NameIsCutOnACharacterBoundary)
{
    // 254 single bytes and one double-byte character make 256 bytes; the
    // 255 that fit would end in a lone lead byte.
    const std::string longName = std::string(kPartChars - 2, 'n') + m_ch;
    char name[kPartChars];
    SplitPath(("C:\\" + longName).c_str(), NULL, NULL, name, NULL, FALSE);
    EXPECT_EQ(std::string(kPartChars - 2, 'n'), name);
}

TEST_F(PathsDoubleByte, ShortenedPathKeepsWholeFolderNames)
{
    // Each folder name ends in the character; only real separators count.
    const std::string f = "ab" + m_ch;   // four bytes
    // Seven folders of four bytes. Four of them with separators count 19, "\x.dll" 6, "C:\" 3 and
    // the marker 4, which makes 32; a fifth would make 37, over 35.
    const std::string path = "C:\\" + f + "\\" + f + "\\" + f + "\\" + f + "\\" + f + "\\" + f + "\\" + f + "\\x.dll";
    EXPECT_EQ("C:\\ ...\\" + f + "\\" + f + "\\" + f + "\\" + f + "\\x.dll",
              (LPCSTR)ShortenPathForDisplay(path.c_str(), 35));
}

// A profile list may name anything: what no file system could hold is no
// folder at all, whatever else is wrong with a path that could be one.
TEST(CanNameAFolder, RefusesOnlyWhatNoPathMayHold)
{
    struct Case {
        // A std::wstring and not a pointer, so that a row can hold a null character.
        std::wstring path;
        BOOL can;
    };
    // Only the text is judged: a path may be relative, remote or name nothing that exists. The row
    // with a length of 11 carries its null character into the string; without the length it would
    // end before it and be the valid "C:\Users\a".
    const Case cases[] = {
        {L"C:\\Users\\anna", TRUE},
        {L"c:\\users\\\x0141ukasz", TRUE},
        {L"\\\\fileserver\\home$\\carol", TRUE},   // a share: a path, if not a local one
        {L"\\\\?\\C:\\Users\\anna", TRUE},         // the long form's "?" is its own
        {L"Users\\anna", TRUE},                    // relative, but a path
        {L"C:\\Users\\a|b", FALSE},
        {L"C:\\Users\\a<b>", FALSE},
        {L"C:\\Users\\\"anna\"", FALSE},
        {L"C:\\Users\\an?a", FALSE},
        {L"C:\\Users\\*", FALSE},
        {L"C:\\Users\\anna\r\nC:\\Windows", FALSE},
        {L"C:\\Users\\an\x01na", FALSE},
        {std::wstring(L"C:\\Users\\a\0b", 11), FALSE},
        {L"C:\\Users\\anna:stream", FALSE},   // a colon past the drive names a file's stream
        {L"1:\\Users", FALSE},
        {L"\\\\?\\", FALSE},
        {L"", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.path));
        // Compared as numbers, so a yes must be exactly TRUE, not just any nonzero value.
        EXPECT_EQ(c.can, CanNameAFolder(c.path));
    }
}
