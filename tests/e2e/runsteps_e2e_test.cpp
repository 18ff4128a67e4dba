// The run's own steps: the two fixed key trees, the desktop shortcuts and
// the Start-menu folder trees, removed silently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/logreader.h"
#include "support/program.h"
#include "support/registrylink.h"
#include "support/snapshot.h"

namespace {

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kUserShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// This tree is made and checked under HKEY_CURRENT_USER, while the C3PO tree below belongs to
// HKEY_LOCAL_MACHINE; mixing up the roots would make the "is gone" checks pass on keys that never
// existed.
const char kThirdParty[] = "Software\\Diziva\\ZezurUvur\\Client\\Third Party";
const char kC3po[] = "Software\\Diziva\\ZezurUvur\\5.0\\C3PO";

// A program folder with an information file that lists nothing, so only
// the run's own steps have work to do.
class RunStepsTest : public testing::Test {
protected:
    // The old folder values are read before they are overwritten, since TearDown writes them back.
    // From then on the desktop and Start menu that the registry names are folders under temp, so a
    // run deletes shortcuts there and not in the user's own.
    void SetUp() override
    {
        WriteTextFile(temp / "bin\\dizore.prg", "[Other]\r\nx=1\r\n");
        savedDesktop = GetRegString(HKEY_CURRENT_USER, kShellFolders, "Desktop");
        savedStartMenu = GetRegString(HKEY_CURRENT_USER, kShellFolders, "Start Menu");
        SetShellFolder("Desktop", desktop);
        SetShellFolder("Start Menu", startMenu);
    }
    // GoogleTest calls this even when a test stops at a failed ASSERT, so the shell folders are
    // put back in that case too. The whole Diziva key goes from both roots because the "Keep"
    // values outlive a successful run.
    void TearDown() override
    {
        SetShellFolder("Desktop", savedDesktop);
        SetShellFolder("Start Menu", savedStartMenu);
        DeleteRegKeyTree(HKEY_CURRENT_USER, "Software\\Diziva");
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, "Software\\Diziva");
    }

    // Wine copies "User Shell Folders" over "Shell Folders" when a session
    // starts, so a test sets both.
    static void SetShellFolder(const char* name, const std::string& folder)
    {
        SetRegString(HKEY_CURRENT_USER, kShellFolders, name, folder);
        SetRegString(HKEY_CURRENT_USER, kUserShellFolders, name, folder, REG_EXPAND_SZ);
    }

    // Each place gets entries that must go and a neighbour that must stay, Other.lnk and
    // Programs\Other. The Sub\Deeper branch means that a menu folder only goes if its removal
    // works through nested folders.
    void MakeClientShortcutsAndMenus()
    {
        WriteTextFile(desktop + "\\ZezurUvur 5.lnk", "l");
        WriteTextFile(desktop + "\\ZezurUvur.lnk", "l");
        WriteTextFile(desktop + "\\Other.lnk", "l");
        WriteTextFile(startMenu + "\\Programs\\ZezurUvur 5\\a.lnk", "l");
        WriteTextFile(startMenu + "\\Programs\\ZezurUvur 5\\Sub\\Deeper\\b.lnk", "l");
        WriteTextFile(startMenu + "\\Programs\\Diziva ZezurUvur\\c.lnk", "l");
        WriteTextFile(startMenu + "\\Programs\\Other\\d.lnk", "l");
    }

    // Each "Keep" value sits in the direct parent of a tree to be removed, so a deletion that
    // starts one level too high shows up. The nested keys A\B and Cache\Deep need a recursive
    // delete.
    void MakeFixedTrees()
    {
        SetRegString(HKEY_CURRENT_USER, std::string(kThirdParty) + "\\A\\B", "v", "1");
        SetRegString(HKEY_CURRENT_USER, "Software\\Diziva\\ZezurUvur\\Client", "Keep", "1");
        SetRegDword(HKEY_LOCAL_MACHINE, std::string(kC3po) + "\\Cache\\Deep", "n", 5);
        SetRegString(HKEY_LOCAL_MACHINE, "Software\\Diziva\\ZezurUvur\\5.0", "Keep", "1");
    }

