// What lorimak-export writes and reads: the diary and the points of a program directory as text,
// Markdown, CSV or JSON, and the JSON read back into month files.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace lorimak_export {

struct MonthRange {
    int from = 0;       // (calendar year * 12 + month - 1); 0: from the first
    int to = 1'000'000; // inclusive
    bool contains(int month, int storedYear) const {
        const int key = (1900 + storedYear) * 12 + month - 1;
        return key >= from && key <= to;
    }
};
// "YYYY-MM" as a key of MonthRange; nothing for another text.
std::optional<int> parseMonth(const std::string& text);

struct Result {
    std::string output;                // UTF-8, line ends "\n"
    std::vector<std::string> problems; // each names the file and what was left out or went wrong
};

enum class DiaryFormat { Text, Markdown, Json };
enum class PointsFormat { Csv, Json };

Result exportDiary(const std::string& directory, const MonthRange& range, DiaryFormat format);
Result exportPoints(const std::string& directory, const MonthRange& range, PointsFormat format);

struct ImportOptions {
    bool replace = false; // replace a day's entry that the directory has already
    // Skip (and name) the days whose text the diary editor cannot hold, instead of refusing the import.
    bool skipTextsTheEditorCannotHold = false;
};
// Reads a JSON export (diary or points) and adds its entries to the month files of `directory`, each
// month file changed in one safe rewrite. `output` lists what was written and what was skipped.
// A document with any problem (malformed, a day twice, a text the diary editor cannot hold, a month file
// that is not a regular file or cannot be read) changes no file; its problems are named.
Result importJson(const std::string& json, const std::string& directory, const ImportOptions& options);

} // namespace lorimak_export
