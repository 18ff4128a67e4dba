// Opening a file to append to as a run with administrator rights opens its
// log: real files, folders, hard links and (Unix symbolic) links in the
// prefix, as a user would lay them to aim the run's writes at another file.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/appendfile.h"
#include "support/scratch.h"
#include "support/unixlink.h"

namespace {

const char kDecoyText[] = "DECOY";

// A scratch folder with a decoy file and a victim folder (with a
// subfolder) beside the log's folder, and the links a situation lays; the
// links go before the folder.
class AppendScene {
public:
    AppendScene()
    {
        WriteTextFile(At("decoy.txt"), kDecoyText);
        MakeFolders(At("logs"));
        MakeFolders(At("victim\\sub"));
    }
    std::string At(const std::string& relative) const { return m_temp / relative; }
    void Link(const std::string& link, const std::string& target)
    {
        m_links.push_back(std::unique_ptr<UnixLink>(new UnixLink(At(link), At(target))));
        ASSERT_TRUE(m_links.back()->IsMade());
    }
    // Whatever a refused open must have left as it was.
    void ExpectUntouched() const
    {
        EXPECT_EQ(kDecoyText, ReadTextFile(At("decoy.txt")));
        for (const char* made : {"victim\\zu.log", "victim\\sub\\zu.log", "victim\\evil.log"})
            EXPECT_FALSE(FileExists(At(made))) << "made behind a link: " << made;
    }

private:
    TempFolder m_temp;
    std::vector<std::unique_ptr<UnixLink>> m_links;
};

std::string AppendThrough(AppendFile& opened, const std::string& text)
{
    DWORD cb = 0;
    EXPECT_TRUE(WriteFile(opened.file.get(), text.data(), static_cast<DWORD>(text.size()), &cb, NULL))
        << Win32ErrorText(GetLastError());
    opened.file.reset();
    return text;
}

std::string OutcomeName(AppendOutcome outcome)
{
    switch (outcome) {
    case appendOpened:
        return "opened";
    case appendFailed:
        return "failed";
    case appendFileIsLink:
        return "file is a link";
    case appendFileHasOtherNames:
        return "file has other names";
    default:
        return "folder is a link";
    }
}

} // namespace