    // Must stay above desktop and startMenu: members are initialised in the order of declaration,
    // and both paths are built from temp.
    TempFolder temp;
    std::string desktop = temp / "user\\Desktop";
    std::string startMenu = temp / "user\\Start Menu";
    std::string savedDesktop, savedStartMenu;
};

} // namespace

TEST_F(RunStepsTest, RemovesFixedTreesShortcutsAndMenuTreesAndNothingElse)
{
    MakeClientShortcutsAndMenus();
    MakeFixedTrees();
    // The same folder where SetUp wrote dizore.prg.
    ProgramRun program(temp / "bin");
    EXPECT_EQ(0, program.Run("/noui"));
    EXPECT_TRUE(program.Boxes().empty());

    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kThirdParty));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kC3po));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, "Software\\Diziva\\ZezurUvur\\Client", "Keep"));
    EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, "Software\\Diziva\\ZezurUvur\\5.0", "Keep"));

    EXPECT_FALSE(FileExists(desktop + "\\ZezurUvur 5.lnk"));
    EXPECT_FALSE(FileExists(desktop + "\\ZezurUvur.lnk"));
    EXPECT_TRUE(FileExists(desktop + "\\Other.lnk"));
    EXPECT_FALSE(FolderExists(startMenu + "\\Programs\\ZezurUvur 5"));
    EXPECT_FALSE(FolderExists(startMenu + "\\Programs\\Diziva ZezurUvur"));
    EXPECT_TRUE(FileExists(startMenu + "\\Programs\\Other\\d.lnk"));
    // The Programs folder itself has to survive the removal of two of its subfolders.
    EXPECT_TRUE(FolderExists(startMenu + "\\Programs"));
}

// A user may make any key of the client's tree in their own hive a link, to
// aim a run that acts as SYSTEM at a tree of the machine. The fixed tree that
// is itself a link goes as the link; one that a link on its way leads out of
// the hive is refused, the log naming where the link led. The machine's tree
// stays whole either way.
TEST_F(RunStepsTest, ALinkInTheUsersTreeNeverLeadsTheRunOutOfTheHive)
{
    const ScratchKey machine(HKEY_LOCAL_MACHINE);
    const std::string agent = machine.SubKey() + "\\OtherVendor\\Agent";
    SetRegString(HKEY_LOCAL_MACHINE, agent, "v", "1");
    SetRegString(HKEY_LOCAL_MACHINE, agent + "\\Third Party\\Plugins", "v", "1");
    const std::string client = "Software\\Diziva\\ZezurUvur\\Client";
    const std::string tree = "HKEY_CURRENT_USER\\" + std::string(kThirdParty);
    struct Case {
        const char* what;
        std::string link;
        LogItem item;
    };
    const Case cases[] = {
        {"the tree is a link", kThirdParty, LogItem("removed", "key", tree)},
        {"a link on the way", client,
         LogItem("refused", "key", tree, "",
                 "a link on the way: HKEY_CURRENT_USER\\" + client + " leads to " +
                     NativeKeyName(HKEY_LOCAL_MACHINE, agent))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteRegKeyTree(HKEY_CURRENT_USER, "Software\\Diziva");
        CreateRegKey(HKEY_CURRENT_USER, c.link.substr(0, c.link.rfind('\\')));
        const std::string log = temp / "run.log";
        DeleteFileA(log.c_str());
        {
            const RegistryLink link(HKEY_CURRENT_USER, c.link, NativeKeyName(HKEY_LOCAL_MACHINE, agent));
            ProgramRun program(temp / "bin");
            EXPECT_EQ(0, program.Run("/noui \"/log=" + log + "\""));
        }

        // The item's line, whatever the letter case of the names, and no
        // other line about the tree.
        const LogRecord record(ReadTextFile(log));
        std::vector<std::string> lines;
        for (const LogLine& line : record.Lines()) {
            if (line.text.find("\\Client\\Third Party") != std::string::npos)
                lines.push_back(UpperAscii(line.text));
        }
        EXPECT_EQ(std::vector<std::string>{UpperAscii(c.item.Text())}, lines);
        EXPECT_EQ("1", GetRegString(HKEY_LOCAL_MACHINE, agent, "v"));
        EXPECT_EQ("1", GetRegString(HKEY_LOCAL_MACHINE, agent + "\\Third Party\\Plugins", "v"));
    }
}

TEST_F(RunStepsTest, MissingDesktopValueSkipsShortcutsButNotTheStartMenu)
{
    MakeClientShortcutsAndMenus();
    for (const char* key : {kShellFolders, kUserShellFolders}) {
        HKEY h = NULL;
        // An ASSERT, so that the test ends here rather than go on to delete a value through a key
        // that was not opened.
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &h));
        RegDeleteValueA(h, "Desktop");
        RegCloseKey(h);
    }
    ProgramRun program(temp / "bin");
    EXPECT_EQ(0, program.Run("/noui"));
    // The shortcuts are still in the folder, but the registry no longer says where that is. The
    // Start Menu value is untouched, so its trees go all the same.
    EXPECT_TRUE(FileExists(desktop + "\\ZezurUvur 5.lnk"));
    EXPECT_TRUE(FileExists(desktop + "\\ZezurUvur.lnk"));
    EXPECT_FALSE(FolderExists(startMenu + "\\Programs\\ZezurUvur 5"));
}

