// Times the diary and points month-file operations on 30 years of daily entries (360 month files of
// each kind, about 600 characters of text a day): reading one day, saving one day in a full month, the
// scans that fill the two entry lists, the text search over every entry and the yearly scan.
//   diary_bench [directory]   (default: a fresh directory under the system's temporary directory)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "GeneratedMonthFiles.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/FileSearch.h"
#include "platform/SafeRewrite.h"
#include "points/PointsMonthFiles.h"
#include "storage/Calendar.h"
#include "storage/RecordCodec.h"

namespace {

constexpr int FirstYear = 1990;
constexpr int Years = 30;

using Clock = std::chrono::steady_clock;

void generate() { generated::writeYears(FirstYear, Years); }

std::vector<std::string> monthFiles(const char* extension) {
    std::vector<std::string> names;
    for (const auto& pattern : AllMonthFilePatterns(extension))
        for (auto& name : platform::findFiles(pattern)) names.push_back(std::move(name));
    return names;
}

struct Timing {
    double mean = 0, worst = 0, processor = 0;
};

// Wall-clock mean and worst, and the mean processor time of this process (which shows what the
// work itself costs when the machine is busy with other things).
Timing timeRuns(int runs, const std::function<void()>& work) {
    Timing timing;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const std::clock_t processorStart = std::clock();
        work();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        timing.processor += 1000.0 * double(std::clock() - processorStart) / CLOCKS_PER_SEC / runs;
        timing.mean += ms / runs;
        timing.worst = std::max(timing.worst, ms);
    }
    return timing;
}

void report(const char* what, const Timing& timing, double targetMs) {
    std::printf("%-56s %8.3f ms mean %8.3f ms worst %8.3f ms cpu", what, timing.mean, timing.worst, timing.processor);
    if (targetMs > 0) std::printf("   (target < %g ms)", targetMs);
    std::printf("\n");
}

// The list line of the diary kind: date, weekday, count, preview, as the list shows it.
std::string diaryLine(const DiaryListEntry& entry) {
    char date[40];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", 1900 + entry.storedYear, entry.month, entry.day);
    std::string line = date;
    line += '\t';
    AppendWeekdayName(entry.day, entry.month, 1900 + entry.storedYear, line);
    line += '\t' + std::to_string(entry.characterCount) + '\t' + entry.preview;
    return line;
}

std::string pointsLine(const PointsListEntry& entry) {
    char date[40];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", 1900 + entry.storedYear, entry.month, entry.day);
    std::string line = date;
    line += '\t';
    AppendWeekdayName(entry.day, entry.month, 1900 + entry.storedYear, line);
    line += '\t' + std::to_string(entry.total()) + '\t';
    for (uint8_t value : entry.values) line += std::to_string(value) + " - ";
    return line;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path directory;
    bool ownDirectory = argc < 2;
    if (ownDirectory) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lorimak-bench-XXXXXX").string();
        directory = ::mkdtemp(pattern.data());
    } else {
        directory = argv[1];
        std::filesystem::create_directories(directory);
    }
    std::filesystem::current_path(directory);

    const auto generationStart = Clock::now();
    generate();
    std::printf("generated %zu diary and %zu points month files in %.0f ms (%s)\n", monthFiles("DI").size(),
                monthFiles("PS").size(),
                std::chrono::duration<double, std::milli>(Clock::now() - generationStart).count(), directory.c_str());

    // A full month: March 2019, 31 entries; its last entry is the one found last.
    CurrentDay = {31, 3, 119};
    BuildMonthFileNames();
    std::printf("full month file %s: %ju bytes\n", DiaryFileName.c_str(),
                std::uintmax_t(std::filesystem::file_size(DiaryFileName)));
    report("read one day (last entry of a full month)", timeRuns(200, [] { readDiaryEntry(); }), 0);

    int alternation = 0;
    report("save one day in a full month (rewrite, flush, rename)",
           timeRuns(100,
                    [&] {
                        CurrentDay = {15, 3, 119};
                        const std::string text = generated::dayText(2019, 3, 15 + (alternation++ % 2));
                        std::memset(DiaryTextBuffer, 0, sizeof DiaryTextBuffer);
                        std::memcpy(DiaryTextBuffer, text.data(), text.size());
                        saveDiaryEntry(int(text.size()));
                    }),
           5);

    // The floor of any safe save: the same number of bytes written, flushed and renamed into place.
    const std::string monthBytes(std::filesystem::file_size(DiaryFileName), 'x');
    report("  the same bytes written, flushed and renamed",
           timeRuns(100, [&] { platform::replaceFileContent("FLOOR.DAT", monthBytes); }), 0);

    size_t listed = 0;
    report("diary list scan: search and scan 360 files",
           timeRuns(10,
                    [&] {
                        std::vector<DiaryListEntry> entries;
                        for (const auto& name : monthFiles("DI")) scanDiaryMonthForList(name, entries);
                        listed = entries.size();
                    }),
           0);
    report("diary list fill: search, scan 360 files, lines, sort",
           timeRuns(10,
                    [&] {
                        std::vector<DiaryListEntry> entries;
                        for (const auto& name : monthFiles("DI")) scanDiaryMonthForList(name, entries);
                        std::vector<std::string> lines;
                        lines.reserve(entries.size());
                        for (const auto& entry : entries) lines.push_back(diaryLine(entry));
                        std::sort(lines.begin(), lines.end());
                        listed = lines.size();
                    }),
           50);
    std::printf("  %zu diary lines\n", listed);

    report("points list scan: search and scan 360 files",
           timeRuns(10,
                    [&] {
                        std::vector<PointsListEntry> entries;
                        for (const auto& name : monthFiles("PS")) scanPointsMonth(name, entries);
                        listed = entries.size();
                    }),
           0);
    report("points list fill: search, scan 360 files, lines, sort",
           timeRuns(10,
                    [&] {
                        std::vector<PointsListEntry> entries;
                        for (const auto& name : monthFiles("PS")) scanPointsMonth(name, entries);
                        std::vector<std::string> lines;
                        lines.reserve(entries.size());
                        for (const auto& entry : entries) lines.push_back(pointsLine(entry));
                        std::sort(lines.begin(), lines.end());
                        listed = lines.size();
                    }),
           50);
    std::printf("  %zu points lines\n", listed);

    size_t searched = 0, found = 0;
    report("text search over every entry (decode, lower, find)",
           timeRuns(5,
                    [&] {
                        searched = found = 0;
                        std::string lowered;
                        for (const auto& name : monthFiles("DI"))
                            forEachDiaryEntry(name, [&](int, std::string_view text) {
                                lowered.assign(text);
                                for (char& c : lowered)
                                    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
                                ++searched;
                                found += lowered.find("spaziergang mit regen") != std::string::npos;
                            });
                    }),
           250);
    std::printf("  %zu entries searched, %zu found\n", searched, found);

    report("yearly overview scan (12 files of one year)",
           timeRuns(50,
                    [] {
                        int16_t marks[13][32] = {};
                        int16_t count = 0;
                        for (const auto& name : platform::findFiles(YearFilePattern(100, "DI")))
                            scanDiaryMonth(name, marks, count);
                    }),
           0);

    if (ownDirectory) {
        std::filesystem::current_path("/");
        std::filesystem::remove_all(directory);
    }
    return 0;
}
