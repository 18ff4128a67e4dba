// The two file-removal steps, called directly: where the client folder comes
// from, and what each step hands the engine (its folder and its title), seen
// in the progress dialog. Their messages are proved on the real program in
// the end-to-end tests.
#include <gtest/gtest.h>

#include "common/paths.h"
#include "dialogtexts.h"
#include "driver/uidriver.h"
#include "framework/wnd.h"
#include "steps/filestep.h"
#include "support/scratch.h"
#include "support/testrun.h"

namespace {

const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";

std::string InfoFilePath()
{
    return static_cast<LPCSTR>(GetExeFolder(TRUE)) + std::string("dizore.prg");
}

// Keeps the "App Paths" registration as a test found it.
class FileStepTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kAppPaths)) << "left over by another test";
    }
    void TearDown() override
    {
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
        DeleteFileA(InfoFilePath().c_str());
    }
};

} // namespace

TEST_F(FileStepTest, ClientFolderComesFromTheSettingThenAppPathsThenTheDefault)
{
    struct Case {
        const char* name;
        const char* setting;
        bool registered;        // the "App Paths" key exists
        const char* pathValue;  // its "Path" value; NULL for none
        const char* want;
    };
    const Case cases[] = {
        {"not registered", "", false, NULL, "c:\\diziva\\zezuruvur"},
        {"registered without Path", "", true, NULL, "c:\\diziva\\zezuruvur"},
        {"empty Path", "", true, "", "c:\\diziva\\zezuruvur"},
        {"Path", "", true, "M:\\Client Dir", "m:\\client dir"},
        {"Path with backslash", "", true, "M:\\Client Dir\\", "m:\\client dir\\"},
        // A value none of whose readings names a folder that is there is
        // taken as it stands.
        {"Path list", "", true, "C:\\A;D:\\B;", "c:\\a;d:\\b;"},
        {"setting first", "N:\\Set Folder", true, "M:\\Client Dir", "n:\\set folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
        if (c.registered)
            CreateRegKey(HKEY_LOCAL_MACHINE, kAppPaths);
        if (c.pathValue)
            SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", c.pathValue);
        // The run's context resolves the folder once; one given to it is the
        // setting.
        WriteTextFile(InfoFilePath(), "");
        TestRun run(TRUE, c.setting);
        EXPECT_STREQ(c.want, (LPCSTR)run.Context().clientFolder);
    }
}

// Each step gives the engine its own folder (shown lower-cased in the dialog)
// and its own title.
TEST_F(FileStepTest, EachStepShowsItsTitleAndFolderInTheProgressDialog)
{
    TempFolder temp;
    const std::string client = temp / "Client Dir";
    char unique[64];
    wsprintfA(unique, "zustep%lu-%lu.dll", GetCurrentProcessId(), GetTickCount());
    const std::string name = unique;

    struct Case {
        const char* section;
        const char* title;
        std::string folder;
        StepResult (*step)(const RunContext&);
        std::string resultText;
    };
    const std::string sysName = UpperAscii(SystemFolderPath());
    const Case cases[] = {
        {"ZezurUvur32 System Files", "Removing SYSTEM Folder Files...", SystemFolderPath(),
         &RemoveSystemFiles,
         "Files installed by the ZezurUvur client in the " + sysName + " folder have been removed."},
        {"ZezurUvur32 Local Files", "Removing Local Client Files...", client, &RemoveLocalFiles,
         "The local ZezurUvur client files have been removed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const std::string file = c.folder + "\\" + name;
        WriteTextFile(file, "x");
        WriteTextFile(InfoFilePath(), std::string("[") + c.section + "]\r\n" + name + "=\r\n");
        uidriver::Driver driver(GetCurrentProcessId());
        driver.Start();
        DialogTextRecorder texts;

        CWindowReporter windows(CWindowReporter::showAll, CWnd::GetDesktopWindow());
        texts.Forward(&windows);
        TestRun run(texts, TRUE, client);
        c.step(run);
        driver.Stop();
        const bool deleted = !FileExists(file);
        DeleteFileA(file.c_str());

        EXPECT_TRUE(deleted);
        const std::string shown = ShownFolder(LowerAscii(c.folder) + "\\");
        const std::vector<DialogTexts> want = {OpeningTexts(c.title), LookingForTexts(c.title, LowerAscii(name), shown),
                                               DeletingTexts(c.title, LowerAscii(name), shown)};
        EXPECT_EQ(want, texts.Sets());
        std::vector<uidriver::Box> boxes = driver.Boxes();
        ASSERT_EQ(1u, boxes.size()) << driver.Transcript();
        EXPECT_EQ(c.resultText, boxes[0].text);
    }
}
