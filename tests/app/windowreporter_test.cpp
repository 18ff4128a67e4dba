// What a person sees of the steps' events: the window reporter's boxes (the
// words, the icon, the buttons), the Yes/No question and what its answer
// does, the progress dialog's texts for each step, and how little a silent
// run shows. The reporter is told events directly, and the real boxes and
// dialog are read: the UI driver reads and answers the boxes from its own
// thread, the dialog's controls are read on this one. What the steps tell
// in the first place is the steps' tests' to prove.
//
// A few cases run the file-list engine through the reporter, where the
// point is how the two work together: Cancel in the middle of a list, and
// many quick entries against a dialog that takes texts only a few times a
// second.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/windowreporter.h"
#include "dialogtexts.h"
#include "driver/uidriver.h"
#include "res/resource.h"
#include "steps/filelist.h"
#include "support/scratch.h"

namespace {

// Longer than the dialog's interval between two sets of texts: an event
// after this is put on the dialog at once.
const DWORD kPastTheInterval = 60;

// An EnumThreadWindows callback: stores the progress dialog among the
// thread's windows in the HWND that lParam points to. A Win32 callback is
// stdcall in a 32-bit program, which a lambda never is.
BOOL CALLBACK FindProgressDialog(HWND hWnd, LPARAM lParam)
{
    if (!GetDlgItem(hWnd, IDC_PROGRESS_TITLE))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

// This thread's progress dialog, NULL when there is none.
HWND ProgressDialog()
{
    HWND hDlg = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindProgressDialog, reinterpret_cast<LPARAM>(&hDlg));
    return hDlg;
}

std::string ControlText(HWND hDlg, int id)
{
    char text[512] = {0};
    GetDlgItemTextA(hDlg, id, text, sizeof text);
    return text;
}

// What the dialog shows now.
DialogTexts ShownTexts(HWND hDlg)
{
    return {ControlText(hDlg, IDC_PROGRESS_TITLE), ControlText(hDlg, IDC_PROGRESS_LABEL1),
            ControlText(hDlg, IDC_PROGRESS_TEXT1), ControlText(hDlg, IDC_PROGRESS_LABEL2),
            ControlText(hDlg, IDC_PROGRESS_TEXT2)};
}

// Takes every message left in the queue, so no test leaves one for the next.
void DrainQueue()
{
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); ++i)
        DispatchMessageA(&msg);
}

// One file as the engine hands it over; the strings live as long as it.
struct TestFile {
    TestFile(const char* folder, const char* entry, const char* resolved)
        : m_folder(folder), m_entry(entry), m_resolved(resolved)
    {
    }
    CString m_folder, m_entry, m_resolved;
    FileRef Ref() const { return {m_folder, m_entry, m_resolved}; }
};

const char kFailedText[] = "Error: Unable to remove file.  It may be in use. ";
const char kOutsideText[] =
    "Error: This file was not removed.  Its entry in the registry information file points outside the folder.";
const char kLinkText[] =
    "Error: This file was not removed.  A link lies on its way, and the program never goes through one.";
const char kContinue[] = "Continue removing files?";

} // namespace

