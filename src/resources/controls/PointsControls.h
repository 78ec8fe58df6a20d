// Control ids of "PUSKALA", the points entry dialog that also shows the daily horoscope: its template,
// its procedure and the tests name them from here.
#pragma once

namespace PointsControl {
enum : int {
    SaveButton = 101, // saves the points; shows and hides the horoscope sentence in the horoscope mode
    DeleteButton = 102,
    PrintButton = 103,
    NextDayButton = 104,
    PreviousDayButton = 105,
    CloseButton = 106,
    FirstValueField = 107, // the value of category 0; categories 1 to 9 follow
    LastValueField = 116,
    TodayButton = 117,
    ChooseDayButton = 119,
    HelpButton = 121,
};
} // namespace PointsControl
