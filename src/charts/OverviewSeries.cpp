/*
 * Turns month files and horoscope totals into the day-indexed arrays that the overview window
 * draws and lists. Each collector zeroes its array first, so a day without data stays 0, which
 * monthStatistics takes as no value. The diary month is read and decoded here chunk by chunk,
 * while the other collectors reshape what the scanners and the horoscope arithmetic deliver. No
 * state is kept between calls; results leave through the caller's arrays and counters.
 */
#include "OverviewSeries.h"

#include <algorithm>
#include <cstdio>

#include "core/PrintKind.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/FileSearch.h"
#include "points/PointsMonthFiles.h"
#include "storage/Calendar.h"
#include "storage/MonthFileRewrite.h"
#include "storage/RecordCodec.h"

namespace {

// Stored bytes of one block: decoding happens in place and leaves DiaryBlockSize characters, half
// as many as were read.
constexpr int ChunkStored = 2 * DiaryBlockSize;

bool isEntryHead(const uint8_t* chunk) { return chunk[0] == '*' && chunk[1] == ';' && chunk[2] == '*'; }

int16_t saturated(int32_t value) { return int16_t(std::min<int32_t>(value, INT16_MAX)); }

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// An entry may span several chunks, so `counter` and `day` live across the loop and are reset only
// where an entry ends. A one-chunk entry for day 5 with the text "Hallo" counts 4 + 5 = 9. If a
// day occurs twice, the later entry replaces the value, but both are counted and the scale keeps
// the larger.
int collectDiaryMonth(const std::string& fileName, DaySeries& series, int16_t& scaleMax, int16_t& entryCount) {
    std::fill(std::begin(series), std::end(series), int16_t(0));
    scaleMax = 0;
    entryCount = 0;
    MonthFileHandle file = openMonthFileForReading(fileName);
    if (!file) return -1;
    uint8_t chunk[ChunkStored];
    int32_t counter = 0;
    int day = 0; // the day of the entry being counted; 0 before its head was seen
    for (;;) {
        // Rounded down to whole byte pairs; a single leftover byte ends the loop like the end of
        // the file.
        size_t got = std::fread(chunk, 1, ChunkStored, file.get()) & ~size_t(1);
        if (got == 0) break;
        // A short last read would otherwise be decoded together with bytes left from the chunk
        // before.
        std::fill(chunk + got, chunk + ChunkStored, uint8_t(0));
        decodeRecord(chunk, ChunkStored);
        int first = 0;
        if (isEntryHead(chunk)) {
            day = chunk[3];
            counter += 4; // "*;*" and the day, whatever the day's value
            first = 4;
        }
        for (int i = first; i < DiaryBlockSize; ++i)
            if (chunk[i] != 0 && chunk[i] != '\n' && chunk[i] != '\r') ++counter;
        // A last character other than NUL means the entry goes on in the next chunk.
        if (chunk[DiaryBlockSize - 1] != 0) continue;
        if (day >= 1 && day <= 31) {
            if (entryCount < INT16_MAX) ++entryCount;
            series[day] = saturated(counter);
            scaleMax = std::max(scaleMax, series[day]);
        }
        counter = 0;
        day = 0;
    }
    return 0;
}

int collectPointsMonth(const std::string& fileName, int16_t printKind, DaySeries& series, int16_t& scaleMax,
                       int16_t& entryCount) {
    std::fill(std::begin(series), std::end(series), int16_t(0));
    entryCount = 0;
    const bool total = printKind == PrintKind::PointsMonthTotal;
    // The scale is the chart kind's, whether the month holds records or not.
    scaleMax = total ? 90 : 9;
    std::vector<PointsListEntry> entries;
    if (scanPointsMonth(fileName, entries) != 0) return -1;
    // Kind 211 gives index 0 and 220 index 9; the total's kind 210 would give -1 and is clamped,
    // though its index goes unused.
    const int category = std::clamp(printKind - PrintKind::PointsMonthBeruf, 0, CategoryCount - 1);
    for (const auto& entry : entries) {
        if (entryCount < INT16_MAX) ++entryCount;
        series[entry.day] = int16_t(total ? entry.total() : entry.values[category]);
    }
    return 0;
}

std::vector<std::string> yearMonthFiles(int storedYear, const char* extension) {
    return platform::findFiles(YearFilePattern(storedYear, extension));
}

void collectPointsYear(const std::vector<std::string>& fileNames, DayTable& table, int16_t& entryCount) {
    for (auto& row : table) std::fill(std::begin(row), std::end(row), int16_t(0));
    entryCount = 0;
    std::vector<PointsListEntry> entries;
    for (const auto& fileName : fileNames) {
        entries.clear();
        // A file that cannot be scanned is skipped and the rest of the year is still collected.
        if (scanPointsMonth(fileName, entries) != 0) continue;
        for (const auto& entry : entries) {
            if (entryCount < INT16_MAX) ++entryCount;
            table[entry.month][entry.day] = int16_t(entry.total());
        }
    }
}

void collectDiaryYear(const std::vector<std::string>& fileNames, DayTable& marks, int16_t& entryCount) {
    for (auto& row : marks) std::fill(std::begin(row), std::end(row), int16_t(0));
    entryCount = 0;
    for (const auto& fileName : fileNames)
        if (ParseMonthFileName(baseName(fileName), "DI")) scanDiaryMonth(fileName, marks, entryCount);
}

void collectHoroscopeMonth(const HoroscopeInput& input, DaySeries& series) {
    std::fill(std::begin(series), std::end(series), int16_t(0));
    int16_t totals[31] = {};
    int days = horoscopeMonthTotals(input, totals);
    // The totals count days from 0, the series from 1: totals[0] belongs to day 1.
    for (int d = 1; d <= days && d <= 31; ++d) series[d] = totals[d - 1];
}

void collectHoroscopeYear(const HoroscopeInput& input, DayTable& table) {
    for (auto& row : table) std::fill(std::begin(row), std::end(row), int16_t(0));
    int16_t totals[12][31] = {};
    horoscopeYearTotals(input, totals);
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) table[m][d] = totals[m - 1][d - 1];
}

MonthStatistics monthStatistics(const DaySeries& series, int days, bool headCounted) {
    MonthStatistics statistics;
    const int head = headCounted ? 4 : 0;
    for (int d = 1; d <= std::min(days, 31); ++d) {
        int value = series[d];
        if (value == 0) continue;
        value -= head;
        statistics.total += value;
        // The first counted value seeds both extremes, so the initial 0 never passes for a
        // minimum. With the head counted, 9, 0 and 14 become 5 and 10: total 15, count 2, mean
        // 7.5.
        statistics.maximum = statistics.count == 0 ? value : std::max(statistics.maximum, value);
        statistics.minimum = statistics.count == 0 ? value : std::min(statistics.minimum, value);
        ++statistics.count;
    }
    if (statistics.count > 0) statistics.mean = float(statistics.total) / float(statistics.count);
    return statistics;
}

std::string monthListDate(int day, int month, int storedYear) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%d", day, month, 1900 + storedYear);
    return text;
}
