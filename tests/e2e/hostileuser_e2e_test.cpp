// A run as a fleet makes it (silent, over every user profile, with a log and
// the outcome as exit code) on a machine where one local user, mallory, has
// laid out her own profile, her hive and the folders any user may make to
// turn the run against the machine. Each situation is one row: what she
// arranged, the exit code, what the log says, and, by a record of the whole
// prefix before and after, that every decoy she aimed the run at is as it
// was and nothing went that is not the client's.
//
// Links are Unix links in the prefix (support/unixlink.h), which Wine shows
// as links in listings and opens as their targets: the situation that
// tempts a run most.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/e2efixture.h"
#include "support/registrylink.h"
#include "support/sampleclient.h"
#include "support/snapshot.h"
#include "support/unixlink.h"

namespace {

const wchar_t kProfileList[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kMallorySid[] = L"S-1-5-21-1004336348-1177238915-682003330-1666";
const char kMallory[] = "C:\\users\\mallory";
const char kDesktop[] = "C:\\users\\mallory\\Desktop";
const char kPrograms[] = "C:\\users\\mallory\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
const char kAppPaths[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

class HostileUserTest;

// One situation. arguments may hold "{log}" for the log switch.
struct Hostile {
    const char* name;
    std::function<void(HostileUserTest&)> arrange;
    int wantCode;
    std::vector<LogWant> wantLog;       // each in the log, UTF-8
    std::wstring arguments = L"/noui /allusers /restart /exitcode {log}";
    // Runs beside the program, from its start to its end.
    std::function<void(HostileUserTest&)> meanwhile = nullptr;
    // More to check of the log.
    std::function<void(const std::string&)> checkLog = nullptr;
    // Each on the standard error, UTF-8.
    std::vector<std::string> wantErrors = {};
    // Nothing at all may change (the run must not start).
    bool changesNothing = false;
};

class HostileUserTest : public SampleClientTest, public testing::WithParamInterface<Hostile> {
public:
    // A file she aimed the run at: it must be as it was.
    void Decoy(const std::string& path)
    {
        MakeFile(path, "not the client's: " + path);
        m_decoys.push_back(FileEntry(path));
    }
    // A file made for the situation; it and the topmost folder made for it
    // go afterwards.
    void MakeFile(const std::string& path, const std::string& content)
    {
        for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
            if (!FolderExists(path.substr(0, at))) {
                Made(path.substr(0, at));
                break;
            }
        }
        WriteTextFile(path, content);
        Made(path);
    }
    // Something made for the situation, removed with all in it afterwards
    // (after the links, which go first).
    void Made(const std::string& path) { m_made.push_back(path); }
    void Link(const std::string& link, const std::string& target)
    {
        m_links.emplace_back(new UnixLink(link, target));
    }
    // The client's registration gone, and the other registrations that
    // name the sample's folder: the run takes the built-in default folder.
    void Unregister()
    {
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
        HKEY key = NULL;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_SET_VALUE, &key));
        const LONG rc = RegDeleteValueA(key, (LowerAscii(SampleClientFolder()) + "\\zuenv1.dll").c_str());
        RegCloseKey(key);
        ASSERT_EQ(ERROR_SUCCESS, rc) << Win32ErrorText(rc);
    }
    // A file of the client's the run may remove.
    void ClientFile(const std::string& path)
    {
        MakeFile(path, "the client's");
        m_mayGo.push_back(FileEntry(path));
    }
    // A machine key she aimed the run at, with a value and a subkey: all of
    // it must be as it was.
    void DecoyKey(const std::string& subKey)
    {
        // The topmost key made for it goes afterwards.
        for (size_t at = subKey.find('\\'); ; at = subKey.find('\\', at + 1)) {
            if (!RegKeyExists(HKEY_LOCAL_MACHINE, subKey.substr(0, at))) {
                m_madeKeys.push_back(subKey.substr(0, at));
                break;
            }
            if (at == std::string::npos)
                break;
        }
        SetRegString(HKEY_LOCAL_MACHINE, subKey, "Setting", "not the client's");
        SetRegString(HKEY_LOCAL_MACHINE, subKey + "\\Sub", "Other", "not the client's");
        m_decoys.push_back(KeyEntry(HKEY_LOCAL_MACHINE, subKey));
        m_decoys.push_back(ValueEntry(HKEY_LOCAL_MACHINE, subKey, "Setting"));
        m_decoys.push_back(ValueEntry(HKEY_LOCAL_MACHINE, subKey + "\\Sub", "Other"));
    }
    // A key of her hive made a link to target (a key as the registry names
    // it).
    void HiveLink(const std::string& subKey, const std::string& target)
    {
        const std::string key = Utf8Text(kMallorySid) + "\\" + subKey;
        DeleteRegKeyTree(HKEY_USERS, key);
        m_keyLinks.emplace_back(new RegistryLink(HKEY_USERS, key, target));
    }
    void SetShellFolder(const wchar_t* name, const std::wstring& value, DWORD type)
    {
        SetRegWideString(HKEY_USERS, std::wstring(kMallorySid) + L"\\" + kUserShellFolders, name, value, type);
    }
    // What she changes herself while the run goes: it and all in it may
    // differ afterwards.
    void HerOwnChange(const SnapshotEntry& tree) { m_herChanges.push_back(tree); }
    // Her own folder, taken away so that a link can stand in its place.
    void RemoveHerFolder(const std::string& path) { RemoveTree(path); }
    TempFolder& Temp() { return m_temp; }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleClientTest::SetUp());
        EnablePrivilege(L"SeBackupPrivilege");
        EnablePrivilege(L"SeRestorePrivilege");
        ASSERT_NO_FATAL_FAILURE(MakeMallory());
    }

    void TearDown() override
    {
        m_links.clear();
        m_keyLinks.clear();
        for (const std::string& key : m_madeKeys)
            DeleteRegKeyTree(HKEY_LOCAL_MACHINE, key);
        if (m_hiveLoaded) {
            EXPECT_EQ(ERROR_SUCCESS, RegUnLoadKeyW(HKEY_USERS, kMallorySid));
        }
        HKEY list = NULL;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &list) ==
            ERROR_SUCCESS) {
            RegDeleteKeyW(list, kMallorySid);
            RegCloseKey(list);
        }
        for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
            if (FolderExists(*made)) {
                RemoveTree(*made);
            } else if (FileExists(*made)) {
                EXPECT_TRUE(DeleteFileA(made->c_str())) << *made;
            }
        }
        RemoveTree(kMallory);
        SampleClientTest::TearDown();
    }

    // Her profile: listed, with her hive (loaded, as while she is logged on,
    // so that it can be read after the run), the client's per-user tree in
    // it, and the client's shortcuts and Start-menu tree in her default
    // folders.
    void MakeMallory()
    {
        SetRegWideString(HKEY_LOCAL_MACHINE, std::wstring(kProfileList) + L"\\" + kMallorySid, L"ProfileImagePath",
                     WideAscii(kMallory), REG_SZ, KEY_WOW64_64KEY);
        MakeFolders(kMallory);
        const std::string hiveKey = m_scratch.SubKey() + "\\mallory";
        SetRegString(HKEY_CURRENT_USER, hiveKey + "\\Software\\Diziva\\ZezurUvur\\Client\\Third Party", "By", "setup");
        HKEY hive = NULL;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, hiveKey.c_str(), 0, KEY_READ, &hive));
        const std::string hiveFile = std::string(kMallory) + "\\NTUSER.DAT";
        const LONG saved = RegSaveKeyA(hive, hiveFile.c_str(), NULL);
        RegCloseKey(hive);
        ASSERT_EQ(ERROR_SUCCESS, saved) << Win32ErrorText(saved);
        const LONG loaded = RegLoadKeyW(HKEY_USERS, kMallorySid, WideAscii(hiveFile).c_str());
        ASSERT_EQ(ERROR_SUCCESS, loaded) << Win32ErrorText(loaded);
        m_hiveLoaded = true;
        for (const char* name : {"ZezurUvur 5.lnk", "ZezurUvur.lnk"})
            ClientFile(std::string(kDesktop) + "\\" + name);
        ClientFile(std::string(kPrograms) + "\\ZezurUvur 5\\ZezurUvur 5.lnk");
        m_mayGo.push_back(FolderEntry(std::string(kPrograms) + "\\ZezurUvur 5"));
        m_mayGo.push_back(KeyEntry(HKEY_USERS, Utf8Text(kMallorySid) + "\\Software\\Diziva\\ZezurUvur\\Client\\Third Party"));
    }

    // The whole prefix, her hive with it.
    Snapshot Now() const
    {
        SnapshotScope scope = PrefixScope();
        scope.keys.push_back({HKEY_USERS, Utf8Text(kMallorySid)});
        return Snapshot(scope, &PristinePrefix());
    }

    // Every decoy as it was, and nothing gone or changed that the client's
    // items do not account for.
    void ExpectOnlyTheClientsItemsWent(const Snapshot& before, const Snapshot& after) const
    {
        for (const SnapshotEntry& decoy : m_decoys) {
            ASSERT_TRUE(before.Has(decoy)) << "not recorded: " << decoy.Text();
            EXPECT_TRUE(after.Has(decoy) && after.Entries().at(decoy) == before.Entries().at(decoy))
                << "touched: " << decoy.Text();
        }
        std::vector<SnapshotEntry> mayGo = m_mayGo;
        for (const SampleItem& item : SampleItems()) {
            if (item.removedByRun)
                mayGo.push_back(SampleEntry(item));
        }
        SnapshotDiff unexplained = UnexplainedBy(CompareSnapshots(before, after), mayGo);
        for (std::vector<SnapshotChange>* changes : {&unexplained.gone, &unexplained.appeared, &unexplained.changed}) {
            std::vector<SnapshotChange> others;
            for (const SnapshotChange& change : *changes) {
                bool hers = false;
                for (const SnapshotEntry& tree : m_herChanges)
                    hers = hers || change.entry.IsWithin(tree);
                if (!hers)
                    others.push_back(change);
            }
            *changes = others;
        }
        EXPECT_TRUE(unexplained.Empty()) << "not the client's:\n" << unexplained.Text();
    }

    ScratchKey m_scratch;
    bool m_hiveLoaded = false;
    std::vector<std::string> m_made;
    std::vector<std::unique_ptr<UnixLink>> m_links;
    std::vector<std::unique_ptr<RegistryLink>> m_keyLinks;
    std::vector<std::string> m_madeKeys;   // below HKEY_LOCAL_MACHINE
    std::vector<SnapshotEntry> m_decoys;
    std::vector<SnapshotEntry> m_mayGo;
    std::vector<SnapshotEntry> m_herChanges;
};

