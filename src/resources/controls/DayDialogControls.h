// Control ids of "ZEITRAUM", the dialog that chooses the current day: its template, its procedure and
// the tests name them from here.
#pragma once

namespace DayDialogControl {
enum : int {
    SetButton = 1, // the layer's IDOK
    MonthGroup = 102,
    DayField = 104,
    MonthField = 105,
    YearField = 106,
    BackButton = 107,
    HelpButton = 111,
    // One radio button per day of the month (1 to 31), per month (1 to 12) and per year (1990 to 1999).
    FirstDayChoice = 201,
    LastDayChoice = 231,
    FirstMonthChoice = 301,
    LastMonthChoice = 312,
    FirstYearChoice = 400,
    LastYearChoice = 409,
};
} // namespace DayDialogControl
