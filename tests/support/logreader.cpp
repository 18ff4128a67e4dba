/*
 * Splits a log into lines, sorts each by kind and takes it apart, and in the other direction
 * builds a line's text from its parts. LogRecord's constructor drives the reading: ReadStamp cuts
 * off the time stamp and process id, then ReadText picks the kind and hands the rest to ReadEnd,
 * ReadStepEnd or ReadItem where the kind has parts of its own. A complete line that fits no kind
 * is kept as logOther. Reading and writing share the column widths and the table of line words, so
 * a change to these moves both.
 */
#include "support/logreader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

const char kLogAllUsers[] = "all users";

namespace {

// The columns the program writes: a line's word (an item's outcome, or
// "message", "step ended", ...) padded to 12, a space, an item's kind
// padded to 6, a space; a header's field with its colon padded to 18
// after two spaces.
const size_t kWordWidth = 12;
const size_t kKindWidth = 6;
// 12 + 1 + 6 + 1 = 20: an item's name begins at the 21st character.
const size_t kItemNameAt = kWordWidth + 1 + kKindWidth + 1;
const size_t kHeaderValueAt = 20;

const char* const kOutcomeWords[] = {"removed",    "missing",      "failed",      "refused",
                                     "at-restart", "would-remove", "not-reached", "kept"};
const char* const kKindWords[] = {"file", "folder", "key", "value"};

struct LineWord {
    LogLineKind kind;
    const char* word;
};
const LineWord kLineWords[] = {
    {logStepEnded, "step ended"}, {logStep, "step"},         {logMessage, "message"},
    {logError, "error"},          {logQuestion, "question"}, {logIncomplete, "incomplete"},
};

bool StartsWith(const std::string& text, const std::string& start, size_t at = 0)
{
    // The length is tested first because compare throws when at lies beyond the end of the text.
    return text.size() >= at + start.size() && text.compare(at, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Padded(const std::string& word, size_t width)
{
    // A word as long as its column or longer is returned whole, never cut: "would-remove" fills
    // its 12 exactly.
    return word.size() >= width ? word : word + std::string(width - word.size(), ' ');
}

bool IsOneOf(const std::string& word, const char* const* words, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (word == words[i])
            return true;
    }
    return false;
}

std::string TrimmedRight(const std::string& text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string ProfileTag(const std::string& profile)
{
    // The two spaces in front belong to the tag: ReadTags and ReadItem look for "  (" to find
    // where a name may end.
    if (profile.empty())
        return std::string();
    return profile == kLogAllUsers ? "  (" + profile + ")" : "  (profile " + profile + ")";
}

// "2026-12-16 09:50:33 [1234] ": the stamp, the process id, and where the
// text begins; false for a line that does not begin so.
bool ReadStamp(const std::string& line, LogLine* read)
{
    // 21, the index of the first digit of the process id. The size test that follows makes the
    // fixed positions up to 20 valid to read.
    const size_t open = sizeof "2026-12-16 09:50:33 [" - 1;
    if (line.size() <= open || line[4] != '-' || line[7] != '-' || line[10] != ' ' || line[13] != ':' ||
        line[16] != ':' || line[19] != ' ' || line[20] != '[')
        return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u}) {
        if (!std::isdigit(static_cast<unsigned char>(line[i])))
            return false;
    }
    size_t close = open;
    while (close < line.size() && std::isdigit(static_cast<unsigned char>(line[close])))
        ++close;
    if (close == open || !StartsWith(line, "] ", close))
        return false;
    // read is filled only after every check has passed, so a line that is refused leaves it
    // untouched.
    read->stamp = line.substr(0, 19);
    read->processId = std::strtoul(line.substr(open, close - open).c_str(), NULL, 10);
    read->text = line.substr(close + 2);
    return true;
}

// What follows a name: the profile's tag and the note, each in its
// parentheses, either left out. False when tail does not read so.
bool ReadTags(const std::string& tail, std::string* profile, std::string* note)
{
    std::string rest = tail;
    profile->clear();
    note->clear();
    const std::string allUsers = ProfileTag(kLogAllUsers);
    if (StartsWith(rest, allUsers)) {
        *profile = kLogAllUsers;
        rest = rest.substr(allUsers.size());
    } else if (StartsWith(rest, "  (profile ")) {
        // A profile's folder may hold ")" itself: its tag ends where the
        // line does, or a note begins.
        size_t close = rest.find(')', 11);
        // For "  (profile C:\Users\a (b))  (error 5: x)" the first ")" is followed by another ")"
        // and is passed over; the second is followed by "  (" and ends the tag, giving "C:\Users\a
        // (b)". The search starts at 11, the length of "  (profile ".
        while (close != std::string::npos && close + 1 != rest.size() && !StartsWith(rest, "  (", close + 1))
            close = rest.find(')', close + 1);
        if (close == std::string::npos)
            return false;
        *profile = rest.substr(11, close - 11);
        rest = rest.substr(close + 1);
    }
    if (rest.empty())
        return true;
    if (!StartsWith(rest, "  (") || !EndsWith(rest, ")"))
        return false;
    // Drops the three characters "  (" in front and the ")" at the end.
    const std::string inside = rest.substr(3, rest.size() - 4);
    // A note is an error, a link on the way (whose key or path may hold
    // anything), or one of the program's reasons, none of which holds "  (".
    const bool error = StartsWith(inside, "error ") && inside.size() > 6 &&
                       std::isdigit(static_cast<unsigned char>(inside[6]));
    // Refusing here makes ReadItem go on to the next "  (". For the name "a  (b)" with an error
    // note, the first try sees "b)  (error 5: ..." and is refused; the second reads the error, and
    // the name stays "a  (b)".
    if (!error && !StartsWith(inside, "a link on the way: ") && inside.find("  (") != std::string::npos)
        return false;
    *note = inside;
    return true;
}

bool ReadItem(const std::string& text, LogItem* item)
{
    // More than 20 characters means that the name has at least one, and that both separating
    // spaces can be read.
    if (text.size() <= kItemNameAt || text[kWordWidth] != ' ' || text[kItemNameAt - 1] != ' ')
        return false;
    const std::string outcome = TrimmedRight(text.substr(0, kWordWidth));
    const std::string kind = TrimmedRight(text.substr(kWordWidth + 1, kKindWidth));
    if (!IsOneOf(outcome, kOutcomeWords, sizeof kOutcomeWords / sizeof *kOutcomeWords) ||
        !IsOneOf(kind, kKindWords, sizeof kKindWords / sizeof *kKindWords))
        return false;
    item->outcome = outcome;
    item->kind = kind;
    // The name ends where what follows reads as the program's tags; a name
    // that holds "  (" itself stays whole.
    const std::string rest = text.substr(kItemNameAt);
    // Tries each "  (" from the left, so the first place from which the whole rest reads as tags
    // ends the name. Starting further right would leave a profile's tag in the name when a note
    // follows it.
    for (size_t at = rest.find("  ("); at != std::string::npos; at = rest.find("  (", at + 1)) {
        if (ReadTags(rest.substr(at), &item->profile, &item->note)) {
            item->name = rest.substr(0, at);
            return true;
        }
    }
    item->name = rest;
    // A refused try may have set the profile before it failed at the note, so both are emptied
    // again.
    item->profile.clear();
    item->note.clear();
    return true;
}

// "5 removed, 1 refused" into counts; false for anything else.
bool ReadCounts(const std::string& text, std::map<std::string, int>* counts)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(", ", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(at, end - at);
        const size_t space = part.find(' ');
        // The first character that is no digit must be the space itself, with at least one digit
        // before it. Counts read before a bad part stay in the map, and a word given twice keeps
        // its last number.
        if (space == std::string::npos || space == 0 ||
            part.find_first_not_of("0123456789") != space)
            return false;
        (*counts)[part.substr(space + 1)] = std::atoi(part.substr(0, space).c_str());
        at = end + 2;
    }
    return !counts->empty();
}

