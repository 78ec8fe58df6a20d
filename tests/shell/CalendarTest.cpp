/*
 * Checks the calendar code in two ways: tables of hand-picked dates with their expected results,
 * and sweeps over four centuries that compare it with std::chrono. Two year forms are in play.
 * ValidateDate, DaysInMonth and AppendWeekdayName take the full year, while DayDate, the file
 * names and the year patterns hold the stored year, counted from 1900, so 2026 is 126. NextDay,
 * PreviousDay, BuildMonthFileNames and GoToToday take no arguments and work through globals such
 * as CurrentDay, so a test sets up that state before the call and reads the result from the
 * globals afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "RowName.h"
#include "platform/FileSearch.h"
#include "storage/Calendar.h"

namespace {

// The year is written in full here. ValidateDate answers 0 for a date it accepts and -1 for one it
// refuses.
struct DateCase {
    const char* name;
    int day, month, year, expected;
};

class ValidateDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ValidateDateTest, AcceptsOnlyRealDatesFrom1950) {
    const DateCase& c = GetParam();
    EXPECT_EQ(ValidateDate(c.day, c.month, c.year), c.expected) << c.day << "." << c.month << "." << c.year;
}

// The century rows tell the leap year rules apart: 2000 divides by 400 and has a February 29, 2100
// divides only by 100 and has none. January 1, 1950 is the first date accepted, so the 1949 row
// fails on its year alone.
const DateCase DateCases[] = {
    {"LeapDay1996", 29, 2, 1996, 0},    {"February29In1995", 29, 2, 1995, -1}, {"April31", 31, 4, 1994, -1},
    {"Year1949", 1, 1, 1949, -1},       {"Month13", 1, 13, 1994, -1},          {"Day0", 0, 5, 1994, -1},
    {"Month0", 1, 0, 1994, -1},         {"LeapDay2000", 29, 2, 2000, 0},       {"February29In2100", 29, 2, 2100, -1},
    {"LastDayOf2026", 31, 12, 2026, 0}, {"FirstDayOf1950", 1, 1, 1950, 0},     {"January32", 32, 1, 1994, -1},
};

INSTANTIATE_TEST_SUITE_P(Rows, ValidateDateTest, ::testing::ValuesIn(DateCases), RowName());

// Rows that set CurrentDay start from the day every test starts from and leave it so.
template <typename Case> class CurrentDayRowTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ResetCurrentDay(); }
    // GoogleTest calls TearDown after a failed assertion too, so a failing row can't pass its day
    // on to the next test in the same process.
    void TearDown() override { ResetCurrentDay(); }
};

// Both days hold stored years, so 96 is 1996 and 126 is 2026.
struct StepCase {
    const char* name;
    DayDate from;
    bool forward;
    DayDate to;
};

using DayStepTest = CurrentDayRowTest<StepCase>;

TEST_P(DayStepTest, StepsAcrossMonthAndYearEnds) {
    const StepCase& c = GetParam();
    CurrentDay = c.from;
    c.forward ? NextDay() : PreviousDay();
    EXPECT_EQ(CurrentDay.day, c.to.day);
    EXPECT_EQ(CurrentDay.month, c.to.month);
    EXPECT_EQ(CurrentDay.year, c.to.year);
}

// The turn of 1999 must give stored year 100, not wrap to 0. Going back from {1, 3, 100} must
// reach February 29: the leap year rule has to see 2000, because the bare number 100 divides by
// 100 but not by 400 and would give the 28th.
const StepCase StepCases[] = {
    {"NextOfFebruary28InALeapYear", {28, 2, 96}, true, {29, 2, 96}},
    {"NextOfFebruary28", {28, 2, 95}, true, {1, 3, 95}},
    {"NextOfTheLastDayOf1999", {31, 12, 99}, true, {1, 1, 100}},
    {"PreviousOfMarch1InALeapYear", {1, 3, 96}, false, {29, 2, 96}},
    {"PreviousOfTheFirstDayOf1994", {1, 1, 94}, false, {31, 12, 93}},
    {"PreviousOfTheFirstDayOf2000", {1, 1, 100}, false, {31, 12, 99}},
    {"NextOfTheLastDayOf2026", {31, 12, 126}, true, {1, 1, 127}},
    {"PreviousOfMarch1In2000", {1, 3, 100}, false, {29, 2, 100}},
};

INSTANTIATE_TEST_SUITE_P(Rows, DayStepTest, ::testing::ValuesIn(StepCases), RowName());

struct WeekdayCase {
    int day, month, year;
    const char* name;
};

class WeekdayNameTest : public ::testing::TestWithParam<WeekdayCase> {};

TEST_P(WeekdayNameTest, NamesWeekdaysInGerman) {
    const WeekdayCase& c = GetParam();
    // The leading x must survive, which proves that the name is appended and the caller's text is
    // kept.
    std::string text = "x";
    AppendWeekdayName(c.day, c.month, c.year, text);
    EXPECT_EQ(text, std::string("x") + c.name);
}

const WeekdayCase WeekdayCases[] = {
    {5, 3, 1994, "Samstag"}, {1, 1, 1950, "Sonntag"}, {16, 12, 2026, "Mittwoch"}, {29, 2, 2000, "Dienstag"}};

// The date and its weekday: "Date5_3_1994Samstag".
INSTANTIATE_TEST_SUITE_P(Rows, WeekdayNameTest, ::testing::ValuesIn(WeekdayCases),
                         [](const ::testing::TestParamInfo<WeekdayCase>& info) {
                             const WeekdayCase& c = info.param;
                             return "Date" + std::to_string(c.day) + "_" + std::to_string(c.month) + "_" +
                                    std::to_string(c.year) + c.name;
                         });

TEST(Calendar, NamesNoWeekdayForAnInvalidDate) {
    std::string untouched;
    AppendWeekdayName(0, 13, 1994, untouched);
    EXPECT_EQ(untouched, "");
}

// The calls append to one string: 5 gives 05, 12 stays 12, then the stored years 126, 100 and 94
// give 26, 00 and 94. The zero padding matters for 100, whose remainder is 0.
TEST(Calendar, TwoDigitTextsShowTheYearModulo100) {
    std::string text;
    AppendTwoDigits(5, text);
    AppendTwoDigits(12, text);
    AppendTwoDigitYear(126, text);
    AppendTwoDigitYear(100, text);
    AppendTwoDigitYear(94, text);
    EXPECT_EQ(text, "0512260094");
}

struct MonthFileCase {
    const char* name;
    DayDate day;
    const char* diary;
    const char* points;
};

using MonthFileNameTest = CurrentDayRowTest<MonthFileCase>;

TEST_P(MonthFileNameTest, BuildsMonthFileNamesWithTheStoredYear) {
    const MonthFileCase& c = GetParam();
    CurrentDay = c.day;
    BuildMonthFileNames();
    EXPECT_EQ(DiaryFileName, c.diary);
    EXPECT_EQ(PointsFileName, c.points);
}

// The month is padded to two digits, but the stored year is written out as it is, so the names
// grow by one character from 2000 on: month 1 and year 100 give DI01100. The day has no part in
// the name.
const MonthFileCase MonthFileCases[] = {
    {"March1994", {5, 3, 94}, "DI0394.DI", "DI0394.PS"},
    {"January2000", {1, 1, 100}, "DI01100.DI", "DI01100.PS"},
    {"December2026", {16, 12, 126}, "DI12126.DI", "DI12126.PS"},
};

INSTANTIATE_TEST_SUITE_P(Rows, MonthFileNameTest, ::testing::ValuesIn(MonthFileCases), RowName());

TEST(Calendar, GoToTodayTakesTheStartDate) {
    // The date has to be fixed before ReadStartDate runs, and CurrentDay is then moved to another
    // day so that GoToToday has something to change.
    platform::setFixedToday(platform::SystemDate{16, 12, 2026, 3});
    ReadStartDate();
    CurrentDay = {5, 3, 94};
    GoToToday();
    EXPECT_EQ(CurrentDay.day, 16);
    EXPECT_EQ(CurrentDay.month, 12);
    EXPECT_EQ(CurrentDay.year, 126);
    // Takes the fixed date away again for the tests that follow. The checks above are EXPECTs,
    // which don't leave the test, so this line is reached even when they fail.
    platform::setFixedToday(std::nullopt);
}

TEST(MonthFileNames, SearchesFindTwoAndThreeDigitYears) {
    // The search needs a list of patterns, since year parts of two and of three digits both occur;
    // a name counts as found when one pattern fits.
    auto patterns = AllMonthFilePatterns("DI");
    auto matchesAny = [&](const char* name) {
        for (const auto& p : patterns)
            if (platform::matchesDosPattern(p, name)) return true;
        return false;
    };
    EXPECT_TRUE(matchesAny("DI0394.DI"));
    EXPECT_TRUE(matchesAny("DI12126.DI"));
    EXPECT_TRUE(matchesAny("di12126.di"));
    EXPECT_FALSE(matchesAny("DI0394.PS"));
    EXPECT_FALSE(matchesAny("DI0394.SI"));
    EXPECT_TRUE(platform::matchesDosPattern(YearFilePattern(126, "DI"), "DI05126.DI"));
    // A three-digit year must match in full: DI0526.DI ends in 26 but doesn't carry the stored
    // year 126.
    EXPECT_FALSE(platform::matchesDosPattern(YearFilePattern(126, "DI"), "DI0526.DI"));
    EXPECT_TRUE(platform::matchesDosPattern(YearFilePattern(94, "PS"), "DI1194.PS"));
}

// The month and stored year count only in valid rows; refused rows fill them with zeros that are
// not compared.
struct ParseCase {
    const char* name;
    bool valid;
    int month, year;
};

class MonthFileNameParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MonthFileNameParsing, ParsingRefusesWhatIsNotAMonthFile) {
    const ParseCase& c = GetParam();
    auto parsed = ParseMonthFileName(c.name, "DI");
    ASSERT_EQ(parsed.has_value(), c.valid) << c.name;
    // A refused name yields an empty optional, which must not be dereferenced.
    if (parsed) {
        EXPECT_EQ(parsed->month, c.month);
        EXPECT_EQ(parsed->storedYear, c.year);
    }
}

// Refused are months 13 and 00, a year part of one or four digits, a letter among the digits,
// another prefix, and an extension other than the DI asked for. Lower case is accepted, and the
// year 01 is read as stored year 1.
const ParseCase ParseCases[] = {
    {"DI0394.DI", true, 3, 94}, {"DI12126.DI", true, 12, 126}, {"di0101.di", true, 1, 1}, {"DI1394.DI", false, 0, 0},
    {"DI0094.DI", false, 0, 0}, {"DI03945.PS", false, 0, 0},   {"DI039.DI", false, 0, 0}, {"DI03a4.DI", false, 0, 0},
    {"XX0394.DI", false, 0, 0}, {"DI031234.DI", false, 0, 0},
};

// The file name with its dot left out: "DI0394DI".
INSTANTIATE_TEST_SUITE_P(Rows, MonthFileNameParsing, ::testing::ValuesIn(ParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) {
                             // GoogleTest allows no dot in a parameter name and needs each name to
                             // be unique, so new rows must still differ once the dot is gone.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (*c != '.') name += *c;
                             return name;
                         });

// ---- Every day from 1800 to 2200 against the standard library's calendar -----------------------

namespace chrono = std::chrono;

// The span holds the century years 1800, 1900, 2100 and 2200, which are not leap years, and 2000,
// which is. Stored years therefore run from -100 to 300.
constexpr int FirstCheckedYear = 1800, LastCheckedYear = 2200;

// Collects the first few disagreements so a fault shows its example, not a hundred thousand lines.
class Disagreements {
public:
    template <typename... Parts> void add(const Parts&... parts) {
        // Counting comes before the cut-off, so the report gives the full number although only the
        // first five lines are kept.
        ++count_;
        if (count_ > 5) return;
        std::ostringstream line;
        (line << ... << parts);
        text_ += line.str() + "\n";
    }
    bool none() const { return count_ == 0; }
    std::string report() const { return std::to_string(count_) + " disagreements, first:\n" + text_; }

private:
    long count_ = 0;
    std::string text_;
};

// Takes a year_month_day, to which sys_days converts implicitly, so the loops can pass a day count
// directly. The year 2200 becomes 300 and 1800 becomes -100, both well within int16_t.
DayDate storedDay(const chrono::year_month_day& date) {
    return {int16_t(unsigned(date.day())), int16_t(unsigned(date.month())), int16_t(int(date.year()) - 1900)};
}

// Serves the messages and also the comparison of two days, since equal texts mean equal day, month
// and year. {5, 3, 94} becomes 5.3.1994.
std::string shown(const DayDate& d) {
    return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(1900 + d.year);
}

chrono::sys_days firstCheckedDay() { return chrono::year(FirstCheckedYear) / chrono::January / 1; }
chrono::sys_days lastCheckedDay() { return chrono::year(LastCheckedYear) / chrono::December / 31; }

TEST(CalendarAgainstChrono, DaysInMonthOfEveryMonth) {
    Disagreements wrong;
    for (int year = FirstCheckedYear; year <= LastCheckedYear; ++year)
        for (unsigned month = 1; month <= 12; ++month) {
            unsigned expected = unsigned((chrono::year(year) / chrono::month(month) / chrono::last).day());
            if (DaysInMonth(int(month), year) != int(expected))
                wrong.add(month, "/", year, ": ", DaysInMonth(int(month), year), " instead of ", expected);
        }
    EXPECT_TRUE(wrong.none()) << wrong.report();
}

TEST(CalendarAgainstChrono, ValidateDateAcceptsExactlyTheRealDatesFrom1950) {
    Disagreements wrong;
    for (int year = FirstCheckedYear; year <= LastCheckedYear; ++year)
        for (int month = -1; month <= 13; ++month)
            for (int day = -1; day <= 32; ++day) {
                // The lower bounds are tested first because the chrono types are built from
                // unsigned values, and -1 would turn into a huge number. Zero is stopped here too;
                // ok() then refuses month 13, day 32 and days the month doesn't have.
                bool real = month >= 1 && day >= 1 &&
                            chrono::year_month_day(chrono::year(year), chrono::month(unsigned(month)),
                                                   chrono::day(unsigned(day)))
                                .ok();
                // The chrono calendar knows no earliest year, so that limit is added by hand.
                int expected = real && year >= EarliestYear ? 0 : -1;
                if (ValidateDate(day, month, year) != expected)
                    wrong.add(day, ".", month, ".", year, ": ", ValidateDate(day, month, year));
            }
    EXPECT_TRUE(wrong.none()) << wrong.report();
}

TEST(CalendarAgainstChrono, NextAndPreviousDayStepOneDay) {
    Disagreements wrong;
    for (chrono::sys_days day = firstCheckedDay(); day <= lastCheckedDay(); day += chrono::days(1)) {
        DayDate from = storedDay(day);
        // At the ends of the span the neighbours lie outside it: December 31, 1799 and January 1,
        // 2201.
        DayDate next = storedDay(day + chrono::days(1)), previous = storedDay(day - chrono::days(1));
        CurrentDay = from;
        NextDay();
        if (shown(CurrentDay) != shown(next)) wrong.add("after ", shown(from), ": ", shown(CurrentDay));
        // NextDay has changed CurrentDay in place, so the starting day must be put back before
        // stepping the other way.
        CurrentDay = from;
        PreviousDay();
        if (shown(CurrentDay) != shown(previous)) wrong.add("before ", shown(from), ": ", shown(CurrentDay));
    }
    EXPECT_TRUE(wrong.none()) << wrong.report();
    // This test has no fixture to restore the day, so it does so itself.
    ResetCurrentDay();
}

TEST(CalendarAgainstChrono, WeekdayOfEveryDay) {
    // The order follows c_encoding(), which counts from Sunday as 0. January 1, 1950 gives 0 and
    // so Sonntag.
    constexpr const char* Names[7] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    Disagreements wrong;
    for (chrono::sys_days day = firstCheckedDay(); day <= lastCheckedDay(); day += chrono::days(1)) {
        chrono::year_month_day date(day);
        std::string name;
        // Names are expected from 1800 on, so AppendWeekdayName must not share ValidateDate's
        // limit of 1950.
        AppendWeekdayName(int(unsigned(date.day())), int(unsigned(date.month())), int(date.year()), name);
        std::string expected = Names[chrono::weekday(day).c_encoding()];
        if (name != expected) wrong.add(shown(storedDay(date)), ": ", name, " instead of ", expected);
    }
    EXPECT_TRUE(wrong.none()) << wrong.report();
}

} // namespace
