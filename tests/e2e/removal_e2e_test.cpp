// The two file-removal steps of the real program: the SYSTEM folder's files
// and the client folder's files, the client folder found through the
// client's "App Paths" registration, the drive checks, and every message of
// both steps, read and answered by the UI driver. Each test writes its own
// registry information file beside its own copy of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "support/program.h"

namespace {

const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
const char kSystemSection[] = "ZezurUvur32 System Files";
const char kLocalSection[] = "ZezurUvur32 Local Files";

std::string UniqueName(const char* stem)
{
    static int counter = 0;
    char buf[80];
    wsprintfA(buf, "%s%lu-%d-%lu", stem, GetCurrentProcessId(), ++counter, GetTickCount());
    return buf;
}

// One message box as a step shows it.
struct Message {
    std::string text;
    std::string icon;
    std::string buttons;
};

// The SYSTEM-folder step's messages; name is the folder in upper case
// without, dir with its trailing backslash.
namespace sys {
Message AllRemoved(const std::string& name)
{
    return {"Files installed by the ZezurUvur client in the " + name + " folder have been removed.", "information",
            "OK"};
}
Message NotAllRemoved(const std::string& name)
{
    return {"Error: Not all of the files installed by the ZezurUvur client in the " + name + " folder were removed.",
            "exclamation", "OK"};
}
Message NotFound(const std::string& name)
{
    return {"Files installed by the ZezurUvur client were not found in the folder: \n\n" + name, "information", "OK"};
}
Message NotLocal(const std::string& name, const std::string& dir)
{
    return {"Error: The " + name + " folder is not a local drive.  Files will not be deleted.\n\n" + dir,
            "exclamation", "OK"};
}
Message NoList(const std::string& infoFile)
{
    return {"Error: Unable to locate system file list in file:\n\n" + infoFile + "\n\nZezurUvur32 System Files",
            "exclamation", "OK"};
}
} // namespace sys

// The local-files step's messages, named as above.
namespace local {
Message AllRemoved()
{
    return {"The local ZezurUvur client files have been removed.", "information", "OK"};
}
Message NotAllRemoved()
{
    return {"Error: Not all of the local ZezurUvur client files were removed.", "exclamation", "OK"};
}
Message NotFound(const std::string& name)
{
    return {"The local files installed by the ZezurUvur client were not found in the folder: \n\n" + name,
            "information", "OK"};
}
Message NotLocal(const std::string& name)
{
    return {"Error: The ZezurUvur client was not installed to a local drive.  Files were not removed.  The Windows "
            "client files were found at:\n\n" +
                name,
            "exclamation", "OK"};
}
Message NoRoot(const std::string& dir)
{
    return {"Error: The root directory does not exist\n\n" + dir, "exclamation", "OK"};
}
Message NoList(const std::string& infoFile)
{
    return {"Error: Unable to locate client file list in file:\n\n" + infoFile + "\n\nZezurUvur32 Local Files",
            "exclamation", "OK"};
}
} // namespace local

Message NoFiles()
{
    return {"Error: No files were removed.", "exclamation", "OK"};
}

Message FailurePrompt(const std::string& fullPath)
{
    return {"Error: Unable to remove file.  It may be in use. \n\n" + fullPath + "\n\nContinue removing files?",
            "question", "YesNo"};
}

// The answers for the boxes a run is to show: Yes to each question, OK to
// every other box. Any box beyond them fails the run.
std::vector<std::string> Answers(const std::vector<Message>& want)
{
    std::vector<std::string> answers;
    for (const Message& message : want)
        answers.push_back(message.buttons == "YesNo" ? "yes" : "ok");
    return answers;
}

void ExpectMessages(const std::vector<Message>& want, ProgramRun& program)
{
    const std::vector<uidriver::Box> got = program.Boxes();
    ASSERT_EQ(want.size(), got.size()) << program.Driver().Transcript();
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i + 1));
        EXPECT_EQ(want[i].text, got[i].text);
        EXPECT_EQ(want[i].icon, got[i].icon);
        EXPECT_EQ(want[i].buttons, got[i].buttons);
    }
}

