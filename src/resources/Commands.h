// The command numbers of the main window: menu items, accelerators and picture buttons send them,
// the dispatch, the display options and the help requests read them.
#pragma once

namespace Command {
enum : int {
    // Tagebuch
    DiaryEntry = 1100,
    DiaryList = 1200,
    DiaryPrintMonth = 1300,
    DiaryPrintDay = 1350,
    DiaryMonthChart = 1450,
    DiaryYearChart = 1500,
    ProgramEnd = 1700,
    // Punkteskala
    PointsEntry = 2100,
    PointsList = 2150,
    PointsPrintMonth = 2250,
    PointsPrintDay = 2300,
    PointsYearChart = 2400,
    PointsMonthTotal = 2450, // the ten categories follow in steps of 50, Beruf (2500) to Gesundheit (2950)
    PointsMonthBeruf = 2500,
    PointsMonthFinanzen = 2550,
    PointsMonthFamilie = 2600,
    PointsMonthLiebe = 2650,
    PointsMonthHobby = 2700,
    PointsMonthKultur = 2750,
    PointsMonthSport = 2800,
    PointsMonthEssen = 2850,
    PointsMonthTrinken = 2900,
    PointsMonthGesundheit = 2950,
    // Horoskop
    DailyHoroscope = 3100,
    MonthlyHoroscope = 3200,
    YearlyHoroscope = 3300,
    ZodiacSign = 3350,
    // Adressen
    Addresses = 3510,
    AddressOverview = 3520,
    AddressPrint = 3530,
    MergeFile = 3540,
    MergeFields = 3545,
    SpecialDays = 3550,
    // Archiv
    Archive = 3610,
    Restore = 3620,
    // Einstellungen
    ChooseDay = 4100,
    SystemDate = 4150,
    ChangePassword = 4250,
    StandardPassword = 4300,
    ChangeName = 4400,
    PrintLayout = 4500,
    ChartLayout = 4550,
    Background = 4600,
    ShowCurrentDay = 4700, // the six display options
    ShowName = 4750,
    ShowConfirmations = 4800,
    ColourBackground = 4820,
    EndQuery = 4830,
    ShowTitle = 4840,
    // Hilfe
    About = 5100,
    HelpContents = 5200,
    HelpIntroduction = 5300,
    HelpDiaryMenu = 5400,
    HelpPointsMenu = 5450,
    HelpHoroscopeMenu = 5500,
    HelpAddressMenu = 5510,
    HelpArchiveMenu = 5520,
    HelpSettingsMenu = 5550,
    HelpHelpMenu = 5650,
    // The picture buttons of the main window, left to right.
    ButtonDiaryEntry = 1001,
    ButtonDiaryList = 1002,
    ButtonPointsEntry = 1003,
    ButtonPointsList = 1004,
    ButtonDailyHoroscope = 1005,
    ButtonAddresses = 1006,
    ButtonSpecialDays = 1007,
    ButtonArchive = 1008,
    ButtonChooseDay = 1009,
    ButtonProgramEnd = 1010,
};
} // namespace Command
