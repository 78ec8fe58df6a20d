/*
 * Turns the month files of a directory into JSON, Markdown, plain text or CSV, and brings a JSON
 * export back into such files. Both exports go through readAll, which gathers the entries of the
 * wanted months file by file. The import works in three steps: readDocument checks the JSON and
 * groups its entries by month file, planFile works out each file's new content in memory, and
 * importJson writes only when all of that has succeeded. Problems found on the way are collected
 * as lines in the Result.
 */
#include "Export.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "MonthFileEntries.h"
#include "diary/DiaryEditor.h"
#include "platform/Ansi.h"
#include "storage/Calendar.h"
#include "storage/MonthFileRewrite.h"
#include "storage/RecordCodec.h"

namespace lorimak_export {

namespace {

using nlohmann::ordered_json;

// Both JSON exports write this number and readDocument accepts no other, so raising it shuts out
// documents exported before.
constexpr int FormatVersion = 1;

// Stored years count from 1900: day 5, month 6, stored year 94 gives "1994-06-05", the form that
// parseDate reads back.
std::string isoDate(int day, int month, int storedYear) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1900 + storedYear, month, day);
    return text;
}

std::string germanDate(int day, int month, int storedYear) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, 1900 + storedYear);
    return text;
}

std::string weekday(int day, int month, int storedYear) {
    std::string name;
    AppendWeekdayName(day, month, 1900 + storedYear, name);
    return platform::ansiToUtf8(name);
}

// True when every CR and LF of the text belongs to a CR LF pair.
bool onlyPairedLineEnds(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
}

// Drops every CR, which loses nothing only when each belongs to a CR LF pair; shownText checks
// that first.
std::string withHostLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != '\r') result += c;
    return result;
}

// The way back from withHostLineEnds. The text must hold no CR, since "\r\n" would become
// "\r\r\n"; readText refuses such a text beforehand. The extra 1/32 is only a guess at the number
// of line ends, and the string grows if it is too small.
std::string withStoredLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// The text as the reader sees it: UTF-8, host line ends where the stored ones were all CR LF.
std::string shownText(const std::string& stored) {
    // A text with any unpaired CR or LF keeps all its line ends, so that nothing is lost. "a\r\nb"
    // and "a\nb" both come out as "a\nb"; the lineEnds field of the JSON tells them apart, and the
    // import needs it to restore the stored bytes.
    return platform::ansiToUtf8(onlyPairedLineEnds(stored) ? withHostLineEnds(stored) : stored);
}

// Shared by both exports: reader fills the entries of one file and returns false when it cannot. A
// file that fails is named in the problems and left out, and the others are still exported.
// Sorting happens within one file only, so the order of the files is the one monthFilesIn gives.
template <typename Entry, typename Reader>
std::vector<Entry> readAll(const std::string& directory, const char* extension, const MonthRange& range, Reader reader,
                           std::vector<std::string>& problems) {
    std::vector<Entry> all;
    for (const MonthOfFile& file : monthFilesIn(directory, extension)) {
        // The range is tested first, so an odd file of a month nobody asked for raises no problem.
        if (!range.contains(file.month, file.storedYear)) continue;
        if (!file.regular) {
            problems.push_back(std::filesystem::path(file.path).filename().string() + ": not a regular file, left out");
            continue;
        }
        std::vector<Entry> entries;
        // entries is fresh for each file, so whatever a failing reader had already put into it is
        // dropped with it.
        if (!reader(file, entries, problems)) {
            problems.push_back(std::filesystem::path(file.path).filename().string() + ": cannot be read");
            continue;
        }
        // Date order; the entries of one day keep their order in the file.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.day < b.day; });
        all.insert(all.end(), entries.begin(), entries.end());
    }
    return all;
}

// What the entry's date and content do not tell. The import reads position and restarts again, but
// not file: it derives the name of the month file from the date.
ordered_json storedFacts(const std::string& file, int position, const std::vector<int>& restarts) {
    return ordered_json{{"file", file}, {"position", position}, {"restarts", restarts}};
}

} // namespace