// Each message a step tells, as its box words it, with its icon; every one
// has only OK.
TEST(WindowReporterBoxes, EachStepMessageIsWordedWithItsIcon)
{
    struct Case {
        const char* what;
        std::function<void(CRunReporter&)> tell;
        std::string text;
        const char* icon;
    };
    const CString sys = "C:\\windows\\system32\\";
    const CString client = "c:\\program files\\client dir\\";
    const Case cases[] = {
        {"system: all removed",
         [&](CRunReporter& r) { r.Notice({msgAllRemoved, noticeOutcome, stepSystemFiles, {sys}}); },
         "Files installed by the ZezurUvur client in the C:\\WINDOWS\\SYSTEM32 folder have been removed.",
         "information"},
        {"client: all removed",
         [&](CRunReporter& r) { r.Notice({msgAllRemoved, noticeOutcome, stepClientFiles, {client}}); },
         "The local ZezurUvur client files have been removed.", "information"},
        {"system: not all removed",
         [&](CRunReporter& r) { r.Notice({msgNotAllRemoved, noticeOutcome, stepSystemFiles, {sys}}); },
         "Error: Not all of the files installed by the ZezurUvur client in the C:\\WINDOWS\\SYSTEM32 folder were "
         "removed.",
         "exclamation"},
        {"client: not all removed",
         [&](CRunReporter& r) { r.Notice({msgNotAllRemoved, noticeOutcome, stepClientFiles, {client}}); },
         "Error: Not all of the local ZezurUvur client files were removed.", "exclamation"},
        {"system: none there",
         [&](CRunReporter& r) { r.Notice({msgNotFound, noticeOutcome, stepSystemFiles, {sys}}); },
         "Files installed by the ZezurUvur client were not found in the folder: \n\nC:\\WINDOWS\\SYSTEM32",
         "information"},
        {"client: none there",
         [&](CRunReporter& r) { r.Notice({msgNotFound, noticeOutcome, stepClientFiles, {client}}); },
         "The local files installed by the ZezurUvur client were not found in the folder: \n\nC:\\PROGRAM "
         "FILES\\CLIENT DIR",
         "information"},
        {"client: no list",
         [&](CRunReporter& r) {
             r.Notice(
                 {msgNoList, noticeOutcome, stepClientFiles, {"c:\\tools\\dizore.prg", "ZezurUvur32 Local Files"}});
         },
         "Error: Unable to locate client file list in file:\n\nc:\\tools\\dizore.prg\n\nZezurUvur32 Local Files",
         "exclamation"},
        {"after no list", [&](CRunReporter& r) { r.Notice({msgNoFilesRemoved, noticeOutcome, stepClientFiles, {}}); },
         "Error: No files were removed.", "exclamation"},
        {"no information file at the start",
         [&](CRunReporter& r) {
             r.Notice({msgRegInfoNotFound, noticeError, stepNone, {"c:\\tools\\dizore.prg"}});
         },
         "Error: Registry information file not found:\n\nc:\\tools\\dizore.prg", "exclamation"},
        {"registry: a key that may not be opened",
         [&](CRunReporter& r) { r.KeyAccessDenied("HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked"); },
         "ERROR: Unable to open key due to insufficient user access rights.", "exclamation"},
    };
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Script(std::vector<std::string>(sizeof cases / sizeof cases[0], "ok"));
    driver.Start();
    CWindowReporter reporter(CWindowReporter::showAll, NULL);
    for (const Case& c : cases)
        c.tell(reporter);
    driver.Stop();
    const std::vector<uidriver::Box> boxes = driver.Boxes();
    ASSERT_EQ(sizeof cases / sizeof cases[0], boxes.size()) << driver.Transcript();
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(cases[i].text, boxes[i].text);
        EXPECT_EQ(cases[i].icon, boxes[i].icon);
        EXPECT_EQ("OK", boxes[i].buttons);
    }
    EXPECT_TRUE(driver.TakeScriptFaults().empty()) << driver.Transcript();
}

