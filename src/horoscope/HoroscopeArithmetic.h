// The computed horoscope: ten scores from 1 to 9 and one sentence of a table of 100 for a day, from the
// day, the zodiac sign and a few characters of the user's name and password. Nothing is stored; the same
// inputs always give the same horoscope.
#pragma once
#include <cstdint>
#include <string>

#include "points/PointsMonthFiles.h"

struct HoroscopeInput {
    int16_t day = 1;
    int16_t month = 1;
    int16_t year = 0; // calendar year - 1900
    int16_t sign = 0; // ZodiacSign, taken as it is
    // The first two characters of the user name and the first five of the password as signed bytes
    // (Windows-1252 codes from 128 count negative); a position behind the end of the text is 0.
    int8_t name[2] = {};
    int8_t password[5] = {};
};

// The input for a day from the stored name and password fields (bytes up to their terminator).
HoroscopeInput MakeHoroscopeInput(int16_t day, int16_t month, int16_t year, int16_t sign, const std::string& name,
                                  const std::string& password);

void computeHoroscopeScores(const HoroscopeInput& input, int8_t (&scores)[CategoryCount]);
int horoscopeDayTotal(const HoroscopeInput& input);

inline constexpr int HoroscopeSentenceCount = 100;
inline constexpr int HoroscopeSentenceLength = 45;
// The 100 sentences of 45 Windows-1252 characters each, back to back without terminators: a blank, the
// sentence, blanks up to 45.
const std::string& HoroscopeTextTable();
// The index into the table of the day's sentence, always 0 to 99.
int horoscopeTextIndex(const HoroscopeInput& input);

// The day totals (10 to 90) of every day of a month, at [day - 1]; returns the number of days.
int horoscopeMonthTotals(HoroscopeInput input, int16_t (&totals)[31]);
// The day totals of every day of the year, at [month - 1][day - 1]; days a month lacks stay 0.
void horoscopeYearTotals(HoroscopeInput input, int16_t (&totals)[12][31]);
