// Control ids of "PERSDAT", the special days of the address book.
#pragma once

namespace SpecialDaysControl {
enum : int {
    BackButton = 2, // the layer's IDCANCEL
    EventList = 101,
    HelpButton = 102,
    TomorrowButton = 103,
    YesterdayButton = 104,
    DayButton = 105,
    CaptionBackground = 106,
    PrintButton = 107,
    CountBackground = 109,
    CountPanel = 110,
    TodayButton = 112,
    EditButton = 113,
    TopLeftMark = 114, // hidden, disabled fields
    BottomRightMark = 115,
    AllButton = 116,
    MonthButton = 117,
    DateCaption = 118,
    CountCaption = 119,
    NameCaption = 120,
    EventCaption = 121,
};
} // namespace SpecialDaysControl
