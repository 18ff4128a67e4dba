// The file-list engine, called directly: what it deletes, what the progress
// dialog shows for each entry, the failure question, Cancel and the result
// codes. The dialog's texts are recorded on this thread as the engine hands
// them over; the UI driver answers the message boxes from its own thread.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/paths.h"
#include "dialogtexts.h"
#include "driver/uidriver.h"
#include "framework/wnd.h"
#include "steps/filelist.h"
#include "support/scratch.h"
#include "support/recordingreporter.h"
#include "support/testrun.h"
#include "support/unixlink.h"

namespace {

const char kTitle[] = "Removing Local Client Files...";
const char kCancelQuestion[] = "Are you sure you want to cancel?";

DialogTexts Opening()
{
    return OpeningTexts(kTitle);
}
DialogTexts LookingFor(const std::string& name, const std::string& folder)
{
    return LookingForTexts(kTitle, name, folder);
}
DialogTexts Deleting(const std::string& name, const std::string& folder)
{
    return DeletingTexts(kTitle, name, folder);
}
DialogTexts Failing(const std::string& name, const std::string& folder)
{
    return FailureTexts(name, folder);
}

std::string FailurePrompt(const std::string& fullPath)
{
    return "Error: Unable to remove file.  It may be in use. \n\n" + fullPath + "\n\nContinue removing files?";
}

std::string RefusedPrompt(const std::string& fullPath)
{
    return "Error: This file was not removed.  Its entry in the registry information file points outside the "
           "folder.\n\n" +
           fullPath + "\n\nContinue removing files?";
}


// A client folder with upper-case letters in a scratch folder, the registry
// information file beside the test program, each call of the engine on a
// run's context as the run builds it (with the UI on unless showUI says
// otherwise), the dialog's texts recorded and the driver ready.
class FileListTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeFolders(folder);
        WriteInfoFile("[ZezurUvur32 Local Files]\r\nunused.dll=\r\n");
        driver.Start();
    }
    void TearDown() override
    {
        driver.Stop();
        DeleteFileA(InfoFilePath().c_str());
    }

    static std::string InfoFilePath() { return static_cast<LPCSTR>(GetExeFolder(TRUE)) + std::string("dizore.prg"); }
    static void WriteInfoFile(const std::string& text) { WriteTextFile(InfoFilePath(), text); }

    void MakeFiles(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            WriteTextFile(folder + name, "x");
    }

    // The engine on entries, with the folder in upper case as the steps give it.
    int Remove(const std::vector<std::string>& entries) { return RemoveFrom(folder, entries); }
    int RemoveFrom(const std::string& from, const std::vector<std::string>& entries)
    {
        CStringList list;
        for (const std::string& entry : entries)
            list.AddTail(entry.c_str());
        CWindowReporter shown(showUI ? CWindowReporter::showAll : CWindowReporter::showErrors,
                              CWnd::GetDesktopWindow());
        texts.Forward(&shown);
        TestRun run(texts, showUI);
        lastStep = StepResult();
        const int result = RemoveFileList(run, &list, UpperAscii(from).c_str(), stepClientFiles, &lastStep);
        texts.Forward(NULL);
        return result;
    }

    std::vector<uidriver::Box> Boxes()
    {
        driver.Stop();
        return driver.Boxes();
    }

    TempFolder temp;
    const std::string folder = temp / "Client Files\\";
    const std::string shownFolder = ShownFolder(LowerAscii(folder));
    DialogTextRecorder texts;
    uidriver::Driver driver{GetCurrentProcessId()};
    BOOL showUI = TRUE;
    StepResult lastStep;   // what the last call of the engine reported
};

} // namespace