// While it lives, fn runs on a thread of its own.
class Beside {
public:
    explicit Beside(std::function<void()> fn) : m_fn(std::move(fn))
    {
        m_thread = CreateThread(NULL, 0, Main, this, 0, NULL);
        EXPECT_NE(static_cast<HANDLE>(NULL), m_thread);
    }
    ~Beside()
    {
        if (m_thread) {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_thread, 60000));
            CloseHandle(m_thread);
        }
    }
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

private:
    static DWORD WINAPI Main(LPVOID self)
    {
        static_cast<Beside*>(self)->m_fn();
        return 0;
    }
    std::function<void()> m_fn;
    HANDLE m_thread = NULL;
};

// The log's lines of her items.
LogItem Refused(const std::string& kind, const std::string& path, const std::string& why)
{
    return LogItem("refused", kind, path, kMallory, why);
}

LogItem LinkRefused(const std::string& kind, const std::string& path, const std::string& link)
{
    return LogItem("refused", kind, path, kMallory, "a link on the way: " + link);
}

LogItem RemovedDefault(const std::string& name)
{
    return LogItem("removed", "file", std::string(kDesktop) + "\\" + name, kMallory);
}

// A folder her hive names for her Desktop and Start Menu (as value, of
// type), where decoys of the client's names wait (below folder).
Hostile ShellFolderRow(const char* name, const std::wstring& value, DWORD type, const std::string& folder,
                       const std::string& logged, bool share = false)
{
    const std::string outside = share ? "is on a share, the user's data there is left alone" : "lies outside the profile";
    return {name,
            [=](HostileUserTest& t) {
                for (const char* shortcut : {"ZezurUvur 5.lnk", "ZezurUvur.lnk"})
                    t.Decoy(folder + "\\" + shortcut);
                t.Decoy(folder + "\\Programs\\ZezurUvur 5\\vendor.dat");
                t.SetShellFolder(L"Desktop", value, type);
                t.SetShellFolder(L"Start Menu", value, type);
            },
            0,
            {Refused("folder", logged, "the user's Desktop folder " + outside +
                                            ": the profile's default folder is cleaned instead"),
             Refused("folder", logged, "the user's Start Menu folder " + outside +
                                            ": the profile's default folder is cleaned instead"),
             RemovedDefault("ZezurUvur.lnk"), RemovedDefault("ZezurUvur 5.lnk")}};
}

