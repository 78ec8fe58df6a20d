// Times the diary and points month-file operations on 30 years of daily entries (360 month files of
// each kind, about 600 characters of text a day): reading one day, saving one day in a full month, the
// scans that fill the two entry lists, the text search over every entry (alone, and as the program runs
// it: its result dialog over the filled entry list) and the yearly scan.
//   diary_bench [--once] [directory]   (default: a fresh directory under the system's temporary directory;
//                                      --once: every operation once, for a profiler)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "GeneratedMonthFiles.h"
#include "addresses/AddressSearch.h"
#include "core/ProgramState.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "diary/TextFileDialogs.h"
#include "platform/App.h"
#include "platform/FileSearch.h"
#include "platform/SafeRewrite.h"
#include "platform/Testing.h"
#include "points/PointsMonthFiles.h"
#include "resources/controls/AddressSearchControls.h"
#include "shell/MainWindow.h"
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
    double mean = 0, worst = 0, best = 1e300, processor = 0, bestProcessor = 1e300;
    int runs = 0;
};

// Adds one run of `work` to `timing`; finish() turns the sums into means.
void addRun(Timing& timing, const std::function<void()>& work) {
    const auto start = Clock::now();
    const std::clock_t processorStart = std::clock();
    work();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double processorMs = 1000.0 * double(std::clock() - processorStart) / CLOCKS_PER_SEC;
    timing.processor += processorMs;
    timing.bestProcessor = std::min(timing.bestProcessor, processorMs);
    timing.mean += ms;
    timing.worst = std::max(timing.worst, ms);
    timing.best = std::min(timing.best, ms);
    ++timing.runs;
}

void finish(Timing& timing) {
    timing.mean /= timing.runs;
    timing.processor /= timing.runs;
}

// Wall-clock mean, worst and best, and the mean processor time of this process (which shows what the
// work itself costs when the machine is busy with other things).
// With --once every operation runs once (for a profiler, whose counts are the same from run to run).
bool once = false;

Timing timeRuns(int runs, const std::function<void()>& work) {
    Timing timing;
    for (int i = 0; i < (once ? 1 : runs); ++i) addRun(timing, work);
    finish(timing);
    return timing;
}

void report(const char* what, const Timing& timing, double targetMs) {
    std::printf("%-58s %8.3f ms mean %8.3f ms worst %8.3f ms best %8.3f ms cpu", what, timing.mean, timing.worst,
                timing.best, timing.processor);
    if (targetMs > 0) std::printf("   (target < %g ms)", targetMs);
    std::printf("\n");
}

// `timing` against `floor`, with the limit of that ratio: the best rounds of the processor time this
// process spent (which leaves out the time it waited for a processor that others kept busy), and the best
// rounds of the wall-clock time (which shows the ratio as a user would see it on an idle machine).
// The best rounds of `timing` against a limit in milliseconds, in processor and in wall-clock time.
void reportLimit(const char* what, const Timing& timing, double limitMs) {
    std::printf("%s: %.2f ms best in processor time, %.2f ms in wall-clock time (limit %g ms): %s\n", what,
                timing.bestProcessor, timing.best, limitMs, timing.bestProcessor <= limitMs ? "met" : "MISSED");
}

void reportRatio(const char* what, const Timing& timing, const Timing& floor, double limit) {
    const double ratio = timing.bestProcessor / floor.bestProcessor;
    std::printf("%s: %.2f x the floor in processor time, %.2f x in wall-clock time (limit %.1f x): %s\n", what, ratio,
                timing.best / floor.best, limit, ratio <= limit ? "met" : "MISSED");
}

// The operations measured are kept out of line, so that a profiler can count each by its name.

// The floor of the list and the search: the same file search, every diary month file read whole
// into one buffer and each of its bytes added up.
[[gnu::noinline]] uint64_t readEveryDiaryFileWhole() {
    static std::vector<uint8_t> content;
    uint64_t sum = 0;
    for (const auto& name : monthFiles("DI")) {
        const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) continue;
        struct stat info {};
        if (::fstat(descriptor, &info) == 0) {
            content.resize(size_t(info.st_size));
            const ssize_t got = ::read(descriptor, content.data(), content.size());
            for (ssize_t i = 0; i < got; ++i) sum += content[size_t(i)];
        }
        ::close(descriptor);
    }
    return sum;
}

// What the diary list does: the entries of each month file as lines, all lines sorted.
[[gnu::noinline]] size_t fillDiaryList() {
    const auto names = monthFiles("DI");
    std::vector<std::string> lines;
    lines.reserve(31 * names.size());
    std::vector<DiaryListEntry> entries;
    for (const auto& name : names) {
        entries.clear();
        scanDiaryMonthForList(name, entries);
        for (const auto& entry : entries) lines.push_back(diaryListLine(entry));
    }
    std::sort(lines.begin(), lines.end());
    return lines.size();
}

