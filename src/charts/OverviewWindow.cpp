/*
 * Runs the dialog that shows one month or year as a chart, and for most kinds also as a list or
 * table of numbers. Init fixes the kind and collects the data once into the shared chart state;
 * painting and the text forms only read that data, so a new date needs a newly opened window.
 * Paint draws the chart form alone, while the text forms are drawn straight onto the window when
 * the Text button is pressed. The state is file-wide, so it serves one open overview at a time.
 */
#include "OverviewWindow.h"

#include <string>

#include "charts/ChartDrawing.h"
#include "charts/OverviewSeries.h"
#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "diary/EntryList.h"
#include "horoscope/Horoscope.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "resources/controls/OverviewControls.h"
#include "storage/Calendar.h"

namespace {

using namespace OverviewControl;
using platform::ansi;
using platform::RGB;

constexpr platform::Colour Black = RGB(0, 0, 0);
constexpr platform::Colour White = RGB(255, 255, 255);
constexpr platform::Colour Red = RGB(255, 0, 0);

// Kept apart from CurrentPrintKind, which chooseTime changes while this window is still open and
// may have to repaint.
int16_t overviewKind = 0; // the function code the window was opened with
int16_t entryCount = 0;
// Length of the selected month: limits the list's statistics and serves as the entry count of the
// monthly horoscope.
int16_t monthDays = 31;
// True while the list or table covers the chart; decides what the Text button does next and which
// yearly form is printed.
bool textShown = false;

bool isMonthly(int kind) {
    return kind == PrintKind::DiaryMonthChart || kind == PrintKind::MonthlyHoroscope ||
           (kind >= PrintKind::PointsMonthTotal && kind <= PrintKind::PointsMonthGesundheit);
}
bool isPointsMonth(int kind) { return kind >= PrintKind::PointsMonthTotal && kind <= PrintKind::PointsMonthGesundheit; }
bool isYearChart(int kind) { return kind == PrintKind::PointsYear || kind == PrintKind::YearlyHoroscope; }

int fullYear() { return 1900 + CurrentDay.year; }

uint32_t helpContext(int kind) {
    switch (kind) {
    case PrintKind::DiaryMonthChart:
        return 105;
    case PrintKind::DiaryYearChart:
        return 106;
    case PrintKind::PointsYear:
        return 205;
    case PrintKind::MonthlyHoroscope:
        return 302;
    case PrintKind::YearlyHoroscope:
        return 303;
    default:
        // The points months have consecutive topics: kind 210 gives 206 and kind 220 gives 216. A
        // kind without a topic gives 0.
        return isPointsMonth(kind) ? uint32_t(206 + kind - PrintKind::PointsMonthTotal) : 0;
    }
}

// Fills the chart state for the kind; false when there is nothing to show.
bool collect() {
    switch (overviewKind) {
    case PrintKind::DiaryMonthChart:
        // A month whose file opens but holds no complete entry leaves the scale at 0 and counts as
        // nothing to show.
        return collectDiaryMonth(DiaryFileName, MonthSeries, ScaleMax, entryCount) == 0 && ScaleMax != 0;
    case PrintKind::DiaryYearChart:
        collectDiaryYear(yearMonthFiles(CurrentDay.year, "DI"), DiaryYearMarks, entryCount);
        return true;
    case PrintKind::PointsYear:
        // ScaleMax is not set for this kind here; paintYearChart sets it before drawing.
        collectPointsYear(yearMonthFiles(CurrentDay.year, "PS"), YearTable, entryCount);
        return true;
    case PrintKind::MonthlyHoroscope:
        // The horoscope is calculated rather than read from records, so its entry count is simply
        // the number of days.
        entryCount = monthDays;
        ScaleMax = 90;
        collectHoroscopeMonth(CurrentHoroscopeInput(), MonthSeries);
        return true;
    case PrintKind::YearlyHoroscope:
        entryCount = int16_t(DaysInMonth(2, fullYear()) == 29 ? 366 : 365);
        ScaleMax = 90;
        collectHoroscopeYear(CurrentHoroscopeInput(), YearTable);
        return true;
    default:
        if (isPointsMonth(overviewKind))
            return collectPointsMonth(PointsFileName, overviewKind, MonthSeries, ScaleMax, entryCount) == 0;
        return false;
    }
}

// The month length must be known before collect(), which uses it for the monthly horoscope. When
// collecting fails, the dialog ends with 0 straight from Init.
void initialise(platform::Window& dialog) {
    overviewKind = CurrentPrintKind;
    textShown = false;
    entryCount = 0;
    dialog.SetDlgItemText(TextButton, "Text ein");
    if (overviewKind == PrintKind::DiaryYearChart) {
        // The diary year has no text form: showText has no branch for it.
        dialog.EnableWindow(TextButton, false);
        dialog.EnableWindow(LayoutButton, false);
    }
    monthDays = int16_t(DaysInMonth(CurrentDay.month, fullYear()));
    ChartDayCount = monthDays;
    if (!collect()) dialog.EndDialog(0);
}

// The title and subtitle painted last are what the chart reports print (80-character buffers).
void writeText(platform::Dc& dc, const std::string& text, int x, int y, int selector) {
    DrawTextAt(dc, text, x, y, selector, false, 0, Black, White);
    // The font alone marks a text as title or subtitle, so any other text written here in one of
    // these two fonts would replace the report's heading.
    if (selector == FontArial25Bold) ChartReportTitle = text.substr(0, 79);
    if (selector == FontModern16Bold) ChartReportSubtitle = text.substr(0, 79);
}

std::string monthTitle() {
    if (overviewKind == PrintKind::DiaryMonthChart) return "Tagebuch-Monatlich";
    if (overviewKind == PrintKind::MonthlyHoroscope) return "Horoskop-Monatlich";
    std::string title = "Punkteskala-Monatlich / ";
    if (overviewKind == PrintKind::PointsMonthTotal) return title + "Gesamt";
    // Kind 211 takes the first category's name, 220 the tenth.
    return title + CategoryTable[overviewKind - PrintKind::PointsMonthBeruf].name;
}

std::string yearTitle() {
    return overviewKind == PrintKind::PointsYear ? ansi("Punkteskala-Jahresübersicht")
                                                 : ansi("Horoskop-Jahresübersicht");
}

std::string twoDigits(int number) {
    std::string text;
    AppendTwoDigits(number, text);
    return text;
}

void paintMonthChart(platform::Window& dialog, platform::Dc& dc, const platform::Rect& r) {
    writeText(dc, monthTitle(), 20, 10, FontArial25Bold);
    writeText(dc,
              "Auswahlmonat: " + twoDigits(CurrentDay.month) + "/" + std::to_string(fullYear()) +
                  ansi(", Anzahl Einträge: ") + std::to_string(entryCount),
              20, 35, FontModern16Bold);
    // The window never ends from inside its paint: without a scale the axes stand alone.
    DrawChartAxes(dialog, dc);
    // Set before the labels and bars, which are placed by it. The width is always that of 31
    // columns, so a day stands at the same place in short and long months: a right edge of 705
    // gives 620 / 31 = 20 pixels.
    ColumnWidth = (r.right - 85) / 31;
    DrawDayLabels(dialog, dc);
    DrawMonthBars(dialog, dc);
}

void paintDiaryYear(platform::Window& dialog, platform::Dc& dc, const platform::Rect& r) {
    writeText(dc, ansi("Tagebuch-Jahresübersicht, ") + std::to_string(fullYear()), 20, 5, FontArial25Bold);
    // 32 columns, one for the month numbers and 31 for the days; a right edge of 660 gives 640 /
    // 32 = 20 pixels.
    ColumnWidth = (r.right - 20) / 32;
    DrawYearGrid(dialog, dc);
    const int cw = ColumnWidth, p = r.bottom / 15;
    platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushGrey]);
    // Each mark is 14 by 13 pixels whatever the cell size. With 20-pixel columns, a height of 450
    // and the client origin at 0, 1 January runs from (27, 37) to (41, 50).
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (DiaryYearMarks[m][d] != 0)
                DrawBarShape(dc, int16_t(r.left + 7 + d * cw), int16_t(r.top + 7 + p * m),
                             int16_t(r.left + 21 + d * cw), int16_t(r.top + 20 + p * m), 2, 2);
    dc.SelectBrush(previous);
}

