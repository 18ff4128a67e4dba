// The registry cleaner against scratch keys under HKEY_CURRENT_USER, reading
// a registry information file that each test writes beside this program.
// State is set up and checked with plain Win32 calls; what the cleaner tells
// is recorded, so that anything it tells besides its items is seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logwords.h"
#include "app/runsetup.h"
#include "common/paths.h"
#include "framework/handles.h"
#include "steps/regcleaner.h"
#include "support/recordingreporter.h"
#include "support/registrylink.h"
#include "support/scratch.h"
#include "support/snapshot.h"

namespace {

const char kInfoFileName[] = "dizore.prg";

std::string ExeFolder()
{
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\'));
}

// A registry information file with the two registry sections; a section
// given as nullptr is left out of the file.
std::string InfoFile(const char* absolute, const char* relative)
{
    std::string text;
    if (absolute)
        text += std::string("[ZezurUvur32]\r\n") + absolute;
    if (relative)
        text += std::string("[Relative 32 bit Registry Entries]\r\n") + relative;
    return text;
}

class RegCleanerTest : public testing::Test {
protected:
    void SetUp() override { DeleteFileA(m_infoPath.c_str()); }
    void TearDown() override { DeleteFileA(m_infoPath.c_str()); }

    // Subkey path below HKEY_CURRENT_USER, and the key path text naming it.
    std::string Sub(const std::string& relative) const { return m_scratch.SubKey() + "\\" + relative; }
    std::string KeyPath(const std::string& relative) const { return m_scratch.FullPath() + "\\" + relative; }

    void WriteInfo(const std::string& text) { WriteTextFile(m_infoPath, text); }

    // Runs the cleaner once, as the run does, on the run's context, whose
    // client folder is m_clientFolder (even when that is empty); what it
    // tells is added to m_told.
    StepResult RunCleaner(BOOL preview = FALSE, KeepRegistrations keep = keepNone)
    {
        return RunCleanerFor(NULL, preview, keep);
    }
    // The same for another user's entries, hive standing for that user's
    // HKEY_CURRENT_USER.
    StepResult RunCleanerInHive(HKEY hive) { return RunCleanerFor(hive, FALSE); }

    StepResult RunCleanerFor(HKEY hive, BOOL preview, KeepRegistrations keep = keepNone)
    {
        RecordingReporter reporter;
        RunSettings settings;
        settings.preview = preview;
        settings.clientFolder = m_clientFolder.c_str();
        const RunStart start = StartRun(settings, reporter);
        EXPECT_TRUE(start.started) << "message " << start.whyNot.id;
        reporter.Clear();
        const RunContext& ctx = start.ctx;
        const StepResult step = hive ? CRegCleaner(ctx, hive).Run() : CRegCleaner(ctx, keep).Run();
        m_told.insert(m_told.end(), reporter.Events().begin(), reporter.Events().end());
        m_items = reporter.Items();
        return step;
    }

    void ExpectValues(bool exist, const std::string& relative, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            EXPECT_EQ(exist, RegValueExists(HKEY_CURRENT_USER, Sub(relative), name))
                << relative << " : \"" << name << "\"";
    }

    static void ExpectValuesBelow(bool exist, const std::string& subKey, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            EXPECT_EQ(exist, RegValueExists(HKEY_CURRENT_USER, subKey, name)) << subKey << " : \"" << name << "\"";
    }

    // Every run so far told its step and items and nothing else: no message,
    // no key it may not open, nothing left unseen.
    void ExpectOnlyItemsTold()
    {
        EXPECT_FALSE(m_told.empty());
        for (const std::string& line : m_told)
            EXPECT_TRUE(line == "step " + std::to_string(stepRegistry) || line.compare(0, 5, "item ") == 0) << line;
    }

    ScratchKey m_scratch;
    std::vector<std::string> m_told;   // what every run so far told
    std::vector<ItemResult> m_items;   // the items the last run told, whole
    const std::string m_infoPath = ExeFolder() + "\\" + kInfoFileName;
    std::string m_clientFolder;
};

} // namespace

