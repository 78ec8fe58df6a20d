#include <gtest/gtest.h>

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

} // namespace