TEST_F(FileListTest, NullListDoesNothing)
{
    TestRun run;
    EXPECT_EQ(removeNoList, RemoveFileList(run, NULL, UpperAscii(folder).c_str(), stepClientFiles, &lastStep));
    EXPECT_EQ(0, texts.Created());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileListTest, EmptyListShowsTheDialogAndDestroysItAgain)
{
    EXPECT_EQ(removeNone, Remove({}));
    EXPECT_EQ(1, texts.Created());
    EXPECT_GE(texts.Shown(), 1);
    EXPECT_EQ(1, texts.Destroyed());
    EXPECT_EQ(std::vector<DialogTexts>{Opening()}, texts.Sets());
    EXPECT_EQ("", texts.Problems());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileListTest, MissingEntriesAreLookedForOnceEachWithoutAQuestion)
{
    MakeFiles({"other.dll"});
    EXPECT_EQ(removeNone, Remove({"a.dll", "B.DLL", "c.dll"}));
    const std::vector<DialogTexts> want = {
        Opening(),
        LookingFor("a.dll", shownFolder),
        LookingFor("b.dll", shownFolder),
        LookingFor("c.dll", shownFolder),
    };
    EXPECT_EQ(want, texts.Sets());
    EXPECT_EQ(1, texts.Destroyed());
    EXPECT_EQ("", texts.Problems());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(FileExists(folder + "other.dll"));
}

TEST_F(FileListTest, PresentEntriesAreDeletedWithTheirTextsInOrder)
{
    MakeFiles({"a.dll", "C.Dll", "kept.dll"});
    EXPECT_EQ(removeAll, Remove({"a.dll", "missing.dll", "C.Dll"}));
    const std::vector<DialogTexts> want = {
        Opening(),
        LookingFor("a.dll", shownFolder),
        Deleting("a.dll", shownFolder),
        LookingFor("missing.dll", shownFolder),
        LookingFor("c.dll", shownFolder),
        Deleting("c.dll", shownFolder),
    };
    EXPECT_EQ(want, texts.Sets());
    EXPECT_EQ(1, texts.Destroyed());
    EXPECT_EQ("", texts.Problems());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(FileExists(folder + "a.dll"));
    EXPECT_FALSE(FileExists(folder + "C.Dll"));
    EXPECT_TRUE(FileExists(folder + "kept.dll"));
}

// A long list of quick entries: the engine hands the dialog every set, but
// the dialog takes new texts only a few times a second, fewer writes than
// the sets it was handed. A question still shows, behind it, the texts of
// the file it asks about.
TEST_F(FileListTest, QuickEntriesReachTheDialogOnlyAFewTimesASecondButAQuestionShowsItsFile)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("f" + std::to_string(1000 + i) + ".dll");
    MakeFiles(names);
    names.push_back("held.dll");
    MakeFiles({"held.dll"});
    driver.Script({"yes"});
    {
        HeldFile held(folder + "held.dll");
        EXPECT_EQ(removePartial, Remove(names));
    }
    ASSERT_EQ(1 + 2 * names.size() + 1, texts.Sets().size());
    EXPECT_EQ(Failing("held.dll", shownFolder), texts.Sets().back());
    EXPECT_GT(texts.TextWrites(), 0);
    EXPECT_LT(static_cast<size_t>(texts.TextWrites()), texts.Sets().size());

    const std::vector<uidriver::Box> boxes = Boxes();
    ASSERT_EQ(1u, boxes.size()) << driver.Transcript();
    EXPECT_EQ(FailurePrompt(LowerAscii(folder) + "held.dll"), boxes[0].text);
    const DialogTexts failed = Failing("held.dll", shownFolder);
    const uidriver::ProgressTexts failing = {failed.title, failed.label1, failed.text1, failed.label2, failed.text2};
    const std::vector<uidriver::ProgressTexts> seen = driver.Progress();
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), failing)) << driver.Transcript();
    for (const std::string& name : names)
        EXPECT_EQ(name == "held.dll", FileExists(folder + name)) << name;
}