std::optional<int> parseMonth(const std::string& text) {
    int year = 0, month = 0;
    char rest = 0;
    // The %c matches only a leftover character and would raise the count to 3, so exactly 2 means
    // that the text ended after the month.
    if (text.size() != 7 || std::sscanf(text.c_str(), "%4d-%2d%c", &year, &month, &rest) != 2 || text[4] != '-' ||
        month < 1 || month > 12 || year < 1900)
        return std::nullopt;
    // Months are numbered through, so that a range can be compared across the turn of the year:
    // "1994-12" gives 23939 and "1995-01" gives 23940.
    return year * 12 + month - 1;
}

Result exportDiary(const std::string& directory, const MonthRange& range, DiaryFormat format) {
    Result result;
    const auto entries = readAll<DiaryEntry>(directory, "DI", range, readDiaryEntries, result.problems);
    if (format == DiaryFormat::Json) {
        ordered_json list = ordered_json::array();
        for (const DiaryEntry& entry : entries) {
            const bool paired = onlyPairedLineEnds(entry.text);
            ordered_json stored =
                storedFacts(MonthFileNameOf(entry.month, entry.storedYear, "DI"), entry.position, entry.restarts);
            // readText needs this to decide whether to put the CRs back. A text without any line
            // end counts as paired.
            stored["lineEnds"] = paired ? "CRLF" : "as stored";
            list.push_back({{"date", isoDate(entry.day, entry.month, entry.storedYear)},
                            {"weekday", weekday(entry.day, entry.month, entry.storedYear)},
                            {"text", shownText(entry.text)},
                            {"stored", std::move(stored)}});
        }
        ordered_json document{{"lorimak", "diary"}, {"version", FormatVersion}, {"entries", std::move(list)}};
        result.output = document.dump(1) + "\n";
        return result;
    }
    std::string& out = result.output;
    for (const DiaryEntry& entry : entries) {
        const std::string title = weekday(entry.day, entry.month, entry.storedYear) + ", " +
                                  germanDate(entry.day, entry.month, entry.storedYear);
        std::string text = shownText(entry.text);
        // Each entry ends its last line, so that the blank line added below really separates it
        // from the next title. An empty text stays empty.
        if (!text.empty() && text.back() != '\n') text += '\n';
        if (format == DiaryFormat::Markdown) {
            out += "## " + title + "\n\n" + text + "\n";
        } else {
            out += title + "\n" + std::string(title.size(), '-') + "\n" + text + "\n";
        }
    }
    return result;
}

Result exportPoints(const std::string& directory, const MonthRange& range, PointsFormat format) {
    Result result;
    // Only the JSON form carries the stored facts that importJson requires; the CSV form is for
    // reading elsewhere.
    const auto entries = readAll<PointsEntry>(directory, "PS", range, readPointsEntries, result.problems);
    if (format == PointsFormat::Csv) {
        std::string& out = result.output;
        out = "date";
        for (const auto& category : CategoryTable) out += std::string(",") + category.name;
        out += "\n";
        for (const PointsEntry& entry : entries) {
            out += isoDate(entry.day, entry.month, entry.storedYear);
            // to_string widens the byte to a number; appended directly it would become a
            // character.
            for (uint8_t value : entry.values) out += "," + std::to_string(value);
            out += "\n";
        }
        return result;
    }
    ordered_json list = ordered_json::array();
    for (const PointsEntry& entry : entries) {
        ordered_json scores = ordered_json::object();
        for (int c = 0; c < CategoryCount; ++c) scores[CategoryTable[c].name] = entry.values[c];
        list.push_back({{"date", isoDate(entry.day, entry.month, entry.storedYear)},
                        {"weekday", weekday(entry.day, entry.month, entry.storedYear)},
                        {"scores", std::move(scores)},
                        {"stored", storedFacts(MonthFileNameOf(entry.month, entry.storedYear, "PS"), entry.position,
                                               entry.restarts)}});
    }
    ordered_json document{{"lorimak", "points"}, {"version", FormatVersion}, {"entries", std::move(list)}};
    result.output = document.dump(1) + "\n";
    return result;
}