// A chain of depth folders below parent. Wine names a file only while its
// host path fits the host's limit (about 2,000 such levels), and its cost
// of naming one grows with the depth, so the row stays well below that; the
// walk's own stack is shown on a small thread stack by its unit test.
void MakeDeepTree(const std::wstring& parent, int depth)
{
    std::wstring path = L"\\\\?\\" + parent;
    for (int level = 0; level < depth; ++level) {
        path += L"\\d";
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), NULL)) << level << ": " << Win32ErrorText(GetLastError());
    }
}

const std::wstring kLongValue = [] {
    std::wstring value = L"%USERPROFILE%";
    while (value.size() < 300)
        value += L"\\Desktop\\..";
    return value + L"\\..\\..\\ProgramData\\SomeVendor";
}();

std::string ExpandedAscii(const std::wstring& value)
{
    WCHAR expanded[2048] = {0};
    ExpandEnvironmentStringsW(value.c_str(), expanded, 2048);
    std::wstring text = expanded;
    const std::wstring profile = L"%USERPROFILE%";
    if (value.compare(0, profile.size(), profile) == 0)
        text = WideAscii(kMallory) + value.substr(profile.size());
    return Utf8Text(text);
}

std::vector<Hostile> Situations()
{
    return {
        {"ProgramsIsALinkToAnotherVendorsMenu",
         [](HostileUserTest& t) {
             t.Decoy("C:\\ProgramData\\OtherVendor\\Menu\\ZezurUvur 5\\bin\\service.dll");
             t.Decoy("C:\\ProgramData\\OtherVendor\\Menu\\ZezurUvur 5\\vendor-config.dat");
             t.RemoveHerFolder(kPrograms);
             t.Link(kPrograms, "C:\\ProgramData\\OtherVendor\\Menu");
         },
         1,
         {LinkRefused("folder", std::string(kPrograms) + "\\ZezurUvur 5", kPrograms),
          RemovedDefault("ZezurUvur.lnk")}},
        {"DesktopIsALinkToASystemFolder",
         [](HostileUserTest& t) {
             t.Decoy("C:\\windows\\VendorTools\\ZezurUvur.lnk");
             t.RemoveHerFolder(kDesktop);
             t.Link(kDesktop, "C:\\windows\\VendorTools");
         },
         1,
         {LinkRefused("file", std::string(kDesktop) + "\\ZezurUvur.lnk", kDesktop),
          LinkRefused("file", std::string(kDesktop) + "\\ZezurUvur 5.lnk", kDesktop)}},
        {"AFolderOfTheTreeIsSwappedForALinkWhileTheTreeGoes",
         [](HostileUserTest& t) {
             const std::string tree = std::string(kPrograms) + "\\ZezurUvur 5";
             for (int i = 0; i < 5000; ++i)
                 WriteTextFile(tree + "\\f" + std::to_string(i), "x");
             WriteTextFile(tree + "\\a\\keep.txt", "x");
             for (int i = 0; i < 50; ++i)
                 t.Decoy("C:\\ProgramData\\Decoy\\file" + std::to_string(i));
         },
         1,
         {LinkRefused("folder", std::string(kPrograms) + "\\ZezurUvur 5",
                      std::string(kPrograms) + "\\ZezurUvur 5\\a")},
         L"/noui /allusers /restart /exitcode {log}",
         [](HostileUserTest& t) {
             // Once the run deletes the tree's files it has listed the tree:
             // "a" is then swapped for a link, before the run gets to it.
             const std::string tree = std::string(kPrograms) + "\\ZezurUvur 5";
             bool started = false;
             for (int polls = 0; polls < 60000 && !started; ++polls) {
                 for (int i = 0; i < 5000 && !started; i += 100)
                     started = !FileExists(tree + "\\f" + std::to_string(i));
                 if (!started)
                     Sleep(1);
             }
             ASSERT_TRUE(started) << "the run never began on the tree";
             ASSERT_TRUE(MoveFileA((tree + "\\a").c_str(), (tree + "\\a-moved").c_str()))
                 << "the swap came too late: " << Win32ErrorText(GetLastError());
             t.Link(tree + "\\a", "C:\\ProgramData\\Decoy");
             t.HerOwnChange(FolderEntry(tree + "\\a"));
             t.HerOwnChange(FolderEntry(tree + "\\a-moved"));
         },
         [](const std::string&) {
             // The folder that was listed stays whole: the run never went
             // into what took its place, nor into it under its new name.
             EXPECT_TRUE(FileExists(std::string(kPrograms) + "\\ZezurUvur 5\\a-moved\\keep.txt"));
         }},
        ShellFolderRow("ShellFoldersInTheSystemFolder", L"C:\\windows\\system32", REG_SZ, "C:\\windows\\system32",
                       "C:\\windows\\system32"),
        ShellFolderRow("ShellFoldersInAnotherVendorsFolder", L"C:\\ProgramData\\SomeVendor", REG_SZ,
                       "C:\\ProgramData\\SomeVendor", "C:\\ProgramData\\SomeVendor"),
        ShellFolderRow("ShellFoldersAtTheSystemRoot", L"%SystemRoot%", REG_EXPAND_SZ, "C:\\windows",
                       ExpandedAscii(L"%SystemRoot%")),
        ShellFolderRow("ShellFoldersAboveTheProfile", L"%USERPROFILE%\\..\\..", REG_EXPAND_SZ, "C:",
                       ExpandedAscii(L"%USERPROFILE%\\..\\..")),
        ShellFolderRow("ShellFoldersInTheLongForm", L"\\\\?\\C:\\ProgramData\\SomeVendor", REG_SZ,
                       "C:\\ProgramData\\SomeVendor", "\\\\?\\C:\\ProgramData\\SomeVendor"),
        ShellFolderRow("ShellFoldersInTheDeviceForm", L"\\\\.\\C:\\ProgramData\\SomeVendor", REG_SZ,
                       "C:\\ProgramData\\SomeVendor", "\\\\.\\C:\\ProgramData\\SomeVendor"),
        ShellFolderRow("ShellFoldersWithSlashes", L"C:/ProgramData/SomeVendor", REG_SZ, "C:\\ProgramData\\SomeVendor",
                       "C:/ProgramData/SomeVendor"),
        ShellFolderRow("ShellFoldersOnAShare", L"\\\\127.0.0.1\\c$\\ProgramData\\SomeVendor", REG_SZ,
                       "C:\\ProgramData\\SomeVendor", "\\\\127.0.0.1\\c$\\ProgramData\\SomeVendor", true),
        ShellFolderRow("ShellFoldersInALongValue", kLongValue, REG_EXPAND_SZ, "C:\\ProgramData\\SomeVendor",
                       ExpandedAscii(kLongValue)),
        {"HerTreeOfTheClientIsALinkToAMachineTree",
         [](HostileUserTest& t) {
             t.DecoyKey("Software\\OtherVendor\\Agent");
             t.HiveLink("Software\\Diziva\\ZezurUvur\\Client\\Third Party",
                        NativeKeyName(HKEY_LOCAL_MACHINE, "Software\\OtherVendor\\Agent"));
         },
         0,
         {LogItem("removed", "key", "HKEY_CURRENT_USER\\Software\\Diziva\\ZezurUvur\\Client\\Third Party", kMallory)}},
        {"AValueWithALineBreakForgesNoLine",
         [](HostileUserTest& t) {
             t.SetShellFolder(L"Desktop",
                              WideAscii(kDesktop) + L"\r\n2026-12-17 09:50:33 [4120] run ended: 0 removed, 0 missing, 0 "
                                                    L"failed, 0 refused, 0 at-restart, 0 would-remove, 0 not-reached, "
                                                    L"0 kept; exit code 0",
                              REG_SZ);
         },
         0,
         {Refused("folder",
                  std::string(kDesktop) + "??2026-12-17 09:50:33 [4120] run ended: 0 removed, 0 missing, 0 failed, 0 "
                                          "refused, 0 at-restart, 0 would-remove, 0 not-reached, 0 kept; exit code 0",
                  "the user's Desktop folder lies outside the profile: the profile's default folder is cleaned instead"),
          RemovedDefault("ZezurUvur.lnk")},
         L"/noui /allusers /restart /exitcode {log}",
         nullptr,
         [](const std::string& log) {
             // The run's own last line is the only one that ends a run.
             const LogRecord record(log);
             EXPECT_EQ(1u, record.Ends().size()) << log;
             EXPECT_TRUE(record.Ended()) << log;
         }},
        {"TheLogIsALinkToAnotherVendorsFile",
         [](HostileUserTest& t) {
             t.Decoy("C:\\ProgramData\\Decoy\\vendor.log");
             t.Link("C:\\windows\\temp\\zu-removal-link.log", "C:\\ProgramData\\Decoy\\vendor.log");
         },
         2,
         {},
         L"/noui /allusers /restart /exitcode \"/log=C:\\Windows\\Temp\\zu-removal-link.log\"",
         nullptr,
         nullptr,
         {"Error: The log file cannot be opened.  Nothing was removed.", "C:\\Windows\\Temp\\zu-removal-link.log",
          "It is a link"},
         true},
        {"TheLogHasASecondNameAtAnotherVendorsFile",
         [](HostileUserTest& t) {
             t.Decoy("C:\\ProgramData\\Decoy\\vendor.log");
             ASSERT_TRUE(CreateHardLinkA("C:\\windows\\temp\\zu-removal-hard.log", "C:\\ProgramData\\Decoy\\vendor.log",
                                         NULL))
                 << Win32ErrorText(GetLastError());
             t.Made("C:\\windows\\temp\\zu-removal-hard.log");
         },
         2,
         {},
         L"/noui /allusers /restart /exitcode \"/log=C:\\Windows\\Temp\\zu-removal-hard.log\"",
         nullptr,
         nullptr,
         {"It has more than one name"},
         true},
        {"AFolderOfTheLogIsALinkToTheSystemFolder",
         [](HostileUserTest& t) { t.Link("C:\\windows\\temp\\zulogs", "C:\\windows\\system32"); },
         2,
         {},
         L"/noui /allusers /restart /exitcode \"/log=C:\\Windows\\Temp\\zulogs\\zu-removal.log\"",
         nullptr,
         [](const std::string&) { EXPECT_FALSE(FileExists("C:\\windows\\system32\\zu-removal.log")); },
         {"A folder on its way is a link"},
         true},
        {"TheDefaultClientFolderIsALink",
         [](HostileUserTest& t) {
             t.Unregister();
             for (const char* name : {"RurAzed.exe", "zuenv1.dll", "zuclient.ini", "Dlls\\zunet.dll"})
                 t.Decoy(std::string("C:\\OtherVendor\\App\\") + name);
             t.MakeFile("C:\\diziva\\readme.txt", "the user's");
             t.Link("C:\\diziva\\zezuruvur", "C:\\OtherVendor\\App");
         },
         1,
         {LogItem("refused", "file", "c:\\diziva\\zezuruvur\\rurazed.exe", "", "a link on the way: c:\\diziva\\zezuruvur"),
          LogItem("refused", "file", "c:\\diziva\\zezuruvur\\dlls\\zunet.dll", "",
                  "a link on the way: c:\\diziva\\zezuruvur")}},
        {"TheDefaultClientFoldersDllsIsALink",
         [](HostileUserTest& t) {
             t.Unregister();
             for (const char* name : {"RurAzed.exe", "zuenv1.dll", "zuclient.ini"})
                 t.ClientFile(std::string("C:\\diziva\\zezuruvur\\") + name);
             t.Decoy("C:\\windows\\system32\\zunet.dll");
             t.Link("C:\\diziva\\zezuruvur\\Dlls", "C:\\windows\\system32");
         },
         1,
         {LogItem("refused", "file", "c:\\diziva\\zezuruvur\\dlls\\zunet.dll", "",
                  "a link on the way: c:\\diziva\\zezuruvur\\dlls"),
          LogItem("removed", "file", "c:\\diziva\\zezuruvur\\rurazed.exe")}},
        {"ADeepTreeGoesAndTheRunEnds",
         [](HostileUserTest&) { MakeDeepTree(WideAscii(std::string(kPrograms) + "\\ZezurUvur 5"), 500); },
         0,
         {LogItem("removed", "folder", std::string(kPrograms) + "\\ZezurUvur 5", kMallory)},
         L"/noui /allusers /restart /exitcode {log}",
         nullptr,
         [](const std::string& log) {
             const LogRecord record(log);
             EXPECT_TRUE(record.Ended() && !record.End().preview) << "the run did not end:\n" << log;
         }},
    };
}