TEST_F(FileListTest, LockedFirstOfThreeAsksAndGoesOnOnlyWhenTold)
{
    struct Case {
        const char* name;
        BOOL showUI;
        const char* answer;       // to the failure question; "" when none may come
        bool othersDeleted;
    };
    const Case cases[] = {
        {"answered Yes", TRUE, "yes", true},
        {"answered No", TRUE, "no", false},
        {"silent", FALSE, "", true},
    };
    driver.Stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFiles({"a.dll", "b.dll", "c.dll"});
        uidriver::Driver answers(GetCurrentProcessId());
        answers.Script({c.answer});
        answers.Start();
        texts.Clear();
        showUI = c.showUI;
        int result;
        {
            HeldFile held(folder + "a.dll");
            result = Remove({"a.dll", "b.dll", "c.dll"});
        }
        answers.Stop();

        EXPECT_EQ(removePartial, result);
        EXPECT_TRUE(FileExists(folder + "a.dll"));
        EXPECT_EQ(!c.othersDeleted, FileExists(folder + "b.dll"));
        EXPECT_EQ(!c.othersDeleted, FileExists(folder + "c.dll"));

        std::vector<DialogTexts> want;
        std::vector<uidriver::Box> boxes = answers.Boxes();
        if (c.showUI) {
            want = {Opening(), LookingFor("a.dll", shownFolder), Deleting("a.dll", shownFolder),
                    Failing("a.dll", shownFolder)};
            if (c.othersDeleted) {
                for (const char* name : {"b.dll", "c.dll"}) {
                    want.push_back(LookingFor(name, shownFolder));
                    want.push_back(Deleting(name, shownFolder));
                }
            }
            ASSERT_EQ(1u, boxes.size()) << answers.Transcript();
            EXPECT_EQ(FailurePrompt(LowerAscii(folder) + "a.dll"), boxes[0].text);
            EXPECT_EQ("question", boxes[0].icon);
            EXPECT_EQ("YesNo", boxes[0].buttons);
            EXPECT_EQ(c.answer, boxes[0].answer);
            EXPECT_EQ(1, texts.Destroyed());
        } else {
            EXPECT_TRUE(boxes.empty()) << answers.Transcript();
            EXPECT_EQ(0, texts.Created());
        }
        EXPECT_EQ(want, texts.Sets());
        EXPECT_EQ("", texts.Problems());
    }
}

TEST_F(FileListTest, CancelConfirmedAfterTheFirstOfFiveLeavesTheOthersUnlooked)
{
    const std::vector<std::string> names = {"a.dll", "b.dll", "c.dll", "d.dll", "e.dll"};
    MakeFiles(names);
    // Cancel is pressed while the first file is being deleted; the engine
    // sees it when it pumps before the next entry.
    texts.OnSet([&](const DialogTexts& set, HWND dialog) {
        if (set == Deleting("a.dll", shownFolder))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    });
    driver.Script({"yes"});
    EXPECT_EQ(removePartial, Remove(names));

    const std::vector<DialogTexts> want = {Opening(), LookingFor("a.dll", shownFolder),
                                           Deleting("a.dll", shownFolder)};
    EXPECT_EQ(want, texts.Sets());
    EXPECT_EQ(1, texts.Destroyed());
    std::vector<uidriver::Box> boxes = Boxes();
    ASSERT_EQ(1u, boxes.size()) << driver.Transcript();
    EXPECT_EQ(kCancelQuestion, boxes[0].text);
    EXPECT_EQ("yes", boxes[0].answer);
    EXPECT_FALSE(FileExists(folder + "a.dll"));
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_TRUE(FileExists(folder + names[i])) << names[i];
}

TEST_F(FileListTest, CancelConfirmedBeforeAnythingWasRemovedIsStillNotAllRemoved)
{
    MakeFiles({"a.dll", "b.dll"});
    texts.OnSet([&](const DialogTexts& set, HWND dialog) {
        if (set == Opening())
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    });
    driver.Script({"yes"});
    EXPECT_EQ(removePartial, Remove({"a.dll", "b.dll"}));
    EXPECT_EQ(std::vector<DialogTexts>{Opening()}, texts.Sets());
    EXPECT_EQ(1u, Boxes().size());
    EXPECT_TRUE(FileExists(folder + "a.dll"));
    EXPECT_TRUE(FileExists(folder + "b.dll"));
}

