// The program started as a user starts it: where it looks for its
// registry information file and what it says when the file is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/program.h"

namespace {

// A folder with upper-case letters, so the message's lower-casing shows.
class StartupTest : public testing::Test {
protected:
    TempFolder temp;
    std::string exeFolder = temp / "Tools\\ZU Removal";
};

} // namespace

TEST_F(StartupTest, MissingInformationFileGivesOneMessageWithTheLowerCasePath)
{
    // What the run would otherwise delete even without a manifest.
    const std::string thirdParty = "Software\\Diziva\\ZezurUvur\\Client\\Third Party";
    const std::string c3po = "Software\\Diziva\\ZezurUvur\\5.0\\C3PO";
    SetRegString(HKEY_CURRENT_USER, thirdParty + "\\Sub", "v", "1");
    SetRegString(HKEY_LOCAL_MACHINE, c3po, "v", "1");
    for (const char* args : {"", "/noui", "-x /NoUi"}) {
        SCOPED_TRACE(args);
        ProgramRun program(exeFolder);
        EXPECT_EQ(0, program.Run(args, {"ok"}));
        std::vector<uidriver::Box> boxes = program.Boxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("Error: Registry information file not found:\n\n" + LowerAscii(exeFolder) + "\\dizore.prg",
                  boxes[0].text);
        EXPECT_EQ("exclamation", boxes[0].icon);
        EXPECT_EQ("OK", boxes[0].buttons);
        EXPECT_FALSE(program.Driver().SawProgressDialog());
    }
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, thirdParty + "\\Sub"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, c3po));
    DeleteRegKeyTree(HKEY_CURRENT_USER, "Software\\Diziva");
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, "Software\\Diziva");
}

TEST_F(StartupTest, LooksBesideItselfWhateverTheCurrentFolder)
{
    TempFolder elsewhere;
    // An information file in the current folder must not be taken for the
    // one beside the program.
    WriteTextFile(elsewhere / "dizore.prg", "[ZezurUvur32 System Files]\nzu1.dll=\n");
    ProgramRun program(exeFolder);
    EXPECT_EQ(0, program.Run("/noui", {"ok"}, elsewhere.Path()));
    std::vector<uidriver::Box> boxes = program.Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find(LowerAscii(exeFolder) + "\\dizore.prg"));
}

TEST_F(StartupTest, FolderNamedLikeTheInformationFileCountsAsPresent)
{
    ProgramRun program(exeFolder);
    MakeFolders(exeFolder + "\\dizore.prg");
    EXPECT_EQ(0, program.Run("/noui", {"ok"}));
    // The file is taken as present, not as missing; but as it cannot be
    // read, the run says so, even a silent one, rather than take it for a
    // file that lists nothing.
    const std::vector<uidriver::Box> boxes = program.Boxes();
    ASSERT_EQ(1u, boxes.size()) << program.Driver().Transcript();
    EXPECT_EQ(0u, boxes[0].text.find("Error: The registry information file cannot be read.  Nothing was removed.\n\n" +
                                     LowerAscii(exeFolder) + "\\dizore.prg"))
        << boxes[0].text;
}
