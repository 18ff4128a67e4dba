// Where the run finds the client's folder: its App Paths registration read
// as its installer meant it (the plain readings of "Path", the folder of
// the program its default value names), and a client whose registration is
// gone found by its other registrations. The registration, the clues and
// the folders are real keys and folders of the prefix.
#include <gtest/gtest.h>

#include <functional>

#include "reginfo/profile.h"
#include "app/clientfolder.h"
#include "support/recordingreporter.h"
#include "support/scratch.h"

namespace {

const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::string Describe(const FolderReading& reading)
{
    return Utf8Text(reading.folder) + (reading.unquoted ? " unquoted" : "") +
           (reading.element > 0 ? " element " + std::to_string(reading.element) : "") +
           (reading.trimmed ? " trimmed" : "");
}

} // namespace

TEST(PlainFolderReadings, TakeOffQuotesSplitTheListAndTrimEachElement)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::string> want;   // each reading, as Describe gives it
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Zu", {}},   // read as it stands only
        {L"C:\\Program Files\\Zu;", {"C:\\Program Files\\Zu element 1"}},
        {L"C:\\Nowhere;D:\\Zu\\;", {"C:\\Nowhere element 1", "D:\\Zu element 2 trimmed"}},
        {L"\"C:\\Program Files\\Zu\"", {"C:\\Program Files\\Zu unquoted"}},
        // A ';' between quotes is part of the name.
        {L"\"C:\\A;B\";C:\\C", {"C:\\A;B unquoted element 1", "C:\\C element 2"}},
        {L" C:\\Zu\\\\ ", {"C:\\Zu trimmed"}},
        // A root keeps its backslash; the text as it stands is no reading.
        {L"C:\\\\", {"C:\\ trimmed"}},
        {L"C:\\", {}},
        // Nothing, and the same folder twice, give no reading.
        {L"", {}},
        {L" ; ;", {}},
        {L"C:\\Zu;c:\\zu\\", {"C:\\Zu element 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.text));
        std::vector<std::string> got;
        for (const FolderReading& reading : PlainFolderReadings(c.text))
            got.push_back(Describe(reading));
        EXPECT_EQ(c.want, got);
    }
}

TEST(ProgramFolderOf, TakesTheFolderOfTheProgramWhateverFollowsIt)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* want;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\Zu\\RurAzed.exe", L"C:\\Program Files\\Zu"},
        {L"\"C:\\Program Files\\Zu\\RurAzed.exe\"", L"C:\\Program Files\\Zu"},
        {L"\"C:\\Program Files\\Zu\\RurAzed.exe\",0", L"C:\\Program Files\\Zu"},
        {L"C:\\Program Files\\Zu\\RurAzed.exe,-101", L"C:\\Program Files\\Zu"},
        {L"\"C:\\Program Files\\Zu\\unins000.exe\" /SILENT", L"C:\\Program Files\\Zu"},
        {L"C:\\Program Files\\Zu\\uninst.exe /S /D=C:\\x", L"C:\\Program Files\\Zu"},
        // ".exe" inside a folder's name is no program's end.
        {L"C:\\Zu.exe.d\\RurAzed.exe /x", L"C:\\Zu.exe.d"},
        {L"C:\\Zu\\zu.ico", L"C:\\Zu"},
        {L"C:\\RurAzed.exe", L"C:\\"},
        {L"MsiExec.exe /X{12345678-1234-1234-1234-123456789012}", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Text(c.text));
        EXPECT_EQ(std::wstring(c.want), ProgramFolderOf(c.text));
    }
}

