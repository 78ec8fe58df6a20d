// What the monthly and yearly overviews collect from the month files and the horoscope, and the
// texts of their list and table forms. Window-free: the overview window, its tests and the benchmark
// share it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "horoscope/HoroscopeArithmetic.h"

// The series of one month (index = day 1 to 31) and the table of one year ([month 1..12][day 1..31]).
using DaySeries = int16_t[32];
using DayTable = int16_t[13][32];

// The diary month chart: for every complete entry of the month file, the number of its characters
// other than NUL, CR and LF, counted with the four characters of the entry head ("*;*" and the day).
// Entries whose day lies outside 1 to 31 are left out. `scaleMax` becomes the largest count (0 when
// the month holds no complete entry). -1 when the file cannot be opened.
int collectDiaryMonth(const std::string& fileName, DaySeries& series, int16_t& scaleMax, int16_t& entryCount);

// The points month chart of `printKind`: 210 the total of the ten scores per day, 211 to 220 the score
// of one category. `scaleMax` becomes the kind's scale, 90 for the total and 9 for a category, also for a
// month without records. Records of days the month does not have are left out. -1 when the file cannot
// be opened.
int collectPointsMonth(const std::string& fileName, int16_t printKind, DaySeries& series, int16_t& scaleMax,
                       int16_t& entryCount);

// The month files of a stored year with the extension ("DI", "PS") in the current directory, whether
// the year is written with two or three digits.
std::vector<std::string> yearMonthFiles(int storedYear, const char* extension);

// The points year table: the total of the ten scores of every record of the files, at the month that
// each file's name gives. Names that are no month file names are passed over.
void collectPointsYear(const std::vector<std::string>& fileNames, DayTable& table, int16_t& entryCount);

// The diary year marks: 1 for every day with a complete entry.
void collectDiaryYear(const std::vector<std::string>& fileNames, DayTable& marks, int16_t& entryCount);

// The horoscope day totals of the month or the year of `input`.
void collectHoroscopeMonth(const HoroscopeInput& input, DaySeries& series);
void collectHoroscopeYear(const HoroscopeInput& input, DayTable& table);

// The statistics under the monthly list, over days 1 to `days` whose value is not 0. For the diary
// chart (`headCounted`) each value carries the four characters of its entry head, which are taken off.
struct MonthStatistics {
    int32_t total = 0;
    int count = 0;
    int maximum = 0;
    int minimum = 0;
    float mean = 0;
};
MonthStatistics monthStatistics(const DaySeries& series, int days, bool headCounted);

// A row of the monthly list: "05.03.1994" (day and month with two digits, the full year).
std::string monthListDate(int day, int month, int storedYear);
