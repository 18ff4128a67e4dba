// The file-list engine, called directly: what it deletes and keeps, the
// outcome of every entry, the result codes, and what it tells the reporter
// in order (each entry looked for and removed, the question for an entry
// that stays and what the answer does, Cancel), heard by a reporter that
// answers from a script. How a window words and shows all this is the
// application's to test.
#include <gtest/gtest.h>

#include "app/logwords.h"
#include "common/paths.h"
#include "steps/filelist.h"
#include "support/recordingreporter.h"
#include "support/scratch.h"
#include "support/testrun.h"
#include "support/unixlink.h"

namespace {

const std::string kFiles = "files " + std::to_string(stepClientFiles);

// A client folder with upper-case letters in a scratch folder, the registry
// information file beside the test program, and each call of the engine on
// a run's context as the run builds it, told to a recording reporter.
class FileListTest : public testing::Test {
protected:
    void SetUp() override
    {
        MakeFolders(folder);
        WriteInfoFile("[ZezurUvur32 Local Files]\r\nunused.dll=\r\n");
    }
    void TearDown() override { DeleteFileA(InfoFilePath().c_str()); }

    static std::string InfoFilePath() { return static_cast<LPCSTR>(GetExeFolder(TRUE)) + std::string("dizore.prg"); }
    static void WriteInfoFile(const std::string& text) { WriteTextFile(InfoFilePath(), text); }

    void MakeFiles(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            WriteTextFile(folder + name, "x");
    }

    // The engine on entries, with the folder in upper case as the steps give
    // it; the reporter hears only this call.
    int Remove(const std::vector<std::string>& entries, const RunSettings& settings = RunSettings())
    {
        return RemoveFrom(folder, entries, settings);
    }
    int RemoveFrom(const std::string& from, const std::vector<std::string>& entries,
                   const RunSettings& settings = RunSettings())
    {
        CStringList list;
        for (const std::string& entry : entries)
            list.AddTail(entry.c_str());
        TestRun run(reporter, settings);
        reporter.Clear();
        lastStep = StepResult();
        return RemoveFileList(run, &list, UpperAscii(from).c_str(), stepClientFiles, &lastStep);
    }

    // The events of one entry that is there and goes, of a list of total.
    std::vector<std::string> Removed(const std::string& entry, int total) const
    {
        return {"looking " + entry, "removing " + entry, "item removed " + lower + LowerAscii(entry),
                "advanced " + std::to_string(total)};
    }
    std::vector<std::string> Missing(const std::string& entry, int total) const
    {
        return {"looking " + entry, "item missing " + lower + LowerAscii(entry), "advanced " + std::to_string(total)};
    }

