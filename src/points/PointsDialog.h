// The points entry dialog "PUSKALA": the ten scores of one day as pictures, digits and bars with their
// maximum, minimum, sum and mean. With the function code 201 it edits, saves and deletes the day's
// points; with 301 it shows the day's computed horoscope, read-only, and its sentence on request.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

// The statistics band's texts for the scores of CurrentPointsEntry: "Max: 9", "Min: 1", "Summe: 46",
// "Mittel: 4.60". The minimum leaves out scores of 0 (0 when all are 0).
struct PointsStatistics {
    std::string maximum, minimum, sum, mean;
};
PointsStatistics CurrentPointsStatistics();

// Back to the program start: no open dialog's changes or sentence (tests).
void ResetPointsDialogState();

intptr_t PUSKALAMSGPROC(platform::Window& dialog, const platform::Message& message);