namespace {

// The App Paths registration, the SharedDLLs values and the Uninstall entry
// a test makes, taken out again; and the information file it reads, parsed.
class ClientFolderTest : public testing::Test {
public:
    std::string Folder(const std::string& name) const { return m_temp / name; }
    // A folder that holds the client's program.
    std::string ClientFolder(const std::string& name) const
    {
        WriteTextFile(Folder(name) + "\\RurAzed.exe", "x");
        return Folder(name);
    }
    // The client's program put where no test folder is, taken out again.
    void Plant(const std::string& folder)
    {
        const std::string file = folder + "\\RurAzed.exe";
        ASSERT_FALSE(FileExists(file));
        WriteTextFile(file, "x");
        m_planted.push_back(file);
    }
    void SharedDll(const std::string& name)
    {
        SetRegDword(HKEY_LOCAL_MACHINE, kSharedDlls, name, 1);
        m_sharedDlls.push_back(WideAscii(name));
    }
    std::string UninstallEntry() const { return std::string(kUninstall) + "\\ZezurUvurClueTest"; }

protected:
    void SetUp() override
    {
        ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kAppPaths)) << "left over by another test";
        m_sharedDllsWasThere = RegKeyExists(HKEY_LOCAL_MACHINE, kSharedDlls);
        ASSERT_TRUE(SetEnvironmentVariableW(L"ZU_TEST_FOLDER", WideAscii(m_temp.Path()).c_str()));
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"ZU_TEST_FOLDER", NULL);
        Undo();
        if (!m_sharedDllsWasThere)
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSharedDlls);
    }
    // Takes out what a case made in the registry and outside the scratch
    // folder.
    void Undo()
    {
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, UninstallEntry());
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "\\ZezurUvurUnlisted");
        for (const std::wstring& name : m_sharedDlls)
            DeleteSharedDll(name);
        m_sharedDlls.clear();
        for (const std::string& file : m_planted)
            EXPECT_TRUE(DeleteFileA(file.c_str())) << file;
        m_planted.clear();
    }

    static void DeleteSharedDll(const std::wstring& name)
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, name.c_str());
            RegCloseKey(key);
        }
    }
    // The folder found, with the information file given; its origin in
    // *pOrigin.
    std::wstring Find(const std::string& info, ClientFolderOrigin* pOrigin)
    {
        WriteTextFile(m_temp / "dizore.prg", info);
        CProfile profile;
        EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), profile.Read((m_temp / "dizore.prg").c_str()));
        LanguageTokens tokens;
        tokens.interfaceToken = "XX";
        const FoundClientFolder found = FindClientFolder(m_reporter, &profile, tokens);
        *pOrigin = found.origin;
        return found.folder;
    }

    TempFolder m_temp;
    RecordingReporter m_reporter;
    bool m_sharedDllsWasThere = false;
    std::vector<std::wstring> m_sharedDlls;
    std::vector<std::string> m_planted;
};

} // namespace

// The registration as its installer meant it: "Path" as it stands where it
// names a folder that exists, else its first plain reading that does, else
// the folder of the program its default value names, else "Path" as it
// stands.
TEST_F(ClientFolderTest, TheRegistrationIsReadAsItsInstallerMeantIt)
{
    struct Case {
        const char* what;
        std::function<void(ClientFolderTest&)> registration;
        std::string want;   // below the scratch folder; "!" + text: the text itself
        ClientFolderSource source;
    };
    const auto path = [](const std::wstring& value, DWORD type) {
        return [value, type](ClientFolderTest&) {
            SetRegWideString(HKEY_LOCAL_MACHINE, WideAscii(kAppPaths), L"Path", value, type);
        };
    };
    const std::wstring folder = L"%ZU_TEST_FOLDER%\\Client";
    const Case cases[] = {
        {"a variable", path(folder, REG_EXPAND_SZ), "Client", folderRegistered},
        {"a list", path(L"C:\\Nowhere\\Zu;" + folder + L";", REG_EXPAND_SZ), "Client", folderRegisteredReading},
        {"quoted", path(L"\"" + folder + L"\"", REG_EXPAND_SZ), "Client", folderRegisteredReading},
        {"the program's folder",
         [folder](ClientFolderTest& t) {
             t.ClientFolder("Client");
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", "C:\\Nowhere\\Zu");
             SetRegWideString(HKEY_LOCAL_MACHINE, WideAscii(kAppPaths), L"", L"\"" + folder + L"\\RurAzed.exe\"",
                              REG_EXPAND_SZ);
         },
         "Client", folderRegisteredProgram},
        {"the program's folder, without Path",
         [](ClientFolderTest&) {
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "", "C:\\Nowhere\\Zu\\RurAzed.exe");
         },
         "!C:\\Nowhere\\Zu", folderRegisteredProgram},
        {"nothing there",
         [](ClientFolderTest&) {
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", "C:\\Nowhere\\Zu;");
             SetRegString(HKEY_LOCAL_MACHINE, kAppPaths, "", "C:\\Nowhere\\Either\\RurAzed.exe");
         },
         "!C:\\Nowhere\\Zu;", folderRegisteredNotThere},
    };
    MakeFolders(Folder("Client"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Undo();
        c.registration(*this);
        ClientFolderOrigin origin;
        const std::wstring found = Find("", &origin);
        const std::string want = c.want[0] == '!' ? c.want.substr(1) : Folder(c.want);
        EXPECT_EQ(LowerAscii(want), LowerAscii(Utf8Text(found)));
        EXPECT_EQ(c.source, origin.source);
    }
}