TEST_F(RegCleanerTest, EmptyValueRemovesTheWholeTreeHoweverItsPathIsSpelt)
{
    const std::string s = m_scratch.SubKey();
    const std::string spellings[] = {
        "HKEY_CURRENT_USER\\" + s + "\\App",
        "hkey_current_user\\" + s + "\\App",       // root name in lower case
        "HKEY_CURRENT_USER\\" + s + "\\App\\",     // trailing backslash
        "\\HKEY_CURRENT_USER\\" + s + "\\App",     // one leading backslash
    };
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        SetRegString(HKEY_CURRENT_USER, Sub("App"), "", "default");
        SetRegString(HKEY_CURRENT_USER, Sub("App"), "Name", "x");
        SetRegString(HKEY_CURRENT_USER, Sub("App\\Options\\Advanced"), "Level", "3");
        SetRegDword(HKEY_CURRENT_USER, Sub("App\\Cache"), "Count", 7);
        // Siblings whose names begin like the tree's must stay.
        SetRegString(HKEY_CURRENT_USER, Sub("App2"), "Keep", "1");
        SetRegString(HKEY_CURRENT_USER, Sub("Apps\\App"), "Keep", "1");
        SetRegString(HKEY_CURRENT_USER, m_scratch.SubKey(), "Keep", "1");
        WriteInfo(InfoFile((spelling + "=\r\n").c_str(), nullptr));

        RunCleaner();

        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("App")));
        ExpectValues(true, "App2", {"Keep"});
        ExpectValues(true, "Apps\\App", {"Keep"});
        EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, m_scratch.SubKey(), "Keep"));
    }
    ExpectOnlyItemsTold();
}

TEST_F(RegCleanerTest, ValueListRemovesTheNamedValuesAndKeepsTheKey)
{
    struct Case {
        const char* list;
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    };
    // "" is the key's default value; "@" a value literally named so.
    const Case cases[] = {
        {"\"LastUser\";\"WindowPos\";\"@\"", {"LastUser", "WindowPos", ""}, {"Language", "@"}},
        {"\"@\"", {""}, {"LastUser", "WindowPos", "Language", "@"}},
        {"\"@\";\"Language\"", {"", "Language"}, {"LastUser", "WindowPos", "@"}},
        {"LastUser", {"LastUser"}, {"", "WindowPos", "Language", "@"}},
        // Empty items are skipped: they never name the default value.
        {"\"\";\"LastUser\";\"\"", {"LastUser"}, {"", "WindowPos", "Language", "@"}},
        // A missing value does not end the list.
        {"\"Absent\";\"WindowPos\"", {"WindowPos"}, {"", "LastUser", "Language", "@"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        for (const char* name : {"", "LastUser", "WindowPos", "Language", "@"})
            SetRegString(HKEY_CURRENT_USER, Sub("Settings"), name, "data");
        // Values of the same names in a subkey are not the key's.
        SetRegString(HKEY_CURRENT_USER, Sub("Settings\\Sub"), "LastUser", "data");
        SetRegString(HKEY_CURRENT_USER, Sub("Settings\\Sub"), "", "data");
        WriteInfo(InfoFile((KeyPath("Settings") + "=" + c.list + "\r\n").c_str(), nullptr));

        RunCleaner();

        ExpectValues(false, "Settings", c.gone);
        ExpectValues(true, "Settings", c.kept);
        ExpectValues(true, "Settings\\Sub", {"LastUser", ""});
    }
    ExpectOnlyItemsTold();
}

TEST_F(RegCleanerTest, RelativeSectionTokensBecomeFoldersWithOneBackslash)
{
    const std::string sys = SystemFolderPath();
    const std::string client = "C:\\ZU Client";
    const std::string relative = KeyPath("Rel") +
                                 "=\"[SYSTEM]a.dll\";\"[ZEZURUVUR]b.dll\";\"[system]c.dll\";\"[Zezuruvur]d.dll\"\r\n" +
                                 KeyPath("Rel\\[SYSTEM]Tree") + "=\r\n" + KeyPath("Rel\\[ZEZURUVUR]Tree") + "=\r\n";
    // The setting with and without its own trailing backslash.
    for (const std::string& setting : {client, client + "\\"}) {
        SCOPED_TRACE(setting);
        m_clientFolder = setting;
        const std::vector<std::string> names = {
            sys + "\\a.dll", sys + "\\\\a.dll", "[SYSTEM]a.dll", client + "\\b.dll", client + "\\\\b.dll",
            "[ZEZURUVUR]b.dll", "b.dll", "[system]c.dll", sys + "\\c.dll", "[Zezuruvur]d.dll", client + "\\d.dll"};
        for (const std::string& name : names)
            SetRegString(HKEY_CURRENT_USER, Sub("Rel"), name, "data");
        SetRegString(HKEY_CURRENT_USER, Sub("Rel\\" + sys + "\\Tree\\Deeper"), "v", "1");
        SetRegString(HKEY_CURRENT_USER, Sub("Rel\\" + client + "\\Tree\\Deeper"), "v", "1");
        SetRegString(HKEY_CURRENT_USER, Sub("Rel\\[SYSTEM]Tree"), "v", "1");
        // The first section must load for the relative one to be read.
        WriteInfo(InfoFile((KeyPath("Absent") + "=\r\n").c_str(), relative.c_str()));

        RunCleaner();

        ExpectValues(false, "Rel", {sys + "\\a.dll", client + "\\b.dll", "[system]c.dll", "[Zezuruvur]d.dll"});
        ExpectValues(true, "Rel", {sys + "\\\\a.dll", "[SYSTEM]a.dll", client + "\\\\b.dll", "[ZEZURUVUR]b.dll",
                                   "b.dll", sys + "\\c.dll", client + "\\d.dll"});
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Rel\\" + sys + "\\Tree")));
        EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Sub("Rel\\" + sys)));
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Rel\\" + client + "\\Tree")));
        EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Sub("Rel\\" + client)));
        EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Sub("Rel\\[SYSTEM]Tree")));
        DeleteRegKeyTree(HKEY_CURRENT_USER, Sub("Rel"));
    }
    ExpectOnlyItemsTold();
}

