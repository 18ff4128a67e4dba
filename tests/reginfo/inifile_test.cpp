// Readers of the registry information file and the value-name list splitter,
// on small INI files written into a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/uidriver.h"
#include "reginfo/inientry.h"
#include "reginfo/inifile.h"
#include "support/scratch.h"

namespace {

// Each section serves particular tests: Values holds the spellings of empty and quoted values, the
// two ZezurUvur32 sections feed the list readers, and the last three are the sections those
// readers must refuse.
const char kFixture[] =
    "[Values]\r\n"
    "Nothing=\r\n"
    "Lower=<empty>\r\n"
    "Mixed=<Empty>\r\n"
    "Quoted=\"C:\\Program Files\\ZezurUvur\"\r\n"
    "Inner=a \"b\" c\r\n"
    "List=\"first\";\"\";\"@\"\r\n"
    "Plain=zuenv1.dll\r\n"
    "[ZezurUvur32 Local Files]\r\n"
    "zuenv1.dll=\r\n"
    "sub\\zuenv2.dll=1\r\n"
    "Name With Spaces.txt=x\r\n"
    "[ZezurUvur32]\r\n"
    "HKEY_CURRENT_USER\\Software\\Diziva\\ZezurUvur=\r\n"
    "HKEY_LOCAL_MACHINE\\Software\\Diziva\\Other=\"A\";\"@\"\r\n"
    "[No Keys]\r\n"
    "[First Upper]\r\n"
    "<EMPTY>=x\r\n"
    "later=y\r\n"
    "[First Lower]\r\n"
    "<empty>=x\r\n"
    "later=y\r\n";

class IniFileTest : public testing::Test {
protected:
    // Runs anew for each test, so every test has its own folder and an unchanged file.
    IniFileTest() : m_path(m_folder / kRegInfoFileName) { WriteTextFile(m_path, kFixture); }

