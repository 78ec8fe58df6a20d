// The chart primitives on recorded drawing: bar shapes in the three styles, the scale, the bars of a
// month and a year, and the frame of the year table.
#include <gtest/gtest.h>

#include <algorithm>

#include "RowName.h"
#include "charts/ChartDrawing.h"
#include "core/DrawingHelpers.h"
#include "core/PrintKind.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "storage/Calendar.h"

namespace {

using platform::Point;
using platform::Primitive;
using platform::Rect;
using Kind = Primitive::Kind;
using Points = std::vector<Point>;

// Tests draw into an image context that records its calls, then check the recorded primitives
// instead of pixels. Settings, scale, series, column width and print kind are globals shared with
// the drawing code, so each test sets the ones it needs before it draws.
class ChartDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so they are reset both here and in TearDown; a value left by
        // one test would otherwise change the coordinates another one expects.
        ResetSettingsToDefaults();
        ResetChartState();
        CreateSharedObjects();
        CurrentPrintKind = 0;
        dc = platform::CreateImageDc(640, 480);
        // Recording has to be on before the first drawing call, as the checks see nothing but what
        // was recorded.
        dc->startRecording();
    }
    void TearDown() override {
        ResetSettingsToDefaults();
        ResetChartState();
        ResetCurrentDay();
        CurrentPrintKind = 0;
    }
    // Keeps the order of drawing, which the tests rely on when they index the result. The
    // primitives are copied, so a result stays usable after clearRecorded().
    std::vector<Primitive> drawn(Kind kind) const {
        std::vector<Primitive> found;
        for (const auto& p : dc->recorded())
            if (p.kind == kind) found.push_back(p);
        return found;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (const auto& p : drawn(Kind::Text)) found.push_back(p.text);
        return found;
    }
    // The recorded lines as (x1, y1)-(x2, y2).
    std::vector<Rect> lines() const {
        std::vector<Rect> found;
        for (const auto& p : drawn(Kind::Line)) found.push_back(p.rect);
        return found;
    }
    std::unique_ptr<platform::Dc> dc;
    // Most expected coordinates follow from this height of 400: the base line lies at 400 - 60 =
    // 340, the day numbers at 400 - 55 = 345, and a full-scale value is 400 - 135 = 265 pixels
    // high, ending at 75.
    const Rect client{0, 0, 640, 400};
};

struct BarCase {
    const char* name;
    int style;
    int printKind;
    // Passed on in this order: normally y1 is the base line and y2 the value end, so y1 is the
    // larger number.
    int16_t y1, y2;
    // Outlines are closed, with the first point repeated at the end, and are listed in drawing
    // order.
    std::vector<Points> polygons;
    std::vector<Rect> ellipses;
};

class BarShapes : public ChartDrawing, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarShapes, FollowTheStyleAndTheFunction) {
    const BarCase& row = GetParam();
    WriteSettingInt(settings::ChartStyle, int16_t(row.style));
    CurrentPrintKind = int16_t(row.printKind);
    // The two last arguments give the depth of the solid styles: in the Box row the front corner
    // (120, 200) goes back to (130, 190).
    DrawBarShape(*dc, 100, row.y1, 120, row.y2, 10, 10);
    ASSERT_FALSE(dc->recorded().empty());
    // Whatever the style, the front rectangle comes first, with its corners exactly as passed and
    // not sorted.
    EXPECT_EQ(dc->recorded()[0].kind, Kind::Rectangle);
    EXPECT_EQ(dc->recorded()[0].rect, (Rect{100, row.y1, 120, row.y2}));
    std::vector<Points> polygons;
    for (const auto& p : drawn(Kind::Polygon)) polygons.push_back(p.points);
    // Whole lists are compared, so a row with an empty list also demands that no such shape was
    // drawn.
    EXPECT_EQ(polygons, row.polygons);
    std::vector<Rect> ellipses;
    for (const auto& p : drawn(Kind::Ellipse)) ellipses.push_back(p.rect);
    EXPECT_EQ(ellipses, row.ellipses);
}