TEST_F(RegCleanerTest, FirstSectionTakesTokensLiterally)
{
    const std::string sys = SystemFolderPath();
    const std::string client = "C:\\ZU Client";
    m_clientFolder = client;
    const std::vector<std::string> names = {"[SYSTEM]a.dll", sys + "\\a.dll", "[ZEZURUVUR]b.dll", client + "\\b.dll"};
    for (const std::string& name : names)
        SetRegString(HKEY_CURRENT_USER, Sub("Abs"), name, "data");
    SetRegString(HKEY_CURRENT_USER, Sub("Abs\\[SYSTEM]Tree"), "v", "1");
    SetRegString(HKEY_CURRENT_USER, Sub("Abs\\" + sys + "\\Tree"), "v", "1");
    const std::string absolute = KeyPath("Abs") + "=\"[SYSTEM]a.dll\";\"[ZEZURUVUR]b.dll\"\r\n" +
                                 KeyPath("Abs\\[SYSTEM]Tree") + "=\r\n";
    WriteInfo(InfoFile(absolute.c_str(), nullptr));

    RunCleaner();

    ExpectValues(false, "Abs", {"[SYSTEM]a.dll", "[ZEZURUVUR]b.dll"});
    ExpectValues(true, "Abs", {sys + "\\a.dll", client + "\\b.dll"});
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Abs\\[SYSTEM]Tree")));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Sub("Abs\\" + sys + "\\Tree")));
    ExpectOnlyItemsTold();
}

