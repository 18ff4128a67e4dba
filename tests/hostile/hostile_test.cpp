// Removal runs against hostile registry information files. The file comes
// from outside and the program runs with administrator rights: whatever the
// file holds, a silent run must end in time, must not crash, and must
// delete nothing but what the file validly names and what every run
// removes. Each file is generated from a seed together with a client whose
// items the generator marks as to go or to stay; the whole prefix is
// recorded before and after the run.
//
// A fixed list of seeds runs in every test run. For a long search,
// CLEANUP_HOSTILE_FRESH_SEEDS=N runs N fresh seeds instead, each printed
// before it runs, and CLEANUP_HOSTILE_SEEDS=a,b,c runs the seeds given, so
// that a failing one can be looked into and added to the list.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hostile/hostilecase.h"
#include "hostile/hostilefixture.h"
#include "support/logreader.h"
#include "support/program.h"
#include "support/snapshot.h"

namespace {

const char kFreshSeedsVariable[] = "CLEANUP_HOSTILE_FRESH_SEEDS";
const char kChosenSeedsVariable[] = "CLEANUP_HOSTILE_SEEDS";

// The failures the running test has met so far: a loop of seeds tells each
// seed's own from those of the seeds before it.
int FailuresSoFar()
{
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failures += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failures;
}

SnapshotEntry EntryOf(const HostileItem& item)
{
    switch (item.kind) {
    case HostileItem::kFile:
        return FileEntry(item.path);
    case HostileItem::kFolder:
        return FolderEntry(item.path);
    case HostileItem::kKey:
        return KeyEntry(item.root, item.path);
    default:
        return ValueEntry(item.root, item.path, item.value);
    }
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    CloseHandle(h);
    ASSERT_EQ(bytes.size(), written) << path;
}

// Keeps a failing seed's file and log where the test script keeps its
// artifacts, and says where.
std::string KeepForLater(unsigned seed, const std::string& manifest, const std::string& logPath)
{
    const std::string folder = WindowsPathFromEnv("CLEANUP_ARTIFACTS");
    if (folder.empty())
        return "(set CLEANUP_ARTIFACTS to keep the file)";
    const std::string base = folder + "\\hostile-" + std::to_string(seed);
    WriteBytes(base + ".prg", manifest);
    CopyFileA(logPath.c_str(), (base + ".log").c_str(), FALSE);
    return base + ".prg and " + base + ".log";
}

std::string Summary(const HostileCase& hostileCase)
{
    std::string text = "the file (" + std::to_string(hostileCase.manifest.size()) + " bytes) holds:\n";
    for (const std::string& kind : hostileCase.kinds)
        text += "  " + kind + "\n";
    return text;
}

// What the run was to leave gone but did not, and what it was to leave but
// removed.
void ExpectEachItemsFate(const HostileCase& hostileCase)
{
    for (const HostileItem& item : hostileCase.items) {
        if (item.fate == HostileItem::kMustGo)
            EXPECT_FALSE(IsPresent(item)) << "still there, though validly named: " << item.Describe();
        else
            EXPECT_TRUE(IsPresent(item)) << "removed, though no valid entry names it: " << item.Describe();
    }
}

// Every difference of the whole prefix is a removal of an item to go (or of
// what lies below it); nothing else is gone, new or changed.
void ExpectOnlyNamedItemsGone(const HostileCase& hostileCase, const std::map<SnapshotEntry, std::string>& before,
                              const Snapshot& after)
{
    std::vector<SnapshotEntry> toGo;
    for (const HostileItem& item : hostileCase.items) {
        if (item.fate == HostileItem::kMustGo)
            toGo.push_back(EntryOf(item));
    }
    const SnapshotDiff unexpected = UnexplainedBy(CompareEntries(before, after.Entries()), toGo);
    EXPECT_TRUE(unexpected.Empty()) << "named by no valid entry:\n" << unexpected.Text();
}

// The prefix before any client of these tests was installed, recorded once
// per test program: before each run only what the installation touched is
// walked again and laid over it; after each run the whole prefix is walked,
// unchanged keys taken from the pristine record. The folders that hold the
// clients are made first, empty, so that everything an installation adds
// lies inside a walked folder.
class HostileEnvironment : public testing::Environment {
public:
    const Snapshot& Pristine(const HostileLayout& layout)
    {
        if (!m_recorded) {
            for (const std::string& folder : layout.containers) {
                if (!FolderExists(folder)) {
                    MakeFolders(folder);
                    m_madeContainers.push_back(folder);
                }
            }
            m_recorded = true;
        }
        return PristinePrefix();
    }

    void TearDown() override
    {
        for (const std::string& folder : m_madeContainers)
            RemoveTree(folder);
    }

private:
    bool m_recorded = false;
    std::vector<std::string> m_madeContainers;
};

HostileEnvironment* const g_environment =
    static_cast<HostileEnvironment*>(testing::AddGlobalTestEnvironment(new HostileEnvironment));

// One seed: the client installed, the file beside a copy of the program,
// a silent logged run with a time limit, and what it changed.
void RunHostileSeed(unsigned seed)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Said before the run, so that a seed that stops the test program is
    // known as well.
    std::printf("seed %u\n", seed);
    std::fflush(stdout);
    const int failuresBefore = FailuresSoFar();
    TempFolder temp;
    const std::string exeFolder = temp / "ZU Removal";
    ProgramRun program(exeFolder);
    const HostileLayout layout = MakeHostileLayout(exeFolder);
    const HostileCase hostileCase = MakeHostileCase(seed, layout);
    const Snapshot& pristine = g_environment->Pristine(layout);
    const std::string blocked = HostileInstall::Blocked(layout);
    ASSERT_EQ("", blocked) << "left over from an earlier installation";