// The program's folder, a client folder with upper- and lower-case letters,
// files of unique names for the real SYSTEM folder (removed again after the
// test), and no "App Paths" registration unless a test makes one.
class RemovalRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kAppPaths)) << "left over by another test";
        const std::string stem = UniqueName("zurm");
        sysEntries = {stem + "a.dll", stem + "B.Dll"};
        localEntries = {"ZuLocal1.dll", "Sub\\zulocal2.dat"};
        MakeFolders(client);
    }
    void TearDown() override
    {
        for (const std::string& entry : sysEntries)
            DeleteFileA((sysDir + "\\" + entry).c_str());
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
    }

    // Writes the registry information file with the two file lists and extra.
    void WriteInfo(const std::string& extra = "")
    {
        std::string text = std::string("[") + kSystemSection + "]\r\n";
        for (const std::string& entry : sysEntries)
            text += entry + "=\r\n";
        text += std::string("[") + kLocalSection + "]\r\n";
        for (const std::string& entry : localEntries)
            text += entry + "=\r\n";
        WriteTextFile(exeFolder + "\\dizore.prg", text + extra);
    }
    void Register(const std::string& folder) { SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", folder); }

    static void MakeFiles(const std::string& folder, const std::vector<std::string>& entries)
    {
        for (const std::string& entry : entries)
            WriteTextFile(folder + "\\" + entry, "x");
    }
    static std::vector<bool> Present(const std::string& folder, const std::vector<std::string>& entries)
    {
        std::vector<bool> present;
        for (const std::string& entry : entries)
            present.push_back(FileExists(folder + "\\" + entry));
        return present;
    }
    std::string InfoFileForMessages() const { return LowerAscii(exeFolder + "\\dizore.prg"); }

    TempFolder temp;
    const std::string exeFolder = temp / "Removal Tool";
    const std::string client = temp / "Client Dir";
    const std::string sysDir = SystemFolderPath();
    const std::string sysName = UpperAscii(sysDir);
    std::vector<std::string> sysEntries;
    std::vector<std::string> localEntries;
};

// What one step finds: every listed file, the first held open, or none.
enum StepState { kAll, kFirstHeld, kNone };

} // namespace

// A whole run with the UI, and the same run silent: the boxes of both steps
// in order, and the files each step leaves.
TEST_F(RemovalRunTest, BothStepsReportTheirOutcomeAndSilentRunsDeleteTheSame)
{
    struct Case {
        const char* name;
        StepState system;
        StepState local;
    };
    const Case cases[] = {
        {"system all, local held", kAll, kFirstHeld},
        {"system held, local none", kFirstHeld, kNone},
        {"system none, local all", kNone, kAll},
    };
    Register(client);
    WriteInfo();
    const std::string clientName = UpperAscii(client);
    for (const Case& c : cases) {
        for (const char* args : {"", "/noui"}) {
            SCOPED_TRACE(std::string(c.name) + (*args ? " silent" : " with UI"));
            const bool ui = *args == '\0';
            if (c.system != kNone)
                MakeFiles(sysDir, sysEntries);
            if (c.local != kNone)
                MakeFiles(client, localEntries);
            WriteTextFile(client + "\\unlisted.dll", "x");
            std::unique_ptr<HeldFile> heldSys, heldLocal;
            if (c.system == kFirstHeld)
                heldSys.reset(new HeldFile(sysDir + "\\" + sysEntries[0]));
            if (c.local == kFirstHeld)
                heldLocal.reset(new HeldFile(client + "\\" + localEntries[0]));

            std::vector<Message> want;
            switch (c.system) {
            case kAll: want.push_back(sys::AllRemoved(sysName)); break;
            case kFirstHeld:
                want.push_back(FailurePrompt(LowerAscii(sysDir + "\\" + sysEntries[0])));
                want.push_back(sys::NotAllRemoved(sysName));
                break;
            case kNone: want.push_back(sys::NotFound(sysName)); break;
            }
            switch (c.local) {
            case kAll: want.push_back(local::AllRemoved()); break;
            case kFirstHeld:
                want.push_back(FailurePrompt(LowerAscii(client + "\\" + localEntries[0])));
                want.push_back(local::NotAllRemoved());
                break;
            case kNone: want.push_back(local::NotFound(clientName)); break;
            }
            if (!ui)
                want.clear();
            ProgramRun program(exeFolder);
            EXPECT_EQ(0, program.Run(args, Answers(want)));
            heldSys.reset();
            heldLocal.reset();
            ExpectMessages(want, program);
            if (!ui) {
                EXPECT_FALSE(program.Driver().SawProgressDialog());
            }

            // A held file stays, every other listed file goes.
            EXPECT_EQ((std::vector<bool>{c.system == kFirstHeld, false}), Present(sysDir, sysEntries));
            EXPECT_EQ((std::vector<bool>{c.local == kFirstHeld, false}), Present(client, localEntries));
            EXPECT_TRUE(FileExists(client + "\\unlisted.dll"));
            for (const std::string& entry : sysEntries)
                DeleteFileA((sysDir + "\\" + entry).c_str());
            DeleteFileA((client + "\\" + localEntries[0]).c_str());
        }
    }
}

