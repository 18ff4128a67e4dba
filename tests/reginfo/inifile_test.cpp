// Readers of the registry information file and the value-name list splitter,
// on small INI files written into a temporary folder and read as the run
// reads its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reginfo/inientry.h"
#include "reginfo/inifile.h"
#include "support/inireading.h"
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
    IniFileTest() : m_path(m_folder / kRegInfoFileName)
    {
        WriteTextFile(m_path, kFixture);
        m_file = ReadIniFile(m_path);
    }

    TempFolder m_folder;
    const std::string m_path;
    CProfile m_file;
};

// Owns the entries a test lets IniEntries append.
struct OwnedEntries {
    CObList list;
    ~OwnedEntries()
    {
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
    const CIniEntry& At(int index) const
    {
        POSITION pos = list.GetHeadPosition();
        for (int i = 0; i < index && pos; ++i)
            list.GetNext(pos);
        return *static_cast<CIniEntry*>(list.GetNext(pos));
    }
};

std::vector<std::string> ToVector(const CStringList& names)
{
    std::vector<std::string> out;
    for (POSITION pos = names.GetHeadPosition(); pos;)
        out.push_back(std::string(names.GetNext(pos)));
    return out;
}

std::vector<std::string> Split(const CString& list)
{
    std::vector<std::string> items;
    for (const CString& item : SplitListItems(list))
        items.push_back(std::string(item));
    return items;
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

TEST_F(IniFileTest, ValueGivesTheTextOrTheEmptyMark)
{
    struct Case {
        const char* section;
        const char* key;
        const char* want;
    };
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
        EXPECT_STREQ(c.want, (LPCSTR)IniValue(m_file, c.section, c.key));
    }
}

TEST(ListItems, SplitCutsAtQuoteSemicolonQuote)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;   // in order
    };
    const Case cases[] = {
        {"first\";\"\";\"@", {"first", "", "@"}},
        {"single", {"single"}},
        {"", {""}},
        {"a\";\"", {"a", ""}},
        {"\";\"b", {"", "b"}},
        {"a;b\"c\";\"d", {"a;b\"c", "d"}},   // a lone quote or semicolon is no separator
        {"a\";\";\"b", {"a", ";\"b"}},       // a separator's closing quote opens no second one
        {"[SYSTEM]A.DLL\";\"[SYSTEM]B.DLL", {"[SYSTEM]A.DLL", "[SYSTEM]B.DLL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.items, Split(c.text));
    }
}

TEST_F(IniFileTest, ValueListFromTheFileSplitsIntoItsNames)
{
    EXPECT_EQ((std::vector<std::string>{"first", "", "@"}),
              Split(IniValue(m_file, "Values", "List")));
}

TEST_F(IniFileTest, KeyNamesComeInFileOrderBehindExistingItems)
{
    CStringList names;
    names.AddTail("existing");

    EXPECT_TRUE(IniKeyNames(m_file, &names, "ZezurUvur32 Local Files"));

    EXPECT_EQ((std::vector<std::string>{"existing", "zuenv1.dll", "sub\\zuenv2.dll", "Name With Spaces.txt"}),
              ToVector(names));
}

TEST_F(IniFileTest, EntriesCarrySectionKeyAndValueBehindExistingItems)
{
    OwnedEntries entries;
    entries.list.AddTail(new CIniEntry);

    EXPECT_TRUE(IniEntries(m_file, &entries.list, "ZezurUvur32"));

    ASSERT_EQ(3, entries.list.GetCount());
    EXPECT_STREQ("", (LPCSTR)entries.At(0).m_strKey);
    struct Want {
        const char* key;
        const char* value;
    };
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

TEST_F(IniFileTest, ListReadersRefuseAndLeaveTheListAsItWas)
{
    // A file that could not be read has no sections, even where the same
    // profile held a file before.
    CProfile unread = ReadIniFile(m_path);
    ASSERT_NE(static_cast<DWORD>(ERROR_SUCCESS), unread.Read((m_folder / "absent.prg").c_str()));
    struct Case {
        const char* section;
        const CProfile* file;
    };
    const Case cases[] = {
        {"Missing Section", &m_file},
        {"No Keys", &m_file},
        {"First Upper", &m_file},   // a first key named "<EMPTY>" reads as missing
        {"First Lower", &m_file},
        {"ZezurUvur32", &unread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + (c.file == &unread ? " of a file not read" : ""));
        CStringList names;
        names.AddTail("existing");
        EXPECT_FALSE(IniKeyNames(*c.file, &names, c.section));
        EXPECT_EQ(std::vector<std::string>{"existing"}, ToVector(names));

        OwnedEntries entries;
        CIniEntry* existing = new CIniEntry;
        entries.list.AddTail(existing);
        EXPECT_FALSE(IniEntries(*c.file, &entries.list, c.section));
        ASSERT_EQ(1, entries.list.GetCount());
        EXPECT_EQ(existing, &entries.At(0));
    }
    EXPECT_STREQ("<EMPTY>", (LPCSTR)IniValue(unread, "Values", "Plain"));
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
        text += want.back() + "=" + (i % 2 ? "\"v\"" : "") + "\r\n";
    }
    const std::string path = m_folder / "big.prg";
    WriteTextFile(path, text);

    const CProfile file = ReadIniFile(path);

    CStringList names;
    ASSERT_TRUE(IniKeyNames(file, &names, "Big"));
    EXPECT_EQ(want, ToVector(names));

    OwnedEntries entries;
    ASSERT_TRUE(IniEntries(file, &entries.list, "Big"));
    ASSERT_EQ(kNames, entries.list.GetCount());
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
        value += (i ? ";\"" : "\"") + want.back() + "\"";
    }
    const std::string path = m_folder / "longvalue.prg";
    WriteTextFile(path, "[ZezurUvur32]\r\nHKEY_LOCAL_MACHINE\\Software\\Diziva=" + value + "\r\n");
    ASSERT_GT(value.size(), 2047u);

    const CProfile file = ReadIniFile(path);

    EXPECT_EQ(want, Split(IniValue(file, "ZezurUvur32", "HKEY_LOCAL_MACHINE\\Software\\Diziva")));
    OwnedEntries entries;
    ASSERT_TRUE(IniEntries(file, &entries.list, "ZezurUvur32"));
    ASSERT_EQ(1, entries.list.GetCount());
    EXPECT_EQ(want, Split(entries.At(0).m_strValue));
}