namespace {

// One checked entry on its way from EntryReader through readDocument to planFile. storedYear
// counts from 1900, and position decides the order in which planFile appends the entries.
struct ImportEntry {
    int number = 0; // the entry's place in the document, from 1
    int day = 0, month = 0, storedYear = 0;
    int position = 0;
    std::string stored; // the entry's stored bytes
    std::string date;   // as the JSON gave it
    std::string unfit;  // why the diary editor could not hold the text; empty when it can
};

// The limit is that of int, so the values accepted against it can be cast to int without loss.
constexpr int64_t LargestPosition = std::numeric_limits<int>::max();
constexpr int LowestScore = 1, HighestScore = 9;

// A whole number of the document from `low` to `high`; nothing for a fraction, a boolean, a text or a
// number outside the range (which a conversion would wrap or cut).
std::optional<int64_t> wholeNumber(const ordered_json& value, int64_t low, int64_t high) {
    // Non-negative numbers are compared as unsigned before any conversion: 18446744073709551615
    // read as int64_t would turn into -1. The test for a negative high comes first because its
    // cast to uint64_t would give a huge limit.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (high < 0 || number > uint64_t(high) || int64_t(number) < low) return std::nullopt;
        return int64_t(number);
    }
    // Negative whole numbers pass on from here. 3.0 does not, since JSON holds it as a
    // floating-point number.
    if (!value.is_number_integer()) return std::nullopt;
    const int64_t number = value.get<int64_t>();
    if (number < low || number > high) return std::nullopt;
    return number;
}

// A value as the message quotes it, cut short.
std::string quoted(const ordered_json& value) {
    std::string text = value.dump();
    // 37 characters and three dots make 40, the longest text that goes through uncut.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// "YYYY-MM-DD" with digits only; nothing for another text.
bool parseDate(const std::string& text, int& year, int& month, int& day) {
    // Checks the shape only: "1994-13-45" passes and is left to ValidateDate in readDate. With the
    // digits checked beforehand, stoi can neither throw nor overflow.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    year = std::stoi(text.substr(0, 4));
    month = std::stoi(text.substr(5, 2));
    day = std::stoi(text.substr(8, 2));
    return true;
}

// Why the diary editor could not show a stored text whole or keep its lines, empty when it can. The
// editor stores lines of at most StoredLineLimit characters; a line of the text is what lies between
// line ends (CR LF, or a single CR or LF).
std::string whatTheEditorCannotHold(const std::string& text) {
    // The limit applies to the stored text, so the CRs of its line ends count as well.
    if (text.size() > size_t(EditorWholeTextLimit))
        return "a text of " + std::to_string(text.size()) + " characters, longer than the diary editor holds (" +
               std::to_string(EditorWholeTextLimit) + ")";
    size_t lineStart = 0, lineNumber = 1;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        if (i - lineStart > size_t(StoredLineLimit))
            return "line " + std::to_string(lineNumber) + " has " + std::to_string(i - lineStart) +
                   " characters, more than a line of the diary editor keeps (" + std::to_string(StoredLineLimit) + ")";
        // Steps over the LF of a pair; otherwise it would count as an empty line of its own and
        // shift the line numbers in the messages.
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        lineStart = i + 1;
        ++lineNumber;
    }
    return {};
}

// Reads one entry of the document; on a problem, says where it lies ("entry 3 (1994-06-05), field
// \"text\": ...") and what is wrong.
class EntryReader {
public:
    // Keeps a reference to item, which must outlive the reader. One reader serves one entry,
    // because read moves the result out.
    EntryReader(const ordered_json& item, int number, bool diary) : item_(item), diary_(diary) {
        entry_.number = number;
    }

