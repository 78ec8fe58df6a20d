/*
 * Draws the diary, points, list and chart reports on PrinterDC. RegisterReportRenderers hands the
 * seven renderers to the print driver, which must have made the context and measured the page
 * state before it calls one. CurrentPrintKind selects the variants within a renderer. The entry
 * reports load their own data, the list reports take their rows from the owner window, and the
 * charts draw the series, scale and titles that other code left in shared variables.
 */
#include "Reports.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "PageOutput.h"
#include "PrintJob.h"
#include "charts/ChartDrawing.h"
#include "core/DrawingHelpers.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "horoscope/Horoscope.h"
#include "platform/Ansi.h"
#include "platform/Printer.h"
#include "points/PointsMonthFiles.h"
#include "resources/controls/EntryListControls.h"
#include "storage/Calendar.h"

namespace {

constexpr platform::Colour Black = platform::RGB(0, 0, 0);
constexpr platform::Colour White = platform::RGB(255, 255, 255);
// The report line count that lies beside the settings: a diary entry page ends when it is reached.
constexpr int ReportLineLimit = 50;
// LineCount starts here on each page, so with a limit of 50 a page holds 45 lines of diary text.
constexpr int FirstReportLine = 5;

// Draws in black on white with the print font of the text kind `kind`.
void write(std::string_view text, int x, int y, int kind, bool opaque = false, int align = 0) {
    DrawTextAt(*PrinterDC, text, x, y, kind, opaque, align, Black, White);
}

// "03.06.94, Freitag" for CurrentDay.
std::string dayHeading(std::string_view lead) {
    std::string text(lead);
    AppendTwoDigits(CurrentDay.day, text);
    text += '.';
    AppendTwoDigits(CurrentDay.month, text);
    text += '.';
    AppendTwoDigitYear(CurrentDay.year, text);
    text += ", ";
    // CurrentDay.year counts from 1900, while the weekday needs the full year: 94 becomes 1994.
    AppendWeekdayName(CurrentDay.day, CurrentDay.month, 1900 + CurrentDay.year, text);
    return text;
}

std::string twoDigits(int number) {
    std::string text;
    AppendTwoDigits(number, text);
    return text;
}

} // namespace

