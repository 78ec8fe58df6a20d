// The zodiac sign dialog "STERNZ": twelve pictures with a radio button each; the chosen sign is stored
// in the settings and written into the program file at once.
#pragma once
#include <cstdint>

#include "platform/Window.h"

// The radio button that shows a stored sign (sign 0 is the last button); 0 for a value outside 0 to 11.
int ZodiacChoiceOfSign(int sign);

intptr_t STERNZMSGPROC(platform::Window& dialog, const platform::Message& message);