    std::optional<ImportEntry> read(std::string& problem) {
        // The order matters. The date comes first because later messages quote it and the stored
        // bytes are built from it; the stored facts come next because readText and readScores use
        // them. The chain stops at the first failure, so an entry reports one problem. Empty
        // stored bytes at the end are taken to mean that the restarts fit no entry.
        const bool sound =
            (item_.is_object() ||
             fail(problem, "", quoted(item_) + " is not an object with a date, a text or scores, and stored facts")) &&
            readDate(problem) && readStoredFacts(problem) && (diary_ ? readText(problem) : readScores(problem)) &&
            (!entry_.stored.empty() ||
             fail(problem, "stored\".\"restarts", "restarts that describe no entry (out of order or too far)"));
        if (!sound) return std::nullopt;
        return std::move(entry_);
    }

private:
    // Says where the problem lies and what it is; false, so that a step can return it.
    bool fail(std::string& problem, const std::string& field, const std::string& what) const {
        problem = "entry " + std::to_string(entry_.number);
        if (!entry_.date.empty()) problem += " (" + entry_.date + ")";
        // Nested fields are passed with quotes and a dot inside, so that stored and position come
        // out as "stored"."position".
        if (!field.empty()) problem += ", field \"" + field + "\"";
        problem += ": " + what;
        return false;
    }

    // Gives nullptr for a missing member. A JSON null is present, so it passes here and fails the
    // type check of the caller. The pointer leads into the document and is valid while that stays
    // unchanged.
    const ordered_json* field(const ordered_json& object, const char* name) const {
        const auto found = object.find(name);
        return found == object.end() ? nullptr : &*found;
    }

    bool readDate(std::string& problem) {
        const ordered_json* date = field(item_, "date");
        if (!date) return fail(problem, "date", "missing");
        if (!date->is_string()) return fail(problem, "date", quoted(*date) + " is not a text");
        const std::string text = date->get<std::string>();
        int year = 0;
        // Accepts the years 1900 to 2899, stored as 0 to 999. parseDate must succeed before
        // ValidateDate sees the numbers, since it fills them in.
        if (!parseDate(text, year, entry_.month, entry_.day) || ValidateDate(entry_.day, entry_.month, year) != 0 ||
            year < 1900 || year - 1900 > 999)
            return fail(problem, "date", quoted(*date) + " is no date the diary keeps");
        // Set only now, so that a refused date is quoted once in the message and not also shown as
        // the entry's date.
        entry_.date = text;
        entry_.storedYear = year - 1900;
        return true;
    }

    bool readStoredFacts(std::string& problem) {
        facts_ = field(item_, "stored");
        if (!facts_) return fail(problem, "stored", "missing");
        if (!facts_->is_object()) return fail(problem, "stored", quoted(*facts_) + " is not an object");
        // position may be missing and is then 0; entries with equal positions keep their order in
        // the document.
        if (const ordered_json* position = field(*facts_, "position")) {
            const auto number = wholeNumber(*position, 0, LargestPosition);
            if (!number)
                return fail(problem, "stored\".\"position",
                            quoted(*position) + " is not a whole number from 0 to " + std::to_string(LargestPosition));
            entry_.position = int(*number);
        }
        // A missing list means a single restart at 0. A list that is given replaces this default
        // completely, even when it is empty.
        restarts_ = {0};
        if (const ordered_json* restarts = field(*facts_, "restarts")) {
            if (!restarts->is_array())
                return fail(problem, "stored\".\"restarts", quoted(*restarts) + " is not a list");
            restarts_.clear();
            for (const auto& value : *restarts) {
                const auto number = wholeNumber(value, 0, LargestPosition);
                if (!number)
                    return fail(problem, "stored\".\"restarts",
                                quoted(value) + " is not a whole number from 0 to " + std::to_string(LargestPosition));
                restarts_.push_back(int(*number));
            }
        }
        return true;
    }