// A run with the UI shows everything; a silent run only the errors (never a
// step's outcome, a question or the progress dialog), a run whose log takes
// the messages nothing; and what is only written down is never a box.
TEST(WindowReporterBoxes, ASilentRunShowsOnlyErrorsAndALoggedRunNothing)
{
    const char kOutcome[] = "The local ZezurUvur client files have been removed.";
    const char kError[] = "Error: Another removal run is in progress on this computer.  Nothing was removed.";
    const char kKey[] = "ERROR: Unable to open key due to insufficient user access rights.";
    const std::string question = std::string(kFailedText) + "\n\nc:\\client\\held.dll\n\n" + kContinue;
    struct Case {
        const char* what;
        CWindowReporter::Shows shows;
        bool dialog;
        int answer;   // to the go-on question
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"with the UI", CWindowReporter::showAll, true, IDNO, {kOutcome, kError, kKey, question}},
        {"silent", CWindowReporter::showErrors, false, kNotAsked, {kError, kKey}},
        {"logged", CWindowReporter::showNothing, false, kNotAsked, {}},
    };
    const TestFile held("c:\\client\\", "held.dll", "held.dll");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uidriver::Driver driver(GetCurrentProcessId());
        driver.AnswerUnscriptedBoxes("no");
        driver.Start();
        CWindowReporter reporter(c.shows, NULL);

        EXPECT_TRUE(reporter.FilesStarted(stepClientFiles));
        const bool dialog = ProgressDialog() != NULL;
        reporter.Notice({msgAllRemoved, noticeOutcome, stepClientFiles, {"c:\\client\\"}});
        reporter.Notice({msgAnotherRun, noticeError, stepNone, {}});
        reporter.Notice({msgRecordNotWritten, noticeWrittenOnly, stepNone, {"HKEY_LOCAL_MACHINE\\x", "denied"}});
        reporter.KeyAccessDenied("HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked");
        reporter.LookingFor(held.Ref());
        const int answer =
            reporter.AskToGoOn(held.Ref(), MakeItem(itemFile, outcomeFailed, "c:\\client\\held.dll", 32));
        EXPECT_FALSE(reporter.FilesEnded());
        driver.Stop();

        EXPECT_EQ(c.dialog, dialog);
        EXPECT_TRUE(ProgressDialog() == NULL);
        EXPECT_EQ(c.answer, answer);
        std::vector<std::string> texts;
        for (const uidriver::Box& box : driver.Boxes())
            texts.push_back(box.text);
        EXPECT_EQ(c.boxes, texts) << driver.Transcript();
        EXPECT_EQ(c.dialog, driver.SawProgressDialog());
        DrainQueue();
    }
}

// The question for an entry that stays names why and the file, asks Yes or
// No, and gives back what was answered; meanwhile the dialog shows the file
// it asks about under the failure's title.
TEST(WindowReporterQuestion, NamesWhyAndTheFileAndGivesTheAnswer)
{
    const TestFile file("C:\\CLIENT FILES\\", "Held.dll", "Held.dll");
    const char kName[] = "c:\\client files\\held.dll";
    ItemResult failed = MakeItem(itemFile, outcomeFailed, kName, ERROR_SHARING_VIOLATION);
    ItemResult outside = RefusedItem(itemFile, kName, refusedOutsideFolder);
    ItemResult behindLink = LinkRefusedItem(itemFile, kName, L"c:\\client files");
    struct Case {
        const char* what;
        ItemResult item;
        const char* lead;
        const char* answer;
        int result;
    };
    const Case cases[] = {
        {"in use, Yes", failed, kFailedText, "yes", IDYES},
        {"in use, No", failed, kFailedText, "no", IDNO},
        {"outside the folder, Yes", outside, kOutsideText, "yes", IDYES},
        {"outside the folder, No", outside, kOutsideText, "no", IDNO},
        {"behind a link, No", behindLink, kLinkText, "no", IDNO},
    };
    const DialogTexts failing = FailureTexts("held.dll", "c:\\client files\\");
    const uidriver::ProgressTexts shownWhileAsked = {failing.title, failing.label1, failing.text1, failing.label2,
                                                    failing.text2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uidriver::Driver driver(GetCurrentProcessId());
        driver.Script({c.answer});
        driver.Start();
        CWindowReporter reporter(CWindowReporter::showAll, NULL);
        ASSERT_TRUE(reporter.FilesStarted(stepClientFiles));
        reporter.LookingFor(file.Ref());
        const int answer = reporter.AskToGoOn(file.Ref(), c.item);
        const HWND hDlg = ProgressDialog();
        const DialogTexts after = hDlg ? ShownTexts(hDlg) : DialogTexts();
        reporter.FilesEnded();
        driver.Stop();

        EXPECT_EQ(c.result, answer);
        const std::vector<uidriver::Box> boxes = driver.Boxes();
        ASSERT_EQ(1u, boxes.size()) << driver.Transcript();
        EXPECT_EQ(std::string(c.lead) + "\n\n" + kName + "\n\n" + kContinue, boxes[0].text);
        EXPECT_EQ("question", boxes[0].icon);
        EXPECT_EQ("YesNo", boxes[0].buttons);
        EXPECT_EQ(c.answer, boxes[0].answer);
        const std::vector<uidriver::ProgressTexts> seen = driver.Progress();
        EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), shownWhileAsked)) << driver.Transcript();
        EXPECT_EQ(failing, after);
        EXPECT_TRUE(driver.TakeScriptFaults().empty()) << driver.Transcript();
        DrainQueue();
    }
}

