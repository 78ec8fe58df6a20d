// The function code of the command under way (CurrentPrintKind): it tells the dialogs that serve
// several functions their mode and the print driver what to print.
#pragma once
#include <cstdint>

namespace PrintKind {
enum Value : int16_t {
    None = 0, // no function; also the print layout dialog
    // Diary
    DiaryEntry = 101,
    DiaryMonthChart = 102,
    DiaryYearChart = 103,
    DiaryMonthEntries = 104,
    DiaryList = 105,
    DiaryTextSearch = 106, // the search result list over the diary entry list
    // Points scale
    PointsEntry = 201,
    PointsMonthTotal = 210,
    PointsMonthBeruf = 211,
    PointsMonthFinanzen = 212,
    PointsMonthFamilie = 213,
    PointsMonthLiebe = 214,
    PointsMonthHobby = 215,
    PointsMonthKultur = 216,
    PointsMonthSport = 217,
    PointsMonthEssen = 218,
    PointsMonthTrinken = 219,
    PointsMonthGesundheit = 220,
    PointsYear = 223,
    PointsMonthEntries = 224,
    PointsList = 225,
    // Horoscope
    DailyHoroscope = 301,
    MonthlyHoroscope = 302,
    YearlyHoroscope = 303,
    // Archive
    ArchiveLabel = 351, // archiving; the label it prints
    Restore = 352,
    // Settings dialogs
    ChangePassword = 401,
    DefinePassword = 402,
    ChangeName = 403,
    ChooseDay = 406,
    // Addresses
    AddressSheets = 501,
    AddressTable = 502,
    AddressPrintSelection = 503,
    AddressTextSearch = 505,
    AddressLabels = 506,
    AddressEnvelopes = 507,
    SingleLabel = 508,
    SingleEnvelope = 509,
    AddressList = 510,
    AddressLetterSearch = 511,
    SpecialDays = 512,
};

// The monthly chart of a points category (0 Beruf ... 9 Gesundheit).
constexpr Value PointsMonthOfCategory(int category) { return Value(PointsMonthBeruf + category); }
} // namespace PrintKind