    bool readText(std::string& problem) {
        const ordered_json* text = field(item_, "text");
        if (!text) return fail(problem, "text", "missing");
        if (!text->is_string()) return fail(problem, "text", quoted(*text) + " is not a text");
        const auto ansiText = platform::utf8ToAnsi(text->get<std::string>());
        if (!ansiText) return fail(problem, "text", "characters that Windows-1252 cannot hold");
        // The stored form is built from the converted bytes, so the test for a zero byte runs on
        // them and not on the JSON text.
        if (ansiText->find('\0') != std::string::npos)
            return fail(problem, "text", "a zero byte, which a diary text cannot hold");
        std::string lineEnds = "CRLF";
        if (const ordered_json* given = field(*facts_, "lineEnds")) {
            if (!given->is_string() || (*given != "CRLF" && *given != "as stored"))
                return fail(problem, "stored\".\"lineEnds", quoted(*given) + " is neither \"CRLF\" nor \"as stored\"");
            lineEnds = given->get<std::string>();
        }
        DiaryEntry stored{entry_.day, entry_.month, entry_.storedYear, *ansiText, entry_.position, restarts_};
        // With "CRLF" the document holds bare LFs and each gets its CR back; with "as stored" the
        // text is taken over byte for byte.
        if (lineEnds == "CRLF") {
            if (stored.text.find('\r') != std::string::npos)
                return fail(problem, "text", "a CR although its line ends are to be CR LF");
            stored.text = withStoredLineEnds(stored.text);
        }
        // Measured after the line ends are restored, because the limits apply to the stored form.
        // A text that does not fit is no failure yet: readDocument skips or reports it, depending
        // on the options.
        entry_.unfit = whatTheEditorCannotHold(stored.text);
        entry_.stored = storedDiaryEntry(stored);
        return true;
    }

    bool readScores(std::string& problem) {
        const ordered_json* scores = field(item_, "scores");
        if (!scores) return fail(problem, "scores", "missing");
        if (!scores->is_object()) return fail(problem, "scores", quoted(*scores) + " is not an object");
        PointsEntry stored{entry_.day, entry_.month, entry_.storedYear, {}, entry_.position, restarts_};
        // Each category of the table must be present with a score in range; other names in the
        // object are ignored.
        for (int c = 0; c < CategoryCount; ++c) {
            const std::string name = std::string("scores\".\"") + CategoryTable[c].name;
            const ordered_json* score = field(*scores, CategoryTable[c].name);
            if (!score) return fail(problem, name, "missing");
            const auto number = wholeNumber(*score, LowestScore, HighestScore);
            if (!number)
                return fail(problem, name,
                            quoted(*score) + " is not a whole number from " + std::to_string(LowestScore) + " to " +
                                std::to_string(HighestScore));
            stored.values[c] = uint8_t(*number);
        }
        entry_.stored = storedPointsEntry(stored);
        return true;
    }

    const ordered_json& item_;
    const bool diary_;
    // Points into item_ and is set by readStoredFacts, so readText may use it only after that
    // step.
    const ordered_json* facts_ = nullptr;
    std::vector<int> restarts_;
    ImportEntry entry_;
};

// The stored bytes of a month file with the entries of `dropDays` removed. Diary entries are whole
// blocks from a head up to the next head; points records are 22 bytes.
std::string withoutDays(const std::string& stored, bool diary, const std::set<int>& dropDays,
                        std::set<int>& daysFound) {
    std::string kept;
    const size_t unit = diary ? 200 : 22;
    // Kept from block to block: a diary block without a head belongs to the entry before it and
    // shares its fate. With the blocks head 5, continuation, head 6 and dropDays {5}, the first
    // two go and the third stays. Blocks before the first head are kept.
    bool dropping = false;
    for (size_t at = 0; at < stored.size(); at += unit) {
        const std::string piece = stored.substr(at, unit);
        // Only this copy is decoded, to look at the head and the day. The piece itself is kept in
        // its stored form, so the remaining days come out byte for byte as they were.
        std::string plain = piece;
        decodeRecord(plain.data(), int(plain.size()));
        if (diary) {
            if (plain.size() >= 4 && plain.compare(0, 3, "*;*") == 0) {
                // The cast to uint8_t keeps a day byte above 127 from becoming negative. daysFound
                // collects dropped days as well as kept ones.
                daysFound.insert(uint8_t(plain[3]));
                dropping = dropDays.count(uint8_t(plain[3])) > 0;
            }
        } else if (!plain.empty()) {
            daysFound.insert(uint8_t(plain[0]));
            dropping = dropDays.count(uint8_t(plain[0])) > 0;
        }
        if (!dropping) kept += piece;
    }
    return kept;
}