// The progress dialog of each file step: made and shown when its files
// begin, under the step's title; then for each file what is done to it
// (searched for, removed) with its name as its tokens made it and its
// folder, both in lower case but for the folders the entry itself names;
// and gone when the files end.
TEST(WindowReporterDialog, ShowsEachStepsTitleAndWhatIsDoneToWhichFile)
{
    struct Step {
        StepKind kind;
        const char* title;
    };
    const Step steps[] = {
        {stepSystemFiles, "Removing SYSTEM Folder Files..."},
        {stepClientFiles, "Removing Local Client Files..."},
    };
    struct File {
        const char* what;
        TestFile file;
        const char* name;     // as the dialog shows it
        const char* folder;
    };
    const File files[] = {
        {"plain", {"C:\\CLIENT FILES\\", "B.DLL", "B.DLL"}, "b.dll", "c:\\client files\\"},
        {"tokens replaced", {"C:\\CLIENT FILES\\", "zuXX1.dll", "zuUS1.dll"}, "zuus1.dll", "c:\\client files\\"},
        {"in a sub-folder", {"C:\\CLIENT FILES\\", "Sub Dir\\zu2.dll", "Sub Dir\\zu2.dll"}, "zu2.dll",
         "c:\\client files\\Sub Dir\\"},
        {"a long folder", {"C:\\Program Files\\Tarvik\\ZezurUvur Client\\", "b.dll", "b.dll"}, "b.dll",
         "c:\\ ...\\tarvik\\zezuruvur client\\"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        uidriver::Driver driver(GetCurrentProcessId());
        driver.AnswerUnscriptedBoxes("yes");
        driver.Start();
        DialogTextRecorder life;
        CWindowReporter reporter(CWindowReporter::showAll, NULL);
        ASSERT_TRUE(reporter.FilesStarted(s.kind));
        const HWND hDlg = ProgressDialog();
        ASSERT_TRUE(hDlg);
        EXPECT_TRUE(IsWindowVisible(hDlg));
        EXPECT_EQ(OpeningTexts(s.title), ShownTexts(hDlg));
        for (const File& f : files) {
            SCOPED_TRACE(f.what);
            Sleep(kPastTheInterval);
            reporter.LookingFor(f.file.Ref());
            EXPECT_EQ(LookingForTexts(s.title, f.name, f.folder), ShownTexts(hDlg));
            Sleep(kPastTheInterval);
            reporter.Removing(f.file.Ref());
            EXPECT_EQ(DeletingTexts(s.title, f.name, f.folder), ShownTexts(hDlg));
            reporter.AskToGoOn(f.file.Ref(), MakeItem(itemFile, outcomeFailed, "x", 5));
            EXPECT_EQ(FailureTexts(f.name, f.folder), ShownTexts(hDlg));
        }
        EXPECT_FALSE(reporter.FilesEnded());
        driver.Stop();
        EXPECT_FALSE(IsWindow(hDlg));
        EXPECT_EQ(1, life.Created());
        EXPECT_EQ(1, life.Destroyed());
        EXPECT_EQ(sizeof files / sizeof files[0], driver.Boxes().size());
        DrainQueue();
    }
}

namespace {

// The engine on a list of files in a scratch folder, through the window
// reporter of a run with the UI, with the dialog's texts recorded as the
// engine hands them over. The run's context is made here: the engine needs
// no information file.
class WindowReporterRun : public testing::Test {
protected:
    void SetUp() override { MakeFolders(folder); }

    void MakeFiles(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            WriteTextFile(folder + name, "x");
    }

    int Remove(const std::vector<std::string>& entries)
    {
        CStringList list;
        for (const std::string& entry : entries)
            list.AddTail(entry.c_str());
        CWindowReporter shown(CWindowReporter::showAll, NULL);
        texts.Forward(&shown);
        RunContext ctx(texts);
        StepResult step;
        const int result = RemoveFileList(ctx, &list, UpperAscii(folder).c_str(), stepClientFiles, &step);
        texts.Forward(NULL);
        DrainQueue();
        return result;
    }

    TempFolder temp;
    const std::string folder = temp / "Client Files\\";
    const std::string shownFolder = ShownFolder(LowerAscii(folder));
    DialogTextRecorder texts;
};

const char kTitle[] = "Removing Local Client Files...";

} // namespace

// Cancel pressed while the list is worked on is confirmed first; only a Yes
// stops the list, before the next entry, and the rest stays.
TEST_F(WindowReporterRun, CancelInTheMiddleOfAListAsksAndOnlyYesStopsIt)
{
    const std::vector<std::string> names = {"a.dll", "b.dll", "c.dll", "d.dll", "e.dll"};
    struct Case {
        const char* what;
        DialogTexts pressedAt;
        const char* answer;
        size_t removed;   // the first ones
        int result;
    };
    const Case cases[] = {
        {"at the first file, Yes", DeletingTexts(kTitle, "a.dll", shownFolder), "yes", 1, removePartial},
        {"before any file, Yes", OpeningTexts(kTitle), "yes", 0, removePartial},
        {"at the first file, No", DeletingTexts(kTitle, "a.dll", shownFolder), "no", 5, removeAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFiles(names);
        texts.Clear();
        // The engine sees the press when it lets the dialog act, before the
        // next entry.
        texts.OnSet([&](const DialogTexts& set, HWND dialog) {
            if (set == c.pressedAt)
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        });
        uidriver::Driver driver(GetCurrentProcessId());
        driver.Script({c.answer});
        driver.Start();
        EXPECT_EQ(c.result, Remove(names));
        driver.Stop();

        const std::vector<uidriver::Box> boxes = driver.Boxes();
        ASSERT_EQ(1u, boxes.size()) << driver.Transcript();
        EXPECT_EQ("Are you sure you want to cancel?", boxes[0].text);
        EXPECT_EQ("question", boxes[0].icon);
        EXPECT_EQ("YesNo", boxes[0].buttons);
        EXPECT_EQ(c.answer, boxes[0].answer);
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(i >= c.removed, FileExists(folder + names[i])) << names[i];
        // A Yes leaves the texts where they were when it was pressed.
        if (c.result == removePartial) {
            ASSERT_FALSE(texts.Sets().empty());
            EXPECT_EQ(c.pressedAt, texts.Sets().back());
        }
        EXPECT_EQ(1, texts.Destroyed());
        EXPECT_EQ("", texts.Problems());
        for (const std::string& name : names)
            DeleteFileA((folder + name).c_str());
    }
}

// A long list of quick entries: the engine hands the dialog every set, but
// the dialog takes new texts only a few times a second, fewer writes than
// the sets it was handed. A question still shows, behind it, the texts of
// the file it asks about.
TEST_F(WindowReporterRun, QuickEntriesReachTheDialogOnlyAFewTimesASecondButAQuestionShowsItsFile)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("f" + std::to_string(1000 + i) + ".dll");
    MakeFiles(names);
    names.push_back("held.dll");
    MakeFiles({"held.dll"});
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Script({"yes"});
    driver.Start();
    {
        HeldFile held(folder + "held.dll");
        EXPECT_EQ(removePartial, Remove(names));
    }
    driver.Stop();
    ASSERT_EQ(1 + 2 * names.size() + 1, texts.Sets().size());
    EXPECT_EQ(FailureTexts("held.dll", shownFolder), texts.Sets().back());
    EXPECT_GT(texts.TextWrites(), 0);
    EXPECT_LT(static_cast<size_t>(texts.TextWrites()), texts.Sets().size());

    const std::vector<uidriver::Box> boxes = driver.Boxes();
    ASSERT_EQ(1u, boxes.size()) << driver.Transcript();
    EXPECT_EQ(std::string(kFailedText) + "\n\n" + LowerAscii(folder) + "held.dll\n\n" + kContinue, boxes[0].text);
    const DialogTexts failed = FailureTexts("held.dll", shownFolder);
    const uidriver::ProgressTexts failing = {failed.title, failed.label1, failed.text1, failed.label2, failed.text2};
    const std::vector<uidriver::ProgressTexts> seen = driver.Progress();
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), failing)) << driver.Transcript();
    for (const std::string& name : names)
        EXPECT_EQ(name == "held.dll", FileExists(folder + name)) << name;
}