// Each way a path can aim elsewhere is refused for what it is, leaving the
// decoy and the victim folder as they were; the plain ways are opened and
// appended to. The path is the log's, below the scene.
TEST(OpenFileToAppend, RefusesEveryLinkAndOpensPlainFiles)
{
    struct Case {
        const char* what;
        std::function<void(AppendScene&)> arrange;
        std::string log;
        AppendOutcome want;
        DWORD wantError;   // for appendFailed
    };
    const Case cases[] = {
        {"a new file", nullptr, "logs\\zu.log", appendOpened, 0},
        {"an existing file", [](AppendScene& s) { WriteTextFile(s.At("logs\\zu.log"), "old "); }, "logs\\zu.log",
         appendOpened, 0},
        {"dot parts and doubled backslashes", nullptr, "logs\\.\\..\\logs\\\\zu.log", appendOpened, 0},
        {"a link to another file", [](AppendScene& s) { s.Link("logs\\zu.log", "decoy.txt"); }, "logs\\zu.log",
         appendFileIsLink, 0},
        {"a link to nothing", [](AppendScene& s) { s.Link("logs\\zu.log", "victim\\evil.log"); }, "logs\\zu.log",
         appendFileIsLink, 0},
        {"a second name of another file",
         [](AppendScene& s) {
             ASSERT_TRUE(CreateHardLinkA(s.At("logs\\zu.log").c_str(), s.At("decoy.txt").c_str(), NULL))
                 << Win32ErrorText(GetLastError());
         },
         "logs\\zu.log", appendFileHasOtherNames, 0},
        {"its folder is a link", [](AppendScene& s) { s.Link("linked", "victim"); }, "linked\\zu.log",
         appendFolderIsLink, 0},
        {"a folder higher up is a link", [](AppendScene& s) { s.Link("linked", "victim"); }, "linked\\sub\\zu.log",
         appendFolderIsLink, 0},
        {"a folder of that name", [](AppendScene& s) { MakeFolders(s.At("logs\\zu.log")); }, "logs\\zu.log",
         appendFailed, ERROR_ACCESS_DENIED},
        {"no such folder", nullptr, "nothere\\zu.log", appendFailed, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppendScene scene;
        if (c.arrange) {
            ASSERT_NO_FATAL_FAILURE(c.arrange(scene));
        }
        const std::string before = FileExists(scene.At(c.log)) ? ReadTextFile(scene.At(c.log)) : "";
        AppendFile opened = OpenFileToAppend(WideAscii(scene.At(c.log)));
        EXPECT_EQ(OutcomeName(c.want), OutcomeName(opened.outcome)) << Win32ErrorText(opened.error);
        if (c.want == appendFailed) {
            EXPECT_EQ(c.wantError, opened.error) << Win32ErrorText(opened.error);
        }
        if (opened.outcome == appendOpened) {
            const std::string added = AppendThrough(opened, "x");
            EXPECT_EQ(before + added, ReadTextFile(scene.At("logs\\zu.log")));
        } else {
            EXPECT_FALSE(opened.file.is_valid());
        }
        scene.ExpectUntouched();
    }
}

// The file system's own spellings are the path asked for: short (8.3)
// names of the folder and of a file that is there, another letter case, a
// path past the classic limit, a drive's root.
TEST(OpenFileToAppend, OpensThePathUnderEachOfItsSpellings)
{
    TempFolder temp;
    const std::string folder = temp / "A Folder With A Long Name";
    const std::string file = folder + "\\An Existing Log File.log";
    WriteTextFile(file, "old ");
    char shortFile[MAX_PATH] = {0};
    ASSERT_NE(0u, GetShortPathNameA(file.c_str(), shortFile, MAX_PATH)) << Win32ErrorText(GetLastError());
    ASSERT_NE(file, shortFile) << "the file system gave no short name";
    // Folders past the classic limit, made in their long form.
    std::string deep = temp.Path();
    for (const std::string& part : {std::string(120, 'd'), std::string(120, 'e'), std::string(30, 'f')}) {
        deep += "\\" + part;
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + WideAscii(deep)).c_str(), NULL)) << Win32ErrorText(GetLastError());
    }
    struct Case {
        const char* what;
        std::wstring path;
        std::string readBack;   // where the text lands
    };
    const Case cases[] = {
        {"short names", WideAscii(shortFile), file},
        {"another letter case", WideAscii(UpperAscii(file)), file},
        {"short names in another letter case", WideAscii(LowerAscii(shortFile)), file},
        {"past the classic limit", WideAscii(deep + "\\zu.log"), deep + "\\zu.log"},
        {"a drive's root", L"M:\\zu-append-test.log", "M:\\zu-append-test.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring longForm = c.path.size() >= MAX_PATH ? L"\\\\?\\" + c.path : c.path;
        const std::string before = c.path.size() >= MAX_PATH ? "" : ReadTextFileIfPresent(c.readBack);
        AppendFile opened = OpenFileToAppend(c.path);
        ASSERT_EQ(OutcomeName(appendOpened), OutcomeName(opened.outcome)) << Win32ErrorText(opened.error);
        const std::string added = AppendThrough(opened, "x");
        EXPECT_EQ(before + added, ReadTextFileW(longForm));
        if (c.readBack != file) {
            EXPECT_TRUE(DeleteFileW(longForm.c_str())) << Win32ErrorText(GetLastError());
        }
    }
    RemoveTree(L"\\\\?\\" + WideAscii(temp / std::string(120, 'd')));
}

// Another run appending to the same log meanwhile: both open it, each
// one's text lands after the other's, and a reader sees it all.
TEST(OpenFileToAppend, SharesTheFileWithAnotherAppender)
{
    TempFolder temp;
    const std::wstring log = WideAscii(temp / "zu.log");
    AppendFile first = OpenFileToAppend(log);
    AppendFile second = OpenFileToAppend(log);
    ASSERT_EQ(OutcomeName(appendOpened), OutcomeName(first.outcome)) << Win32ErrorText(first.error);
    ASSERT_EQ(OutcomeName(appendOpened), OutcomeName(second.outcome)) << Win32ErrorText(second.error);
    DWORD cb = 0;
    EXPECT_TRUE(WriteFile(first.file.get(), "one ", 4, &cb, NULL));
    EXPECT_TRUE(WriteFile(second.file.get(), "two ", 4, &cb, NULL));
    EXPECT_TRUE(WriteFile(first.file.get(), "three", 5, &cb, NULL));
    // An administrator following the runs reads it meanwhile.
    EXPECT_EQ("one two three", ReadTextFileW(log));
}
