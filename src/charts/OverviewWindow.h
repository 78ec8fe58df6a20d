// The monthly and yearly overview window "TBMONJ": diary, points and horoscope of the month or the
// year of CurrentDay as a bar chart, or as a list with statistics or a table of numbers.
#pragma once
#include <cstdint>

#include "platform/Window.h"

intptr_t TBMONJMSGPROC(platform::Window& dialog, const platform::Message& message);

// True while the window shows its list or table instead of the chart (a print then prints the table).
bool OverviewTextShown();
// The number shown after "Anzahl Einträge: ".
int OverviewEntryCount();
// Back to the program start (tests).
void ResetOverviewState();