// The document's entries by month file, in the order they had in their file; false (with the problems
// named) when the document is not a sound export. Entries whose text the diary editor cannot hold are
// problems too, or skipped and named in `skipped` when the options say so.
bool readDocument(const std::string& json, const ImportOptions& options, bool& diary,
                  std::map<std::string, std::vector<ImportEntry>>& byFile, std::string& skipped,
                  std::vector<std::string>& problems) {
    ordered_json document;
    try {
        document = ordered_json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        problems.push_back(std::string("not JSON: ") + error.what());
        return false;
    }
    if (!document.is_object()) {
        problems.push_back("the top level is " + quoted(document) +
                           ", not an object of a diary or points export of lorimak-export");
        return false;
    }
    const auto kind = document.find("lorimak");
    // A value that is not a text compares unequal to both names and is refused here too.
    if (kind == document.end() || (*kind != "diary" && *kind != "points")) {
        problems.push_back("field \"lorimak\": " + (kind == document.end() ? std::string("missing") : quoted(*kind)) +
                           ", not \"diary\" or \"points\" of a lorimak-export export");
        return false;
    }
    diary = *kind == "diary";
    const auto version = document.find("version");
    // A document without a version is accepted. wholeNumber gives nothing for a wrong type or
    // another number, and nothing is unequal to FormatVersion, so both are refused.
    if (version != document.end() && wholeNumber(*version, FormatVersion, FormatVersion) != FormatVersion) {
        problems.push_back("field \"version\": " + quoted(*version) + " is not a version this tool reads (" +
                           std::to_string(FormatVersion) + ")");
        return false;
    }
    const auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_array()) {
        problems.push_back("field \"entries\": " +
                           (entries == document.end() ? std::string("missing") : quoted(*entries) + " is not a list"));
        return false;
    }
    if (options.skipTextsTheEditorCannotHold && !diary) {
        problems.push_back("only a diary export has texts to skip");
        return false;
    }
    const std::string extension = diary ? "DI" : "PS";
    std::map<std::pair<std::string, int>, int> entryOfDay; // (month file, day) -> entry number
    int number = 0;
    // A bad entry does not end the loop, so one run names the problems of all entries. number also
    // counts the bad ones and stays the entry's place in the list.
    for (const auto& item : *entries) {
        std::string problem;
        auto entry = EntryReader(item, ++number, diary).read(problem);
        if (!entry) {
            problems.push_back(problem);
            continue;
        }
        const std::string name = MonthFileNameOf(entry->month, entry->storedYear, extension);
        // emplace leaves an existing day alone, so first->second is the earlier entry's number.
        // The day is noted before the check for unfit, so a second entry for a skipped day is
        // still a problem.
        const auto [first, added] = entryOfDay.emplace(std::make_pair(name, entry->day), entry->number);
        if (!added) {
            // A month file holds one entry per day: of two, the diary would show one and lose the other.
            problems.push_back("entry " + std::to_string(entry->number) + " (" + entry->date +
                               "): the day appears already in entry " + std::to_string(first->second));
            continue;
        }
        if (!entry->unfit.empty()) {
            if (options.skipTextsTheEditorCannotHold) {
                skipped += "skipped " + entry->date + ": " + entry->unfit + "\n";
            } else {
                problems.push_back("entry " + std::to_string(entry->number) + " (" + entry->date +
                                   "), field \"text\": " + entry->unfit);
            }
            continue;
        }
        // The map keeps the files sorted by name, which is also the order in which they are
        // planned and written.
        byFile[name].push_back(std::move(*entry));
    }
    // Skipped texts are not problems and do not stop the import.
    return problems.empty();
}

// The new content of one month file of the import.
struct PlannedFile {
    std::string name;
    std::string path;
    std::string content;
    // Entries appended to the content. At 0 importJson leaves the file untouched.
    int written = 0;
};

