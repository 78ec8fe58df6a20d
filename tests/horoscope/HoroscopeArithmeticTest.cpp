// The horoscope of a day: the scores and sentences of known days, the rules that bring every input to a
// sentence of the table, and the series of a month and a year.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>

#include "RowName.h"
#include "core/Settings.h"
#include "horoscope/Horoscope.h"
#include "platform/Ansi.h"
#include "storage/Calendar.h"

namespace {

using Scores = std::array<int, CategoryCount>;

// Widens the int8_t scores to int, because googletest prints int8_t as a character and a failed
// comparison would show control characters instead of digits.
Scores scoresOf(const HoroscopeInput& input) {
    int8_t values[CategoryCount];
    computeHoroscopeScores(input, values);
    Scores scores;
    for (int i = 0; i < CategoryCount; ++i) scores[size_t(i)] = values[i];
    return scores;
}

// The table is one string without separators, so entry 94 covers bytes 94 x 45 = 4230 to 4274. An
// index far behind the end makes substr throw.
std::string sentence(int index) {
    return HoroscopeTextTable().substr(size_t(index) * HoroscopeSentenceLength, HoroscopeSentenceLength);
}

struct KnownDay {
    const char* name;
    // The year counts from 1900, so 94 is 1994 and 126 needs three digits.
    int16_t day, month, year, sign;
    // Goes through platform::ansi in the test, which turns an umlaut into one byte: 'Ö' is 0xD6,
    // or -42 as a signed char.
    const char* userName;
    const char* password;
    Scores scores; // all zero: not checked
    int textIndex;
};

class KnownDays : public ::testing::TestWithParam<KnownDay> {};

TEST_P(KnownDays, GiveTheirScoresAndSentence) {
    const KnownDay& row = GetParam();
    const HoroscopeInput input =
        MakeHoroscopeInput(row.day, row.month, row.year, row.sign, platform::ansi(row.userName), row.password);
    // Zeros can mean "not checked" because a computed score is at least 1. The sentence index is
    // compared for every row.
    if (row.scores != Scores{}) {
        EXPECT_EQ(scoresOf(input), row.scores);
    }
    EXPECT_EQ(horoscopeTextIndex(input), row.textIndex);
}

// The index of Midsummer94 is (15 x 6 + 94 + sign 0) x 'k' (107) / 'e' (101) = 194 in whole
// numbers, and its remainder by 100 is 94. Sign 5 raises the sum from 184 to 189, which gives 200
// and so index 0. For Anna it is (24 x 12 + 95 + 3) x 65 / 110 = 228, so 28.
INSTANTIATE_TEST_SUITE_P(
    Rows, KnownDays,
    ::testing::Values(
        KnownDay{"Midsummer94", 15, 6, 94, 0, "kein Name vergeben", "", {3, 7, 7, 1, 1, 3, 7, 3, 1, 7}, 94},
        // Liebe: 7335 x 28.12 = 206260.2, a remainder of 0 that is shown as 1.
        KnownDay{"NewYear94ZeroRule", 1, 1, 94, 0, "kein Name vergeben", "", {1, 6, 8, 1, 1, 6, 7, 6, 7, 1}, 0},
        KnownDay{"Midsummer94Sign5", 15, 6, 94, 5, "kein Name vergeben", "", {3, 7, 2, 6, 1, 3, 7, 8, 1, 2}, 0},
        KnownDay{"ChristmasEve95Anna", 24, 12, 95, 3, "Anna", "", {}, 28},
        // 1 x '3' (51) / 'n' (110) = 0, and 0 - 'Q' (81) = -81: brought to 19 by adding 100.
        KnownDay{"NegativeRemainderFromPassword", 1, 1, 0, 0, "3n", "Q", {}, 19},
        // An umlaut counts negative: (15 x 6 + 94) x -42 / 'd' (100) = -77, brought to 23.
        KnownDay{"UmlautInTheName", 15, 6, 94, 0, "Öd", "", {}, 23},
        // ((184 + 'c') x 107 / 101) - 'a' = 299 - 97 = 202.
        KnownDay{"ThirdAndFirstPasswordCharacters", 15, 6, 94, 0, "kein Name vergeben", "abc", {}, 2},
        // A name of one letter leaves out the division: (184 x 65) mod 100.
        KnownDay{"OneLetterName", 15, 6, 94, 0, "A", "", {}, 60},
        // After 1999 the stored year has three digits.
        KnownDay{"After1999", 16, 12, 126, 0, "kein Name vergeben", "", {}, (int((16 * 12 + 126) * 107) / 101) % 100}),
    RowName());

TEST(HoroscopePassword, OnlyItsFirstSecondThirdAndFifthCharactersCount) {
    auto input = [](const char* password) { return MakeHoroscopeInput(15, 6, 94, 0, "kein Name", password); };
    EXPECT_EQ(scoresOf(input("abc")), scoresOf(input(std::string("abc\0\0", 5).c_str())))
        << "positions behind the end read as 0";
    // X and Y stand in the fourth position, which neither the scores nor the sentence may take
    // into account.
    EXPECT_EQ(scoresOf(input("abcXe")), scoresOf(input("abcYe")));
    EXPECT_EQ(horoscopeTextIndex(input("abcXe")), horoscopeTextIndex(input("abcYe")));
    EXPECT_NE(scoresOf(input("abcde")), scoresOf(input("abcdf"))) << "the fifth character counts";
    // Characters of the name after the second change nothing.
    EXPECT_EQ(horoscopeTextIndex(MakeHoroscopeInput(15, 6, 94, 0, "kein", "")),
              horoscopeTextIndex(MakeHoroscopeInput(15, 6, 94, 0, "keXYZ", "")));
}

TEST(HoroscopeInputs, AnyNameAndPasswordGiveScoresOfOneToNineAndASentenceOfTheTable) {
    // The steps give 86 x 37 = 3182 pairs, from -128 up to 127 for first and up to 124 for second.
    // Negative characters belong to the range because they lead to negative remainders.
    for (int first = -128; first < 128; first += 3)
        for (int second = -128; second < 128; second += 7) {
            const std::string text = {char(first), char(second), char(second), char(first), char(second)};
            // The day's sum is 31 x 12 + 149 + 11 = 532. Multiplied by a character of 127 it is
            // 67564, more than 16 bits hold.
            const HoroscopeInput input = MakeHoroscopeInput(31, 12, 149, 11, text, text);
            const int index = horoscopeTextIndex(input);
            ASSERT_GE(index, 0) << first << " " << second;
            ASSERT_LT(index, HoroscopeSentenceCount);
            for (int score : scoresOf(input)) {
                ASSERT_GE(score, 1);
                ASSERT_LE(score, 9);
            }
        }
}

TEST(HoroscopeTextTable, HoldsOneHundredEntriesOfFortyFiveCharacters) {
    // Ends the test on a wrong size, before sentence() cuts at offsets that may not exist.
    ASSERT_EQ(HoroscopeTextTable().size(), size_t(HoroscopeSentenceCount * HoroscopeSentenceLength));
    EXPECT_EQ(sentence(94), " Seien Sie heute besonders ehrgeizig.        ");
    // Each umlaut is a single byte in the table, so the expected text is converted before the
    // comparison.
    EXPECT_EQ(sentence(0), platform::ansi(" Der Tag ist ein günstiger für Sie.          "));
    EXPECT_EQ(sentence(33), " Heute sollten Sie sparsamer sein als sonst. ");
    EXPECT_EQ(sentence(99), " Der Tag heute wird einfach gut werden.      ");
}

// The functions tested here work on global state: they read the settings and CurrentDay, and the
// scores land in CurrentPointsEntry. TearDown puts all three back so that a later test does not
// start with this day, sign or result.
class CurrentHoroscope : public ::testing::Test {
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override {
        ResetSettingsToDefaults();
        ResetCurrentDay();
        ResetPointsEntry();
    }
};

TEST_F(CurrentHoroscope, ReadsTheDaySignNameAndPasswordOfTheRun) {
    CurrentDay = {15, 6, 94};
    HoroscopeScores();
    EXPECT_EQ(std::vector<int8_t>(CurrentPointsEntry, CurrentPointsEntry + CategoryCount),
              (std::vector<int8_t>{3, 7, 7, 1, 1, 3, 7, 3, 1, 7}));
    char text[46];
    // With the buffer full of 'x', the zero that ends the 45 characters must come from
    // HoroscopeText itself.
    std::memset(text, 'x', sizeof text);
    HoroscopeText(text);
    EXPECT_STREQ(text, " Seien Sie heute besonders ehrgeizig.        ");

    WriteSettingInt(settings::ZodiacSign, 5);
    HoroscopeScores();
    // The third score goes from 7 to 2, as between the rows Midsummer94 and Midsummer94Sign5.
    EXPECT_EQ(CurrentPointsEntry[2], 2) << "a new sign holds at once";
    WriteSettingText(settings::StoredPassword, settings::TextFieldSize, "geheim");
    HoroscopeText(text);
    EXPECT_EQ(horoscopeTextIndex(CurrentHoroscopeInput()),
              horoscopeTextIndex(MakeHoroscopeInput(15, 6, 94, 5, "kein Name vergeben", "geheim")));
}

TEST(HoroscopeSeries, AddUpEveryDayOfTheMonthAndTheYear) {
    const HoroscopeInput june = MakeHoroscopeInput(3, 6, 94, 0, "kein Name vergeben", "");
    int16_t month[31] = {};
    EXPECT_EQ(horoscopeMonthTotals(june, month), 30);
    // Index 14 is the 15th, and 3+7+7+1+1+3+7+3+1+7 = 40. The day 3 of the input does not shift
    // the series.
    EXPECT_EQ(month[14], 40) << "15.06.1994 adds up to 40";
    // June has no 31st, so the last slot keeps its 0.
    EXPECT_EQ(month[30], 0);

    int16_t leapYear[12][31] = {};
    horoscopeYearTotals(MakeHoroscopeInput(1, 1, 96, 0, "kein Name vergeben", ""), leapYear);
    EXPECT_NE(leapYear[1][28], 0) << "29 February of a leap year";
    EXPECT_EQ(leapYear[1][29], 0);
    int16_t year94[12][31] = {};
    // The June input fills the whole year; its month does not limit the result.
    horoscopeYearTotals(june, year94);
    EXPECT_EQ(year94[5][14], 40);
    EXPECT_EQ(year94[1][28], 0);
    // Ten scores of 1 to 9 add up to 10 to 90. A total of 0 marks a slot without a day, such as 30
    // February.
    for (const auto& row : year94)
        for (int total : row) EXPECT_TRUE(total == 0 || (total >= 10 && total <= 90));
}

} // namespace