void paintYearChart(platform::Window& dialog, platform::Dc& dc, const platform::Rect& r) {
    // Needed before the axes: the points year does not set the scale while collecting, and at 0
    // neither scale nor bars would appear.
    ScaleMax = 90;
    writeText(dc, yearTitle(), 20, 5, FontArial25Bold);
    writeText(dc,
              "Auswahljahr: " + std::to_string(fullYear()) + ansi(", Anzahl Einträge: ") + std::to_string(entryCount),
              20, 30, FontModern16Bold);
    DrawChartAxes(dialog, dc);
    ColumnWidth = (r.right - 85) / 12;
    DrawMonthLabels(dialog, dc);
    DrawYearBars(dialog, dc);
}

void paint(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 10);
    const platform::Rect r = dialog.GetClientRect();
    // The kind chosen at Init decides the form, not textShown, so a repaint brings the chart.
    if (isMonthly(overviewKind)) paintMonthChart(dialog, dc, r);
    else if (overviewKind == PrintKind::DiaryYearChart) paintDiaryYear(dialog, dc, r);
    else if (isYearChart(overviewKind)) paintYearChart(dialog, dc, r);
}

void drawMonthList(platform::Dc& dc, const platform::Rect& r) {
    const bool diary = overviewKind == PrintKind::DiaryMonthChart;
    platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushTitleStrip]);
    dc.Rectangle(r.right - 185, r.top, r.right - 5, r.bottom);
    dc.SelectBrush(SharedBrushes[BrushWhite]);
    // Smaller than the rectangle beneath it, so five pixels of the strip stay visible at the left
    // and bottom.
    dc.Rectangle(r.right - 180, r.top, r.right - 5, r.bottom - 5);
    dc.SelectBrush(previous);
    // The height is split into 38 rows: the days take rows 1 to 31, row 32 stays blank and the
    // statistics take 33 to 36. A height of 456 gives 12 pixels a row.
    const int q = r.bottom / 38;
    for (int d = 1; d <= 31; ++d) {
        int value = MonthSeries[d];
        // Takes off the entry head's four characters, so a stored 9 is listed as 5; a day without
        // an entry stays 0.
        if (diary && value != 0) value -= 4;
        writeText(dc, monthListDate(d, CurrentDay.month, CurrentDay.year), r.right - 170, q * d, FontArial15);
        writeText(dc, std::to_string(value), r.right - 70, q * d, FontArial15);
    }
    // Gets the series as collected, because monthStatistics takes off the head itself; passing
    // reduced values would subtract it twice.
    const MonthStatistics statistics = monthStatistics(MonthSeries, monthDays, diary);
    std::string mean;
    formatTwoDecimals(statistics.mean, mean);
    const std::string rows[4][2] = {{"Gesamt:", std::to_string(statistics.total)},
                                    {"Mittel:", mean},
                                    {"Maximum:", std::to_string(statistics.maximum)},
                                    {"Minimum:", std::to_string(statistics.minimum)}};
    for (int i = 0; i < 4; ++i) {
        DrawTextAt(dc, rows[i][0], r.right - 170, q * (33 + i), FontArial15, false, 0, Red, White);
        DrawTextAt(dc, rows[i][1], r.right - 70, q * (33 + i), FontArial15, false, 0, Red, White);
    }
}