// "client folder files  (profile C:\users\x): 5 removed, 1 refused | note"
void ReadStepEnd(const std::string& text, LogStepEnd* step)
{
    std::string head = text;
    const size_t bar = text.find(" | ");
    if (bar != std::string::npos) {
        head = text.substr(0, bar);
        step->note = text.substr(bar + 3);
    }
    const size_t colon = head.rfind(": ");
    std::string name = colon == std::string::npos ? head : head.substr(0, colon);
    const std::string counts = colon == std::string::npos ? std::string() : head.substr(colon + 2);
    if (counts != "no items")
        ReadCounts(counts, &step->counts);
    const size_t tag = name.find("  (");
    if (tag != std::string::npos && EndsWith(name, ")")) {
        const std::string inside = name.substr(tag + 3, name.size() - tag - 4);
        // A tag without "profile " is taken whole, which yields kLogAllUsers for the all-users
        // folders.
        step->profile = StartsWith(inside, "profile ") ? inside.substr(8) : inside;
        name = name.substr(0, tag);
    }
    step->name = name;
}

// "3 removed, ..., 0 kept; incomplete: 2 reason(s) above; took 1.234 s;
// exit code 1 (outcome code 3)"
void ReadEnd(const std::string& text, LogEnd* end)
{
    size_t at = 0;
    bool first = true;
    // The first part is read as the counts; the others are known by how they begin, in whatever
    // order they come. A part that fits none is passed over, and its field keeps the default from
    // LogEnd. The line above gives incomplete 2, seconds 1.234, exitCode 1 and outcomeCode 3.
    while (at <= text.size()) {
        size_t stop = text.find("; ", at);
        if (stop == std::string::npos)
            stop = text.size();
        const std::string part = text.substr(at, stop - at);
        if (first) {
            ReadCounts(part, &end->counts);
            first = false;
        } else if (StartsWith(part, "incomplete: ")) {
            end->incomplete = std::atoi(part.c_str() + 12);
        } else if (StartsWith(part, "took ") && EndsWith(part, " s")) {
            end->seconds = std::strtod(part.c_str() + 5, NULL);
        } else if (StartsWith(part, "exit code ")) {
            end->exitCode = std::atoi(part.c_str() + 10);
            const size_t outcome = part.find(" (outcome code ");
            end->outcomeCode = outcome == std::string::npos ? end->exitCode : std::atoi(part.c_str() + outcome + 15);
        }
        at = stop + 2;
    }
}