TEST_F(RegCleanerTest, RelativeSectionIsReadOnlyAfterTheFirstSectionLoaded)
{
    struct Case {
        const char* what;
        const char* absolute;   // text of the first section, nullptr: no such section
        bool relativeCleaned;
    };
    const std::string listed = KeyPath("Listed") + "=\r\n";
    const Case cases[] = {
        {"first section missing", nullptr, false},
        {"first section without keys", "", false},
        {"first key named <EMPTY>", "<EMPTY>=x\r\n", false},
        {"first section with an entry", listed.c_str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetRegString(HKEY_CURRENT_USER, Sub("Rel\\Sub"), "v", "1");
        SetRegString(HKEY_CURRENT_USER, Sub("Listed"), "v", "1");
        WriteInfo(InfoFile(c.absolute, (KeyPath("Rel") + "=\r\n").c_str()));

        const StepResult step = RunCleaner();

        EXPECT_EQ(!c.relativeCleaned, RegKeyExists(HKEY_CURRENT_USER, Sub("Rel")));
        // Without the first section's entries, what either section lists is
        // left unseen, and said so; nothing else is told but the items.
        ASSERT_EQ(c.relativeCleaned ? 0u : 1u, step.incomplete.size());
        if (!c.relativeCleaned) {
            EXPECT_EQ(unseenNoRegistryEntries, step.incomplete[0].id);
            ASSERT_FALSE(m_told.empty());
            EXPECT_EQ(RecordingReporter::IncompleteLine(MakeReason(unseenNoRegistryEntries, {"ZezurUvur32"})),
                      m_told.back());
            m_told.pop_back();
        }
    }
    ExpectOnlyItemsTold();
}

TEST_F(RegCleanerTest, EntriesThatCannotBeActedOnArePassedOver)
{
    SetRegString(HKEY_CURRENT_USER, Sub("Tree\\Sub"), "v", "1");
    SetRegString(HKEY_CURRENT_USER, Sub("Values"), "v", "1");
    SetRegString(HKEY_CURRENT_USER, Sub("Values"), "w", "1");
    const std::string absolute = "HKEY_NOWHERE\\" + m_scratch.SubKey() + "\\Tree=\r\n" +
                                 "HKEY_NOWHERE\\" + m_scratch.SubKey() + "\\Values=\"v\"\r\n" +
                                 KeyPath("Absent") + "=\r\n" + KeyPath("Absent\\Values") + "=\"v\"\r\n" +
                                 KeyPath("Values") + "=\"v\"\r\n";
    // Key names are unique within a section: the reader gives a repeated
    // key the first one's value.
    const std::string relative = KeyPath("Absent\\[SYSTEM]") + "=\r\n" + KeyPath("Values\\Absent") + "=\"w\"\r\n" +
                                 KeyPath("Tree") + "=\r\n";
    WriteInfo(InfoFile(absolute.c_str(), relative.c_str()));

    RunCleaner();

    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Tree")));
    ExpectValues(false, "Values", {"v"});
    ExpectValues(true, "Values", {"w"});
    ExpectOnlyItemsTold();
}

namespace {

// While it lives, HKEY_CURRENT_CONFIG of this process stands for a scratch
// key, so an entry naming that root can only ever reach the test's keys.
class RedirectedRoot {
public:
    RedirectedRoot(HKEY root, const std::string& subKey) : m_root(root)
    {
        m_override = reinterpret_cast<OverrideFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegOverridePredefKey")));
        HKEY target = NULL;
        if (m_override &&
            RegOpenKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_ALL_ACCESS, &target) == ERROR_SUCCESS) {
            m_active = m_override(root, target) == ERROR_SUCCESS;
            RegCloseKey(target);
        }
    }
    ~RedirectedRoot()
    {
        if (m_active)
            m_override(m_root, NULL);
    }
    RedirectedRoot(const RedirectedRoot&) = delete;
    RedirectedRoot& operator=(const RedirectedRoot&) = delete;

    bool Active() const { return m_active; }

private:
    typedef LONG(WINAPI* OverrideFn)(HKEY, HKEY);
    HKEY m_root;
    OverrideFn m_override = nullptr;
    bool m_active = false;
};

} // namespace

TEST_F(RegCleanerTest, RootNameAloneNeverClearsTheRootKey)
{
    SetRegString(HKEY_CURRENT_USER, Sub("Root"), "Keep", "1");
    SetRegString(HKEY_CURRENT_USER, Sub("Root\\Canary\\Deeper"), "v", "1");
    SetRegString(HKEY_CURRENT_USER, Sub("Last1\\Sub"), "v", "1");
    SetRegString(HKEY_CURRENT_USER, Sub("Last2\\Sub"), "v", "1");
    RedirectedRoot redirected(HKEY_CURRENT_CONFIG, Sub("Root"));
    ASSERT_TRUE(redirected.Active());
    // Seen through the root name, the canary must be the scratch key's.
    ASSERT_TRUE(RegKeyExists(HKEY_CURRENT_CONFIG, "Canary\\Deeper"));

    const std::string absolute = std::string("HKEY_CURRENT_CONFIG=\r\n") + "hkey_current_config\\=\r\n" +
                                 "\\HKEY_CURRENT_CONFIG\\=\r\n" + "HKEY_CURRENT_CONFIG\\\\\\=\r\n" +
                                 KeyPath("Last1") + "=\r\n";
    // With an empty client-folder setting the token leaves the root alone.
    const std::string relative = "HKEY_CURRENT_CONFIG\\[ZEZURUVUR]=\r\n" + KeyPath("Last2") + "=\r\n";
    WriteInfo(InfoFile(absolute.c_str(), relative.c_str()));

    RunCleaner();

    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Sub("Root\\Canary\\Deeper")));
    ExpectValues(true, "Root", {"Keep"});
    // Both sections went on past the refused entries.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Last1")));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Last2")));
    ExpectOnlyItemsTold();
}