void drawYearTable(platform::Window& dialog, platform::Dc& dc, const platform::Rect& r) {
    platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushBand]);
    dc.Rectangle(r.left, r.top, r.right, r.bottom - 80);
    dc.SelectBrush(previous);
    // Unlike the chart's title, this one carries the year, since the table has no subtitle line to
    // show it.
    writeText(dc, yearTitle() + ", " + std::to_string(fullYear()), 20, 5, FontArial25Bold);
    ColumnWidth = (r.right - 20) / 32;
    DrawYearGrid(dialog, dc);
    // Day d's column lies between the grid lines at L + 4 + d * cw and L + 4 + (d + 1) * cw, under its day
    // number; each value stands right-aligned inside that column, clear of its right line.
    const int cw = ColumnWidth, p = r.bottom / 15;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            DrawTextAt(dc, std::to_string(YearTable[m][d]), r.left + 2 + (d + 1) * cw, r.top + 6 + p * m, FontArial15,
                       false, 1, Black, White);
}

// Draws at once through the window's own context instead of waiting for a paint. Layout and time
// stay locked meanwhile, as the layout dialog would otherwise invalidate the window and bring the
// chart back over the numbers.
void showText(platform::Window& dialog) {
    auto dc = dialog.GetDC();
    dialog.SetDlgItemText(TextButton, "Text aus");
    dialog.EnableWindow(LayoutButton, false);
    dialog.EnableWindow(TimeButton, false);
    textShown = true;
    const platform::Rect r = dialog.GetClientRect();
    if (isMonthly(overviewKind)) {
        // A monthly list cannot be printed; the yearly table can, so its print button stays
        // enabled.
        dialog.EnableWindow(PrintButton, false);
        drawMonthList(*dc, r);
    } else if (isYearChart(overviewKind)) {
        drawYearTable(dialog, *dc, r);
    }
}