// With a front from (100, 340) to (120, 200), the box adds a side face, then a top face. The
// cylinder adds a side strip and an ellipse across front and depth, 100 to 130, reaching 5 above
// and below y2 = 200.
INSTANTIATE_TEST_SUITE_P(
    Rows, BarShapes,
    ::testing::Values(BarCase{"Flat", 0, 0, 340, 200, {}, {}},
                      BarCase{"Box",
                              1,
                              0,
                              340,
                              200,
                              {{{120, 200}, {130, 190}, {130, 330}, {120, 340}, {120, 200}},
                               {{100, 200}, {110, 190}, {130, 190}, {120, 200}, {100, 200}}},
                              {}},
                      BarCase{"CylinderWithTheEllipseOnTop",
                              2,
                              0,
                              340,
                              200,
                              {{{120, 200}, {130, 197}, {130, 340}, {120, 340}, {120, 200}}},
                              {{100, 205, 130, 195}}},
                      // The upper edge first (the diary year marks): a straight strip and the ellipse at the bottom.
                      BarCase{"CylinderUpperEdgeFirst",
                              2,
                              0,
                              200,
                              340,
                              {{{120, 200}, {130, 200}, {130, 340}, {120, 340}, {120, 200}}},
                              {{100, 345, 130, 335}}},
                      BarCase{"NoHeightIsOnlyTheRectangle", 1, 0, 340, 340, {}, {}},
                      BarCase{"UnknownStyleIsFlat", 7, 0, 340, 200, {}, {}},
                      BarCase{"PointsEntryIsFlat", 1, PrintKind::PointsEntry, 340, 200, {}, {}},
                      BarCase{"PointsMonthPrintIsFlat", 2, PrintKind::PointsMonthEntries, 340, 200, {}, {}},
                      BarCase{"DailyHoroscopeIsFlat", 1, PrintKind::DailyHoroscope, 340, 200, {}, {}}),
    RowName());

struct ScaleCase {
    const char* name;
    int printKind;
    int16_t scaleMax;
    // From the lowest grid line upwards, the order in which they are drawn.
    std::vector<std::string> labels;
};

class ScaleLabels : public ChartDrawing, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleLabels, ReadWhatTheGridLinesStandFor) {
    CurrentPrintKind = int16_t(GetParam().printKind);
    ScaleMax = GetParam().scaleMax;
    DrawChartAxes(client, *dc);
    EXPECT_EQ(texts(), GetParam().labels);
    for (const auto& text : drawn(Kind::Text)) {
        EXPECT_EQ(text.textAlign, platform::TA_RIGHT);
        EXPECT_EQ(text.backgroundMode, platform::TRANSPARENT);
    }
}

// Label i is i tenths of the scale, cut to a whole number: 25 gives 2.5 as "2" and 7.5 as "7". The
// category chart differs: its scale of 9 is labelled 1 to 10, which fits its bars, drawn at 0.9 of
// the value. A scale of 0 gives no labels at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScaleLabels,
    ::testing::Values(
        ScaleCase{"Category", PrintKind::PointsMonthLiebe, 9, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        ScaleCase{
            "Total", PrintKind::PointsMonthTotal, 90, {"9", "18", "27", "36", "45", "54", "63", "72", "81", "90"}},
        ScaleCase{"MonthlyHoroscope",
                  PrintKind::MonthlyHoroscope,
                  90,
                  {"9", "18", "27", "36", "45", "54", "63", "72", "81", "90"}},
        ScaleCase{"DiaryCharacters",
                  PrintKind::DiaryMonthChart,
                  25,
                  {"2", "5", "7", "10", "12", "15", "17", "20", "22", "25"}},
        ScaleCase{"NoScaleYet", PrintKind::PointsMonthTotal, 0, {}}),
    RowName());

TEST_F(ChartDrawing, GridLinesOrTheBaseLineAloneWithTheArrowAtTheTopOfTheAxis) {
    ScaleMax = 90;
    DrawChartAxes(client, *dc);
    auto drawnLines = lines();
    // One y axis, eleven grid lines (0 to 10, the first being the base line) and three strokes for
    // the arrow, recorded in that order.
    ASSERT_EQ(drawnLines.size(), 1u + 11u + 3u);
    EXPECT_EQ(drawnLines[0], (Rect{60, 340, 60, 70})) << "the y axis";
    // unit = (400 - 135) / 90, step 9: line i lies (9 i) x unit above the base line.
    EXPECT_EQ(drawnLines[1], (Rect{60, 340, 620, 340}));
    EXPECT_EQ(drawnLines[2], (Rect{60, 314, 620, 314})) << "9 x 2.9444 = 26.5 is cut to 26";
    EXPECT_EQ(drawnLines[11], (Rect{60, 75, 620, 75}));
    EXPECT_EQ(drawnLines[12], (Rect{55, 70, 65, 70}));
    EXPECT_EQ(drawnLines[14], (Rect{60, 65, 55, 70}));
    EXPECT_EQ(drawn(Kind::Text)[0].rect.top, 314) << "a label sits at its grid line";

    // Without this the second drawing would be counted together with the first.
    dc->clearRecorded();
    WriteSettingInt(settings::GridLines, 0);
    DrawChartAxes(client, *dc);
    drawnLines = lines();
    ASSERT_EQ(drawnLines.size(), 1u + 1u + 3u);
    EXPECT_EQ(drawnLines[1], (Rect{60, 340, 620, 340}));
    EXPECT_EQ(texts().size(), 10u) << "the labels stay beside an empty axis";
}