// Every key and value the sections name comes back with its outcome, in
// order; a preview finds the same and changes nothing.
TEST_F(RegCleanerTest, EachKeyAndValueIsReportedAndAPreviewFindsTheSame)
{
    // The root-only entry names a root that stands for a scratch key.
    SetRegString(HKEY_CURRENT_USER, Sub("Root\\Canary"), "v", "1");
    RedirectedRoot redirected(HKEY_CURRENT_CONFIG, Sub("Root"));
    ASSERT_TRUE(redirected.Active());
    const std::string absolute = KeyPath("Tree") + "=\r\n" + KeyPath("Absent") + "=\r\n" + "HKEY_CURRENT_CONFIG=\r\n" +
                                 KeyPath("Values") + "=\"v\";\"gone\";\"@\"\r\n" + "HKEY_NOWHERE\\x=\r\n";
    WriteInfo(InfoFile(absolute.c_str(), nullptr));
    const std::string root = "HKEY_CURRENT_USER\\" + m_scratch.SubKey();
    struct Want {
        ItemKind kind;
        std::string name;
        ItemOutcome outcome;   // of the removal; a preview says would-remove for removed
    };
    const std::vector<Want> want = {
        {itemKey, root + "\\Tree", outcomeRemoved},
        {itemKey, root + "\\Absent", outcomeMissing},
        {itemKey, "HKEY_CURRENT_CONFIG", outcomeRefused},
        {itemValue, root + "\\Values : v", outcomeRemoved},
        {itemValue, root + "\\Values : gone", outcomeMissing},
        {itemValue, root + "\\Values : (default)", outcomeRemoved},
        {itemKey, "HKEY_NOWHERE\\x", outcomeRefused},
    };
    for (BOOL preview : {TRUE, FALSE}) {
        SCOPED_TRACE(preview ? "preview" : "removal");
        SetRegString(HKEY_CURRENT_USER, Sub("Tree\\Sub"), "v", "1");
        SetRegString(HKEY_CURRENT_USER, Sub("Values"), "v", "1");
        SetRegString(HKEY_CURRENT_USER, Sub("Values"), "", "1");

        RunCleaner(preview);

        ASSERT_EQ(want.size(), m_items.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].name);
            EXPECT_EQ(want[i].kind, m_items[i].kind);
            EXPECT_EQ(want[i].name, std::string(m_items[i].name));
            const ItemOutcome outcome =
                preview && want[i].outcome == outcomeRemoved ? outcomeWouldRemove : want[i].outcome;
            EXPECT_EQ(outcome, m_items[i].outcome);
        }
        EXPECT_EQ(preview, RegKeyExists(HKEY_CURRENT_USER, Sub("Tree\\Sub")));
        ExpectValues(preview, "Values", {"v", ""});
        EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Sub("Root\\Canary")));
    }
    ExpectOnlyItemsTold();
}