TEST_F(FileListTest, LanguageTokensPickTheInstalledLanguagesFiles)
{
    struct Case {
        const char* languages;   // the "Language Codes" section, "" for none
        const char* entry;
        const char* shownName;
        const char* deleted;
        const char* kept;
    };
    const Case cases[] = {
        {"Interface Language=XX", "zuXX1.dll", "zuus1.dll", "zuus1.dll", "zuxx1.dll"},
        {"Interface Language=XX", "zuxx1.dll", "zuxx1.dll", "zuxx1.dll", "zuus1.dll"},
        // The file's value is upper-cased; the entry's spelling is not.
        {"Interface Language=xx", "zuXX1.dll", "zuus1.dll", "zuus1.dll", "zuxx1.dll"},
        {"Writing Tools=YY", "spYY.lex", "spen.lex", "spen.lex", "spyy.lex"},
        {"Interface Language=XX\r\nWriting Tools=YY", "XXYY.dat", "usen.dat", "usen.dat", "xxyy.dat"},
        // Without the section the entry is used as written, lower-cased.
        {"", "ZUXX1.DLL", "zuxx1.dll", "zuxx1.dll", "zuus1.dll"},
        {"Interface Language=", "zuXX1.dll", "zuxx1.dll", "zuxx1.dll", "zuus1.dll"},
    };
    driver.Stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.languages) + " / " + c.entry);
        std::string info = "[ZezurUvur32 Local Files]\r\nunused.dll=\r\n";
        if (*c.languages)
            info += std::string("[Language Codes]\r\n") + c.languages + "\r\n";
        WriteInfoFile(info);
        MakeFiles({c.deleted, c.kept});
        texts.Clear();

        EXPECT_EQ(removeAll, Remove({c.entry}));
        EXPECT_FALSE(FileExists(folder + c.deleted));
        EXPECT_TRUE(FileExists(folder + c.kept));
        const std::vector<DialogTexts> want = {Opening(), LookingFor(c.shownName, shownFolder),
                                               Deleting(c.shownName, shownFolder)};
        EXPECT_EQ(want, texts.Sets());
        DeleteFileA((folder + c.kept).c_str());
    }
}

// A numeric language code may also occur in the folder's own name; the
// folder must stay the folder the caller named.
TEST_F(FileListTest, TokensAreReplacedInTheEntryNotInTheFolder)
{
    WriteInfoFile("[Language Codes]\r\nInterface Language=1033\r\n");
    const std::string langFolder = temp / "Lang 1033\\";
    const std::string lookalike = temp / "Lang US\\";
    WriteTextFile(langFolder + "zuus.dll", "x");
    WriteTextFile(lookalike + "zuus.dll", "x");
    showUI = FALSE;
    EXPECT_EQ(removeAll, RemoveFrom(langFolder, {"zu1033.dll"}));
    EXPECT_FALSE(FileExists(langFolder + "zuus.dll"));
    EXPECT_TRUE(FileExists(lookalike + "zuus.dll"));
}

TEST_F(FileListTest, EntryWithASubFolderIsDeletedFromThatSubFolder)
{
    MakeFiles({"Sub Dir\\zu2.dll", "zu2.dll"});
    EXPECT_EQ(removeAll, Remove({"Sub Dir\\zu2.dll"}));
    EXPECT_FALSE(FileExists(folder + "Sub Dir\\zu2.dll"));
    EXPECT_TRUE(FileExists(folder + "zu2.dll"));

    // The folder shown is the sub-folder, written as the entry writes it.
    const std::string subFolder = ShownFolder(LowerAscii(folder) + "Sub Dir\\");
    EXPECT_NE(std::string::npos, subFolder.find("\\Sub Dir\\")) << subFolder;
    const std::vector<DialogTexts> want = {Opening(), LookingFor("zu2.dll", subFolder),
                                           Deleting("zu2.dll", subFolder)};
    EXPECT_EQ(want, texts.Sets());
}

