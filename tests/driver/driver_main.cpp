// uidriver: runs a program and answers its windows, for demonstrations and
// scripted runs.
//
//   uidriver [--answers yes,no,ok,...] [--yes-to-all] [--cancel-when TEXT]
//            [--close-box] [--transcript FILE] [--timeout SECONDS] [--poll-ms MS]
//            [--time FILE]
//            -- PROGRAM [ARGS...]
//
// Scripted answers go first; after them Yes/No boxes get No, or Yes with
// --yes-to-all, and OK boxes OK: here every box beyond the script is
// expected, unlike in the tests. Prints the transcript of every box and
// progress text, writes it to FILE when asked, and exits with the program's exit code (-1: could not start
// it, -2: killed after the time-out). --time writes the program's running
// time in seconds (from its start to its end) to FILE.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/uidriver.h"

namespace {

std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

std::string Quote(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

int Usage()
{
    std::fprintf(stderr, "usage: uidriver [--answers a,b,...] [--yes-to-all] [--cancel-when TEXT] [--close-box] "
                         "[--transcript FILE] [--timeout SECONDS] [--poll-ms MS] [--time FILE] -- PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    uidriver::Driver driver;
    std::string transcriptFile, timeFile, cancelText;
    bool cancel = false, closeBox = false, yesToAll = false;
    DWORD timeoutMs = 120000;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--close-box" || arg == "--yes-to-all") {
            if (arg == "--close-box")
                closeBox = true;
            else
                yesToAll = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--answers")
            driver.Script(SplitCommas(argv[++i]));
        else if (arg == "--cancel-when")
            cancel = true, cancelText = argv[++i];
        else if (arg == "--transcript")
            transcriptFile = argv[++i];
        else if (arg == "--time")
            timeFile = argv[++i];
        else if (arg == "--poll-ms")
            driver.PollEvery(static_cast<DWORD>(std::atoi(argv[++i])));
        else if (arg == "--timeout")
            timeoutMs = static_cast<DWORD>(std::atoi(argv[++i])) * 1000;
        else
            return Usage();
    }
    if (i >= argc)
        return Usage();
    if (cancel)
        driver.CancelWhen(cancelText, closeBox);
    driver.AnswerUnscriptedBoxes(yesToAll ? "yes" : "no");

    std::string commandLine;
    for (; i < argc; ++i)
        commandLine += (commandLine.empty() ? "" : " ") + Quote(argv[i]);

    double seconds = 0;
    int exitCode = uidriver::RunWithDriver(driver, commandLine, NULL, timeoutMs, &seconds);
    if (!timeFile.empty()) {
        if (FILE* f = std::fopen(timeFile.c_str(), "w")) {
            std::fprintf(f, "%.3f\n", seconds);
            std::fclose(f);
        }
    }
    std::string transcript = driver.Transcript();
    std::fputs(transcript.c_str(), stdout);
    if (!transcriptFile.empty()) {
        if (FILE* f = std::fopen(transcriptFile.c_str(), "w")) {
            std::fputs(transcript.c_str(), f);
            std::fclose(f);
        }
    }
    std::printf("exit code %d\n", exitCode);
    return exitCode;
}