// An entry whose path a link leads out of the hive is refused, key and value
// alike, with where the link led, in a removal and in a preview; the run's
// outcome then says that items may remain, and nothing behind the link is
// touched.
TEST_F(RegCleanerTest, AnEntryBehindALinkOutOfTheHiveIsRefusedAndItsItemsMayRemain)
{
    const ScratchKey machine(HKEY_LOCAL_MACHINE);
    const std::string target = machine.SubKey() + "\\Target";
    SetRegString(HKEY_LOCAL_MACHINE, target + "\\Tree\\Sub", "v", "1");
    SetRegString(HKEY_LOCAL_MACHINE, target + "\\Values", "Name", "1");
    const RegistryLink way(HKEY_CURRENT_USER, Sub("Way"), NativeKeyName(HKEY_LOCAL_MACHINE, target));
    WriteInfo(InfoFile((KeyPath("Way\\Tree") + "=\r\n" + KeyPath("Way\\Values") + "=\"Name\"\r\n").c_str(), nullptr));
    // The tree names the link on its way; the value, whose key is followed
    // as the keys on the way are, the whole path.
    const std::vector<std::string> names = {KeyPath("Way\\Tree"), KeyPath("Way\\Values") + " : Name"};
    const std::vector<std::string> linkAt = {
        UpperAscii(KeyPath("Way") + " leads to ") + NativeKeyName(HKEY_LOCAL_MACHINE, target),
        UpperAscii(KeyPath("Way\\Values") + " leads to ") + NativeKeyName(HKEY_LOCAL_MACHINE, target + "\\Values"),
    };

    for (BOOL preview : {TRUE, FALSE}) {
        SCOPED_TRACE(preview ? "preview" : "removal");
        const StepResult step = RunCleaner(preview);

        ASSERT_EQ(names.size(), m_items.size());
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(names[i], std::string(m_items[i].name));
            EXPECT_EQ(outcomeRefused, m_items[i].outcome);
            EXPECT_EQ(linkAt[i], UpperAscii(Utf8Text(m_items[i].linkAt)));
        }
        RunOutcome outcome;
        outcome.started = TRUE;
        outcome.AddStep(step);
        EXPECT_EQ(exitItemsRemain, ExitCodeFor(outcome));
        EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, target + "\\Tree\\Sub"));
        EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, target + "\\Values", "Name"));
    }
    ExpectOnlyItemsTold();
}

// While the client's files are not all gone, its App Paths registration and
// the Uninstall entries the file lists (keys right below Uninstall, and
// their values) stay, saying why, and until the restart where the last
// files go then; every other key goes, a key deeper below Uninstall too.
TEST_F(RegCleanerTest, TheClientsRegistrationsStayWhileItsFilesAreNotAllGone)
{
    const std::string appPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\RurAzed.EXE";
    const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, appPaths)) << "left over by another test";
    const std::string entry = uninstall + "ZezurUvurKeepTest";
    const std::string valueEntry = uninstall + "ZezurUvurKeepTest2";
    const std::string deeper = uninstall + "ZezurUvurKeepTest3\\Sub";
    WriteInfo(InfoFile(("HKEY_LOCAL_MACHINE\\" + appPaths + "=\r\nHKEY_LOCAL_MACHINE\\" + entry +
                        "\\=\r\nHKEY_LOCAL_MACHINE\\" + valueEntry + "=\"DisplayName\"\r\nHKEY_LOCAL_MACHINE\\" + deeper +
                        "=\r\n" + KeyPath("Uninstall\\ZezurUvur5") + "=\r\n")
                           .c_str(),
                       nullptr));
    struct Case {
        KeepRegistrations keep;
        const char* name;
    };
    const Case cases[] = {
        {keepNone, "all gone"},
        {keepFilesRemain, "files remain"},
        {keepUntilRestart, "the last go at the restart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& key : {appPaths, entry, valueEntry, deeper})
            SetRegString(HKEY_LOCAL_MACHINE, key, "DisplayName", "ZezurUvur");
        SetRegString(HKEY_CURRENT_USER, Sub("Uninstall\\ZezurUvur5"), "DisplayName", "ZezurUvur");
        const StepResult step = RunCleaner(FALSE, c.keep);
        const bool kept = c.keep != keepNone;
        EXPECT_EQ(kept, RegKeyExists(HKEY_LOCAL_MACHINE, appPaths));
        EXPECT_EQ(kept, RegKeyExists(HKEY_LOCAL_MACHINE, entry));
        EXPECT_EQ(kept, RegValueExists(HKEY_LOCAL_MACHINE, valueEntry, "DisplayName"));
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, deeper));
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, Sub("Uninstall\\ZezurUvur5")));
        ASSERT_EQ(5u, m_items.size());
        // The registration by which a later run finds the folder, and the
        // entries by which inventories see the client.
        const ReasonId why[] = {keptFindsFolder, keptShowsInstalled, keptShowsInstalled};
        for (size_t i = 0; i < 3; ++i) {
            const ItemResult& item = m_items[i];
            SCOPED_TRACE(static_cast<LPCSTR>(item.name));
            EXPECT_EQ(kept ? outcomeKept : outcomeRemoved, item.outcome);
            EXPECT_EQ(c.keep == keepUntilRestart, item.keptUntilRestart != FALSE);
            EXPECT_EQ(kept ? why[i] : reasonNone, item.why.id);
        }
        EXPECT_EQ(outcomeRemoved, m_items[3].outcome);
        EXPECT_EQ(outcomeRemoved, m_items[4].outcome);
        // The step counts the kept as it told them, those until the restart
        // apart: the run's outcome is read from these counts.
        const RecordingReporter::Tally told = RecordingReporter::TallyOf(m_items);
        EXPECT_EQ(told.counts[outcomeKept], step.Count(outcomeKept));
        EXPECT_EQ(told.keptUntilRestart, step.keptUntilRestart);
        EXPECT_EQ(c.keep == keepUntilRestart ? 3 : 0, step.keptUntilRestart);
    }
    for (const std::string& key : {appPaths, entry, valueEntry, uninstall + "ZezurUvurKeepTest3"})
        DeleteRegKeyTree(HKEY_LOCAL_MACHINE, key);
    ExpectOnlyItemsTold();
}