TEST_F(RemovalRunTest, MissingOrEmptyListsSayNoListThenNoFilesForEachStep)
{
    struct Case {
        const char* name;
        const char* info;
    };
    const Case cases[] = {
        {"sections missing", "[Other]\r\nzu1.dll=\r\n"},
        {"sections empty", "[ZezurUvur32 System Files]\r\n[ZezurUvur32 Local Files]\r\n[Other]\r\nx=1\r\n"},
    };
    Register(client);
    MakeFiles(client, {"zu1.dll"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(exeFolder + "\\dizore.prg", c.info);
        const std::vector<Message> want = {sys::NoList(InfoFileForMessages()), NoFiles(),
                                           local::NoList(InfoFileForMessages()), NoFiles()};
        ProgramRun program(exeFolder);
        EXPECT_EQ(0, program.Run("", Answers(want)));
        ExpectMessages(want, program);

        ProgramRun silent(exeFolder);
        EXPECT_EQ(0, silent.Run("/noui"));
        ExpectMessages({}, silent);
    }
    EXPECT_TRUE(FileExists(client + "\\zu1.dll"));
}

// The client folder is the one its registration names, on any local drive
// (the messages name it in upper case), or without a registration the
// built-in default; a folder with the same files that is not registered is
// not the client's. A second run finds nothing there.
TEST_F(RemovalRunTest, ClientIsCleanedWhereItsRegistrationOrTheDefaultSays)
{
    struct Case {
        const char* what;
        const char* drive;        // where the registered folder lies; nullptr: not registered
        bool trailingBackslash;   // in the "Path" value
    };
    const Case cases[] = {
        {"RAM disk M:", "m:", false},
        {"floppy F:, with a trailing backslash", "F:", true},
        {"not registered", nullptr, false},
    };
    WriteInfo();
    MakeFiles(client, localEntries);   // not registered, so never the client's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string drive = c.drive ? std::string(c.drive) + "\\" + UniqueName("ZuRm") : "";
        const std::string folder = c.drive ? drive + "\\Client Dir" : "C:\\diziva\\zezuruvur";
        const std::string shown = c.drive ? UpperAscii(folder) : "C:\\DIZIVA\\ZEZURUVUR";
        if (!c.drive) {
            ASSERT_FALSE(FolderExists(folder)) << "the default folder exists already";
        }
        // What the test made, and only that, goes again.
        const std::string top = c.drive ? drive : FolderExists("C:\\diziva") ? folder : "C:\\diziva";
        MakeFiles(folder, localEntries);
        if (c.drive)
            Register(folder + (c.trailingBackslash ? "\\" : ""));
        else
            DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);

        ProgramRun first(exeFolder);
        EXPECT_EQ(0, first.Run("", {"ok", "ok"}));
        ExpectMessages({sys::NotFound(sysName), local::AllRemoved()}, first);
        EXPECT_EQ((std::vector<bool>{false, false}), Present(folder, localEntries));

        ProgramRun again(exeFolder);
        EXPECT_EQ(0, again.Run("", {"ok", "ok"}));
        ExpectMessages({sys::NotFound(sysName), local::NotFound(shown)}, again);
        RemoveTree(top);
    }
    EXPECT_EQ((std::vector<bool>{true, true}), Present(client, localEntries));
}

// A client folder that is not on a local drive, or on no drive at all, is
// refused before anything is looked at; silent runs refuse it silently.
TEST_F(RemovalRunTest, ClientFolderNotOnALocalDriveIsLeftAlone)
{
    struct Case {
        const char* drive;
        bool exists;   // whether the drive is mapped, so files can be put there
    };
    const Case cases[] = {{"N:", true}, {"R:", true}, {"Q:", false}};
    WriteInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        const std::string top = std::string(c.drive) + "\\" + UniqueName("zurm");
        const std::string folder = top + "\\Client Dir";
        if (c.exists)
            MakeFiles(folder, localEntries);
        Register(LowerAscii(folder));
        const Message refusal =
            c.exists ? local::NotLocal(UpperAscii(folder)) : local::NoRoot(UpperAscii(folder) + "\\");

        ProgramRun program(exeFolder);
        EXPECT_EQ(0, program.Run("", {"ok", "ok"}));
        ExpectMessages({sys::NotFound(sysName), refusal}, program);

        ProgramRun silent(exeFolder);
        EXPECT_EQ(0, silent.Run("/noui"));
        ExpectMessages({}, silent);

        if (c.exists) {
            EXPECT_EQ((std::vector<bool>{true, true}), Present(folder, localEntries));
            RemoveTree(top);
        }
    }
}

