// The two file-removal steps, called directly: where the client folder comes
// from, what each step hands the engine (its kind and its folder), and the
// one outcome each step tells for what the engine did. How a window words
// that outcome is the application's to test; the messages on the real
// program are proved in the end-to-end tests.
#include <gtest/gtest.h>

#include <memory>

#include "common/paths.h"
#include "run/client.h"
#include "steps/filestep.h"
#include "support/recordingreporter.h"
#include "support/scratch.h"
#include "support/testrun.h"

namespace {

const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";

std::string InfoFilePath()
{
    return static_cast<LPCSTR>(GetExeFolder(TRUE)) + std::string("dizore.prg");
}

// A file name no other test or program uses.
std::string UniqueName()
{
    char unique[64];
    wsprintfA(unique, "zustep%lu-%lu.dll", GetCurrentProcessId(), GetTickCount());
    return unique;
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

    RecordingReporter reporter;
};

std::string Notice(MessageId id, StepKind step, const std::vector<CString>& args)
{
    return RecordingReporter::NoticeLine({id, noticeOutcome, step, args});
}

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
        TestRun run(reporter, c.setting);
        EXPECT_STREQ(c.want, (LPCSTR)run.Context().clientFolder);
    }
}

// Each step begins, gives the engine its own kind and folder (asked as the
// system spells it, shown and recorded in lower case) and tells that its
// files are gone, about that folder.
TEST_F(FileStepTest, EachStepHandsTheEngineItsFolderAndTellsItsOutcome)
{
    TempFolder temp;
    const std::string client = temp / "Client Dir";
    const std::string name = UniqueName();

    struct Case {
        const char* section;
        StepKind kind;
        std::string folder;   // as the engine is given it
        StepResult (*step)(const RunContext&);
    };
    const Case cases[] = {
        {"ZezurUvur32 System Files", stepSystemFiles, SystemFolderPath() + "\\", &RemoveSystemFiles},
        // The setting is kept lower-cased.
        {"ZezurUvur32 Local Files", stepClientFiles, LowerAscii(client) + "\\", &RemoveLocalFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const std::string file = c.folder + name;
        WriteTextFile(file, "x");
        WriteTextFile(InfoFilePath(), std::string("[") + c.section + "]\r\n" + name + "=\r\n");

        TestRun run(reporter, client);
        reporter.Clear();
        const StepResult step = c.step(run);
        const bool deleted = !FileExists(file);
        DeleteFileA(file.c_str());

        EXPECT_TRUE(deleted);
        const std::string kind = std::to_string(c.kind);
        const std::vector<std::string> want = {"step " + kind,
                                               "files " + kind,
                                               "looking " + name,
                                               "removing " + name,
                                               "item removed " + LowerAscii(c.folder + name),
                                               "advanced 1",
                                               "files ended",
                                               Notice(msgAllRemoved, c.kind, {c.folder.c_str()})};
        EXPECT_EQ(want, reporter.Events());
        EXPECT_EQ(c.folder, reporter.LastFolder());
        EXPECT_EQ(c.kind, step.kind);
        EXPECT_EQ(removeAll, step.code);
        EXPECT_TRUE(step.told);
        EXPECT_EQ(msgAllRemoved, step.outcome.id);
        EXPECT_TRUE(step.incomplete.empty());
    }
}

// What the engine did becomes one outcome of the step: all gone, some
// left, none there; a list the information file lacks, and a progress
// display that cannot be made, leave the step's files unseen, saying why.
TEST_F(FileStepTest, TheEnginesResultBecomesTheStepsOneOutcome)
{
    TempFolder temp;
    const std::string client = LowerAscii(temp / "Client Dir") + "\\";
    const std::string section = kLocalFilesSection;
    const CString folderArg = client.c_str();
    const std::string regInfoPath = LowerAscii(InfoFilePath());
    struct Case {
        const char* what;
        bool listed;      // the information file lists the file
        bool there;       // the file is there
        bool held;        // and held open
        bool noProgress;  // the progress display cannot be made
        int code;
        std::vector<std::string> told;   // the notices and the unseen, in order
    };
    const Case cases[] = {
        {"all removed", true, true, false, false, removeAll, {Notice(msgAllRemoved, stepClientFiles, {folderArg})}},
        {"one stays", true, true, true, false, removePartial,
         {Notice(msgNotAllRemoved, stepClientFiles, {folderArg})}},
        {"none there", true, false, false, false, removeNone, {Notice(msgNotFound, stepClientFiles, {folderArg})}},
        {"no list", false, true, false, false, removeNone,
         {Notice(msgNoList, stepClientFiles, {regInfoPath.c_str(), section.c_str()}),
          Notice(msgNoFilesRemoved, stepClientFiles, {}),
          RecordingReporter::IncompleteLine({unseenNoFileList, {section.c_str()}, 0, stepClientFiles})}},
        {"no progress display", true, true, false, true, removeNoProgress,
         {RecordingReporter::IncompleteLine({unseenNoProgress, {}, 0, stepClientFiles})}},
    };
    const std::string name = UniqueName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.there)
            WriteTextFile(client + name, "x");
        WriteTextFile(InfoFilePath(), c.listed ? "[" + section + "]\r\n" + name + "=\r\n" : "[Other]\r\nx=\r\n");
        RecordingReporter told;
        if (c.noProgress)
            told.FailProgress();
        TestRun run(told, client);
        told.Clear();
        StepResult step;
        {
            std::unique_ptr<HeldFile> held(c.held ? new HeldFile(client + name) : nullptr);
            step = RemoveLocalFiles(run);
        }
        EXPECT_EQ(c.code, step.code);
        std::vector<std::string> noticesAndUnseen;
        for (const std::string& line : told.Events()) {
            if (line.compare(0, 7, "notice ") == 0 || line.compare(0, 11, "incomplete ") == 0)
                noticesAndUnseen.push_back(line);
        }
        EXPECT_EQ(c.told, noticesAndUnseen);
        EXPECT_EQ(told.Notices().empty() ? FALSE : TRUE, step.told);
        if (!told.Notices().empty()) {
            EXPECT_EQ(told.Notices().back().id, step.outcome.id);
        }
        EXPECT_EQ(told.Incompletes().size(), step.incomplete.size());
        EXPECT_EQ(c.there && (c.held || !c.listed || c.noProgress), FileExists(client + name));
        DeleteFileA((client + name).c_str());
    }
}