TEST_F(ChartDrawing, MonthBarsStandAtTheirGridLineAndSkipDaysWithoutValue) {
    WriteSettingInt(settings::ChartStyle, 0);
    CurrentPrintKind = PrintKind::PointsMonthFamilie;
    ScaleMax = 9;
    ChartDayCount = 30;
    ColumnWidth = 18;
    // The index is the day itself, starting at 1; day d begins at x = 65 + (d - 1) x 18.
    MonthSeries[1] = 9;
    MonthSeries[2] = 1;
    MonthSeries[30] = 5;
    DrawMonthBars(client, *dc);
    const auto bars = drawn(Kind::Rectangle);
    // Thirty days but three bars: a day with value 0 gives no rectangle, not even an empty one.
    ASSERT_EQ(bars.size(), 3u);
    const double unit = 265.0 / 9;
    // Category values are scaled by 0.9: 9 becomes 8.1, times 29.44 is 238.5, cut to 238, so the
    // bar ends at 102. The recorded rectangle starts at the base line, so its bottom field holds
    // the upper end of the bar.
    EXPECT_EQ(bars[0].rect, (Rect{65, 340, 83, 340 - int((0.9 * 9) * unit)}));
    EXPECT_EQ(bars[1].rect.left, 83);
    EXPECT_EQ(bars[2].rect, (Rect{65 + 29 * 18, 340, 65 + 30 * 18, 340 - int((0.9 * 5) * unit)}));
    EXPECT_EQ(bars[0].brush.colour, SharedBrushes[BrushGrey].colour);
    EXPECT_EQ(dc->currentBrush(), platform::Brush{}) << "the previous brush comes back";

    // The diary chart leaves out the four characters of the entry head; 0 draws nothing.
    dc->clearRecorded();
    CurrentPrintKind = PrintKind::DiaryMonthChart;
    ScaleMax = 104;
    // Days 1, 2 and 30 still hold the category values and would add bars to the single one
    // expected.
    std::fill(std::begin(MonthSeries), std::end(MonthSeries), int16_t(0));
    MonthSeries[3] = 104;
    DrawMonthBars(client, *dc);
    ASSERT_EQ(drawn(Kind::Rectangle).size(), 1u);
    // (104 - 4) x 2.548 = 254.8, cut to 254, puts the end at 86.
    EXPECT_EQ(drawn(Kind::Rectangle)[0].rect.bottom, 340 - int(100 * (265.0 / 104)));

    dc->clearRecorded();
    // The scale is the divisor of the unit height, so 0 has to be caught before any bar is worked
    // out.
    ScaleMax = 0;
    DrawMonthBars(client, *dc);
    EXPECT_TRUE(drawn(Kind::Rectangle).empty()) << "no scale, no bars";
}

TEST_F(ChartDrawing, DayCountsOutsideAMonthNeverReachBeyondTheSeries) {
    ScaleMax = 9;
    ColumnWidth = 10;
    ChartDayCount = 300;
    // Entry 0 is filled too, which is why 32 bars come out and not 31.
    std::fill(std::begin(MonthSeries), std::end(MonthSeries), int16_t(1));
    DrawMonthBars(client, *dc);
    DrawDayLabels(client, *dc);
    EXPECT_EQ(drawn(Kind::Rectangle).size(), 32u) << "days 0 to 31";
    EXPECT_EQ(texts().back(), "31");
    dc->clearRecorded();
    ChartDayCount = -5;
    DrawDayLabels(client, *dc);
    EXPECT_TRUE(texts().empty());
}