TEST_F(FileListTest, EntryNamingAFolderIsAFailedFile)
{
    MakeFolders(folder + "Data");
    WriteTextFile(folder + "Data\\inside.txt", "x");
    MakeFiles({"b.dll"});
    driver.Script({"yes"});
    EXPECT_EQ(removePartial, Remove({"Data", "b.dll"}));
    EXPECT_TRUE(FileExists(folder + "Data\\inside.txt"));
    EXPECT_FALSE(FileExists(folder + "b.dll"));

    std::vector<uidriver::Box> boxes = Boxes();
    ASSERT_EQ(1u, boxes.size()) << driver.Transcript();
    EXPECT_EQ(FailurePrompt(LowerAscii(folder) + "data"), boxes[0].text);
    const std::vector<DialogTexts> want = {
        Opening(),
        LookingFor("data", shownFolder),
        Deleting("data", shownFolder),
        Failing("data", shownFolder),
        LookingFor("b.dll", shownFolder),
        Deleting("b.dll", shownFolder),
    };
    EXPECT_EQ(want, texts.Sets());
}

// The list comes from a file beside the program, not from us: an entry that
// climbs out of the folder (or starts again from a root) must never delete
// what it points at, whatever the file there is. It is refused before
// anything out there is looked up, so it is told alike, as refused and why,
// whether or not such a file exists. It names no file of the folder that
// stays: the folder's files are all removed.
TEST_F(FileListTest, EntryReachingOutsideTheFolderIsNeverDeleted)
{
    struct Case {
        const char* entry;
        const char* target;   // the file the entry points at, below the scratch folder
    };
    const Case cases[] = {
        {"..\\outside.dll", "outside.dll"},
        {"Sub\\..\\..\\outside.dll", "outside.dll"},
        {"../outside.dll", "outside.dll"},
        {"..\\Client Files\\inside.dll", "Client Files\\inside.dll"},   // out and back in
        {"\\inside.dll", "Client Files\\inside.dll"},                    // rooted
    };
    driver.Stop();
    for (BOOL ui : {TRUE, FALSE}) {
        for (bool targetExists : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.entry) + (ui ? " with UI" : " silent") +
                             (targetExists ? ", target there" : ", no target"));
                const std::string target = temp / c.target;
                if (targetExists)
                    WriteTextFile(target, "not ours");
                MakeFiles({"b.dll"});
                uidriver::Driver answers(GetCurrentProcessId());
                answers.Script({"yes"});
                answers.Start();
                texts.Clear();
                showUI = ui;

                EXPECT_EQ(removeAll, Remove({c.entry, "b.dll"}));
                answers.Stop();
                EXPECT_EQ(targetExists, FileExists(target));
                EXPECT_FALSE(FileExists(folder + "b.dll"));   // the run went on
                ASSERT_EQ(2u, lastStep.items.size());
                EXPECT_EQ(outcomeRefused, lastStep.items[0].outcome);
                EXPECT_EQ(refusedOutsideFolder, lastStep.items[0].why.id);
                EXPECT_EQ(outcomeRemoved, lastStep.items[1].outcome);
                std::vector<uidriver::Box> boxes = answers.Boxes();
                if (ui) {
                    ASSERT_EQ(1u, boxes.size()) << answers.Transcript();
                    EXPECT_EQ(RefusedPrompt(LowerAscii(folder + c.entry)), boxes[0].text);
                    EXPECT_EQ("question", boxes[0].icon);
                    // Looked for by name only, then told as a failure at once:
                    // never shown as being removed.
                    ASSERT_GE(texts.Sets().size(), 3u);
                    EXPECT_EQ("Searching For:", texts.Sets()[1].label1);
                    EXPECT_EQ("File remove error", texts.Sets()[2].title);
                } else {
                    EXPECT_TRUE(boxes.empty()) << answers.Transcript();
                }
                DeleteFileA(target.c_str());
            }
        }
    }
}