int PrintDiaryEntry(platform::Window*) {
    BuildMonthFileNames();
    // -1 tells the driver that there was nothing to print.
    if (readDiaryEntry() != 0) return -1;
    // The heading stands one centimetre below the top margin, and the text starts at two and a
    // half.
    PrintY = UnitY;
    write(dayHeading("Tagebucheintrag am "), LeftMargin, PrintY + TopMargin, TextHeading);
    PrintY = int16_t(UnitY * 2.5);
    LineCount = FirstReportLine;
    std::string_view text(DiaryTextBuffer);
    size_t start = 0;
    while (start < text.size()) {
        // Splits at CR LF: "A\r\nB" gives "A", then "B" from position 3. An empty line between two
        // breaks still takes up a line on the page, but a break at the very end adds none.
        size_t end = text.find("\r\n", start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 2;
        // A page is ended only for a line that follows, so a full last page leaves no empty one.
        if (LineCount >= ReportLineLimit) {
            LineCount = FirstReportLine;
            platform::Escape(*PrinterDC, platform::NEWFRAME);
            // A cancelled job returns 0, since -1 is kept for an entry that could not be read.
            if (PrintJobCancelled()) return 0;
            PrintY = int16_t(UnitY * 2.5);
        }
        write(line, LeftMargin, PrintY + TopMargin, TextNormal);
        PrintY = int16_t(PrintY + LineHeight);
        ++LineCount;
    }
    return 0;
}

int PrintPointsEntry(platform::Window*) {
    // One page layout serves both kinds: the horoscope's scores are calculated, the points entry's
    // are read from its file, and the drawing below takes either through StoredScore.
    bool horoscope = CurrentPrintKind == PrintKind::DailyHoroscope;
    if (horoscope) {
        HoroscopeScores();
    } else {
        BuildMonthFileNames();
        if (readPointsEntry() != 0) return -1;
    }
    platform::Dc& dc = *PrinterDC;
    // Across the page positions are in inches, down the page in line heights, so the rows follow
    // the size of the print font.
    const int d = DpiX, lh = LineHeight;
    write(dayHeading(horoscope ? "Tageshoroskop   -  am " : "Punkteskalaeintrag am "), d - 10, 3 * lh, TextHeading);
    platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushWhite]);
    dc.RoundRect(d - 30, 7 * lh, 8 * d, 50 * lh, 20, 20);
    for (int i = 0; i < CategoryCount; ++i) {
        write(CategoryTable[i].name, d - 10, (9 + 3 * i) * lh, TextHeading);
        write(std::to_string(StoredScore(i)), int(d + 1.5 * d), (9 + 3 * i) * lh, TextHeading);
    }
    dc.SelectBrush(SharedBrushes[BrushGrey]);
    // One point is a ninth of 4.5 inches. At 300 dpi that is 150 pixels, so a score of 9 ends at
    // 900 + 1350 = 2250, half an inch inside the frame.
    const int pointWidth = int(4.5 * d / 9);
    for (int i = 0; i < CategoryCount; ++i) {
        int top = (8 + 3 * i) * lh;
        // A score outside the scale (a damaged file) is printed as stored but its bar stays on the scale.
        DrawBarShape(dc, int16_t(3 * d), int16_t(top), int16_t(3 * d + std::clamp(StoredScore(i), 0, 9) * pointWidth),
                     int16_t(top + 2.9 * lh), 20, 20);
    }
    // The shared brush must not stay selected in the printer's context after the report.
    dc.SelectBrush(previous);
    int maximum = 0, minimum = 0, total = 0;
    for (int i = 0; i < CategoryCount; ++i) {
        const int score = StoredScore(i);
        maximum = std::max<int>(maximum, score);
        // Zero scores don't count towards the minimum, and a minimum of 0 means none was found
        // yet: 0, 4, 2 gives 2, and all zeros give 0.
        if (score != 0 && (minimum == 0 || score < minimum)) minimum = score;
        total += score;
    }
    std::string mean;
    // Always divides by ten, so zero scores do lower the mean: a total of 45 gives 4.5.
    formatTwoDecimals(total / 10.0, mean);
    const std::pair<std::string_view, std::string> statistics[] = {
        {"Maximum", std::to_string(maximum)},
        {"Minimum", std::to_string(minimum)},
        {"Gesamt", std::to_string(total)},
        {"Mittel", mean},
    };
    for (int i = 0; i < 4; ++i) {
        write(statistics[i].first, d - 10, (42 + 2 * i) * lh, TextSubheading);
        write(statistics[i].second, 3 * d, (42 + 2 * i) * lh, TextSubheading);
    }
    return 0;
}

int PrintDiaryList(platform::Window* owner) {
    // The rows come from the owner's list box, so without an owner there is nothing to print.
    if (!owner) return 0;
    const ListColumn columns[] = {
        {"Datum", int(1.25 * DpiX)}, {"Tag", int(2.5 * DpiX)}, {"Zeichen", int(3.3 * DpiX)}, {"Text", 7 * DpiX}};
    // Matches the columns by position; only the text column has a limit.
    const int cut[] = {0, 0, 0, 35};
    ListReport(*owner, EntryListControl::EntryListBox, {platform::ansi("Tagebuchübersicht"), columns, cut});
    return 0;
}

int PrintPointsList(platform::Window* owner) {
    if (!owner) return 0;
    const ListColumn columns[] = {{"Datum", int(1.25 * DpiX)},
                                  {"Tag", int(2.5 * DpiX)},
                                  {"S.", 3 * DpiX},
                                  {"Einzelwerte", 6 * DpiX},
                                  {"Mittel", 7 * DpiX}};
    ListReport(*owner, EntryListControl::EntryListBox, {platform::ansi("Punkteskalaübersicht"), columns});
    return 0;
}

