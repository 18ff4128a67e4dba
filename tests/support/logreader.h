// The log a run writes (/log=FILE, or a preview's list on the standard
// output) read back into its lines: each line's time stamp and process id
// apart from its text, and what the text says by the kind of line (an
// item's outcome, kind, name, profile and note; a header's field and value;
// a step's counts; the last line's counts and exit code). The other way,
// the text of a line as the program writes it, with its words in their
// columns, for a test that states a line it wants.
//
// Plain C++ and nothing of the tests' framework, so that any program that
// reads a log (a test, the benchmark) can link it alone.
#pragma once

#include <map>
#include <string>
#include <vector>

enum LogLineKind {
    logOther,        // a line of no kind below, or one without a time stamp
    logStarted,      // "run started: ..." or "preview started: ..."
    logHeader,       // "  field:          value"
    logItem,         // "removed      file   C:\..."
    logStep,         // "step         ..."
    logStepEnded,    // "step ended   ..."
    logMessage,      // "message      ..."
    logError,        // "error        ..."
    logQuestion,     // "question     ..."
    logIncomplete,   // "incomplete   ..."
    logEnded,        // "run ended: ..." or "preview ended: ..."
};

// Whose an item or a step is, where it is not the running account's or the
// machine's: a profile's folder, or this for the all-users folders.
extern const char kLogAllUsers[];

// One item line.
struct LogItem {
    LogItem() = default;
    LogItem(const std::string& outcomeWord, const std::string& kindWord, const std::string& itemName,
            const std::string& whose = "", const std::string& why = "")
        : outcome(outcomeWord), kind(kindWord), name(itemName), profile(whose), note(why)
    {
    }

    std::string outcome;   // removed, missing, failed, refused, at-restart, would-remove, not-reached, kept
    std::string kind;      // file, folder, key, value
    std::string name;      // as the log spells it ("HKEY_CURRENT_USER\x : v" for a value)
    std::string profile;   // see kLogAllUsers; "" for the running account's or the machine's
    std::string note;      // what its last parentheses hold ("error 5: Access is denied."); "" for none

    // The line's text as the program writes it, without the time stamp.
    std::string Text() const;
};
bool operator==(const LogItem& a, const LogItem& b);
bool operator!=(const LogItem& a, const LogItem& b);

// A step's last line: "client folder files: 5 removed, 1 refused | note".
struct LogStepEnd {
    std::string name;
    std::string profile;                 // as LogItem's
    std::map<std::string, int> counts;   // by outcome word; empty for a step of no items
    std::string note;                    // after " | "; "" for none
};

// A run's last line: its counts, duration and exit code.
struct LogEnd {
    bool preview = false;
    std::map<std::string, int> counts;   // by outcome word, every outcome
    int incomplete = 0;                  // the reasons the run could not look at everything
    double seconds = -1;                 // -1 where the line says the time is unknown
    int exitCode = -1;
    int outcomeCode = -1;                // the outcome's own code; exitCode where the line names none
};

struct LogLine {
    std::string stamp;               // "2026-12-16 09:50:33"; "" for a line without one
    unsigned long processId = 0;
    std::string text;                // all after the time stamp and process id
    LogLineKind kind = logOther;
    // logHeader: the field ("command line") and its value. logStarted: "run"
    // or "preview", and what started ("Tarvik Velquor 1.0.0.0"). A step,
    // message, error, question or incomplete line: value is its text after
    // the word.
    std::string field;
    std::string value;
    LogItem item;                    // logItem
    LogStepEnd step;                 // logStepEnded
    LogEnd end;                      // logEnded
};

class LogRecord {
public:
    // bytes: the log's whole content, UTF-8, with or without the byte-order
    // mark. A last line without its line end is left out: it is still being
    // written.
    explicit LogRecord(const std::string& bytes);

    const std::vector<LogLine>& Lines() const { return m_lines; }
    // The item lines, in order; those of one outcome.
    std::vector<LogItem> Items() const;
    std::vector<LogItem> Items(const std::string& outcome) const;
    // The value the latest header line of field gave; "" when none did.
    std::string Header(const std::string& field) const;
    // The last line of each run or preview, in order (a log that several
    // runs appended to holds several).
    std::vector<LogEnd> Ends() const;
    // Whether the last line ends a run, and what it says.
    bool Ended() const;
    LogEnd End() const;   // a LogEnd of -1s where the last line ends no run

    bool HasItem(const LogItem& item) const;
    // Whether a line's text (after its time stamp) is text, or begins so.
    bool HasLine(const std::string& text) const;
    bool HasLineStarting(const std::string& text) const;

private:
    // What the lines of kind say, their part read as T.
    template <typename T> std::vector<T> Parts(LogLineKind kind, T LogLine::*part) const
    {
        std::vector<T> parts;
        for (const LogLine& line : m_lines) {
            if (line.kind == kind)
                parts.push_back(line.*part);
        }
        return parts;
    }

    std::vector<LogLine> m_lines;
};

// The text of a step, step ended, message, error, question or incomplete
// line as the program writes it: its word in its column, then text.
std::string LogLineText(LogLineKind kind, const std::string& text);
// The text of a header line: "  " + field + ":", its value in its column.
std::string LogHeaderText(const std::string& field, const std::string& value);