void showChart(platform::Window& dialog) {
    dialog.SetDlgItemText(TextButton, "Text ein");
    // Unlocks all three buttons at once. This suits each kind that gets here, since the diary
    // year, with its layout button locked for good, cannot enter the text form.
    for (int id : {PrintButton, LayoutButton, TimeButton}) dialog.EnableWindow(id, true);
    textShown = false;
    dialog.InvalidateRect(true);
}

void print(platform::Window& dialog) {
    // Handed over before the job runs, because showChart clears textShown afterwards.
    YearOverviewShowsTable = textShown;
    RunPrintJob(&dialog);
    // The chart comes back after printing, so the buttons the table locked come back with it.
    if (textShown) showChart(dialog);
}

// The date dialog reads its purpose from CurrentPrintKind, so the kind is swapped for the call and
// put back after it. The overview then closes whatever the dialog returned, with 1 where Back
// gives 0, because its data were collected for the earlier date.
void chooseTime(platform::Window& dialog) {
    SavedPrintKind = CurrentPrintKind;
    CurrentPrintKind = PrintKind::ChooseDay;
    OpenDialogBox("ZEITRAUM", &dialog);
    CurrentPrintKind = SavedPrintKind;
    dialog.EndDialog(1);
    if (MainWindow) MainWindow->InvalidateRect(true);
}

} // namespace

// Returns 1 for the messages it handles, including commands with an unknown id, and 0 for all
// other kinds.
intptr_t TBMONJMSGPROC(platform::Window& dialog, const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
    case MessageKind::Init:
        initialise(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) paint(dialog, *message.dc);
        return 1;
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    switch (message.id) {
    case TextButton:
        if (textShown) showChart(dialog);
        else showText(dialog);
        break;
    case PrintButton:
        print(dialog);
        break;
    case LayoutButton:
        // The layout dialog ends with 1 only when its settings were accepted; after Back nothing
        // has changed and no repaint is needed.
        if (OpenDialogBox("GRLAYOUT", &dialog) == 1) dialog.InvalidateRect(true);
        break;
    case TimeButton:
        chooseTime(dialog);
        break;
    case HelpButton:
        ShowHelpTopic(&dialog, helpContext(overviewKind));
        break;
    case BackButton:
    case platform::IDCANCEL:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
    return 1;
}

bool OverviewTextShown() { return textShown; }
int OverviewEntryCount() { return entryCount; }

// Restores the start values of this file's own variables; the shared chart arrays are cleared
// separately by ResetChartState.
void ResetOverviewState() {
    overviewKind = 0;
    entryCount = 0;
    monthDays = 31;
    textShown = false;
}