// The day numbers under the month chart and the yearly table never run together: where the columns
// are too narrow for a number in the labels' face, every other day (or fewer) is labelled, each clear
// of the next.
struct LabelCase {
    const char* name;
    int columnWidth;
    bool yearGrid;
};

class DayLabels : public ChartDrawing, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(DayLabels, StandApartInTheirColumns) {
    ColumnWidth = GetParam().columnWidth;
    ChartDayCount = 31;
    if (GetParam().yearGrid) DrawYearGrid(client, *dc);
    else DrawDayLabels(client, *dc);
    std::vector<Primitive> days;
    // The year table also writes month numbers down its side; the row at 345 holds the day numbers
    // alone.
    for (const auto& p : drawn(Kind::Text))
        if (p.rect.top == client.bottom - 55) days.push_back(p);
    // Every other day from 1 to 31 makes 16 labels. The bound also keeps the loop below from
    // passing on an empty list.
    ASSERT_GE(days.size(), 15u);
    // GetTextExtent measures in the selected font, so the face of the labels has to be selected
    // first.
    dc->SelectFont(SharedFont(FontModern16Bold));
    for (size_t i = 1; i < days.size(); ++i) {
        const int width = dc->GetTextExtent(days[i - 1].text).cx;
        // Distance from left edge to left edge must exceed the width of the earlier number,
        // leaving at least one pixel between them.
        EXPECT_GT(days[i].rect.left - days[i - 1].rect.left, width)
            << days[i - 1].text << " runs into " << days[i].text;
    }
    EXPECT_EQ(days.front().text, "01");
    EXPECT_EQ(days.back().text, "31") << "the last day keeps its label";
}

// Whole-number division makes both screen rows 14 pixels wide: 555 / 31 = 17, less 3, and 620 / 32
// = 19, less 5.
INSTANTIATE_TEST_SUITE_P(Columns, DayLabels,
                         ::testing::Values(LabelCase{"MonthChartOnTheScreen", (640 - 85) / 31 - 3, false},
                                           LabelCase{"WideColumns", 40, false},
                                           LabelCase{"YearTableOnTheScreen", (640 - 20) / 32 - 5, true}),
                         RowName());

TEST_F(ChartDrawing, YearBarsArePlacedByTheDayOfTheYear) {
    WriteSettingInt(settings::ChartStyle, 0);
    ScaleMax = 90;
    // Indexed by month, then day. The bars come out in the same order, 31 to a month, so 1 March
    // is bar 2 x 31 = 62.
    YearTable[1][1] = 90;
    YearTable[3][1] = 45;
    CurrentDay = {1, 1, 95};
    DrawYearBars(client, *dc);
    auto bars = drawn(Kind::Rectangle);
    ASSERT_EQ(bars.size(), 12u * 31u) << "every cell, zeros as bars of no height";
    const double xstep = (640 - 85.0) / 366.0;
    // A step is 555 / 366 = 1.516 pixels, so day 1 starts at 61.5, cut to 61, and the bar is 3
    // wide.
    EXPECT_EQ(bars[0].rect, (Rect{int(60.0 + 1 * xstep), 340, int(60.0 + 1 * xstep) + 3, 340 - 265}));
    EXPECT_EQ(bars[2 * 31].rect.left, int(60.0 + 60 * xstep)) << "1 March is day 60 of a common year";
    EXPECT_EQ(bars[2 * 31].rect.bottom, 340 - int(45 * (265.0 / 90)));
    EXPECT_EQ(bars[1].rect.top, bars[1].rect.bottom) << "a zero value";
    // DrawYearBars overwrites the shared ColumnWidth, so a month chart drawn afterwards needs its
    // own width set again.
    EXPECT_EQ(ColumnWidth, 2);

    dc->clearRecorded();
    CurrentDay = {1, 1, 96};
    DrawYearBars(client, *dc);
    bars = drawn(Kind::Rectangle);
    // 1 March is now day 61: 60 + 92.5 is cut to 152, against 150 in the common year.
    EXPECT_EQ(bars[2 * 31].rect.left, int(60.0 + 61 * xstep)) << "a leap year moves every day one on";
}

struct OutOfScaleCase {
    const char* name;
    int16_t kind;
    int16_t scale;
    int16_t value; // as a damaged file gives it
    int top;       // of the bar in the 640 x 400 client: 75 at the top of the axis, 340 on the base line
};

