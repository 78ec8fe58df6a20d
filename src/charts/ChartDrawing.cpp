/*
 * Draws the point and diary charts from shared state: axes and scale, month and year bars, their
 * labels and the year grid. The caller fills ScaleMax, ColumnWidth, ChartDayCount and the series
 * first, and the functions here turn them into pixels with the same margins, 60 below the base
 * line and 135 in all, so bars and grid lines meet. Bars end up in DrawBarShape, which adds depth
 * according to the chart style setting. A ScaleMax of 0 or less means no scale: the base line is
 * drawn, but no bars or scale numbers.
 */
#include "charts/ChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/DrawingHelpers.h"
#include "core/PrintKind.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "storage/Calendar.h"

using platform::Dc;
using platform::Point;
using platform::Rect;

int16_t ScaleMax = 0;
// The pixels of one column; DrawYearBars overwrites it with 2, so anything drawn by columns
// afterwards needs it set again.
int32_t ColumnWidth = 0;
int16_t ChartDayCount = 0;
int16_t MonthSeries[32] = {};
// Indexed by month and day from 1; the drawing here leaves row 0 and column 0 unread.
int16_t YearTable[13][32] = {};
int16_t DiaryYearMarks[13][32] = {};

void ResetChartState() {
    ScaleMax = 0;
    ColumnWidth = 0;
    ChartDayCount = 0;
    std::memset(MonthSeries, 0, sizeof MonthSeries);
    std::memset(YearTable, 0, sizeof YearTable);
    std::memset(DiaryYearMarks, 0, sizeof DiaryYearMarks);
}

namespace {

constexpr int FlatStyle = 0;
constexpr int BoxStyle = 1;
constexpr int CylinderStyle = 2;

constexpr platform::Colour Black = platform::RGB(0, 0, 0);
constexpr platform::Colour White = platform::RGB(255, 255, 255);

// These kinds get plain rectangles whatever chart style is set.
bool alwaysFlat() {
    return CurrentPrintKind == PrintKind::PointsEntry || CurrentPrintKind == PrintKind::PointsMonthEntries ||
           CurrentPrintKind == PrintKind::DailyHoroscope;
}

bool isCategoryChart() {
    // Depends on the category kinds being numbered without a gap between the first and the last.
    return CurrentPrintKind >= PrintKind::PointsMonthBeruf && CurrentPrintKind <= PrintKind::PointsMonthGesundheit;
}

// The y of grid line i: the base line less the part of the scale that line stands for.
int gridLineY(const Rect& client, int i, double step, double unit) {
    return (client.bottom - 60) - static_cast<int>(std::trunc((step * i) * unit));
}

std::string twoDigits(int number) {
    std::string text;
    AppendTwoDigits(number, text);
    return text;
}

// The days of the year before each month of a common year.
constexpr int DaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 242, 273, 303, 334};

// MonthSeries has 32 entries, so a count above 31 would read past its end.
int dayCount() { return ChartDayCount < 0 ? 0 : ChartDayCount > 31 ? 31 : ChartDayCount; }

// A bar's height cut to the scale's area: a damaged value never draws below the base line or above
// the top of the axis.
double heightInScale(const Rect& client, double height) {
    // The inner max keeps the upper limit from falling below 0 in a client area less than 135
    // high, where std::clamp would be undefined.
    return std::clamp(height, 0.0, std::max(0.0, client.bottom - 135.0));
}

} // namespace