void ReadText(LogLine* line)
{
    const std::string& text = line->text;
    // The starts and ends of runs are tried first, then headers, then the lines with a word, and
    // items last. What fits none keeps the kind logOther that LogLine begins with.
    for (const char* kind : {"run", "preview"}) {
        const std::string started = std::string(kind) + " started: ";
        const std::string ended = std::string(kind) + " ended: ";
        if (StartsWith(text, started)) {
            line->kind = logStarted;
            line->field = kind;
            line->value = text.substr(started.size());
            return;
        }
        if (StartsWith(text, ended)) {
            line->kind = logEnded;
            line->end.preview = std::string(kind) == "preview";
            ReadEnd(text.substr(ended.size()), &line->end);
            return;
        }
    }
    if (StartsWith(text, "  ")) {
        const size_t colon = text.find(':');
        // A colon at 2 would mean a field without a name, so such a line is no header. For "
        // command line:" the colon is at 14, and the value is read from column 20.
        if (colon != std::string::npos && colon > 2) {
            line->kind = logHeader;
            line->field = text.substr(2, colon - 2);
            const size_t value = colon + 1 < kHeaderValueAt ? kHeaderValueAt : colon + 2;
            line->value = text.size() > value ? text.substr(value) : std::string();
            return;
        }
    }
    for (const LineWord& word : kLineWords) {
        // The padding tells "step" from "step ended": the first must be followed by nine spaces,
        // which the second does not have.
        if (text.size() > kWordWidth && StartsWith(text, Padded(word.word, kWordWidth) + " ")) {
            line->kind = word.kind;
            line->value = text.substr(kWordWidth + 1);
            if (word.kind == logStepEnded)
                ReadStepEnd(line->value, &line->step);
            return;
        }
    }
    if (ReadItem(text, &line->item))
        line->kind = logItem;
}

} // namespace

