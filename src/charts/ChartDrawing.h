// The bar charts' drawing primitives and the chart state they read. Everything draws on a device
// context in device pixels inside a client rectangle (left, top, right, bottom); nothing changes data.
#pragma once
#include <cstdint>

#include "platform/Dc.h"
#include "platform/Window.h"

// The chart state that the overview window fills before painting and the chart reports read.
extern int16_t ScaleMax;      // the value the top of the scale stands for; no bars and no scale while 0
extern int32_t ColumnWidth;   // pixels of one column (a day, a month, a table cell)
extern int16_t ChartDayCount; // the days of the selected month (the monthly charts' N)
// Indexed by the day 1..31 (entry 0 stays 0); 0 is no value.
extern int16_t MonthSeries[32];
// Indexed [month 1..12][day 1..31]; row 0 and column 0 stay 0.
extern int16_t YearTable[13][32];
extern int16_t DiaryYearMarks[13][32]; // 1: the day has a diary entry
// Everything back to 0 (tests).
void ResetChartState();

// One bar from (x1, y1) to (x2, y2) with the depth (dx, dy) of the three-dimensional and ellipse styles
// (ChartStyle). The points entry, its monthly print and the daily horoscope always draw flat bars.
void DrawBarShape(platform::Dc& dc, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy);

// The y axis with its arrow, the base line or the eleven grid lines (GridLines), and the scale labels.
void DrawChartAxes(const platform::Rect& client, platform::Dc& dc);
// One bar per day of MonthSeries with a value.
void DrawMonthBars(const platform::Rect& client, platform::Dc& dc);
// "01" up to ChartDayCount under the monthly charts (every other day where the columns are narrow).
void DrawDayLabels(const platform::Rect& client, platform::Dc& dc);
// "01" to "12" under the yearly charts.
void DrawMonthLabels(const platform::Rect& client, platform::Dc& dc);
// One thin bar for each of the 12 x 31 cells of YearTable, placed by the day of the year.
void DrawYearBars(const platform::Rect& client, platform::Dc& dc);
// The frame, month and day numbers and lines of the 12 x 31 table of the yearly overviews.
void DrawYearGrid(const platform::Rect& client, platform::Dc& dc);

// How many columns of `columnWidth` pixels one two-digit label in the font of `selector` needs with a
// gap beside it: 1 labels every column, 2 every other one, and so on. Labels never run together.
int LabelStep(platform::Dc& dc, int selector, int columnWidth);

// The same in a window's client rectangle.
inline void DrawChartAxes(platform::Window& window, platform::Dc& dc) { DrawChartAxes(window.GetClientRect(), dc); }
inline void DrawMonthBars(platform::Window& window, platform::Dc& dc) { DrawMonthBars(window.GetClientRect(), dc); }
inline void DrawDayLabels(platform::Window& window, platform::Dc& dc) { DrawDayLabels(window.GetClientRect(), dc); }
inline void DrawMonthLabels(platform::Window& window, platform::Dc& dc) { DrawMonthLabels(window.GetClientRect(), dc); }
inline void DrawYearBars(platform::Window& window, platform::Dc& dc) { DrawYearBars(window.GetClientRect(), dc); }
inline void DrawYearGrid(platform::Window& window, platform::Dc& dc) { DrawYearGrid(window.GetClientRect(), dc); }
