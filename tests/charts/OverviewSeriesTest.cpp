/*
 * Checks the functions that turn month files and horoscope inputs into the numbers behind the
 * overview charts. A test writes entries through the program's own save functions, adds damaged
 * records where it needs them, and then collects a DaySeries indexed by day or a DayTable indexed
 * by month and day. Index 0 belongs to no day and must stay zero. The helpers share CurrentDay and
 * the file names built from it, so DiaryFileName and PointsFileName refer to the day selected
 * last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "DiaryText.h"
#include "GeneratedMonthFiles.h"
#include "RowName.h"
#include "TempDir.h"
#include "charts/OverviewSeries.h"
#include "core/PrintKind.h"
#include "diary/DiaryMonthFiles.h"
#include "points/PointsMonthFiles.h"
#include "storage/Calendar.h"
#include "storage/RecordCodec.h"

namespace {

// Month files are written as the program writes them, in a directory of the test's own.
class OverviewSeriesTest : public ::testing::Test {
protected:
    void SetUp() override { directory.enter(); }

    // Years are held as an offset from 1900, so 2026 becomes 126 and 1994 becomes 94. The names
    // are built after CurrentDay is set because they follow from its month and year: March 1994
    // gives DI0394.PS for the points.
    static void selectDay(int day, int month, int fullYear) {
        CurrentDay = {int16_t(day), int16_t(month), int16_t(fullYear - 1900)};
        BuildMonthFileNames();
    }
    // Leaves the written day selected, which lets a test pass DiaryFileName to a collector
    // straight afterwards. The ASSERT returns from this helper alone, not from the calling test.
    static void writeDiary(int day, int month, int fullYear, const std::string& text) {
        selectDay(day, month, fullYear);
        ASSERT_EQ(appendDiaryEntry(PutDiaryText(text)), 0);
    }
    static void writePoints(int day, int month, int fullYear, std::initializer_list<int> scores) {
        selectDay(day, month, fullYear);
        // Scores missing from the list stay zero. The list must not be longer than CategoryCount,
        // since the copy runs to the end of the list.
        int8_t values[CategoryCount] = {};
        std::copy(scores.begin(), scores.end(), values);
        ASSERT_EQ(savePointsEntry(values), 0);
    }
    // Stored bytes of plain ones, appended to a file as they are (for damaged records).
    static void appendStored(const std::string& fileName, const std::string& plain) {
        std::ofstream(fileName, std::ios::binary | std::ios::app) << generated::storedPiece(plain);
    }
    TempDir directory;
    DaySeries series = {};
    DayTable table = {};
    int16_t scaleMax = 0;
    int16_t entryCount = 0;
};

TEST_F(OverviewSeriesTest, DiaryMonthCountsCharactersWithTheEntryHeadButNoLineEnds) {
    writeDiary(5, 6, 1994, std::string(120, 'a'));
    // The days 10 and 13 are stored as the codes of LF and CR; an entry head's day counts all the same.
    writeDiary(10, 6, 1994, "ab\r\ncd\r\n");
    writeDiary(13, 6, 1994, "x");
    writeDiary(30, 6, 1994, std::string(250, 'x')); // three blocks
    ASSERT_EQ(collectDiaryMonth(DiaryFileName, series, scaleMax, entryCount), 0);
    // The head "*;*" and the day byte add 4 to the text: 120 + 4 = 124. On day 10 the two CR LF
    // pairs drop out of the 8 characters, which leaves 4 + 4 = 8.
    EXPECT_EQ(series[5], 124);
    EXPECT_EQ(series[10], 8);
    EXPECT_EQ(series[13], 5);
    EXPECT_EQ(series[30], 254);
    EXPECT_EQ(scaleMax, 254);
    EXPECT_EQ(entryCount, 4);
    // The series has 32 slots with slot 0 included, so four entries leave 28 zeros.
    EXPECT_EQ(std::count(std::begin(series), std::end(series), 0), 32 - 4);
}

TEST_F(OverviewSeriesTest, DiaryMonthLeavesOutEntriesWithADayOutsideTheMonthAndOpenOnes) {
    writeDiary(3, 6, 1994, "gut");
    // The values lie just below and just above the valid days, and 200 is a byte that turns
    // negative when it is read as signed char.
    for (int badDay : {0, 32, 200}) {
        std::string plain = "*;*";
        plain += char(badDay);
        // Three characters, the day byte and this filling make exactly one block. It ends in a
        // zero, so the entry counts as complete and can be rejected for its day alone.
        plain += std::string(DiaryBlockSize - 4, '\0');
        plain[10] = 'z';
        appendStored(DiaryFileName, plain);
    }
    // A head whose entry never ends (no block with a zero at its end) counts for no day.
    std::string open = "*;*";
    open += char(7);
    open += std::string(DiaryBlockSize - 4, 'q');
    appendStored(DiaryFileName, open);
    ASSERT_EQ(collectDiaryMonth(DiaryFileName, series, scaleMax, entryCount), 0);
    EXPECT_EQ(entryCount, 1);
    EXPECT_EQ(series[3], 7);
    EXPECT_EQ(series[7], 0);
    EXPECT_EQ(series[0], 0);
    EXPECT_EQ(scaleMax, 7);
}

TEST_F(OverviewSeriesTest, DiaryMonthWithoutAnEntryOrFileHasNoScale) {
    selectDay(1, 2, 2026);
    // A leftover scale from an earlier chart. The missing file has to reset it to 0 as well as
    // return -1.
    scaleMax = 55;
    EXPECT_EQ(collectDiaryMonth(DiaryFileName, series, scaleMax, entryCount), -1);
    EXPECT_EQ(scaleMax, 0);
    // The temporary stream creates the file and closes it at the end of the statement, before the
    // collector opens it. A file that exists changes the result from -1 to 0.
    std::ofstream(DiaryFileName, std::ios::binary) << "";
    EXPECT_EQ(collectDiaryMonth(DiaryFileName, series, scaleMax, entryCount), 0);
    EXPECT_EQ(scaleMax, 0);
    EXPECT_EQ(entryCount, 0);
}

struct PointsKindCase {
    const char* name;
    int16_t kind;
    int16_t dayFour, dayTwelve, scale;
};

class PointsMonthKinds : public OverviewSeriesTest, public ::testing::WithParamInterface<PointsKindCase> {};

TEST_P(PointsMonthKinds, CollectTheTotalOrTheScoreOfTheirCategory) {
    // The first day adds up to 54 and the second to 46. The two lists run in opposite directions,
    // so a score taken from the wrong category shows: the fourth is 4 on one day and 6 on the
    // other.
    writePoints(4, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    writePoints(12, 12, 2026, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1});
    ASSERT_EQ(collectPointsMonth(PointsFileName, GetParam().kind, series, scaleMax, entryCount), 0);
    EXPECT_EQ(series[4], GetParam().dayFour);
    EXPECT_EQ(series[12], GetParam().dayTwelve);
    EXPECT_EQ(scaleMax, GetParam().scale);
    EXPECT_EQ(entryCount, 2);
    EXPECT_EQ(std::count(std::begin(series), std::end(series), 0), 30);
}

// The scale depends on the kind and not on the highest value found: 90 for a total even though the
// larger day reaches 54, and 9 for a single category.
INSTANTIATE_TEST_SUITE_P(Rows, PointsMonthKinds,
                         ::testing::Values(PointsKindCase{"Gesamt", PrintKind::PointsMonthTotal, 54, 46, 90},
                                           PointsKindCase{"Beruf", PrintKind::PointsMonthBeruf, 1, 9, 9},
                                           PointsKindCase{"Liebe", PrintKind::PointsMonthLiebe, 4, 6, 9},
                                           PointsKindCase{"Gesundheit", PrintKind::PointsMonthGesundheit, 9, 1, 9}),
                         RowName());

TEST_F(OverviewSeriesTest, PointsMonthSkipsDamagedDaysAndKeepsTheScaleWithoutRecords) {
    writePoints(2, 3, 1994, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    // A points record is one day byte followed by ten scores. These have full length, so it is
    // their day that excludes them.
    for (int badDay : {0, 32, 255}) appendStored(PointsFileName, std::string(1, char(badDay)) + std::string(10, '\3'));
    appendStored(PointsFileName, "\x05\x01"); // a cut-off record
    ASSERT_EQ(collectPointsMonth(PointsFileName, PrintKind::PointsMonthTotal, series, scaleMax, entryCount), 0);
    EXPECT_EQ(entryCount, 1);
    EXPECT_EQ(series[2], 50);
    // Day 5 is the day of the cut-off record; a value there would mean that its missing scores had
    // been accepted.
    EXPECT_EQ(series[0] + series[5], 0);

    // A month without records has the scale of its kind, never the previous chart's.
    selectDay(1, 4, 1994);
    std::ofstream(PointsFileName, std::ios::binary) << "";
    scaleMax = 90;
    ASSERT_EQ(collectPointsMonth(PointsFileName, PrintKind::PointsMonthSport, series, scaleMax, entryCount), 0);
    EXPECT_EQ(scaleMax, 9);
    EXPECT_EQ(entryCount, 0);
    // The series still held 50 for day 2 from the first half, so 32 zeros also show that it is
    // cleared before collecting.
    EXPECT_EQ(std::count(std::begin(series), std::end(series), 0), 32);
    scaleMax = 0;
    ASSERT_EQ(collectPointsMonth(PointsFileName, PrintKind::PointsMonthTotal, series, scaleMax, entryCount), 0);
    EXPECT_EQ(scaleMax, 90);
}

TEST_F(OverviewSeriesTest, YearlySearchesFindTwoAndThreeDigitYearsAndPlaceDaysByTheFileMonth) {
    writePoints(31, 1, 2026, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2});
    writePoints(16, 12, 2026, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    writePoints(16, 12, 1926, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}); // DI1226.PS: another year
    writeDiary(29, 2, 2024, "Schalttag");
    writeDiary(1, 1, 2026, "Neujahr");
    writeDiary(24, 12, 2026, "Abend");
    writePoints(5, 3, 1994, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3});

    auto files = yearMonthFiles(126, "PS");
    // The year is 126 here, so 1926 with its two digits in DI1226.PS must not match. The month
    // comes from the name because a points record holds only the day.
    EXPECT_EQ(files, (std::vector<std::string>{"DI01126.PS", "DI12126.PS"}));
    collectPointsYear(files, table, entryCount);
    EXPECT_EQ(entryCount, 2);
    EXPECT_EQ(table[1][31], 11);
    EXPECT_EQ(table[12][16], 90);

    collectDiaryYear(yearMonthFiles(126, "DI"), table, entryCount);
    EXPECT_EQ(entryCount, 2);
    // A diary year stores marks and not lengths: the two days add up to 2, while "Neujahr" alone
    // has seven characters.
    EXPECT_EQ(table[1][1] + table[12][24], 2);
    EXPECT_EQ(table[12][16], 0); // cleared before the marks

    EXPECT_EQ(yearMonthFiles(94, "PS"), std::vector<std::string>{"DI0394.PS"});
    collectPointsYear(yearMonthFiles(94, "PS"), table, entryCount);
    EXPECT_EQ(table[3][5], 30);
}

TEST_F(OverviewSeriesTest, HoroscopeSeriesFillOnlyTheDaysOfTheMonthOrYear) {
    HoroscopeInput february = MakeHoroscopeInput(15, 2, 126, 0, "kein Name vergeben", "");
    collectHoroscopeMonth(february, series);
    EXPECT_EQ(series[0], 0);
    // A real day has at least 10, so zero can stand for a day that does not exist.
    for (int d = 1; d <= 28; ++d) EXPECT_TRUE(series[d] >= 10 && series[d] <= 90) << d;
    EXPECT_EQ(series[29] + series[30] + series[31], 0);

    collectHoroscopeYear(february, table);
    EXPECT_EQ(table[2][29], 0);
    EXPECT_NE(table[12][31], 0);
    // The same table is filled again for 2024, a leap year. 29 February now gets a value, while 31
    // April stays zero.
    collectHoroscopeYear(MakeHoroscopeInput(1, 1, 124, 0, "kein Name vergeben", ""), table);
    EXPECT_NE(table[2][29], 0);
    EXPECT_EQ(table[4][31], 0);
}

struct StatisticsCase {
    const char* name;
    std::vector<std::pair<int, int>> days; // day, stored value
    int monthDays;
    // True when the stored values include the four characters of the entry head, which are then
    // taken off each counted day: 124 and 10 become 120 and 6, with a total of 126 and a mean of
    // 63.
    bool headCounted;
    int total, count, maximum, minimum;
    float mean;
};

class MonthStatisticsRows : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(MonthStatisticsRows, CountOnlyNonZeroDaysOfTheMonth) {
    DaySeries series = {};
    for (auto [day, value] : GetParam().days) series[day] = int16_t(value);
    MonthStatistics s = monthStatistics(series, GetParam().monthDays, GetParam().headCounted);
    EXPECT_EQ(s.total, GetParam().total);
    EXPECT_EQ(s.count, GetParam().count);
    EXPECT_EQ(s.maximum, GetParam().maximum);
    EXPECT_EQ(s.minimum, GetParam().minimum);
    EXPECT_FLOAT_EQ(s.mean, GetParam().mean);
}

// In the first row day 2 is zero and does not count, so 125 is divided by 3 and the minimum is 20.
// In the third, day 31 lies beyond the month and its 5 is ignored. Without any day the mean is 0,
// with no division by the count.
INSTANTIATE_TEST_SUITE_P(
    Rows, MonthStatisticsRows,
    ::testing::Values(
        StatisticsCase{"Points", {{1, 45}, {2, 0}, {10, 60}, {11, 20}}, 31, false, 125, 3, 60, 20, 125.0f / 3.0f},
        StatisticsCase{"DiaryHeadsTakenOff", {{5, 124}, {6, 10}}, 30, true, 126, 2, 120, 6, 63.0f},
        StatisticsCase{"DayThirtyOneOfAThirtyDayMonth", {{30, 9}, {31, 5}}, 30, false, 9, 1, 9, 9, 9.0f},
        StatisticsCase{"Empty", {}, 31, false, 0, 0, 0, 0, 0.0f}),
    RowName());

TEST(MonthListDate, WritesDayAndMonthWithTwoDigitsAndTheFullYear) {
    EXPECT_EQ(monthListDate(5, 3, 94), "05.03.1994");
    EXPECT_EQ(monthListDate(16, 12, 126), "16.12.2026");
}

} // namespace
