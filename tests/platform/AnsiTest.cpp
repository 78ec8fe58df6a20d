/*
 * Checks the conversion between UTF-8 and the one-byte ANSI code page, and the order in which
 * lists sort ANSI text. Conversion to ANSI can fail and then yields no value, while every non-zero
 * ANSI byte has a UTF-8 form that leads back to it. The ordering rows run through one
 * parameterised test.
 */
#include <gtest/gtest.h>

#include "RowName.h"
#include "platform/Ansi.h"

namespace {

TEST(AnsiText, EveryByteSurvivesARoundTrip) {
    for (int byte = 1; byte < 256; ++byte) {
        std::string ansi(1, char(byte));
        auto back = platform::utf8ToAnsi(platform::ansiToUtf8(ansi));
        ASSERT_TRUE(back) << byte;
        EXPECT_EQ(*back, ansi) << byte;
    }
}

TEST(AnsiText, ConvertsGermanTextAndRefusesWhatTheCodePageCannotHold) {
    // The literal is split after \xDC because a hex escape takes in every hex digit that follows,
    // and the "b" of "berschrift" is one.
    EXPECT_EQ(platform::ansi("Überschrift für März: 5 €"), "\xDC"
                                                           "berschrift f\xFCr M\xE4rz: 5 \x80");
    EXPECT_EQ(platform::ansiToUtf8("Stra\xDF"
                                   "e \x84Zitat\x93"),
              "Straße „Zitat“");
    EXPECT_FALSE(platform::utf8ToAnsi("Ω"));
    EXPECT_FALSE(platform::utf8ToAnsi("日記"));
    EXPECT_FALSE(platform::utf8ToAnsi("\xC3"));     // cut sequence
    EXPECT_FALSE(platform::utf8ToAnsi("\xE2\x82")); // cut sequence
}

struct OrderCase {
    const char* name;
    std::string first, second; // ANSI; first comes before second, or both are equal
    bool equal = false;
};

// Makes a failing row print its name instead of the raw ANSI bytes of its strings.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class ListOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ListOrder, PutsTheFirstBeforeTheSecond) {
    const OrderCase& c = GetParam();
    if (c.equal) {
        EXPECT_EQ(platform::compareForLists(c.first, c.second), 0);
    } else {
        // Checked both ways round, so a comparison that returned a negative number for every pair
        // would fail.
        EXPECT_LT(platform::compareForLists(c.first, c.second), 0);
        EXPECT_GT(platform::compareForLists(c.second, c.first), 0);
    }
}

// Accents and case matter only after the letters: "Öl" precedes "Om" because l comes before m,
// while "Muller" and "Müller" tie on letters and the unaccented one goes first.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListOrder,
    ::testing::Values(OrderCase{"UmlautAmongItsLetter", platform::ansi("Özdemir"), "Zeitungsverlag"},
                      OrderCase{"UmlautAfterTheLetterBeforeIt", "Oder", platform::ansi("Özdemir")},
                      OrderCase{"UmlautBeforeTheLetterAfterIt", platform::ansi("Öl"), "Om"},
                      OrderCase{"UnaccentedFirst", "Muller", platform::ansi("Müller")},
                      OrderCase{"SharpSAsDoubleS", platform::ansi("Strasse"), platform::ansi("Straße")},
                      OrderCase{"SharpSBeforeT", platform::ansi("Straße"), "Strat"},
                      OrderCase{"CaseDoesNotCount", "abel", "ABEL", true},
                      OrderCase{"CapitalUmlautIsTheSmallOne", platform::ansi("äpfel"), platform::ansi("ÄPFEL"), true},
                      OrderCase{"AccentedE", platform::ansi("Café"), "Cafes"},
                      OrderCase{"ShorterFirst", "Meier", "Meiers"},
                      OrderCase{"BlankBeforeLetters", "Meier Anna", "Meierhof"},
                      OrderCase{"DigitsBeforeLetters", "10115 Berlin", "Aachen"}),
    RowName());

} // namespace