// GoogleTest finds this overload by the argument's type and shows the case by name; without it the
// struct would be printed as raw bytes.
void PrintTo(const OutOfScaleCase& c, std::ostream* out) { *out << c.name; }

class OutOfScaleBars : public ChartDrawing, public ::testing::WithParamInterface<OutOfScaleCase> {};

// Values a damaged month file gives stand between the base line and the top of the axis, clear of the
// labels below and the title above.
TEST_P(OutOfScaleBars, StayInsideTheChartArea) {
    WriteSettingInt(settings::ChartStyle, 0);
    CurrentPrintKind = GetParam().kind;
    ScaleMax = GetParam().scale;
    ChartDayCount = 31;
    ColumnWidth = 18;
    MonthSeries[4] = GetParam().value;
    DrawMonthBars(client, *dc);
    ASSERT_EQ(drawn(Kind::Rectangle).size(), 1u);
    // A negative value still gives one rectangle, flat on the base line from 340 to 340, whereas a
    // value of 0 gives none.
    EXPECT_EQ(drawn(Kind::Rectangle)[0].rect, (Rect{65 + 3 * 18, 340, 65 + 4 * 18, GetParam().top}));

    dc->clearRecorded();
    CurrentPrintKind = PrintKind::PointsYear;
    ScaleMax = 90;
    YearTable[2][4] = GetParam().value;
    DrawYearBars(client, *dc);
    const auto bars = drawn(Kind::Rectangle);
    ASSERT_EQ(bars.size(), 12u * 31u);
    // All 372 cells are checked, the out-of-scale one among them. Bottom is the value end of a
    // bar, so it has to lie between 75 and 340.
    for (const auto& bar : bars) {
        EXPECT_LE(bar.rect.bottom, 340);
        EXPECT_GE(bar.rect.bottom, 75);
    }
}

// A category value of 10 is just full scale: 0.9 x 10 = 9, ending at 75. With 127 it would be
// 114.3 on a scale of 9, so the bar is held at 75; values below zero are held at 340.
INSTANTIATE_TEST_SUITE_P(Rows, OutOfScaleBars,
                         ::testing::Values(OutOfScaleCase{"CategoryTen", PrintKind::PointsMonthBeruf, 9, 10, 75},
                                           OutOfScaleCase{"Category127", PrintKind::PointsMonthBeruf, 9, 127, 75},
                                           OutOfScaleCase{"CategoryNegative", PrintKind::PointsMonthBeruf, 9, -128,
                                                          340},
                                           OutOfScaleCase{"TotalOverNinety", PrintKind::PointsMonthTotal, 90, 291, 75},
                                           OutOfScaleCase{"TotalNegative", PrintKind::PointsMonthTotal, 90, -5, 340}),
                         RowName());

TEST_F(ChartDrawing, YearGridFramesTwelveRowsAndThirtyOneColumns) {
    ColumnWidth = 18;
    DrawYearGrid(client, *dc);
    const auto frames = drawn(Kind::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    // The table is 32 columns wide, the first for the month numbers. At 18 pixels a column the
    // frame runs from x = 22 to 580.
    EXPECT_EQ(frames[0].rect, (Rect{4 + 18, 345, 4 + 32 * 18, 30}));
    EXPECT_EQ(frames[0].brush.colour, SharedBrushes[BrushBand].colour);
    const auto labels = drawn(Kind::Text);
    // Month numbers come first, then the day numbers, so day d is label 12 + d - 1. At this width
    // no day is left out.
    ASSERT_EQ(labels.size(), 12u + 31u);
    const int pitch = 400 / 15;
    EXPECT_EQ(labels[0].text, "01");
    EXPECT_EQ(labels[0].rect.top, 5 + pitch);
    EXPECT_EQ(labels[11].text, "12");
    EXPECT_EQ(labels[12 + 30].text, "31");
    EXPECT_EQ(lines().size(), 12u + 31u);
    // The twelve row lines are drawn first, from right to left, then the 31 column lines from the
    // bottom up. The pitch is 400 / 15, cut to 26, so the first row line lies at y = 27.
    EXPECT_EQ(lines()[0], (Rect{4 + 32 * 18, 1 + pitch, 4 + 18, 1 + pitch}));
    EXPECT_EQ(lines()[12], (Rect{4 + 18, 345, 4 + 18, pitch}));
}

} // namespace