    // Has to be declared before m_path, which is built from it: members are initialised in the
    // order of their declaration.
    TempFolder m_folder;
    const std::string m_path;
};

// Owns the entries a test lets ReadIniEntries append.
struct OwnedEntries {
    CObList list;
    ~OwnedEntries()
    {
        // The list holds bare pointers and does not delete what they point to, so each entry is
        // removed and freed here, also when an assertion ends the test early.
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
    // The index counts from 0 and must be below the list's count, because an invalid position is
    // not caught here. The tests therefore assert the count first.
    const CIniEntry& At(int index) const { return *static_cast<CIniEntry*>(list.GetAt(list.FindIndex(index))); }
};

std::vector<std::string> ToVector(const CStringList& names)
{
    std::vector<std::string> out;
    for (POSITION pos = names.GetHeadPosition(); pos;)
        out.push_back(std::string(names.GetNext(pos)));
    return out;
}

// Takes items as the registry cleaner does, until one comes back without a
// separator (the buffer is then left as it was).
std::vector<std::string> PopAll(std::string text)
{
    std::vector<char> buffer(text.begin(), text.end());
    // PopListItem works on a C string and changes it in place, so it needs a writable copy with
    // its terminating zero.
    buffer.push_back('\0');
    std::vector<std::string> items;
    for (;;) {
        const size_t cchBefore = std::string(buffer.data()).size();
        items.push_back(std::string(PopListItem(buffer.data())));
        // An item with a separator shortens the buffer by at least the separator's three
        // characters, so an unchanged length marks the last item. For a";" the first call gives a
        // and leaves an empty buffer; the second gives an empty item, changes nothing and ends the
        // loop with two items.
        if (std::string(buffer.data()).size() == cchBefore)
            return items;
    }
}

// key0000...=, each name long enough that a few hundred of them overflow
// the first buffers of the list readers.
std::string LongKeyName(int i)
{
    char number[16];
    // The fixed width of five digits makes all names equally long, and also unique, so a lost or
    // cut name shows up in the comparison.
    std::snprintf(number, sizeof number, "%05d", i);
    return "HKEY_LOCAL_MACHINE\\Software\\Diziva\\ZezurUvur\\Long Key Name Number " + std::string(number);
}

} // namespace

TEST_F(IniFileTest, ReadIniValueGivesTheTextOrTheEmptyMark)
{
    struct Case {
        const char* section;
        const char* key;
        const char* want;
    };
    // The mark comes back in capitals whatever its spelling in the file, and an empty value, a
    // missing key and a missing section cannot be told apart. Only the outermost pair of quotes
    // goes, so the list value keeps the quotes around its inner separators. Section and key are
    // found regardless of case.
    const Case cases[] = {
        {"Values", "Nothing", "<EMPTY>"},
        {"Values", "Missing", "<EMPTY>"},
        {"Values", "Lower", "<EMPTY>"},
        {"Values", "Mixed", "<EMPTY>"},
        {"Values", "Quoted", "C:\\Program Files\\ZezurUvur"},   // one enclosing pair goes
        {"Values", "Inner", "a \"b\" c"},
        {"Values", "List", "first\";\"\";\"@"},
        {"Values", "Plain", "zuenv1.dll"},
        {"values", "PLAIN", "zuenv1.dll"},
        {"Missing Section", "Plain", "<EMPTY>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_STREQ(c.want, (LPCSTR)ReadIniValue(c.section, c.key, m_path.c_str(), FALSE));
        // With the file present, asking for the file check must not change the text.
        EXPECT_STREQ(c.want, (LPCSTR)ReadIniValue(c.section, c.key, m_path.c_str(), TRUE));
    }
}

// The reader shows nothing; the run tells the missing file (see the
// file-list engine's tests).
TEST_F(IniFileTest, FileCheckReportsTheMissingFileOnlyWhenAsked)
{
    const std::string missing = m_folder / "absent.prg";
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Start();
    BOOL fileMissing = FALSE;
    // The text is the same mark as for a missing key, so only the flag tells the caller that the
    // file itself is absent.
    EXPECT_STREQ("<EMPTY>", (LPCSTR)ReadIniValue("Values", "Plain", missing.c_str(), TRUE, &fileMissing));
    EXPECT_TRUE(fileMissing);
    EXPECT_STREQ("<EMPTY>", (LPCSTR)ReadIniValue("Values", "Plain", missing.c_str(), FALSE, &fileMissing));
    // The flag was TRUE from the call before, so the reader must write it even when no check was
    // asked for, and then it says FALSE although the file is absent.
    EXPECT_FALSE(fileMissing);
    EXPECT_STREQ("zuenv1.dll", (LPCSTR)ReadIniValue("Values", "Plain", m_path.c_str(), TRUE, &fileMissing));
    EXPECT_FALSE(fileMissing);
    driver.Stop();
    EXPECT_TRUE(driver.Boxes().empty()) << driver.Transcript();
}

TEST(ListItems, PopAndSplitBothCutAtQuoteSemicolonQuote)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;   // in order; the last one had no separator
    };
    // An empty text still gives one empty item, and a separator at the end gives an empty last
    // item, so there is always one item more than there are separators.
    const Case cases[] = {
        {"first\";\"\";\"@", {"first", "", "@"}},
        {"single", {"single"}},
        {"", {""}},
        {"a\";\"", {"a", ""}},
        {"a;b\"c\";\"d", {"a;b\"c", "d"}},   // a lone quote or semicolon is no separator
        {"[SYSTEM]A.DLL\";\"[SYSTEM]B.DLL", {"[SYSTEM]A.DLL", "[SYSTEM]B.DLL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.items, PopAll(c.text));
        std::vector<std::string> split;
        // Splits the same text in one go without changing it. Both ways must agree, because the
        // same lists may be read by either.
        for (const CString& item : SplitListItems(c.text))
            split.push_back(std::string(item));
        EXPECT_EQ(c.items, split);
    }

    // An array and not a pointer to a literal, since the call removes the first item and its
    // separator from the buffer itself.
    char buffer[] = "first\";\"second\";\"third";
    EXPECT_STREQ("first", (LPCSTR)PopListItem(buffer));
    EXPECT_STREQ("second\";\"third", buffer);
    char last[] = "no separator";
    EXPECT_STREQ("no separator", (LPCSTR)PopListItem(last));
    // The last item stays in the buffer, so a caller that loops until the buffer is empty would
    // never finish; it has to notice that nothing was removed.
    EXPECT_STREQ("no separator", last);
}

TEST_F(IniFileTest, ValueListFromTheFileSplitsIntoItsNames)
{
    // The file holds "first";"";"@". Reading takes off the outer quotes, which leaves exactly the
    // form that the splitter cuts at quote, semicolon, quote.
    EXPECT_EQ((std::vector<std::string>{"first", "", "@"}),
              PopAll(std::string(ReadIniValue("Values", "List", m_path.c_str(), FALSE))));
}

TEST_F(IniFileTest, KeyNamesComeInFileOrderBehindExistingItems)
{
    CStringList names;
    names.AddTail("existing");

    // The section mixes keys with and without a value; only the names are wanted, so both kinds
    // must be listed.
    EXPECT_TRUE(ReadIniKeyNames(&names, "ZezurUvur32 Local Files", m_path.c_str()));

    EXPECT_EQ((std::vector<std::string>{"existing", "zuenv1.dll", "sub\\zuenv2.dll", "Name With Spaces.txt"}),
              ToVector(names));
}

TEST_F(IniFileTest, EntriesCarrySectionKeyAndValueBehindExistingItems)
{
    OwnedEntries entries;
    // An entry with empty fields stands in front, and the list's owner deletes it. The entries
    // read from the file therefore start at index 1.
    entries.list.AddTail(new CIniEntry);

    EXPECT_TRUE(ReadIniEntries(&entries.list, "ZezurUvur32", m_path.c_str()));

    ASSERT_EQ(3, entries.list.GetCount());
    EXPECT_STREQ("", (LPCSTR)entries.At(0).m_strKey);
    struct Want {
        const char* key;
        const char* value;
    };
    // An empty value is stored as the mark and a list loses its outer quotes, just as when
    // ReadIniValue reads a single value.
    const Want wants[] = {
        {"HKEY_CURRENT_USER\\Software\\Diziva\\ZezurUvur", "<EMPTY>"},
        {"HKEY_LOCAL_MACHINE\\Software\\Diziva\\Other", "A\";\"@"},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ("ZezurUvur32", (LPCSTR)entries.At(i + 1).m_strSection);
        EXPECT_STREQ(wants[i].key, (LPCSTR)entries.At(i + 1).m_strKey);
        EXPECT_STREQ(wants[i].value, (LPCSTR)entries.At(i + 1).m_strValue);
    }
}

TEST_F(IniFileTest, ListReadersRefuseSilentlyAndLeaveTheListAsItWas)
{
    const std::string missingFile = m_folder / "absent.prg";
    struct Case {
        const char* section;
        const char* file;
    };
    // Refusal covers more than missing data: a section whose first key is the mark, in either
    // case, is refused as a whole, including the ordinary key that follows it.
    const Case cases[] = {
        {"Missing Section", m_path.c_str()},
        {"No Keys", m_path.c_str()},
        {"First Upper", m_path.c_str()},   // a first key named "<EMPTY>" reads as missing
        {"First Lower", m_path.c_str()},
        {"ZezurUvur32", missingFile.c_str()},
    };
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " in " + c.file);
        CStringList names;
        names.AddTail("existing");
        EXPECT_FALSE(ReadIniKeyNames(&names, c.section, c.file));
        EXPECT_EQ(std::vector<std::string>{"existing"}, ToVector(names));

        OwnedEntries entries;
        // The list owns the entry. The pointer is kept only to prove below that the very same
        // object is still there, not an equal copy.
        CIniEntry* existing = new CIniEntry;
        entries.list.AddTail(existing);
        EXPECT_FALSE(ReadIniEntries(&entries.list, c.section, c.file));
        ASSERT_EQ(1, entries.list.GetCount());
        EXPECT_EQ(existing, &entries.At(0));
    }
    driver.Stop();
    EXPECT_TRUE(driver.Boxes().empty()) << driver.Transcript();
}