void DrawBarShape(Dc& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy) {
    dc.Rectangle(x1, y1, x2, y2);
    const int style = ReadSettingInt(settings::ChartStyle);
    // A style number that is neither box nor cylinder is drawn flat.
    if (alwaysFlat() || (style != BoxStyle && style != CylinderStyle)) return;
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const bool topFirst = y2 > y1;
    // A bar without height stays a line; side and top faces would give it a body.
    if (top == bottom) return;
    if (style == BoxStyle) {
        // The right side, then the top face: both are the front's edges shifted by dx to the right
        // and dy upwards.
        dc.Polygon({{x2, top}, {x2 + dx, top - dy}, {x2 + dx, bottom - dy}, {x2, bottom}, {x2, top}});
        dc.Polygon({{x1, top}, {x1 + dx, top - dy}, {x2 + dx, top - dy}, {x2, top}, {x1, top}});
    } else if (topFirst) {
        dc.Polygon({{x2, top}, {x2 + dx, top}, {x2 + dx, bottom}, {x2, bottom}, {x2, top}});
        // With y2 below y1 the ellipse closes the lower end; the other branch, used when y1 is the
        // base line, puts it on top.
        dc.Ellipse(x1, bottom + dy / 2, x2 + dx, bottom - dy / 2);
    } else {
        dc.Polygon({{x2, top}, {x2 + dx, top - dy / 3}, {x2 + dx, bottom}, {x2, bottom}, {x2, top}});
        dc.Ellipse(x1, top + dy / 2, x2 + dx, top - dy / 2);
    }
}

void DrawChartAxes(const Rect& client, Dc& dc) {
    const int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    dc.MoveTo(left + 60, bottom - 60);
    dc.LineTo(left + 60, top + 70);
    // Without a scale there is nothing to divide by: the base line stands alone.
    const bool scaled = ScaleMax > 0;
    const double unit = scaled ? (bottom - 135.0) / ScaleMax : 0.0;
    const double step = ScaleMax / 10.0;
    if (ReadSettingInt(settings::GridLines) == 1 && scaled) {
        for (int i = 0; i <= 10; ++i) {
            const int y = gridLineY(client, i, step, unit);
            dc.MoveTo(left + 60, y);
            dc.LineTo(right - 20, y);
        }
    } else {
        dc.MoveTo(left + 60, bottom - 60);
        dc.LineTo(right - 20, bottom - 60);
    }
    dc.MoveTo(left + 55, top + 70);
    dc.LineTo(left + 65, top + 70);
    dc.LineTo(left + 60, top + 65);
    dc.LineTo(left + 55, top + 70);
    if (!scaled) return;
    for (int i = 1; i <= 10; ++i) {
        // Fractions are cut off: a ScaleMax of 25 gives steps of 2.5 and the labels 2, 5, 7, 10
        // and so on.
        int value = static_cast<int>(std::trunc(step * i));
        // In category charts line i stands for the value i. With a ScaleMax of 9 the steps of 0.9
        // are cut to 0 to 9, and adding 1 gives the labels 1 to 10.
        if (isCategoryChart()) value += 1;
        DrawTextAt(dc, std::to_string(value), left + 55, gridLineY(client, i, step, unit), FontArial12, false, 1, Black,
                   White);
    }
}

void DrawMonthBars(const Rect& client, Dc& dc) {
    const platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushGrey]);
    if (ScaleMax > 0) {
        const double unit = (client.bottom - 135.0) / ScaleMax;
        for (int d = 0; d <= dayCount(); ++d) {
            const int value = MonthSeries[d];
            if (value == 0) continue;
            double height;
            // Totals fill the scale at 90 and category values at 10, so 45 or 5 reaches half its
            // height. Diary values start at 4, so 4 or less ends as a flat bar on the base line.
            // Other kinds use the scale directly.
            if (CurrentPrintKind == PrintKind::PointsMonthTotal) height = (ScaleMax / 90.0) * value * unit;
            else if (isCategoryChart()) height = (ScaleMax / 10.0) * value * unit;
            else if (CurrentPrintKind == PrintKind::DiaryMonthChart) height = (value - 4.0) * unit;
            else height = value * unit;
            const int32_t y = (client.bottom - 60) - static_cast<int32_t>(std::trunc(heightInScale(client, height)));
            const auto x1 = static_cast<int16_t>(client.left + 65 + (d - 1) * ColumnWidth);
            const auto x2 = static_cast<int16_t>(x1 + ColumnWidth);
            DrawBarShape(dc, x1, static_cast<int16_t>(client.bottom - 60), x2, static_cast<int16_t>(y), 10, 10);
        }
    }
    dc.SelectBrush(previous);
}

