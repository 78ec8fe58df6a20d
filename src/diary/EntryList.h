// The list of all diary or points entries "TBLISTE", and the two-decimal number format.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Window.h"
#include "storage/Calendar.h"

// Appends a non-negative value with a decimal point and exactly two decimals: 4.5 gives "4.50",
// 123.456 gives "123.45" (further decimals are cut, not rounded). A negative value is written as
// its absolute value after a minus sign.
void formatTwoDecimals(double value, std::string& destination);

struct PointsListEntry;
// The line of a points entry in the list: date, weekday, total, the ten scores each followed by " - ",
// and the mean of the ten with two decimals, the columns apart by tabs.
std::string pointsListLine(const PointsListEntry& entry);

// The date at the start of a list line ("2026/12/16..."): the full year, the month and the day.
// Nothing when the text does not begin with a valid date.
std::optional<DayDate> listLineDate(std::string_view line);

// The summary of the list as shown in the band at the top of the dialog.
std::string EntryListSummary();

// Back to the program start: the diary list, no preview, nothing counted (tests).
void ResetEntryListState();

intptr_t TBLISTEMSGPROC(platform::Window& dialog, const platform::Message& message);
