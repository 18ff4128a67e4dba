// benchstats: the benchmark's tables (scripts/bench.sh) from the samples of
// its timed runs, and what it reads of the program's log.
//
//   benchstats sizes ROUNDS
//       reads "SIZE VARIANT SECONDS PEAK-KIB" lines (SIZE as FILESxENTRIES,
//       VARIANT noui, ui, floor or uifloor) and prints each variant's median
//       and range, the ratios between them and peak memory, then the cost
//       per item beyond the small client
//   benchstats names ROUNDS
//       reads "COUNT VARIANT SECONDS PEAK-KIB" lines (VARIANT noui or floor)
//       and prints the cost per value name beyond the run of an empty list
//   benchstats profiles ROUNDS HIVE-BYTES
//       reads "COUNT ROUND SECONDS PEAK-KIB REMOVED" lines and prints the
//       cost per profile beyond the same round's run with none
//
// The samples come on standard input, one a line; the tables go to standard
// output.
//
//   benchstats log LOG PROFILE-ITEMS
//       prints "REMOVED STEPS LINE" of the program's log LOG: the count of
//       items removed by the run it ends with, where that run ended with exit
//       code 0 (-1 for any other end, or none); how many steps of the
//       benchmark's profiles removed PROFILE-ITEMS items and did nothing else;
//       and the log's last line without its time stamp ("no log" where the
//       run wrote none: a command line it did not take)
#include <fcntl.h>
#include <io.h>

#include "support/logreader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The small client every size is measured beside: what a run costs
// whatever its size (scripts/bench.sh times it first).
const char kSmallClient[] = "10x2";

// One timed run: its size or count, its variant or round, its figures.
struct Sample {
    std::string group;
    std::string label;
    double seconds = 0;
    double peakKib = 0;
    std::string removed;
};

std::vector<Sample> ReadSamples(std::istream& in)
{
    std::vector<Sample> samples;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Sample sample;
        std::string seconds, peak;
        if (!(fields >> sample.group >> sample.label >> seconds >> peak))
            continue;
        fields >> sample.removed;
        sample.seconds = std::strtod(seconds.c_str(), NULL);
        sample.peakKib = std::strtod(peak.c_str(), NULL);
        samples.push_back(sample);
    }
    return samples;
}

// The groups (sizes, counts) in the order they were first timed.
std::vector<std::string> GroupsOf(const std::vector<Sample>& samples)
{
    std::vector<std::string> groups;
    for (const Sample& sample : samples)
        if (std::find(groups.begin(), groups.end(), sample.group) == groups.end())
            groups.push_back(sample.group);
    return groups;
}

// The times (or peaks) of one group, of one label unless the label is empty.
std::vector<double> FiguresOf(const std::vector<Sample>& samples, const std::string& group, const std::string& label,
                              double Sample::*figure)
{
    std::vector<double> figures;
    for (const Sample& sample : samples)
        if (sample.group == group && (label.empty() || sample.label == label))
            figures.push_back(sample.*figure);
    return figures;
}

std::vector<double> TimesOf(const std::vector<Sample>& samples, const std::string& group,
                            const std::string& label = std::string())
{
    return FiguresOf(samples, group, label, &Sample::seconds);
}

std::vector<double> PeaksOf(const std::vector<Sample>& samples, const std::string& group,
                            const std::string& label = std::string())
{
    return FiguresOf(samples, group, label, &Sample::peakKib);
}

// A list with nothing in it (a variant not timed) reads as 0, as the
// tables have always shown it.
double Median(std::vector<double> list)
{
    if (list.empty())
        return 0;
    std::sort(list.begin(), list.end());
    const size_t n = list.size();
    return n % 2 ? list[n / 2] : (list[n / 2 - 1] + list[n / 2]) / 2;
}

double Lowest(const std::vector<double>& list)
{
    return list.empty() ? 0 : *std::min_element(list.begin(), list.end());
}