namespace {

// The plot area of the chart reports, in inches from the page's edge.
struct Plot {
    // The initialisers read the resolution whenever a Plot is made, so it must be made while the
    // page state is valid. At 300 dpi both ways the area runs from top 450 to base 2400, which is
    // the height of 1950.
    int d = DpiX;
    int width = 7 * DpiX;
    int height = int(6.5 * DpiY);
    int base = 8 * DpiX;
    int top = int(1.5 * DpiY);
};

bool isCategoryChart() {
    // Relies on the category kinds having consecutive values from PointsMonthBeruf to
    // PointsMonthGesundheit.
    return CurrentPrintKind >= PrintKind::PointsMonthBeruf && CurrentPrintKind <= PrintKind::PointsMonthGesundheit;
}

void printTitles() {
    write(ChartReportTitle, DpiX - 10, 3 * LineHeight, TextHeading);
    write(ChartReportSubtitle, DpiX - 10, 6 * LineHeight, TextSubheading);
}

void printAxes(const Plot& p) {
    platform::Dc& dc = *PrinterDC;
    platform::Pen previous = dc.SelectPen(SharedPens[PenBlue]);
    dc.MoveTo(p.d, p.base);
    dc.LineTo(p.d, p.top);
    // The grid divides by ScaleMax, so with an empty scale only the base line is drawn, as when
    // the grid is switched off.
    if (ReadSettingInt(settings::GridLines) == 1 && ScaleMax > 0) {
        for (int i = 0; i <= 10; ++i) {
            int y = int(p.top + (p.height / ScaleMax) * ((ScaleMax / 10.0) * i));
            dc.MoveTo(p.d, y);
            dc.LineTo(8 * p.d, y);
        }
    } else {
        dc.MoveTo(p.d, p.base);
        dc.LineTo(8 * p.d, p.base);
    }
    dc.SelectPen(previous);
    // The arrow head on the vertical axis; the first point is repeated to close it.
    dc.Polygon({{p.d - 5, p.top}, {p.d + 5, p.top}, {p.d, p.top - 5}, {p.d - 5, p.top}});
    for (int j = 1; j <= 10; ++j) {
        // Ten labels going up from the base, each a tenth of the scale further. Category charts
        // count one higher: with a scale of 10, the fourth label is 4, or 5 on a category chart.
        int value = int(ScaleMax / 10.0 * j + (isCategoryChart() ? 1 : 0));
        write(std::to_string(value), p.d - 5, p.base - j * (p.height / 10), TextCoordinates, false, 1);
    }
}

void printColumnLabels(const Plot& p, int count) {
    // Needs ColumnWidth set by the caller. Where LabelStep returns 2, the labels are 01, 03, 05
    // and so on.
    const int step = LabelStep(*PrinterDC, TextCoordinates, ColumnWidth);
    for (int i = 1; i <= count; i += step)
        write(twoDigits(i), p.d + (i - 1) * ColumnWidth, p.base + 5, TextCoordinates, true, 0);
}

void printMonthBars(const Plot& p) {
    if (ScaleMax == 0) return;
    platform::Dc& dc = *PrinterDC;
    platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushGrey]);
    int height = isCategoryChart() ? int(p.height * 0.9) : p.height;
    // Keeps the index into MonthSeries within a month, whatever the day count says.
    int days = std::clamp<int>(ChartDayCount, 0, 31);
    for (int d = 0; d <= days; ++d) {
        int v = MonthSeries[d];
        if (v == 0) continue;
        // The diary chart counts from 4, so a value of 4 or less has no height. With a scale of 20
        // and a height of 1950, a value of 14 gives 1950 * 10 / 20 = 975 pixels.
        double h = CurrentPrintKind == PrintKind::DiaryMonthChart ? double(height) * (v - 4) / ScaleMax
                                                                  : double(height) * v / ScaleMax;
        h = std::clamp(h, 0.0, double(p.height)); // a damaged value stays inside the chart
        // Day d fills the column that ends at d * ColumnWidth: at 300 dpi a column is 67 pixels,
        // and day 3 runs from 134 to 201 right of the axis.
        DrawBarShape(dc, int16_t(p.d + (d - 1) * ColumnWidth), int16_t(p.base), int16_t(p.d + d * ColumnWidth),
                     int16_t(std::trunc(p.base - h)), 20, 20);
    }
    dc.SelectBrush(previous);
}

// Days before each month of a common year, indexed by month from 1; entry 0 is a filler.
constexpr int DaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

void printYearBars(const Plot& p) {
    if (ScaleMax == 0) return;
    platform::Dc& dc = *PrinterDC;
    platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushGrey]);
    // Allows for 366 days, so a leap year fits the width too. At 300 dpi, 1 March of a common year
    // is day 60 and lands at 300 + 344 = 644.
    double xstep = p.width / 366.0;
    int leapDay = DaysInMonth(2, 1900 + CurrentDay.year) == 29 ? 1 : 0;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) {
            int h = std::clamp(YearTable[m][d] * (p.height / ScaleMax), 0, p.height);
            int n = DaysBeforeMonth[m] + d + leapDay;
            int x = int(p.d + n * xstep);
            // Left and right edge are the same, as a day has less than six pixels of width at 300
            // dpi.
            DrawBarShape(dc, int16_t(x), int16_t(p.base), int16_t(x), int16_t(p.base - h), 20, 20);
        }
    dc.SelectBrush(previous);
}