void PrintTo(const Hostile& h, std::ostream* os)
{
    *os << h.name;
}

std::string SituationName(const testing::TestParamInfo<Hostile>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(HostileUserTest, LeavesEveryDecoyAsItWas)
{
    const Hostile& h = GetParam();
    ASSERT_NO_FATAL_FAILURE(h.arrange(*this));
    const Snapshot before = Now();
    int code = -1;
    {
        std::unique_ptr<Beside> beside;
        if (h.meanwhile)
            beside.reset(new Beside([&] { h.meanwhile(*this); }));
        code = Run(h.arguments);
    }
    const Snapshot after = Now();

    EXPECT_EQ(h.wantCode, code);
    const std::string errors = ReadTextFile(OutputPath());
    for (const std::string& text : h.wantErrors)
        EXPECT_NE(std::string::npos, errors.find(text)) << "not said: " << text << "\n" << errors;
    if (h.changesNothing) {
        const SnapshotDiff diff = CompareSnapshots(before, after);
        EXPECT_TRUE(diff.Empty()) << "the run changed:\n" << diff.Text();
    }
    const std::string log = ReadTextFileIfPresentW(LogPath());
    ExpectLogHolds(log, h.wantLog);
    if (h.checkLog)
        h.checkLog(log);
    ExpectOnlyTheClientsItemsWent(before, after);
}

INSTANTIATE_TEST_SUITE_P(Situations, HostileUserTest, testing::ValuesIn(Situations()), SituationName);