// What the points list does: the records of each month file as the list's lines, all lines sorted.
[[gnu::noinline]] size_t fillPointsList() {
    std::vector<PointsListEntry> entries;
    for (const auto& name : monthFiles("PS")) scanPointsMonth(name, entries);
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const auto& entry : entries) lines.push_back(pointsListLine(entry));
    std::sort(lines.begin(), lines.end());
    return lines.size();
}

// The capitals A to Z in lower case, sixteen bytes at a time; other bytes stay.
void lowerCapitals(std::string& text) {
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    size_t at = 0;
    for (; at + sizeof(Bytes16) <= text.size(); at += sizeof(Bytes16)) {
        Bytes16 bytes;
        std::memcpy(&bytes, text.data() + at, sizeof bytes);
        bytes += Bytes16((bytes >= 'A') & (bytes <= 'Z')) & ('a' - 'A');
        std::memcpy(text.data() + at, &bytes, sizeof bytes);
    }
    for (; at < text.size(); ++at)
        if (text[at] >= 'A' && text[at] <= 'Z') text[at] = char(text[at] - 'A' + 'a');
}

// What the text search does with every entry: its capitals A to Z lowered, the words looked for.
[[gnu::noinline]] size_t searchEveryEntry(const char* words, size_t& searched) {
    size_t found = 0;
    searched = 0;
    std::string lowered;
    for (const auto& name : monthFiles("DI"))
        forEachDiaryEntry(name, [&](int, std::string_view text) {
            lowered.assign(text);
            lowerCapitals(lowered);
            ++searched;
            // The text holds no zero byte before its end.
            found += std::strstr(lowered.c_str(), words) != nullptr;
        });
    return found;
}

// The program's text search: its result dialog looking through every line of the filled entry list.
[[gnu::noinline]] int searchThroughTheEntryList(platform::Window& entryList, const char* words) {
    SearchText = words;
    CurrentPrintKind = PrintKind::DiaryTextSearch;
    platform::testing::OpenDialog results("ADRWAHL", ADRWAHLMSGPROC, &entryList);
    return results.ended() ? 0 : results->ListGetCount(AddressSearchControl::MatchList);
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::InitApplication(argc, argv);
    platform::testing::SetScriptedMode(true);
    platform::Window* mainWindow = CreateDiaryMainWindow();
    std::filesystem::path directory;
    once = argc > 1 && std::strcmp(argv[1], "--once") == 0;
    if (once) {
        --argc;
        ++argv;
    }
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

    // The list fill and the text search are set against the floor of what they must do at the least:
    // find the same month files, read each whole and touch each byte once. The three run in turns, so
    // that a busy machine weighs on all of them alike, and each keeps its best round.
    size_t listed = 0, searched = 0, found = 0;
    int programFound = 0;
    uint64_t floorSum = 0;
    Timing floor, listFill, textSearch, programSearch;
    CurrentPrintKind = PrintKind::DiaryEntry;
    platform::testing::OpenDialog entryList("TBLISTE", TBLISTEMSGPROC, mainWindow);
    for (int round = 0; round < (once ? 1 : 25); ++round) {
        addRun(floor, [&] { floorSum += readEveryDiaryFileWhole(); });
        addRun(listFill, [&] { listed = fillDiaryList(); });
        addRun(textSearch, [&] { found = searchEveryEntry("spaziergang mit regen", searched); });
        addRun(programSearch,
               [&] { programFound = searchThroughTheEntryList(entryList.window(), "spaziergang mit regen"); });
    }
    finish(floor);
    finish(listFill);
    finish(textSearch);
    finish(programSearch);
    report("floor: search, read 360 diary files whole, touch each byte", floor, 0);
    report("diary list fill: search, scan 360 files, lines, sort", listFill, 50);
    std::printf("  %zu diary lines\n", listed);
    report("text search over every entry (decode, lower, find)", textSearch, 250);
    std::printf("  %zu entries searched, %zu found (floor checksum %ju)\n", searched, found, std::uintmax_t(floorSum));
    reportRatio("diary list fill", listFill, floor, 1.2);
    report("program's search: result dialog over the entry list", programSearch, 0);
    std::printf("  %d found\n", programFound);
    reportRatio("text search over every entry", textSearch, floor, 1.6);
    reportRatio("the program's text search", programSearch, floor, 2.0);

    report("diary list scan: search and scan 360 files",
           timeRuns(10,
                    [&] {
                        std::vector<DiaryListEntry> entries;
                        for (const auto& name : monthFiles("DI")) scanDiaryMonthForList(name, entries);
                        listed = entries.size();
                    }),
           0);

    report("points list scan: search and scan 360 files",
           timeRuns(10,
                    [&] {
                        std::vector<PointsListEntry> entries;
                        for (const auto& name : monthFiles("PS")) scanPointsMonth(name, entries);
                        listed = entries.size();
                    }),
           0);
    const Timing pointsFill = timeRuns(25, [&] { listed = fillPointsList(); });
    report("points list fill: search, scan 360 files, lines, sort", pointsFill, 10);
    std::printf("  %zu points lines\n", listed);
    reportLimit("points list fill", pointsFill, 10);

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