// The table's title names its year as the window does: the diary's title carries it already, the
// points and horoscope titles get the year that the window's subtitle shows.
std::string yearTableTitle() {
    if (CurrentPrintKind == PrintKind::DiaryYearChart) return ChartReportTitle;
    const std::string year = ", " + std::to_string(1900 + CurrentDay.year);
    const std::string& title = ChartReportTitle;
    // The size is compared first because the subtraction would wrap round for a title shorter than
    // the year text. A title already ending in ", 1994" is kept; others get it appended.
    if (title.size() >= year.size() && title.compare(title.size() - year.size(), year.size(), year) == 0) return title;
    return title + year;
}

} // namespace

int PrintMonthChart(platform::Window*) {
    Plot p;
    printTitles();
    printAxes(p);
    // Shared with the labels and bars below, so it must be set before both. It is always a 31st of
    // the width, so shorter months leave space at the right.
    ColumnWidth = p.width / 31;
    printColumnLabels(p, std::clamp<int>(ChartDayCount, 0, 31));
    printMonthBars(p);
    return 0;
}

int PrintYearChart(platform::Window*) {
    Plot p;
    printTitles();
    printAxes(p);
    // Only the month labels use this width; printYearBars places its days by its own step.
    ColumnWidth = p.width / 12;
    printColumnLabels(p, 12);
    printYearBars(p);
    return 0;
}

int PrintYearTable(platform::Window*) {
    Plot p;
    platform::Dc& dc = *PrinterDC;
    write(yearTableTitle(), p.d - 10, 3 * LineHeight, TextHeading);
    // The first of the 32 columns holds the month numbers, the rest the days. At 300 dpi a row is
    // 160 pixels high, so twelve rows take 1920 of the 1950 available.
    const int cw = p.width / 32, pitch = (8 * p.d) / 15;
    platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushBand]);
    dc.Rectangle(p.d + cw, p.base, p.d + 32 * cw, p.top);
    dc.SelectBrush(previous);
    for (int m = 1; m <= 12; ++m) {
        int y = p.top + (m - 1) * pitch;
        write(twoDigits(m), p.d + cw - 10, y, TextHeading, true, 1);
        dc.MoveTo(p.d + 32 * cw, y);
        dc.LineTo(p.d + cw, y);
    }
    const int step = LabelStep(dc, TextSubheading, cw);
    for (int d = 1; d <= 31; ++d) {
        // The number is placed at the right edge of its day's column, while the line below marks
        // the left edge.
        if ((d - 1) % step == 0) write(twoDigits(d), p.d + (d + 1) * cw, p.base, TextSubheading, true, 1);
        dc.MoveTo(p.d + d * cw, p.base);
        dc.LineTo(p.d + d * cw, p.top);
    }
    if (CurrentPrintKind == PrintKind::DiaryYearChart) {
        previous = dc.SelectBrush(SharedBrushes[BrushWhite]);
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
                if (DiaryYearMarks[m][d] != 0)
                    DrawBarShape(dc, int16_t(p.d + d * cw + 10), int16_t(p.top + (m - 1) * pitch + 10),
                                 int16_t(p.d + (d + 1) * cw - 10), int16_t(p.top + m * pitch), 8, 8);
        dc.SelectBrush(previous);
    } else {
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
                write(std::to_string(YearTable[m][d]), p.d + d * cw, p.top + (m - 1) * pitch, TextNormal, true, 0);
    }
    return 0;
}

// Must run before the first print job, because the driver prints nothing for a renderer that isn't
// installed.
void RegisterReportRenderers() {
    SetRenderer(Renderer::DiaryEntry, PrintDiaryEntry);
    SetRenderer(Renderer::PointsEntry, PrintPointsEntry);
    SetRenderer(Renderer::DiaryList, PrintDiaryList);
    SetRenderer(Renderer::PointsList, PrintPointsList);
    SetRenderer(Renderer::MonthChart, PrintMonthChart);
    SetRenderer(Renderer::YearChart, PrintYearChart);
    SetRenderer(Renderer::YearTable, PrintYearTable);
}