// Another user's entries: in that user's hive, named as HKEY_CURRENT_USER
// keys as the file names them. The machine's entries are not the user's,
// and the system-key rules hold in the hive as in HKEY_CURRENT_USER.
TEST_F(RegCleanerTest, InAUsersHiveOnlyTheUsersEntriesGoAndOnlyThere)
{
    ScratchKey hiveScratch;   // stands for the user's hive
    const std::string inHive = hiveScratch.SubKey() + "\\" + m_scratch.SubKey();
    for (const std::string& root : {m_scratch.SubKey(), inHive}) {
        SetRegString(HKEY_CURRENT_USER, root + "\\App\\Deep", "v", "1");
        SetRegString(HKEY_CURRENT_USER, root + "\\Settings", "LastUser", "x");
        SetRegString(HKEY_CURRENT_USER, root + "\\Settings", "Keep", "x");
    }
    SetRegString(HKEY_CURRENT_USER, hiveScratch.SubKey() + "\\Software\\Marker", "v", "1");
    const std::string machineTree = m_scratch.SubKey() + "\\Tree";
    SetRegString(HKEY_LOCAL_MACHINE, machineTree, "v", "1");
    WriteInfo(InfoFile((KeyPath("App") + "=\r\n" + KeyPath("Settings") + "=\"LastUser\"\r\n" + "HKEY_LOCAL_MACHINE\\" +
                        machineTree + "=\r\nHKEY_CURRENT_USER\\Software=\r\n")
                           .c_str(),
                       (KeyPath("Settings") + "=\"Keep\"\r\n").c_str()));

    CUniqueKey hive;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_CURRENT_USER, hiveScratch.SubKey().c_str(), 0, KEY_ALL_ACCESS, hive.put()));
    RunCleanerInHive(hive.get());
    const bool machineTreeStayed = RegKeyExists(HKEY_LOCAL_MACHINE, machineTree);
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, m_scratch.SubKey());

    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, inHive + "\\App"));
    ExpectValuesBelow(false, inHive + "\\Settings", {"LastUser", "Keep"});
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, hiveScratch.SubKey() + "\\Software\\Marker"));
    // The running account's own keys and the machine's are not the user's.
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Sub("App\\Deep")));
    ExpectValues(true, "Settings", {"LastUser", "Keep"});
    EXPECT_TRUE(machineTreeStayed);

    std::vector<std::string> told;
    for (const ItemResult& item : m_items)
        told.push_back(std::string(OutcomeWord(item.outcome)) + " " + static_cast<LPCSTR>(item.name));
    const std::vector<std::string> want = {
        "removed " + KeyPath("App"),
        "removed " + KeyPath("Settings") + " : LastUser",
        "refused HKEY_CURRENT_USER\\Software",
        "removed " + KeyPath("Settings") + " : Keep",
    };
    EXPECT_EQ(want, told);
    ExpectOnlyItemsTold();
}