// The client folder is settled once at the start of the run: the registry
// cleaner's "[ZEZURUVUR]" token names the folder whose files the local step
// removed, not the default.
TEST_F(RemovalRunTest, RegistryCleanerNamesTheSameClientFolder)
{
    ScratchKey scratch;
    const std::string folder = std::string("M:\\") + UniqueName("ZuRm") + "\\Client Dir";
    const std::string key = scratch.SubKey() + "\\Shared DLLs";
    const std::string registered = LowerAscii(folder) + "\\zulocal1.dll";
    const std::string fallback = "c:\\diziva\\zezuruvur\\zulocal1.dll";
    SetRegDword(HKEY_CURRENT_USER, key, registered, 1);
    SetRegDword(HKEY_CURRENT_USER, key, fallback, 1);
    SetRegDword(HKEY_CURRENT_USER, scratch.SubKey() + "\\Gone", "v", 1);
    MakeFiles(folder, localEntries);
    Register(folder);
    WriteInfo("[ZezurUvur32]\r\nHKEY_CURRENT_USER\\" + scratch.SubKey() +
              "\\Gone=\r\n"
              "[Relative 32 bit Registry Entries]\r\nHKEY_CURRENT_USER\\" +
              key + "=\"[ZEZURUVUR]zulocal1.dll\"\r\n");

    ProgramRun program(exeFolder);
    EXPECT_EQ(0, program.Run("/noui"));
    ExpectMessages({}, program);
    EXPECT_FALSE(FileExists(folder + "\\ZuLocal1.dll"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, scratch.SubKey() + "\\Gone"));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, key, registered));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, key, fallback));
    RemoveTree(folder.substr(0, folder.rfind('\\')));
}

// Runs only when the test script has made C: a network drive or a CD-ROM
// for the whole prefix (CLEANUP_SYSTEM_DRIVE_TYPE "network" or "cdrom"): the
// SYSTEM-folder step then refuses to work, while the client on a local drive
// is still cleaned.
TEST_F(RemovalRunTest, SystemFolderNotOnALocalDriveIsLeftAlone)
{
    const char* type = std::getenv("CLEANUP_SYSTEM_DRIVE_TYPE");
    if (!type || !*type)
        GTEST_SKIP() << "C: is a fixed drive in this run (CLEANUP_SYSTEM_DRIVE_TYPE not set)";
    const UINT wantType = std::string(type) == "network" ? DRIVE_REMOTE : DRIVE_CDROM;
    ASSERT_EQ(wantType, GetDriveTypeA("C:\\")) << "C: was not made a " << type << " drive";

    const std::string top = std::string("M:\\") + UniqueName("zurm");
    const std::string folder = top + "\\Client Dir";
    Register(folder);
    WriteInfo();
    for (const char* args : {"", "/noui"}) {
        SCOPED_TRACE(*args ? "silent" : "with UI");
        MakeFiles(sysDir, sysEntries);
        MakeFiles(folder, localEntries);
        const std::vector<Message> want =
            *args ? std::vector<Message>{} : std::vector<Message>{sys::NotLocal(sysName, sysName + "\\"), local::AllRemoved()};
        ProgramRun program(exeFolder);
        EXPECT_EQ(0, program.Run(args, Answers(want)));
        ExpectMessages(want, program);
        EXPECT_EQ((std::vector<bool>{true, true}), Present(sysDir, sysEntries));
        EXPECT_EQ((std::vector<bool>{false, false}), Present(folder, localEntries));
    }
    RemoveTree(top);
}

// A user who meets the failure question and presses the progress dialog's
// Cancel (or its close box) before answering it: the dialog's question
// comes up over it, and once both are answered Yes the run stops before
// the next file.
TEST_F(RemovalRunTest, CancelConfirmedAtTheFailureQuestionStopsBeforeTheNextFile)
{
    localEntries = {"zuc1.dll", "zuc2.dll", "zuc3.dll", "zuc4.dll", "zuc5.dll"};
    Register(client);
    WriteInfo();
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel button");
        MakeFiles(client, localEntries);
        ProgramRun program(exeFolder);
        program.Driver().CancelAtBox("Continue removing files?", closeBox);
        {
            HeldFile held(client + "\\" + localEntries[0]);
            EXPECT_EQ(0, program.Run("", {"ok", "yes", "yes", "ok"}));
        }
        ExpectMessages({sys::NotFound(sysName), FailurePrompt(LowerAscii(client + "\\" + localEntries[0])),
                        {"Are you sure you want to cancel?", "question", "YesNo"}, local::NotAllRemoved()},
                       program);
        EXPECT_EQ((std::vector<bool>{true, true, true, true, true}), Present(client, localEntries));
        EXPECT_TRUE(program.Driver().SawProgressHidden());
    }
}