double Highest(const std::vector<double>& list)
{
    return list.empty() ? 0 : *std::max_element(list.begin(), list.end());
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "median (lowest-highest)", with the given number of decimals.
std::string RangeCell(const std::vector<double>& list, int decimals)
{
    return Format("%.*f (%.*f-%.*f)", decimals, Median(list), decimals, Lowest(list), decimals, Highest(list));
}

double MiB(double kib)
{
    return kib / 1024;
}

// FILESxENTRIES: how many items the client holds.
double ItemsOf(const std::string& size)
{
    const size_t x = size.find('x');
    const double files = std::strtod(size.substr(0, x).c_str(), NULL);
    const double entries = x == std::string::npos ? 0 : std::strtod(size.substr(x + 1).c_str(), NULL);
    return files + entries;
}

void PrintSizes(const std::vector<Sample>& samples, int rounds)
{
    const std::vector<std::string> sizes = GroupsOf(samples);
    const double smallNoui = Median(TimesOf(samples, kSmallClient, "noui"));
    const double smallUi = Median(TimesOf(samples, kSmallClient, "ui"));
    const double smallItems = ItemsOf(kSmallClient);
    std::printf("| size (files x entries) | noui s (min-max) | ui s (min-max) | floor s (min-max) | windowed floor s "
                "(min-max) | noui / floor | ui / noui | ui / windowed floor | windowed floor / floor | noui / NSIS-made "
                "(est.) | peak MiB noui / floor |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const std::string& size : sizes) {
        const double items = ItemsOf(size);
        const double noui = Median(TimesOf(samples, size, "noui"));
        const double ui = Median(TimesOf(samples, size, "ui"));
        const double floor = Median(TimesOf(samples, size, "floor"));
        const double uifloor = Median(TimesOf(samples, size, "uifloor"));
        std::string nsis = "-";
        if (items >= 1000) {
            // The NSIS-made uninstaller measured 2.5 x the floor at 1k items
            // and 2.1 x at 10k (the ratios the project was given); estimated so.
            nsis = Format("%.2f", noui / ((items < 5000 ? 2.5 : 2.14) * floor));
        }
        std::printf("| %s | %s | %s | %s | %s | %.2f | %.2f | %.2f | %.2f | %s | %.1f / %.1f |\n", size.c_str(),
                    RangeCell(TimesOf(samples, size, "noui"), 2).c_str(), RangeCell(TimesOf(samples, size, "ui"), 2).c_str(),
                    RangeCell(TimesOf(samples, size, "floor"), 2).c_str(),
                    RangeCell(TimesOf(samples, size, "uifloor"), 2).c_str(), noui / floor, ui / noui, ui / uifloor,
                    uifloor / floor, nsis.c_str(), MiB(Median(PeaksOf(samples, size, "noui"))),
                    MiB(Median(PeaksOf(samples, size, "floor"))));
    }
    std::printf("\n| size (files x entries) | noui ms per item | noui ms per item beyond the small client | ui / noui "
                "beyond the small client |\n");
    std::printf("|---|---|---|---|\n");
    for (const std::string& size : sizes) {
        const double items = ItemsOf(size);
        const double noui = Median(TimesOf(samples, size, "noui"));
        const double ui = Median(TimesOf(samples, size, "ui"));
        std::string beyond = "-", uiBeyond = "-";
        if (items > smallItems) {
            beyond = Format("%.3f", 1000 * (noui - smallNoui) / (items - smallItems));
            uiBeyond = Format("%.2f", (ui - smallUi) / (noui - smallNoui));
        }
        std::printf("| %s | %.3f | %s | %s |\n", size.c_str(), 1000 * noui / items, beyond.c_str(), uiBeyond.c_str());
    }
    std::printf("(%d interleaved rounds per size; times of the whole Wine process; %s is the small client: start-up, "
                "the steps, their dialogs and boxes)\n",
                rounds, kSmallClient);
}

void PrintNames(const std::vector<Sample>& samples, int rounds)
{
    const double base = Median(TimesOf(samples, "0", "noui"));
    const double floorBase = Median(TimesOf(samples, "0", "floor"));
    std::printf("| names in one list | noui s | floor s | noui ms per name | floor ms per name | peak MiB noui / floor |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const std::string& count : GroupsOf(samples)) {
        const double names = std::strtod(count.c_str(), NULL);
        const double noui = Median(TimesOf(samples, count, "noui"));
        const double floor = Median(TimesOf(samples, count, "floor"));
        std::string perName = "-", floorPerName = "-";
        if (names > 0) {
            perName = Format("%.4f", 1000 * (noui - base) / names);
            floorPerName = Format("%.4f", 1000 * (floor - floorBase) / names);
        }
        std::printf("| %s | %.2f | %.2f | %s | %s | %.1f / %.1f |\n", count.c_str(), noui, floor, perName.c_str(),
                    floorPerName.c_str(), MiB(Median(PeaksOf(samples, count, "noui"))),
                    MiB(Median(PeaksOf(samples, count, "floor"))));
    }
    std::printf("(%d interleaved rounds; times of the whole Wine process; per name: beyond the run of an empty list)\n",
                rounds);
}

// The time of one count's run in one round.
double TimeAt(const std::vector<Sample>& samples, const std::string& count, int round)
{
    const std::string label = std::to_string(round);
    for (const Sample& sample : samples)
        if (sample.group == count && sample.label == label)
            return sample.seconds;
    return 0;
}

void PrintProfiles(const std::vector<Sample>& samples, int rounds, long hiveBytes)
{
    std::vector<std::string> counts = GroupsOf(samples);
    std::stable_sort(counts.begin(), counts.end(), [](const std::string& a, const std::string& b) {
        return std::strtod(a.c_str(), NULL) < std::strtod(b.c_str(), NULL);
    });
    std::printf("| other profiles | items removed | noui /allusers s (min-max) | ms per profile (min-max over rounds) | "
                "peak MiB |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const std::string& count : counts) {
        const double profiles = std::strtod(count.c_str(), NULL);
        std::string perProfile = "-";
        if (profiles > 0) {
            // Per round: the run against the same round with none, so the
            // load of the moment is in both.
            std::vector<double> list;
            for (int round = 1; round <= rounds; ++round)
                list.push_back(1000 * (TimeAt(samples, count, round) - TimeAt(samples, "0", round)) / profiles);
            perProfile = RangeCell(list, 1);
        }
        std::string removed;
        for (const Sample& sample : samples)
            if (sample.group == count)
                removed = sample.removed;
        std::printf("| %s | %s | %s | %s | %.1f |\n", count.c_str(), removed.c_str(),
                    RangeCell(TimesOf(samples, count), 2).c_str(), perProfile.c_str(),
                    MiB(Median(PeaksOf(samples, count))));
    }
    std::printf("(%d interleaved rounds; times of the whole Wine process; per profile: beyond the run with none; each "
                "hive %ld bytes)\n",
                rounds, hiveBytes);
}

// The benchmark's profiles are C:\users\zubenchNNN (bench/benchprofiles_main.cpp).
bool IsBenchProfile(const std::string& profile)
{
    const std::string stem = "C:\\users\\zubench";
    return profile.size() > stem.size() && profile.compare(0, stem.size(), stem) == 0 &&
           profile.find_first_not_of("0123456789", stem.size()) == std::string::npos;
}

bool ReadWholeFile(const char* path, std::string* bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

int PrintLog(const char* path, int profileItems)
{
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) {
        std::printf("-1 0 no log\n");
        return 0;
    }
    const LogRecord log(bytes);
    const LogEnd end = log.End();
    const bool cleanEnd = log.Ended() && !end.preview && end.exitCode == 0 && end.outcomeCode == 0;
    const std::map<std::string, int> profileCounts = {{"removed", profileItems}};
    int steps = 0;
    for (const LogLine& line : log.Lines())
        if (line.kind == logStepEnded && IsBenchProfile(line.step.profile) && line.step.counts == profileCounts)
            ++steps;
    const std::string last = log.Lines().empty() ? std::string() : log.Lines().back().text;
    const std::map<std::string, int>::const_iterator removed = end.counts.find("removed");
    std::printf("%d %d %s\n", cleanEnd && removed != end.counts.end() ? removed->second : -1, steps, last.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The tables are read on the host: lines end as they do there.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc == 3 && std::strcmp(argv[1], "sizes") == 0) {
        PrintSizes(ReadSamples(std::cin), std::atoi(argv[2]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "names") == 0) {
        PrintNames(ReadSamples(std::cin), std::atoi(argv[2]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "profiles") == 0) {
        PrintProfiles(ReadSamples(std::cin), std::atoi(argv[2]), std::atol(argv[3]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "log") == 0)
        return PrintLog(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: benchstats sizes ROUNDS | names ROUNDS | profiles ROUNDS HIVE-BYTES (samples on "
                         "standard input) | log LOG PROFILE-ITEMS\n");
    return 2;
}
