#include "Export.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "MonthFileEntries.h"
#include "platform/Ansi.h"
#include "storage/Calendar.h"
#include "storage/MonthFileRewrite.h"
#include "storage/RecordCodec.h"

namespace lorimak_export {

namespace {

using nlohmann::ordered_json;

constexpr int FormatVersion = 1;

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

std::string withHostLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (c != '\r') result += c;
    return result;
}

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
    return platform::ansiToUtf8(onlyPairedLineEnds(stored) ? withHostLineEnds(stored) : stored);
}

template <typename Entry, typename Reader>
std::vector<Entry> readAll(const std::string& directory, const char* extension, const MonthRange& range, Reader reader,
                           std::vector<std::string>& problems) {
    std::vector<Entry> all;
    for (const MonthOfFile& file : monthFilesIn(directory, extension)) {
        if (!range.contains(file.month, file.storedYear)) continue;
        std::vector<Entry> entries;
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

ordered_json storedFacts(const std::string& file, int position, const std::vector<int>& restarts) {
    return ordered_json{{"file", file}, {"position", position}, {"restarts", restarts}};
}

} // namespace

std::optional<int> parseMonth(const std::string& text) {
    int year = 0, month = 0;
    char rest = 0;
    if (text.size() != 7 || std::sscanf(text.c_str(), "%4d-%2d%c", &year, &month, &rest) != 2 || text[4] != '-' ||
        month < 1 || month > 12 || year < 1900)
        return std::nullopt;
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
    const auto entries = readAll<PointsEntry>(directory, "PS", range, readPointsEntries, result.problems);
    if (format == PointsFormat::Csv) {
        std::string& out = result.output;
        out = "date";
        for (const auto& category : CategoryTable) out += std::string(",") + category.name;
        out += "\n";
        for (const PointsEntry& entry : entries) {
            out += isoDate(entry.day, entry.month, entry.storedYear);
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

struct ImportEntry {
    int day = 0, month = 0, storedYear = 0;
    int position = 0;
    std::string stored; // the entry's stored bytes
    std::string date;   // as the JSON gave it
};

// One entry of the JSON document in its stored form, or a description of what is wrong with it.
std::optional<ImportEntry> importEntry(const ordered_json& item, bool diary, std::string& problem) {
    try {
        ImportEntry entry;
        entry.date = item.at("date").get<std::string>();
        int year = 0;
        char rest = 0;
        if (std::sscanf(entry.date.c_str(), "%4d-%2d-%2d%c", &year, &entry.month, &entry.day, &rest) != 3 ||
            ValidateDate(entry.day, entry.month, year) != 0 || year - 1900 > 999) {
            problem = "no date the diary keeps";
            return std::nullopt;
        }
        entry.storedYear = year - 1900;
        const ordered_json& facts = item.at("stored");
        entry.position = facts.value("position", 0);
        std::vector<int> restarts = facts.value("restarts", std::vector<int>{0});
        if (diary) {
            const auto ansiText = platform::utf8ToAnsi(item.at("text").get<std::string>());
            if (!ansiText) {
                problem = "a text with characters that Windows-1252 cannot hold";
                return std::nullopt;
            }
            DiaryEntry stored{entry.day, entry.month, entry.storedYear, *ansiText, entry.position, restarts};
            if (facts.value("lineEnds", std::string("CRLF")) == "CRLF") {
                if (stored.text.find('\r') != std::string::npos) {
                    problem = "a text with CR although its line ends are to be CR LF";
                    return std::nullopt;
                }
                stored.text = withStoredLineEnds(stored.text);
            }
            entry.stored = storedDiaryEntry(stored);
        } else {
            PointsEntry stored{entry.day, entry.month, entry.storedYear, {}, entry.position, restarts};
            const ordered_json& scores = item.at("scores");
            for (int c = 0; c < CategoryCount; ++c) {
                const int value = scores.at(CategoryTable[c].name).get<int>();
                if (value < 0 || value > 255) {
                    problem = "a score outside 0 to 255";
                    return std::nullopt;
                }
                stored.values[c] = uint8_t(value);
            }
            entry.stored = storedPointsEntry(stored);
        }
        if (entry.stored.empty()) {
            problem = "stored facts that describe no entry";
            return std::nullopt;
        }
        return entry;
    } catch (const nlohmann::json::exception& error) {
        problem = std::string("not an entry of the export (") + error.what() + ")";
        return std::nullopt;
    }
}

// The stored bytes of a month file with the entries of `dropDays` removed. Diary entries are whole
// blocks from a head up to the next head; points records are 22 bytes.
std::string withoutDays(const std::string& stored, bool diary, const std::set<int>& dropDays,
                        std::set<int>& daysFound) {
    std::string kept;
    const size_t unit = diary ? 200 : 22;
    bool dropping = false;
    for (size_t at = 0; at < stored.size(); at += unit) {
        const std::string piece = stored.substr(at, unit);
        std::string plain = piece;
        decodeRecord(plain.data(), int(plain.size()));
        if (diary) {
            if (plain.size() >= 4 && plain.compare(0, 3, "*;*") == 0) {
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

} // namespace

Result importJson(const std::string& json, const std::string& directory, const ImportOptions& options) {
    Result result;
    ordered_json document;
    try {
        document = ordered_json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        result.problems.push_back(std::string("not JSON: ") + error.what());
        return result;
    }
    const std::string kind = document.value("lorimak", "");
    if ((kind != "diary" && kind != "points") || !document.contains("entries") || !document["entries"].is_array()) {
        result.problems.push_back("not a diary or points export of lorimak-export");
        return result;
    }
    const bool diary = kind == "diary";
    const std::string extension = diary ? "DI" : "PS";
    // The entries of each month file, in the order they had in their file.
    std::map<std::string, std::vector<ImportEntry>> byFile;
    for (const auto& item : document["entries"]) {
        std::string problem;
        auto entry = importEntry(item, diary, problem);
        if (!entry) {
            result.problems.push_back("entry " + item.value("date", std::string("without date")) + ": " + problem);
            continue;
        }
        byFile[MonthFileNameOf(entry->month, entry->storedYear, extension)].push_back(std::move(*entry));
    }
    for (auto& [name, entries] : byFile) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ImportEntry& a, const ImportEntry& b) { return a.position < b.position; });
        const std::string path = (std::filesystem::path(directory) / name).string();
        std::string old;
        if (std::filesystem::exists(path) && !readWhole(path, old)) {
            result.problems.push_back(name + ": cannot be read, nothing imported into it");
            continue;
        }
        if (old.size() % (diary ? 200 : 22) != 0) {
            result.problems.push_back(name + ": ends in a cut-off " + (diary ? "block" : "record") +
                                      ", nothing imported into it (the diary repairs it when it next saves a day)");
            continue;
        }
        std::set<int> dropDays, existing;
        if (options.replace)
            for (const auto& entry : entries) dropDays.insert(entry.day);
        std::string content = withoutDays(old, diary, dropDays, existing);
        int written = 0;
        for (const auto& entry : entries) {
            if (!options.replace && existing.count(entry.day)) {
                result.output += "skipped " + entry.date + ": the day has an entry already\n";
                continue;
            }
            content += entry.stored;
            ++written;
        }
        if (written == 0) continue;
        MonthFileRewrite rewrite(path);
        if (!rewrite.open() || !rewrite.write(content.data(), content.size()) || !rewrite.commit()) {
            result.problems.push_back(name + ": cannot be written, nothing imported into it");
            continue;
        }
        result.output += name + ": " + std::to_string(written) + (written == 1 ? " entry" : " entries") + "\n";
    }
    return result;
}

} // namespace lorimak_export
