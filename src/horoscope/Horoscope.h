// The horoscope of the current day for the user's sign, name and password as the settings hold them.
#pragma once
#include <cstdint>

#include "horoscope/HoroscopeArithmetic.h"

// The input for CurrentDay from ZodiacSign, UserName and StoredPassword.
HoroscopeInput CurrentHoroscopeInput();
// Overwrites the ten scores of CurrentPointsEntry with the horoscope of CurrentDay.
void HoroscopeScores();
// Writes the 45 characters of CurrentDay's sentence and a NUL into `buffer` (46 characters or more).
void HoroscopeText(char* buffer);