    TempFolder temp;
    const std::string folder = temp / "Client Files\\";
    const std::string lower = LowerAscii(folder);
    RecordingReporter reporter;
    StepResult lastStep;   // what the last call of the engine reported
};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST_F(FileListTest, NullListDoesNothingAndTellsNothing)
{
    TestRun run(reporter, RunSettings());
    reporter.Clear();
    EXPECT_EQ(removeNoList, RemoveFileList(run, NULL, UpperAscii(folder).c_str(), stepClientFiles, &lastStep));
    EXPECT_TRUE(reporter.Events().empty());
    EXPECT_EQ(0, lastStep.ItemCount());
}

TEST_F(FileListTest, AnEmptyListBeginsAndEndsItsFiles)
{
    EXPECT_EQ(removeNone, Remove({}));
    EXPECT_EQ((std::vector<std::string>{kFiles, "files ended"}), reporter.Events());
}

// Without its progress display the engine looks at no entry: the step says
// why (the reporter has told it).
TEST_F(FileListTest, WithoutAProgressDisplayNoEntryIsLookedAt)
{
    MakeFiles({"a.dll"});
    reporter.FailProgress();
    EXPECT_EQ(removeNoProgress, Remove({"a.dll"}));
    EXPECT_EQ((std::vector<std::string>{kFiles + " (no progress)"}), reporter.Events());
    EXPECT_EQ(0, lastStep.ItemCount());
    EXPECT_TRUE(FileExists(folder + "a.dll"));
}

TEST_F(FileListTest, MissingEntriesAreLookedForOnceEachWithoutAQuestion)
{
    MakeFiles({"other.dll"});
    EXPECT_EQ(removeNone, Remove({"a.dll", "B.DLL", "c.dll"}));
    const std::vector<std::string> want =
        Concat({{kFiles}, Missing("a.dll", 3), Missing("B.DLL", 3), Missing("c.dll", 3), {"files ended"}});
    EXPECT_EQ(want, reporter.Events());
    EXPECT_TRUE(FileExists(folder + "other.dll"));
}

TEST_F(FileListTest, PresentEntriesAreRemovedAndToldInOrder)
{
    MakeFiles({"a.dll", "C.Dll", "kept.dll"});
    EXPECT_EQ(removeAll, Remove({"a.dll", "missing.dll", "C.Dll"}));
    const std::vector<std::string> want =
        Concat({{kFiles}, Removed("a.dll", 3), Missing("missing.dll", 3), Removed("C.Dll", 3), {"files ended"}});
    EXPECT_EQ(want, reporter.Events());
    ASSERT_EQ(3u, reporter.Items().size());
    EXPECT_EQ(itemFile, reporter.Items()[0].kind);
    EXPECT_FALSE(FileExists(folder + "a.dll"));
    EXPECT_FALSE(FileExists(folder + "C.Dll"));
    EXPECT_TRUE(FileExists(folder + "kept.dll"));
}

// A file in use stays: the question is put, and only a Yes (or no question
// at all, as in a silent run) lets the list go on. Once it stops, the files
// after it are not reached, and stay.
TEST_F(FileListTest, ALockedFileAsksAndTheListGoesOnOnlyWhenTold)
{
    struct Case {
        const char* name;
        std::vector<int> answers;
        const char* told;   // the answer as the events tell it
        bool othersDeleted;
    };
    const Case cases[] = {
        {"answered Yes", {IDYES}, "yes", true},
        {"answered No", {IDNO}, "no", false},
        {"not asked", {}, "not asked", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFiles({"a.dll", "b.dll", "c.dll"});
        reporter.AnswerGoOn(c.answers);
        int result;
        {
            HeldFile held(folder + "a.dll");
            result = Remove({"a.dll", "b.dll", "c.dll"});
        }
        EXPECT_EQ(removePartial, result);
        EXPECT_TRUE(FileExists(folder + "a.dll"));
        EXPECT_EQ(!c.othersDeleted, FileExists(folder + "b.dll"));
        EXPECT_EQ(!c.othersDeleted, FileExists(folder + "c.dll"));

        std::vector<std::string> want = {kFiles, "looking a.dll", "removing a.dll", "item failed " + lower + "a.dll",
                                         "ask failed " + lower + "a.dll: " + c.told};
        if (c.othersDeleted)
            want = Concat({want, {"advanced 3"}, Removed("b.dll", 3), Removed("c.dll", 3)});
        else
            want = Concat({want, {"item not-reached " + lower + "b.dll", "item not-reached " + lower + "c.dll"}});
        want.push_back("files ended");
        EXPECT_EQ(want, reporter.Events());
        ASSERT_EQ(3u, reporter.Items().size());
        EXPECT_NE(0u, reporter.Items()[0].error);
        DeleteFileA((folder + "b.dll").c_str());
        DeleteFileA((folder + "c.dll").c_str());
    }
}

// Cancel is seen before each entry: what was removed stays removed, the
// rest is not reached, and the list is never "all removed", even when the
// user cancelled only while its last texts were shown.
TEST_F(FileListTest, CancelLeavesTheRestUnreachedAndTheListNotAllRemoved)
{
    const std::vector<std::string> names = {"a.dll", "b.dll", "c.dll"};
    struct Case {
        const char* name;
        int cancelFrom;   // RecordingReporter::CancelFrom
        size_t removed;   // the first ones removed
    };
    const Case cases[] = {
        {"before the first", 1, 0},
        {"after the first", 2, 1},
        {"after the last", 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFiles(names);
        reporter.CancelFrom(c.cancelFrom);
        EXPECT_EQ(removePartial, Remove(names));

        std::vector<std::string> want = {kFiles};
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(i >= c.removed, FileExists(folder + names[i]));
            if (i < c.removed)
                want = Concat({want, Removed(names[i], 3)});
            else if (i == c.removed)
                want = Concat({want, {"cancelled", "item not-reached " + lower + names[i]}});
            else
                want.push_back("item not-reached " + lower + names[i]);
        }
        want.push_back("files ended, cancelled");
        EXPECT_EQ(want, reporter.Events());
        EXPECT_EQ(names.size(), reporter.Items().size());
    }
}

TEST_F(FileListTest, LanguageTokensPickTheInstalledLanguagesFiles)
{
    struct Case {
        const char* languages;   // the "Language Codes" section, "" for none
        const char* entry;
        const char* resolved;    // the entry with its tokens replaced by the codes
        const char* deleted;
        const char* kept;
    };
    const Case cases[] = {
        {"Interface Language=XX", "zuXX1.dll", "zuUS1.dll", "zuus1.dll", "zuxx1.dll"},
        {"Interface Language=XX", "zuxx1.dll", "zuxx1.dll", "zuxx1.dll", "zuus1.dll"},
        // The file's value is upper-cased; the entry's spelling is not.
        {"Interface Language=xx", "zuXX1.dll", "zuUS1.dll", "zuus1.dll", "zuxx1.dll"},
        {"Writing Tools=YY", "spYY.lex", "spEN.lex", "spen.lex", "spyy.lex"},
        {"Interface Language=XX\r\nWriting Tools=YY", "XXYY.dat", "USEN.dat", "usen.dat", "xxyy.dat"},
        // Without the section the entry is used as written.
        {"", "ZUXX1.DLL", "ZUXX1.DLL", "zuxx1.dll", "zuus1.dll"},
        {"Interface Language=", "zuXX1.dll", "zuXX1.dll", "zuxx1.dll", "zuus1.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.languages) + " / " + c.entry);
        std::string info = "[ZezurUvur32 Local Files]\r\nunused.dll=\r\n";
        if (*c.languages)
            info += std::string("[Language Codes]\r\n") + c.languages + "\r\n";
        WriteInfoFile(info);
        MakeFiles({c.deleted, c.kept});

        EXPECT_EQ(removeAll, Remove({c.entry}));
        EXPECT_FALSE(FileExists(folder + c.deleted));
        EXPECT_TRUE(FileExists(folder + c.kept));
        // The reporter is given the entry as listed and as resolved; the
        // item is the file the entry resolved to.
        const std::string told = std::string(c.entry) + (std::string(c.entry) != c.resolved
                                                             ? std::string(" as ") + c.resolved : "");
        const std::vector<std::string> want = {kFiles, "looking " + told, "removing " + told,
                                               "item removed " + lower + LowerAscii(c.resolved), "advanced 1",
                                               "files ended"};
        EXPECT_EQ(want, reporter.Events());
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
    EXPECT_EQ(removeAll, RemoveFrom(langFolder, {"zu1033.dll"}));
    EXPECT_FALSE(FileExists(langFolder + "zuus.dll"));
    EXPECT_TRUE(FileExists(lookalike + "zuus.dll"));
    EXPECT_EQ(UpperAscii(langFolder), reporter.LastFolder());
    ASSERT_EQ(1u, reporter.Items().size());
    EXPECT_EQ(LowerAscii(langFolder) + "zuus.dll", std::string(reporter.Items()[0].name));
}

TEST_F(FileListTest, EntryWithASubFolderIsDeletedFromThatSubFolder)
{
    MakeFiles({"Sub Dir\\zu2.dll", "zu2.dll"});
    EXPECT_EQ(removeAll, Remove({"Sub Dir\\zu2.dll"}));
    EXPECT_FALSE(FileExists(folder + "Sub Dir\\zu2.dll"));
    EXPECT_TRUE(FileExists(folder + "zu2.dll"));
    EXPECT_EQ(Concat({{kFiles}, Removed("Sub Dir\\zu2.dll", 1), {"files ended"}}), reporter.Events());
}

TEST_F(FileListTest, EntryNamingAFolderIsAFailedFile)
{
    MakeFolders(folder + "Data");
    WriteTextFile(folder + "Data\\inside.txt", "x");
    MakeFiles({"b.dll"});
    reporter.AnswerGoOn({IDYES});
    EXPECT_EQ(removePartial, Remove({"Data", "b.dll"}));
    EXPECT_TRUE(FileExists(folder + "Data\\inside.txt"));
    EXPECT_FALSE(FileExists(folder + "b.dll"));
    const std::vector<std::string> want =
        Concat({{kFiles, "looking Data", "removing Data", "item failed " + lower + "data",
                 "ask failed " + lower + "data: yes", "advanced 2"},
                Removed("b.dll", 2),
                {"files ended"}});
    EXPECT_EQ(want, reporter.Events());
}

// The list comes from a file beside the program, not from us: an entry that
// climbs out of the folder (or starts again from a root) must never delete
// what it points at, whatever the file there is. It is refused before
// anything out there is looked up, so it is told alike, as refused and why,
// whether or not such a file exists: looked for by name, then asked about
// at once, never told as being removed. It names no file of the folder that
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
    for (bool targetExists : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.entry) + (targetExists ? ", target there" : ", no target"));
            const std::string target = temp / c.target;
            if (targetExists)
                WriteTextFile(target, "not ours");
            MakeFiles({"b.dll"});
            reporter.AnswerGoOn({IDYES});

            EXPECT_EQ(removeAll, Remove({c.entry, "b.dll"}));
            EXPECT_EQ(targetExists, FileExists(target));
            EXPECT_FALSE(FileExists(folder + "b.dll"));   // the run went on
            const std::vector<ItemResult>& items = reporter.Items();
            ASSERT_EQ(2u, items.size());
            EXPECT_EQ(outcomeRefused, items[0].outcome);
            EXPECT_EQ(refusedOutsideFolder, items[0].why.id);
            EXPECT_TRUE(items[0].linkAt.empty());
            EXPECT_EQ(outcomeRemoved, items[1].outcome);
            const std::string shown = LowerAscii(folder + c.entry);
            const std::vector<std::string> want = Concat({{kFiles, std::string("looking ") + c.entry,
                                                           "item refused " + shown, "ask refused " + shown + ": yes",
                                                           "advanced 2"},
                                                          Removed("b.dll", 2),
                                                          {"files ended"}});
            EXPECT_EQ(want, reporter.Events());
            DeleteFileA(target.c_str());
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
        bool linkAt;   // the refusal names a link
    };
    const Case cases[] = {
        {"outside, and one removed", {"..\\out.dll", "b.dll"}, removeAll, false},
        {"outside, and one missing", {"..\\out.dll", "gone.dll"}, removeNone, false},
        {"behind a link, and one removed", {"Linked\\c.dll", "b.dll"}, removePartial, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFiles({"b.dll"});
        EXPECT_EQ(c.want, Remove(c.entries));
        EXPECT_EQ(c.entries[1] == "b.dll", !FileExists(folder + "b.dll"));
        const std::vector<ItemResult>& items = reporter.Items();
        ASSERT_EQ(2u, items.size());
        EXPECT_EQ(outcomeRefused, items[0].outcome);
        EXPECT_EQ(c.linkAt, !items[0].linkAt.empty());
        // Either refusal is asked about, and without an answer the list goes on.
        ASSERT_GE(reporter.Events().size(), 4u);
        EXPECT_EQ("ask refused " + LowerAscii(folder + c.entries[0]) + ": not asked", reporter.Events()[3]);
        DeleteFileA((folder + "b.dll").c_str());
    }
    EXPECT_TRUE(FileExists(decoy));
}

// The step keeps no item, only counts of them: those of the items it told,
// outcome by outcome, with a refusal at a link told apart from one of the
// list's own.
TEST_F(FileListTest, TheStepCountsTheItemsItTold)
{
    WriteTextFile(temp / "Elsewhere\\c.dll", "not ours");
    const UnixLink link(folder + "Linked", temp / "Elsewhere");
    ASSERT_TRUE(link.IsMade());
    MakeFiles({"a.dll", "held.dll", "b.dll"});
    // Cancelled before the sixth entry: it and the one after are not reached.
    reporter.CancelFrom(6);
    {
        HeldFile held(folder + "held.dll");
        EXPECT_EQ(removePartial,
                  Remove({"a.dll", "gone.dll", "Linked\\c.dll", "..\\out.dll", "held.dll", "b.dll", "d.dll"}));
    }
    const RecordingReporter::Tally told = RecordingReporter::TallyOf(reporter.Items());
    // removed, missing, failed, refused, at-restart, would-remove, not-reached, kept
    const int want[kOutcomeCount] = {1, 1, 1, 2, 0, 0, 2, 0};
    for (int outcome = outcomeRemoved; outcome < kOutcomeCount; ++outcome) {
        SCOPED_TRACE(OutcomeWord(static_cast<ItemOutcome>(outcome)));
        EXPECT_EQ(want[outcome], told.counts[outcome]);
        EXPECT_EQ(told.counts[outcome], lastStep.Count(static_cast<ItemOutcome>(outcome)));
    }
    EXPECT_EQ(1, told.linkRefusals);
    EXPECT_EQ(told.linkRefusals, lastStep.linkRefusals);
    EXPECT_EQ(0, lastStep.keptUntilRestart);
    EXPECT_EQ(static_cast<int>(reporter.Items().size()), lastStep.ItemCount());
}

// A preview looks where a removal deletes: the same entries, each told as
// it would go, and nothing removed.
TEST_F(FileListTest, PreviewLooksInsteadOfRemoving)
{
    MakeFiles({"there.dll"});
    RunSettings preview;
    preview.preview = TRUE;
    // Nothing is removed, and the refused entry names no file that stays.
    EXPECT_EQ(removeNone, Remove({"there.dll", "gone.dll", "..\\out.dll"}, preview));
    const std::vector<std::string> want =
        Concat({{kFiles, "looking there.dll", "item would-remove " + lower + "there.dll", "advanced 3"},
                Missing("gone.dll", 3),
                {"looking ..\\out.dll", "item refused " + lower + "..\\out.dll",
                 "ask refused " + lower + "..\\out.dll: not asked", "advanced 3", "files ended"}});
    EXPECT_EQ(want, reporter.Events());
    EXPECT_TRUE(FileExists(folder + "there.dll"));
}