int LabelStep(Dc& dc, int selector, int columnWidth) {
    // The widest of the two-digit numbers and a gap of a tenth of it.
    constexpr int MaximumStep = 31;
    auto font = FontOfSelector(selector);
    platform::FontSpec previous = font ? dc.SelectFont(*font) : dc.currentFont();
    int width = 0;
    for (std::string_view label : {"00", "28", "30", "31", "08"}) width = std::max(width, dc.GetTextExtent(label).cx);
    // The former font is put back, so measuring leaves the context as it was.
    dc.SelectFont(previous);
    // A width of 16 gets a gap of 2 and needs 18 pixels; columns of 10 then give (18 + 9) / 10 =
    // 2, a label on every second day.
    const int needed = width + std::max(2, width / 10);
    // Avoids the division by zero below; a step of 31 leaves the label of day 1 alone.
    if (columnWidth <= 0) return MaximumStep;
    return std::clamp((needed + columnWidth - 1) / columnWidth, 1, MaximumStep);
}

void DrawDayLabels(const Rect& client, Dc& dc) {
    const int step = LabelStep(dc, FontModern16Bold, ColumnWidth);
    for (int d = 1; d <= dayCount(); d += step)
        DrawTextAt(dc, twoDigits(d), client.left + 65 + (d - 1) * ColumnWidth, client.bottom - 55, FontModern16Bold,
                   true, 0, Black, White);
}

void DrawMonthLabels(const Rect& client, Dc& dc) {
    for (int m = 1; m <= 12; ++m)
        DrawTextAt(dc, twoDigits(m), client.left + 65 + (m - 1) * ColumnWidth, client.bottom - 55, FontModern16Bold,
                   true, 0, Black, White);
}

void DrawYearBars(const Rect& client, Dc& dc) {
    ColumnWidth = 2;
    const platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushGrey]);
    if (ScaleMax > 0) {
        // Spreads 366 day slots over the width, enough for a leap year.
        const double xstep = (client.right - 85.0) / 366.0;
        const double unit = (client.bottom - 135.0) / ScaleMax;
        const int leapDay = DaysInMonth(2, 1900 + CurrentDay.year) == 29 ? 1 : 0;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                const int y =
                    (client.bottom - 60) - static_cast<int>(std::trunc(heightInScale(client, YearTable[m][d] * unit)));
                // The slot in the year: 1 March of a common year is 59 + 1 = 60.
                const int n = DaysBeforeMonth[m] + d + leapDay;
                const int x = static_cast<int>(std::trunc(client.left + 60.0 + n * xstep));
                DrawBarShape(dc, static_cast<int16_t>(x), static_cast<int16_t>(client.bottom - 60),
                             static_cast<int16_t>(x + 3), static_cast<int16_t>(y), 10, 10);
            }
    }
    dc.SelectBrush(previous);
}

void DrawYearGrid(const Rect& client, Dc& dc) {
    const int left = client.left, top = client.top, right = client.right, bottom = client.bottom;
    const int cw = ColumnWidth;
    const int pitch = bottom / 15;
    const platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushBand]);
    // The filled rectangle has to come first, as it would cover the lines and numbers drawn below.
    // Its edges lie at columns 1 and 32, which leaves 31 day columns.
    dc.Rectangle(left + 4 + cw, bottom - 55, left + 4 + 32 * cw, top + 30);
    dc.SelectBrush(previous);
    for (int m = 1; m <= 12; ++m) {
        DrawTextAt(dc, twoDigits(m), right - 10, top + 5 + pitch * m, FontArial25Bold, true, 1, Black, White);
        dc.MoveTo(left + 4 + 32 * cw, top + 1 + pitch * m);
        dc.LineTo(left + 4 + cw, top + 1 + pitch * m);
    }
    const int step = LabelStep(dc, FontModern16Bold, cw);
    for (int d = 1; d <= 31; ++d) {
        // Numbers are thinned out to avoid overlapping, with a step of 2 giving 1, 3, 5, while the
        // dividing lines are drawn for all 31 days.
        if ((d - 1) % step == 0)
            DrawTextAt(dc, twoDigits(d), left + 5 + (d + 1) * cw, bottom - 55, FontModern16Bold, true, 1, Black, White);
        dc.MoveTo(left + 4 + d * cw, bottom - 55);
        dc.LineTo(left + 4 + d * cw, top + pitch);
    }
}