std::string LogItem::Text() const
{
    // The inverse of ReadItem: each column is padded, and the tag and the note are left out when
    // empty.
    return Padded(outcome, kWordWidth) + " " + Padded(kind, kKindWidth) + " " + name + ProfileTag(profile) +
           (note.empty() ? std::string() : "  (" + note + ")");
}

bool operator==(const LogItem& a, const LogItem& b)
{
    // The note counts too, so an item wanted without a note does not equal the same item logged
    // with an error.
    return a.outcome == b.outcome && a.kind == b.kind && a.name == b.name && a.profile == b.profile &&
           a.note == b.note;
}

bool operator!=(const LogItem& a, const LogItem& b)
{
    return !(a == b);
}

LogRecord::LogRecord(const std::string& bytes)
{
    size_t start = StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
    // Only text up to a line feed makes a line, which is how an unfinished last line drops out.
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string raw = bytes.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // A new LogLine for each line, so that no field carries over from the one before.
        LogLine line;
        if (ReadStamp(raw, &line))
            ReadText(&line);
        else
            line.text = raw;
        m_lines.push_back(line);
    }
}

std::vector<LogItem> LogRecord::Items() const
{
    return Parts(logItem, &LogLine::item);
}

std::vector<LogItem> LogRecord::Items(const std::string& outcome) const
{
    std::vector<LogItem> items = Items();
    items.erase(std::remove_if(items.begin(), items.end(), [&](const LogItem& item) { return item.outcome != outcome; }),
                items.end());
    return items;
}

std::string LogRecord::Header(const std::string& field) const
{
    // Each match replaces the one before, so in a log of several runs the last run that wrote the
    // field decides.
    std::string value;
    for (const LogLine& line : m_lines) {
        if (line.kind == logHeader && line.field == field)
            value = line.value;
    }
    return value;
}

std::vector<LogEnd> LogRecord::Ends() const
{
    return Parts(logEnded, &LogLine::end);
}

bool LogRecord::Ended() const
{
    // The emptiness test must come first, as back() needs a line. Anything complete after the end
    // line, such as the start of another run, makes this false.
    return !m_lines.empty() && m_lines.back().kind == logEnded;
}

LogEnd LogRecord::End() const
{
    return Ended() ? m_lines.back().end : LogEnd();
}

bool LogRecord::HasItem(const LogItem& item) const
{
    for (const LogLine& line : m_lines) {
        if (line.kind == logItem && line.item == item)
            return true;
    }
    return false;
}

bool LogRecord::HasLine(const std::string& text) const
{
    for (const LogLine& line : m_lines) {
        // Lines without a stamp are passed over, even where their text is the same.
        if (!line.stamp.empty() && line.text == text)
            return true;
    }
    return false;
}

bool LogRecord::HasLineStarting(const std::string& text) const
{
    for (const LogLine& line : m_lines) {
        if (!line.stamp.empty() && StartsWith(line.text, text))
            return true;
    }
    return false;
}

std::string LogLineText(LogLineKind kind, const std::string& text)
{
    for (const LineWord& word : kLineWords) {
        if (word.kind == kind)
            return Padded(word.word, kWordWidth) + " " + text;
    }
    // Kinds missing from the table, such as logStarted and logEnded, have no word, and their text
    // comes back unchanged.
    return text;
}

std::string LogHeaderText(const std::string& field, const std::string& value)
{
    // "command line:" is 13 characters, padded to 18; with the two spaces in front the value
    // begins at column 20, where ReadText looks for it.
    return "  " + Padded(field + ":", kHeaderValueAt - 2) + value;
}