TEST_F(IniFileTest, SectionTooLargeForTheFirstBufferIsReadWhole)
{
    // Some 4,000 names of about 75 characters: several times the first
    // buffer of either list reader, so a reader that kept the cut list would
    // lose names and act on a cut last one.
    const int kNames = 4000;
    std::string text = "[Big]\r\n";
    std::vector<std::string> want;
    for (int i = 0; i < kNames; ++i) {
        want.push_back(LongKeyName(i));
        // Odd entries get a quoted value and even ones none, so a value that slipped to the
        // neighbouring entry would be noticed.
        text += want.back() + "=" + (i % 2 ? "\"v\"" : "") + "\r\n";
    }
    const std::string path = m_folder / "big.prg";
    WriteTextFile(path, text);

    CStringList names;
    ASSERT_TRUE(ReadIniKeyNames(&names, "Big", path.c_str()));
    EXPECT_EQ(want, ToVector(names));

    OwnedEntries entries;
    ASSERT_TRUE(ReadIniEntries(&entries.list, "Big", path.c_str()));
    ASSERT_EQ(kNames, entries.list.GetCount());
    // Samples both ends and the middle, since finding an entry by index walks the list from its
    // head. A cut list would already fail the count.
    for (int i : {0, 1, kNames / 2, kNames - 2, kNames - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i], std::string(entries.At(i).m_strKey));
        EXPECT_STREQ(i % 2 ? "v" : "<EMPTY>", (LPCSTR)entries.At(i).m_strValue);
    }
}

TEST_F(IniFileTest, ValueListLongerThanTheFirstBufferIsReadWhole)
{
    // 120 quoted value names of 30 characters: about 4,000 characters, so a
    // 2,048-character read would end inside a name.
    std::vector<std::string> want;
    std::string value;
    for (int i = 0; i < 120; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "[SYSTEM]ZUVALUE%03d-ABCDEFGHIJKL.DLL", i);
        want.push_back(name);
        // Builds the list as it stands in the file, with every name quoted and a semicolon before
        // each one but the first: "n0";"n1";"n2".
        value += (i ? ";\"" : "\"") + want.back() + "\"";
    }
    const std::string path = m_folder / "longvalue.prg";
    WriteTextFile(path, "[ZezurUvur32]\r\nHKEY_LOCAL_MACHINE\\Software\\Diziva=" + value + "\r\n");
    // Guards the test itself: a buffer of 2,048 characters holds 2,047 and the terminating zero,
    // so a shorter value would prove nothing.
    ASSERT_GT(value.size(), 2047u);

    EXPECT_EQ(want, PopAll(std::string(ReadIniValue("ZezurUvur32", "HKEY_LOCAL_MACHINE\\Software\\Diziva",
                                                     path.c_str(), FALSE))));
    // The entry reader must not cut the value either, so the same line is read again through it
    // and split in the same way.
    OwnedEntries entries;
    ASSERT_TRUE(ReadIniEntries(&entries.list, "ZezurUvur32", path.c_str()));
    ASSERT_EQ(1, entries.list.GetCount());
    EXPECT_EQ(want, PopAll(std::string(entries.At(0).m_strValue)));
}