TEST_F(RunStepsTest, ShortcutThatCannotBeDeletedIsLeftWithoutAWord)
{
    MakeClientShortcutsAndMenus();
    // Windows refuses to delete a file that has the read-only attribute, which makes this one
    // shortcut fail.
    SetFileAttributesA((desktop + "\\ZezurUvur 5.lnk").c_str(), FILE_ATTRIBUTE_READONLY);
    ProgramRun program(temp / "bin");
    {
        // Held only while the program runs, so that a.lnk, and with it its menu folder, cannot be
        // removed.
        HeldFile held(startMenu + "\\Programs\\ZezurUvur 5\\a.lnk");
        // One "ok" for each of the four boxes listed below.
        EXPECT_EQ(0, program.Run("", {"ok", "ok", "ok", "ok"}));
    }

    // With the UI on, the run's own steps still say nothing: the only boxes
    // are the two file steps' (the information file lists no files).
    const std::vector<uidriver::Box> boxes = program.Boxes();
    const std::vector<std::string> want = {"Error: Unable to locate system file list in file:",
                                           "Error: No files were removed.",
                                           "Error: Unable to locate client file list in file:",
                                           "Error: No files were removed."};
    // The loop indexes boxes by the size of want, so a differing count has to end the test first.
    ASSERT_EQ(want.size(), boxes.size()) << program.Driver().Transcript();
    for (size_t i = 0; i < want.size(); ++i) {
        // Position 0 means that the box text begins with the wanted words; whatever follows them
        // is left open, except that it may not mention a shortcut.
        EXPECT_EQ(0u, boxes[i].text.find(want[i])) << boxes[i].text;
        EXPECT_EQ(std::string::npos, boxes[i].text.find(".lnk")) << boxes[i].text;
    }
    EXPECT_TRUE(FileExists(desktop + "\\ZezurUvur 5.lnk"));
    // One failed deletion does not end the step: the second shortcut and the second menu folder
    // still go.
    EXPECT_FALSE(FileExists(desktop + "\\ZezurUvur.lnk"));
    EXPECT_TRUE(FileExists(startMenu + "\\Programs\\ZezurUvur 5\\a.lnk"));
    EXPECT_FALSE(FolderExists(startMenu + "\\Programs\\Diziva ZezurUvur"));
}
