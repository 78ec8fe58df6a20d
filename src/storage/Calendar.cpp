/*
 * Holds the selected day and the start date, steps through the calendar and translates between
 * months and their file names. ReadStartDate fills both dates and the file names. NextDay,
 * PreviousDay and GoToToday change only CurrentDay, so BuildMonthFileNames has to follow when the
 * month may have changed. Years come in two forms: CurrentDay counts from 1900, while StartDate
 * and the date arithmetic use the full year.
 */
#include "Calendar.h"

#include "platform/FileSearch.h"

DayDate CurrentDay;
platform::SystemDate StartDate;
std::string DiaryFileName;
std::string PointsFileName;

namespace {

constexpr const char* WeekdayNames[7] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                         "Donnerstag", "Freitag", "Samstag"};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Zeller's congruence, shifted so that 0 is Sunday.
int weekdayOf(int day, int month, int year) {
    // The formula counts January and February as months 13 and 14 of the year before, which puts
    // the leap day at the end.
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    int k = year % 100, j = year / 100;
    int h = (day + (13 * (month + 1)) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;
    // The formula gives 0 for Saturday. For 5.3.1994 the sum is 5 + 10 + 94 + 23 + 4 + 95 = 231,
    // so h is 0 and the result 6, "Samstag".
    return (h + 6) % 7;
}

} // namespace

int DaysInMonth(int month, int fullYear) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(fullYear) ? 29 : 28;
    // Also reached by months outside 1 to 12, so callers must check the month themselves.
    default:
        return 31;
    }
}

int ValidateDate(int day, int month, int fullYear) {
    if (fullYear < EarliestYear) return -1;
    if (month == 0 || month > 12) return -1;
    if (day == 0 || day > DaysInMonth(month, fullYear)) return -1;
    // Negative values pass the tests above, since month -1 counts as having 31 days; this line
    // rejects them.
    if (day < 0 || month < 0) return -1;
    return 0;
}

// Turns 31.12. of stored year 99 into 1.1. of stored year 100; the year is not wrapped at the
// century.
void NextDay() {
    if (CurrentDay.day + 1 <= DaysInMonth(CurrentDay.month, 1900 + CurrentDay.year)) {
        CurrentDay.day = int16_t(CurrentDay.day + 1);
        return;
    }
    CurrentDay.day = 1;
    CurrentDay.month = int16_t(CurrentDay.month + 1);
    if (CurrentDay.month > 12) {
        CurrentDay.month = 1;
        CurrentDay.year = int16_t(CurrentDay.year + 1);
    }
}

void PreviousDay() {
    if (CurrentDay.day > 1) {
        CurrentDay.day = int16_t(CurrentDay.day - 1);
        return;
    }
    int month = CurrentDay.month - 1;
    int year = CurrentDay.year;
    if (month <= 0) {
        month = 12;
        year -= 1;
    }
    // Needs the month and year already moved back: from 1.3. of stored year 100 it finds February
    // 2000, a leap year, and so day 29.
    CurrentDay.day = int16_t(DaysInMonth(month, 1900 + year));
    CurrentDay.month = int16_t(month);
    CurrentDay.year = int16_t(year);
}

void GoToToday() {
    CurrentDay.day = int16_t(StartDate.day);
    CurrentDay.month = int16_t(StartDate.month);
    CurrentDay.year = int16_t(StartDate.year - 1900);
}

// Appends nothing for a day or month out of range, but does not check the length of the month.
void AppendWeekdayName(int day, int month, int fullYear, std::string& text) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return;
    int weekday = weekdayOf(day, month, fullYear);
    if (weekday < 0 || weekday > 6) return;
    text += WeekdayNames[weekday];
}

void AppendTwoDigits(int number, std::string& text) {
    if (number < 10) text += '0';
    text += std::to_string(number);
}

// The added 100 keeps years before 1900 positive: -1 becomes 99.
void AppendTwoDigitYear(int storedYear, std::string& text) { AppendTwoDigits(((storedYear % 100) + 100) % 100, text); }

void AppendDateText(const DayDate& date, std::string& text) {
    AppendTwoDigits(date.day, text);
    text += '.';
    AppendTwoDigits(date.month, text);
    text += '.';
    AppendTwoDigitYear(date.year, text);
}

std::string MonthFileNameOf(int month, int storedYear, std::string_view extension) {
    std::string name = "DI";
    if (month < 10) name += '0';
    name += std::to_string(month);
    // Not padded: the file name has two year digits up to 1999 and three from 2000. Years from
    // EarliestYear on have at least two, as ParseMonthFileName requires.
    name += std::to_string(storedYear);
    name += '.';
    name += extension;
    return name;
}

void BuildMonthFileNames() {
    DiaryFileName = MonthFileNameOf(CurrentDay.month, CurrentDay.year, "DI");
    PointsFileName = MonthFileNameOf(CurrentDay.month, CurrentDay.year, "PS");
}

void ReadStartDate() {
    StartDate = platform::GetSystemDate();
    GoToToday();
    BuildMonthFileNames();
}

std::vector<std::string> AllMonthFilePatterns(std::string_view extension) {
    std::string ext(extension);
    // One pattern for two-digit years and one for three-digit years.
    return {"DI????." + ext, "DI?????." + ext};
}

std::string YearFilePattern(int storedYear, std::string_view extension) {
    return "DI??" + std::to_string(storedYear) + "." + std::string(extension);
}

std::optional<MonthFileName> ParseMonthFileName(std::string_view name, std::string_view extension) {
    auto dot = name.find('.');
    if (dot == std::string_view::npos || !platform::equalsIgnoringCase(name.substr(dot + 1), extension))
        return std::nullopt;
    if (name.size() < 2 || !platform::equalsIgnoringCase(name.substr(0, 2), "DI")) return std::nullopt;
    // The test for "DI" has made sure that the dot is at position 2 or later, so the length cannot
    // wrap around.
    auto digits = name.substr(2, dot - 2);
    if (digits.size() != 4 && digits.size() != 5) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    MonthFileName result;
    result.month = (digits[0] - '0') * 10 + (digits[1] - '0');
    // Only digits are left by now, so stoi cannot throw; "12126" gives month 12 and stored year
    // 126.
    result.storedYear = std::stoi(std::string(digits.substr(2)));
    if (result.month < 1 || result.month > 12) return std::nullopt;
    return result;
}

// Uses the StartDate already read and does not ask the clock again.
void ResetCurrentDay() {
    GoToToday();
    BuildMonthFileNames();
}
