// The selected day, the date arithmetic around it and the names of its month files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

// A calendar day as the program keeps it: year is the calendar year minus 1900 (126 for 2026).
struct DayDate {
    int16_t day = 1;
    int16_t month = 1;
    int16_t year = 0;
};

extern DayDate CurrentDay;
extern platform::SystemDate StartDate;
extern std::string DiaryFileName;  // DImmyy.DI of CurrentDay's month, e.g. DI0394.DI, DI12126.DI
extern std::string PointsFileName; // DImmyy.PS

constexpr int EarliestYear = 1950;
constexpr int DateTextLimit = 12;

int DaysInMonth(int month, int fullYear);
// 0 when day.month.fullYear is a date the program accepts, -1 otherwise.
int ValidateDate(int day, int month, int fullYear);
void NextDay();
void PreviousDay();
// CurrentDay := StartDate. The host clock is never set.
void GoToToday();
void AppendWeekdayName(int day, int month, int fullYear, std::string& text);
void AppendTwoDigits(int number, std::string& text);
// The two-digit form of a stored year in date texts: the year modulo 100 (126 -> "26").
void AppendTwoDigitYear(int storedYear, std::string& text);
void BuildMonthFileNames();
// The name of a month's file with the extension ("DI", "PS"): DI0394.DI, DI12126.PS.
std::string MonthFileNameOf(int month, int storedYear, std::string_view extension);
// A date as the texts show it: day, month and year with two digits each, "05.03.94".
void AppendDateText(const DayDate& date, std::string& text);

// Reads the system date into CurrentDay and StartDate and builds the month file names.
void ReadStartDate();
// Back to the start of the run: CurrentDay is StartDate again, with its month file names (tests).
void ResetCurrentDay();

// Month file names carry the year with two or three digits (DI0394.DI, DI12126.DI).
// Patterns that find every month file with the extension ("DI", "PS"):
std::vector<std::string> AllMonthFilePatterns(std::string_view extension);
// The pattern of the month files of one stored year ("DI??94.DI", "DI??126.DI"):
std::string YearFilePattern(int storedYear, std::string_view extension);

struct MonthFileName {
    int month = 0;      // 1 to 12
    int storedYear = 0; // calendar year - 1900
};
// Month and year of a month file name; nothing for names that are not one (month outside 1 to 12,
// a year that is not two or three digits, a different extension).
std::optional<MonthFileName> ParseMonthFileName(std::string_view name, std::string_view extension);