// Works out the new content of a month file from its present content; false (with the problem named)
// when the file is no regular file or cannot be read.
bool planFile(const std::string& directory, const std::string& name, std::vector<ImportEntry>& entries, bool diary,
              const ImportOptions& options, PlannedFile& planned, std::string& skipped,
              std::vector<std::string>& problems) {
    // Entries are appended in the order of their stored positions, whatever order the document
    // lists them in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ImportEntry& a, const ImportEntry& b) { return a.position < b.position; });
    planned.name = name;
    planned.path = (std::filesystem::path(directory) / name).string();
    std::string old;
    std::error_code error;
    // symlink_status does not follow a link, so a link to nothing counts as present and is refused
    // below. A check that fails for another reason also counts as present. For a missing file old
    // stays empty, and the file is made from the new entries alone.
    const bool present =
        std::filesystem::symlink_status(planned.path, error).type() != std::filesystem::file_type::not_found;
    if (present) {
        // Only a regular file (or a link to one) is a month file: a directory, FIFO or device is
        // never opened, and a link to nothing is not followed to make a file elsewhere.
        if (!std::filesystem::is_regular_file(planned.path, error)) {
            problems.push_back(name + ": not a regular file, nothing can be imported into it");
            return false;
        }
        if (!readWhole(planned.path, old)) {
            problems.push_back(name + ": cannot be read, nothing can be imported into it");
            return false;
        }
    }
    // Appending behind a partial piece would shift the new entries off the 200 or 22 byte grid on
    // which the file is read. A missing or empty file has size 0 and passes.
    if (old.size() % (diary ? 200 : 22) != 0) {
        problems.push_back(name + ": ends in a cut-off " + (diary ? "block" : "record") +
                           ", nothing can be imported into it (the diary repairs it when it next saves a day)");
        return false;
    }
    std::set<int> dropDays, existing;
    if (options.replace)
        for (const auto& entry : entries) dropDays.insert(entry.day);
    // Without replace, dropDays is empty: the old content comes back unchanged and the call serves
    // to collect the days in existing.
    planned.content = withoutDays(old, diary, dropDays, existing);
    for (const auto& entry : entries) {
        // Take a file with days 5 and 6 and an import of day 5. With replace the old 5 is removed
        // and the new one follows 6, written is 1; without it the import of day 5 is skipped and
        // written stays 0.
        if (!options.replace && existing.count(entry.day)) {
            skipped += "skipped " + entry.date + ": the day has an entry already\n";
            continue;
        }
        planned.content += entry.stored;
        ++planned.written;
    }
    return true;
}

} // namespace

Result importJson(const std::string& json, const std::string& directory, const ImportOptions& options) {
    Result result;
    bool diary = true;
    std::map<std::string, std::vector<ImportEntry>> byFile;
    std::string skipped;
    // Every entry and every month file is checked before the first file changes: a document with any
    // problem changes nothing.
    bool sound = readDocument(json, options, diary, byFile, skipped, result.problems);
    std::vector<PlannedFile> plan;
    if (sound) {
        // Planning goes on after a file that fails, so that the problems of all files are named in
        // one run.
        for (auto& [name, entries] : byFile) {
            PlannedFile planned;
            if (!planFile(directory, name, entries, diary, options, planned, skipped, result.problems)) sound = false;
            else if (planned.written > 0) plan.push_back(std::move(planned));
        }
    }
    if (!sound) {
        result.problems.push_back("nothing imported");
        return result;
    }
    // Skipped entries are listed only once the import goes ahead; when nothing is imported, the
    // problems stand alone.
    result.output = skipped;
    for (const PlannedFile& planned : plan) {
        MonthFileRewrite rewrite(planned.path);
        // The steps run in this order and stop at the first failure, so commit is reached only
        // after the whole content was written. A failure concerns this file alone: files written
        // before it stay changed, and the later ones are still tried.
        if (!rewrite.open() || !rewrite.write(planned.content.data(), planned.content.size()) || !rewrite.commit()) {
            result.problems.push_back(planned.name + ": cannot be written, nothing imported into it");
            continue;
        }
        result.output += planned.name + ": " + std::to_string(planned.written) +
                         (planned.written == 1 ? " entry" : " entries") + "\n";
    }
    return result;
}

} // namespace lorimak_export