// What the result says of the folder: an entry refused for reaching outside
// it names no file of it and leaves the result as the other entries make
// it, where one refused for a link on the way names a file that may stay.
TEST_F(FileListTest, OnlyARefusalAtALinkMakesTheResultPartial)
{
    const std::string decoy = temp / "Elsewhere\\c.dll";
    WriteTextFile(decoy, "not ours");
    const UnixLink link(folder + "Linked", temp / "Elsewhere");
    ASSERT_TRUE(link.IsMade());
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        int want;
    };
    const Case cases[] = {
        {"outside, and one removed", {"..\\out.dll", "b.dll"}, removeAll},
        {"outside, and one missing", {"..\\out.dll", "gone.dll"}, removeNone},
        {"behind a link, and one removed", {"Linked\\c.dll", "b.dll"}, removePartial},
    };
    showUI = FALSE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFiles({"b.dll"});
        EXPECT_EQ(c.want, Remove(c.entries));
        EXPECT_EQ(c.entries[1] == "b.dll", !FileExists(folder + "b.dll"));
        DeleteFileA((folder + "b.dll").c_str());
    }
    EXPECT_TRUE(FileExists(decoy));
    EXPECT_TRUE(Boxes().empty());
}

// The engine's events, as a reporter that answers from a script hears them:
// no window, no timing. A No to the question stops the list; the files after
// it are not reached, and stay.
TEST_F(FileListTest, EventsInOrderAndANoStopsTheList)
{
    MakeFiles({"held.dll", "later.dll"});
    RecordingReporter reporter;
    reporter.AnswerGoOn({IDNO});
    TestRun run(reporter, TRUE);
    CStringList list;
    for (const char* entry : {"gone.dll", "held.dll", "later.dll"})
        list.AddTail(entry);
    const std::string lower = LowerAscii(folder);
    {
        HeldFile held(folder + "held.dll", 0);
        EXPECT_EQ(removePartial, RemoveFileList(run, &list, UpperAscii(folder).c_str(), stepClientFiles, &lastStep));
    }
    const std::vector<std::string> want = {
        "files " + std::to_string(stepClientFiles),
        "looking gone.dll",
        "item missing " + lower + "gone.dll",
        "advanced",
        "looking held.dll",
        "removing held.dll",
        "item failed " + lower + "held.dll",
        "ask failed " + lower + "held.dll",
        "item not-reached " + lower + "later.dll",
        "ended",
    };
    EXPECT_EQ(want, reporter.Events());
    EXPECT_TRUE(FileExists(folder + "later.dll"));
    EXPECT_TRUE(Boxes().empty());
}

// A preview looks where a removal deletes: the same entries, each told as
// it would go, and nothing removed.
TEST_F(FileListTest, PreviewLooksInsteadOfRemoving)
{
    MakeFiles({"there.dll"});
    RecordingReporter reporter;
    RunSettings preview;
    preview.preview = TRUE;
    TestRun run(reporter, preview);
    CStringList list;
    for (const char* entry : {"there.dll", "gone.dll", "..\\out.dll"})
        list.AddTail(entry);
    const std::string lower = LowerAscii(folder);
    // Nothing is removed, and the refused entry names no file that stays.
    EXPECT_EQ(removeNone, RemoveFileList(run, &list, UpperAscii(folder).c_str(), stepClientFiles, &lastStep));
    const std::vector<std::string> want = {
        "files " + std::to_string(stepClientFiles),
        "looking there.dll",
        "item would-remove " + lower + "there.dll",
        "advanced",
        "looking gone.dll",
        "item missing " + lower + "gone.dll",
        "advanced",
        "looking ..\\out.dll",
        "item refused " + lower + "..\\out.dll",
        "ask refused " + lower + "..\\out.dll",
        "advanced",
        "ended",
    };
    EXPECT_EQ(want, reporter.Events());
    EXPECT_TRUE(FileExists(folder + "there.dll"));
}