// A client whose registration is gone: the first folder that holds its
// program among those its SharedDLLs values name (by the listed local
// files, tokens replaced) and its listed Uninstall entry's values name;
// never the Windows or SYSTEM folder, nor a drive's root.
TEST_F(ClientFolderTest, AClientWithoutRegistrationIsFoundWhereItsOtherRegistrationsNameIt)
{
    WCHAR windows[MAX_PATH] = {0};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::string windowsFolder = Utf8Text(windows);
    const std::string info = "[ZezurUvur32 Local Files]\r\nRurAzed.exe=\r\nzuenv1.dll=\r\nDlls\\zunet.dll=\r\n"
                             "Help\\zuhelp_XX.chm=\r\n..\\Shared\\zushared.dll=\r\n\r\n"
                             "[ZezurUvur32]\r\nHKEY_LOCAL_MACHINE\\" +
                             UninstallEntry() + "\\=\r\n";
    struct Case {
        const char* what;
        std::function<void(ClientFolderTest&)> arrange;
        std::string want;    // below the scratch folder; "" for the built-in default
        std::string clue;    // how the clue ends
    };
    const Case cases[] = {
        {"a listed file", [](ClientFolderTest& t) { t.SharedDll(t.ClientFolder("A") + "\\zuenv1.dll"); }, "A",
         "SharedDLLs : " + Folder("A") + "\\zuenv1.dll"},
        {"a listed file in a folder of its own",
         [](ClientFolderTest& t) { t.SharedDll(t.ClientFolder("B") + "\\Dlls\\zunet.dll"); }, "B",
         "\\Dlls\\zunet.dll"},
        {"a listed file through its token",
         [](ClientFolderTest& t) { t.SharedDll(t.ClientFolder("C") + "\\help\\zuhelp_us.chm"); }, "C",
         "\\help\\zuhelp_us.chm"},
        {"an unlisted file, an entry outside its folder",
         [](ClientFolderTest& t) {
             t.SharedDll(t.ClientFolder("D") + "\\other.dll");
             t.SharedDll(t.ClientFolder("D") + "\\..\\Shared\\zushared.dll");
         },
         "", ""},
        {"a folder without the program, then one with it",
         [](ClientFolderTest& t) {
             MakeFolders(t.Folder("E"));
             t.SharedDll(t.Folder("E") + "\\zuenv1.dll");
             t.SharedDll(t.ClientFolder("F") + "\\zuenv1.dll");
         },
         "F", "\\F\\zuenv1.dll"},
        {"the SYSTEM folder, the Windows folder, a drive's root",
         [windowsFolder](ClientFolderTest& t) {
             for (const std::string& folder : {SystemFolderPath(), windowsFolder, std::string("C:")}) {
                 t.Plant(folder);
                 t.SharedDll(folder + "\\zuenv1.dll");
             }
         },
         "", ""},
        {"where it was installed",
         [](ClientFolderTest& t) {
             SetRegString(HKEY_LOCAL_MACHINE, t.UninstallEntry(), "InstallLocation",
                          "\"" + t.ClientFolder("G") + "\\\"");
         },
         "G", "ZezurUvurClueTest : InstallLocation"},
        {"its icon, after a folder without the program",
         [](ClientFolderTest& t) {
             MakeFolders(t.Folder("H"));
             SetRegString(HKEY_LOCAL_MACHINE, t.UninstallEntry(), "InstallLocation", t.Folder("H"));
             SetRegString(HKEY_LOCAL_MACHINE, t.UninstallEntry(), "DisplayIcon",
                          "\"" + t.ClientFolder("I J") + "\\RurAzed.exe\",0");
         },
         "I J", "ZezurUvurClueTest : DisplayIcon"},
        {"its uninstaller",
         [](ClientFolderTest& t) {
             SetRegString(HKEY_LOCAL_MACHINE, t.UninstallEntry(), "UninstallString",
                          t.ClientFolder("K L") + "\\uninst.exe /S");
         },
         "K L", "ZezurUvurClueTest : UninstallString"},
        {"an Uninstall entry the file does not list",
         [](ClientFolderTest& t) {
             SetRegString(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "\\ZezurUvurUnlisted", "InstallLocation",
                          t.ClientFolder("M"));
         },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*this);
        ClientFolderOrigin origin;
        const std::wstring found = Find(info, &origin);
        if (c.want.empty()) {
            EXPECT_EQ(L"c:\\diziva\\zezuruvur", found);
            EXPECT_EQ(folderDefault, origin.source);
        } else {
            EXPECT_EQ(LowerAscii(Folder(c.want)), LowerAscii(Utf8Text(found)));
            EXPECT_EQ(folderFromClue, origin.source);
            const std::string clue = Utf8Text(origin.clue);
            EXPECT_TRUE(clue.size() >= c.clue.size() && clue.compare(clue.size() - c.clue.size(), std::string::npos,
                                                                     c.clue) == 0)
                << clue;
        }
        Undo();
    }
}