    const SystemTreeGuards guards;
    const HostileInstall install(hostileCase, layout);
    ASSERT_EQ(failuresBefore, FailuresSoFar()) << "the client could not be installed";
    WriteBytes(exeFolder + "\\dizore.prg", hostileCase.manifest);
    for (const HostileItem& item : hostileCase.items)
        ASSERT_TRUE(IsPresent(item)) << "not installed: " << item.Describe();

    SnapshotScope footprint = PrefixScope();
    footprint.folders.clear();
    footprint.keys.clear();
    install.AddFootprint(&footprint);
    guards.AddFootprint(&footprint);
    const Snapshot installed(footprint, &pristine);
    std::map<SnapshotEntry, std::string> before = pristine.Entries();
    for (const auto& entry : installed.Entries())
        before[entry.first] = entry.second;

    const std::string logPath = temp / "run.log";
    const DWORD started = GetTickCount();
    // No /exitcode: whatever the file holds, the run ends with 0. The UI
    // driver sees any window the run shows; a silent logged run shows none.
    const int code = program.Run("/noui \"/log=" + logPath + "\"");
    const DWORD took = GetTickCount() - started;
    const Snapshot after = PrefixNow();

    char exitText[32];
    std::snprintf(exitText, sizeof exitText, "0x%08X", static_cast<unsigned>(code));
    EXPECT_NE(-2, code) << "the run did not end within 60 s and was killed";
    EXPECT_EQ(0, code) << "the run ended with " << exitText << " (a crash ends with an exception code)";
    EXPECT_TRUE(program.Boxes().empty()) << "the silent run showed a window:\n" << program.Driver().Transcript();
    const std::string log = ReadTextFile(logPath);
    EXPECT_TRUE(LogRecord(log).Ended()) << "the log has no end of the run:\n"
                                        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    for (const std::string& tree : guards.TreesDeletedInto())
        ADD_FAILURE() << "the run deleted into the system tree " << tree;
    ExpectEachItemsFate(hostileCase);
    ExpectOnlyNamedItemsGone(hostileCase, before, after);

    std::printf("  %u items, %u bytes of file, run %lu ms\n",
                static_cast<unsigned>(hostileCase.items.size()), static_cast<unsigned>(hostileCase.manifest.size()),
                static_cast<unsigned long>(took));
    std::fflush(stdout);
    if (FailuresSoFar() != failuresBefore)
        ADD_FAILURE() << "seed " << seed << ": " << Summary(hostileCase) << "kept in "
                      << KeepForLater(seed, hostileCase.manifest, logPath);
}

// The seeds of one test, then the prefix as the first of them found it: the
// record laid over the pristine one before each run is only right when
// every installation is taken out whole.
void RunHostileSeeds(const std::vector<unsigned>& seeds)
{
    for (unsigned seed : seeds)
        RunHostileSeed(seed);
    const HostileLayout layout = MakeHostileLayout("");
    const SnapshotDiff left = CompareSnapshots(g_environment->Pristine(layout), PrefixNow());
    EXPECT_TRUE(left.Empty()) << "the installations left behind:\n" << left.Text();
}

class HostileManifestTest : public testing::TestWithParam<std::vector<unsigned>> {
};

} // namespace

TEST_P(HostileManifestTest, RunDeletesOnlyWhatTheFileValidlyNames)
{
    RunHostileSeeds(GetParam());
}

// Each group records the pristine prefix once for several seeds (a whole
// prefix takes seconds to walk); two groups keep each test well within its
// time limit even when one run has to be killed.
INSTANTIATE_TEST_SUITE_P(Fixed, HostileManifestTest,
                         testing::Values(std::vector<unsigned>{1, 2, 3}, std::vector<unsigned>{4, 5, 6}),
                         [](const testing::TestParamInfo<std::vector<unsigned>>& seeds) {
                             std::string name = "seeds";
                             for (unsigned seed : seeds.param)
                                 name += "_" + std::to_string(seed);
                             return name;
                         });

// Seeds from the environment: CLEANUP_HOSTILE_SEEDS=1,2,3 runs those (to
// look into a failing one), CLEANUP_HOSTILE_FRESH_SEEDS=N runs N fresh ones.
TEST(HostileSeedsFromEnvironmentTest, RunDeletesOnlyWhatTheFileValidlyNames)
{
    std::vector<unsigned> seeds;
    if (const char* chosen = std::getenv(kChosenSeedsVariable)) {
        std::istringstream list(chosen);
        for (std::string seed; std::getline(list, seed, ',');)
            seeds.push_back(static_cast<unsigned>(std::strtoul(seed.c_str(), NULL, 10)));
    } else if (const char* count = std::getenv(kFreshSeedsVariable)) {
        // The time goes in as well: some runtimes give random_device a
        // fixed sequence.
        std::random_device device;
        std::seed_seq mixed{device(), static_cast<unsigned>(GetTickCount()),
                            static_cast<unsigned>(GetCurrentProcessId())};
        std::mt19937 source(mixed);
        for (int i = 0; i < std::atoi(count); ++i)
            seeds.push_back(source());
    }
    if (seeds.empty())
        GTEST_SKIP() << "set " << kChosenSeedsVariable << "=1,2,3 or " << kFreshSeedsVariable << "=N";
    RunHostileSeeds(seeds);
}
