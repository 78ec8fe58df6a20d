/*
 * Opens the overview window for the various print kinds and checks its chart, its text list or
 * table, its buttons and the way it ends. The fixture writes a small set of month files, and a
 * test picks the content through CurrentPrintKind and CurrentDay before opening the dialog, which
 * collects its data on opening. The chart is examined by sending a paint message to a recording
 * device context. The list or table that the text button brings up is drawn over the chart and is
 * examined through OverlayPrimitives. The settings, ScaleMax, MonthSeries and YearTable are shared
 * state, hence the resets in SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "DiaryTestSupport.h"
#include "DiaryText.h"
#include "GeneratedMonthFiles.h"
#include "RowName.h"
#include "TempDir.h"
#include "charts/ChartDrawing.h"
#include "charts/GraphLayoutDialog.h"
#include "charts/OverviewWindow.h"
#include "core/DialogRegistry.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "resources/controls/OverviewControls.h"
#include "storage/Calendar.h"
#include "storage/RecordCodec.h"

using platform::ansi;
using platform::Primitive;
using platform::testing::OpenDialog;
using platform::testing::OverlayPrimitives;

namespace {

using namespace OverviewControl;

// Keeps the order of drawing, which the tests rely on when they address a text by its index.
std::vector<std::string> textsOf(const std::vector<Primitive>& drawn) {
    std::vector<std::string> texts;
    for (const auto& p : drawn)
        if (p.kind == Primitive::Kind::Text) texts.push_back(p.text);
    return texts;
}

// Matches whole texts: "5" is not found in "50".
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A points month (December 2026, days 4 and 12), a diary month with two entries and diary entries
// in two months of the year, in a directory of the test's own; CurrentDay is 16.12.2026.
class OverviewWindowTest : public ::testing::Test {
protected:
    // The resets come before the files are written, and the directory is entered first so that the
    // files land in it. Each write helper moves CurrentDay, so the final selectDay is what puts
    // the tests on 16 December.
    void SetUp() override {
        ResetDiaryState();
        ResetOverviewState();
        ResetChartState();
        directory.enter();
        writePoints(4, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
        writePoints(12, 12, 2026, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1});
        writePoints(3, 7, 2026, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
        writeDiary(5, 12, 2026, std::string(120, 'a'));
        writeDiary(20, 12, 2026, "Ein kurzer Tag.");
        writeDiary(1, 1, 2026, "Neujahr");
        selectDay(16, 12, 2026);
    }
    void TearDown() override { RemoveStubDialogs(); }

    // The file names follow from CurrentDay, so they are rebuilt right after it changes. A test
    // that selects another month works with that month's files from then on.
    static void selectDay(int day, int month, int fullYear) {
        CurrentDay = {int16_t(day), int16_t(month), int16_t(fullYear - 1900)};
        BuildMonthFileNames();
    }
    static void writeDiary(int day, int month, int fullYear, const std::string& text) {
        selectDay(day, month, fullYear);
        ASSERT_EQ(appendDiaryEntry(PutDiaryText(text)), 0);
    }
    // Scores that are not given stay zero, and the list must not exceed CategoryCount. The written
    // day stays selected.
    static void writePoints(int day, int month, int fullYear, std::initializer_list<int> scores) {
        selectDay(day, month, fullYear);
        int8_t values[CategoryCount] = {};
        std::copy(scores.begin(), scores.end(), values);
        ASSERT_EQ(savePointsEntry(values), 0);
    }
    // What the window's paint draws.
    static std::vector<Primitive> paint(platform::Window& window) {
        auto client = window.GetClientRect();
        auto dc = platform::CreateImageDc(client.right, client.bottom);
        dc->startRecording();
        platform::Message message{platform::MessageKind::Paint};
        message.dc = dc.get();
        TBMONJMSGPROC(window, message);
        return dc->recorded();
    }
    static void screenshot(platform::Window& window, const std::string& name) {
        std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
        EXPECT_TRUE(window.RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/" + name + ".png"));
    }
    TempDir directory;
};

// The program looks up a dialog procedure by its resource name; a missing registration would show
// here and not in the other tests, which pass the procedure themselves.
TEST_F(OverviewWindowTest, TheProgramOpensBothDialogsByName) {
    EXPECT_EQ(DialogProcedure("TBMONJ"), &TBMONJMSGPROC);
    EXPECT_EQ(DialogProcedure("GRLAYOUT"), &GraphLayoutProc);
}

struct KindCase {
    const char* name;
    int16_t kind;
    const char* title; // UTF-8
    // When this is empty the second text is not compared, though the window must still draw at
    // least two texts.
    const char* subtitle;
    uint32_t helpContext;
};

class OverviewKinds : public OverviewWindowTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OverviewKinds, ShowTheirTitleAndCountAndAskForTheirHelpTopic) {
    // Set before the window opens, because the kind decides which data is collected and which
    // title is drawn.
    CurrentPrintKind = GetParam().kind;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    ASSERT_FALSE(dialog.ended());
    auto texts = textsOf(paint(dialog.window()));
    ASSERT_GE(texts.size(), 2u);
    // The expected titles are UTF-8 and the drawn ones ANSI, so the umlauts would differ without
    // the conversion.
    EXPECT_EQ(texts[0], ansi(GetParam().title));
    if (*GetParam().subtitle) {
        EXPECT_EQ(texts[1], ansi(GetParam().subtitle));
    }
    EXPECT_FALSE(dialog.ended());
    dialog->ClickButton(HelpButton);
    EXPECT_EQ(LastHelpContext, GetParam().helpContext);
}

// The counts follow from SetUp: two diary days and two points days in December, and a third points
// day in July for the year. A horoscope exists for every day, which gives 31 for December and 365
// for 2026.
INSTANTIATE_TEST_SUITE_P(
    Rows, OverviewKinds,
    ::testing::Values(KindCase{"DiaryMonth", PrintKind::DiaryMonthChart, "Tagebuch-Monatlich",
                               "Auswahlmonat: 12/2026, Anzahl Einträge: 2", 105},
                      KindCase{"DiaryYear", PrintKind::DiaryYearChart, "Tagebuch-Jahresübersicht, 2026", "", 106},
                      KindCase{"PointsTotal", PrintKind::PointsMonthTotal, "Punkteskala-Monatlich / Gesamt",
                               "Auswahlmonat: 12/2026, Anzahl Einträge: 2", 206},
                      KindCase{"PointsBeruf", PrintKind::PointsMonthBeruf, "Punkteskala-Monatlich / Beruf",
                               "Auswahlmonat: 12/2026, Anzahl Einträge: 2", 207},
                      KindCase{"PointsGesundheit", PrintKind::PointsMonthGesundheit,
                               "Punkteskala-Monatlich / Gesundheit", "Auswahlmonat: 12/2026, Anzahl Einträge: 2", 216},
                      KindCase{"PointsYear", PrintKind::PointsYear, "Punkteskala-Jahresübersicht",
                               "Auswahljahr: 2026, Anzahl Einträge: 3", 205},
                      KindCase{"HoroscopeMonth", PrintKind::MonthlyHoroscope, "Horoskop-Monatlich",
                               "Auswahlmonat: 12/2026, Anzahl Einträge: 31", 302},
                      KindCase{"HoroscopeYear", PrintKind::YearlyHoroscope, "Horoskop-Jahresübersicht",
                               "Auswahljahr: 2026, Anzahl Einträge: 365", 303}),
    RowName());

TEST_F(OverviewWindowTest, MonthlyListShowsEveryRowLessTheEntryHeadAndTheStatistics) {
    selectDay(1, 12, 2026);
    CurrentPrintKind = PrintKind::DiaryMonthChart;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    dialog->ClickButton(TextButton);
    EXPECT_EQ(dialog->GetDlgItemText(TextButton), "Text aus");
    // A monthly list can't be printed from here, so the print button is off along with layout and
    // time. The year table differs and keeps printing enabled.
    for (int id : {PrintButton, LayoutButton, TimeButton}) EXPECT_FALSE(dialog->IsWindowEnabled(id)) << id;
    auto drawn = OverlayPrimitives(dialog.window());
    auto texts = textsOf(drawn);
    // 31 rows of date and value, then four rows of label and number.
    ASSERT_EQ(texts.size(), 31u * 2 + 8);
    EXPECT_EQ(texts[0], "01.12.2026");
    // The date of day d stands at index 2 * (d - 1) and its value right behind it, so day 5 is at
    // 8 and 9 and day 20 has its value at 39.
    EXPECT_EQ(texts[2 * 4], "05.12.2026");
    // The stored 124 includes the entry head; the list shows the 120 characters of the text
    // itself.
    EXPECT_EQ(texts[2 * 4 + 1], "120");
    EXPECT_EQ(texts[2 * 19 + 1], "15");
    EXPECT_EQ(texts[2 * 30 + 1], "0");
    // The 62 texts of the day rows come first. Then 120 + 15 gives 135, and the mean is taken over
    // the two days with entries, not over 31: 67.50.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 62, texts.end()),
              (std::vector<std::string>{"Gesamt:", "135", "Mittel:", "67.50", "Maximum:", "120", "Minimum:", "15"}));
    EXPECT_EQ(drawn.back().textColour, platform::RGB(255, 0, 0));
    screenshot(dialog.window(), "tbmonj-diary-month-list");

    dialog->ClickButton(TextButton);
    EXPECT_EQ(dialog->GetDlgItemText(TextButton), "Text ein");
    for (int id : {PrintButton, LayoutButton, TimeButton}) EXPECT_TRUE(dialog->IsWindowEnabled(id)) << id;
    EXPECT_TRUE(OverlayPrimitives(dialog.window()).empty());
}

TEST_F(OverviewWindowTest, HoroscopeMonthListOfAThirtyDayMonthHasAnEmptyLastRowAndAveragesOverItsDays) {
    selectDay(1, 11, 2026);
    CurrentPrintKind = PrintKind::MonthlyHoroscope;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    EXPECT_EQ(OverviewEntryCount(), 30);
    int total = 0;
    // Adds up the series that the window has just filled, so the expected total does not depend on
    // particular horoscope values.
    for (int d = 1; d <= 30; ++d) total += MonthSeries[d];
    dialog->ClickButton(TextButton);
    auto texts = textsOf(OverlayPrimitives(dialog.window()));
    ASSERT_EQ(texts.size(), 31u * 2 + 8);
    // The list has 31 rows whatever the month, so November gets a row for a day that does not
    // exist, with the value 0.
    EXPECT_EQ(texts[2 * 30], "31.11.2026");
    EXPECT_EQ(texts[2 * 30 + 1], "0");
    EXPECT_EQ(texts[63], std::to_string(total));
    std::string mean;
    // Divides by the 30 days and not by the 31 rows. Index 63 is the number behind the total's
    // label, and 65 the one behind the mean's.
    formatTwoDecimals(float(total) / 30.0f, mean);
    EXPECT_EQ(texts[65], mean);
}

TEST_F(OverviewWindowTest, ARepaintBringsTheChartBackWhileTheButtonStaysAndTheNextPressShowsTheChart) {
    CurrentPrintKind = PrintKind::PointsMonthTotal;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    dialog->ClickButton(TextButton);
    ASSERT_FALSE(OverlayPrimitives(dialog.window()).empty());
    // Repainting wipes what was drawn over the chart but leaves the text state and the caption
    // alone. The next press therefore turns the text off and does not draw it again.
    dialog->InvalidateRect(true);
    EXPECT_TRUE(OverlayPrimitives(dialog.window()).empty());
    EXPECT_EQ(dialog->GetDlgItemText(TextButton), "Text aus");
    EXPECT_TRUE(OverviewTextShown());
    dialog->ClickButton(TextButton);
    EXPECT_FALSE(OverviewTextShown());
    EXPECT_EQ(dialog->GetDlgItemText(TextButton), "Text ein");
    EXPECT_TRUE(OverlayPrimitives(dialog.window()).empty());
}

TEST_F(OverviewWindowTest, YearTablePrintsAsTableAndThenShowsTheChartAgain) {
    CurrentPrintKind = PrintKind::PointsYear;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    dialog->ClickButton(TextButton);
    EXPECT_TRUE(dialog->IsWindowEnabled(PrintButton));
    auto texts = textsOf(OverlayPrimitives(dialog.window()));
    EXPECT_EQ(texts[0], ansi("Punkteskala-Jahresübersicht, 2026"));
    // The totals of 4 and 12 December and of 3 July.
    EXPECT_TRUE(contains(texts, "54") && contains(texts, "46") && contains(texts, "50"));
    screenshot(dialog.window(), "tbmonj-points-year-table");

    // Printing takes the table's kind into the job log and switches the window back to the chart,
    // which also brings the layout button back.
    dialog->ClickButton(PrintButton);
    EXPECT_EQ(PrintJobLog(), std::vector<int16_t>{PrintKind::PointsYear});
    EXPECT_FALSE(OverviewTextShown());
    EXPECT_EQ(dialog->GetDlgItemText(TextButton), "Text ein");
    EXPECT_TRUE(dialog->IsWindowEnabled(LayoutButton));
}

// Every value of the year table stands in its day's column: right-aligned where the day number above
// it is, so the total of 4 December is read under "04" and that of 1 January inside the grid.
TEST_F(OverviewWindowTest, YearTableValuesStandUnderTheirDayNumbers) {
    CurrentPrintKind = PrintKind::PointsYear;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    dialog->ClickButton(TextButton);
    std::vector<Primitive> texts;
    for (const auto& p : OverlayPrimitives(dialog.window()))
        if (p.kind == Primitive::Kind::Text) texts.push_back(p);
    // The day numbers form the lowest row of text, so the greatest top finds them whatever the
    // window's size. That row must hold nothing but numbers, because each text in it goes through
    // std::stoi.
    int labelRow = 0;
    for (const auto& t : texts) labelRow = std::max(labelRow, t.rect.top);
    // The labelled days (every day, or every other one where the columns are narrow) by their x.
    std::map<int, int> dayX;
    std::map<int, std::vector<int>> valueX; // by row
    for (const auto& t : texts) {
        if (t.rect.top == labelRow) dayX[std::stoi(t.text)] = t.rect.left;
        else if (t.textAlign == platform::TA_RIGHT && t.font.weight < 700) // month and day numbers are bold
            valueX[t.rect.top].push_back(t.rect.left);
    }
    // Labels on every other day from 1 to 31 make 16, the smallest number allowed.
    ASSERT_GE(dayX.size(), 16u);
    EXPECT_EQ(dayX.rbegin()->first, 31);
    ASSERT_EQ(valueX.size(), 12u);
    // One row per month. The values are sorted from left to right, so that day d is element d - 1;
    // this works because a row has 31 values even in a short month.
    for (auto& [row, xs] : valueX) {
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), 31u) << "row at y " << row;
        for (const auto& [day, x] : dayX)
            EXPECT_NEAR(xs[size_t(day - 1)], x, 3) << "day " << day << ", row at y " << row;
    }
}

TEST_F(OverviewWindowTest, DiaryYearMarksTheDaysWithEntriesAndHasNoTextOrLayout) {
    // The flat style is set before the window opens, so that the marks can be compared as plain
    // rectangles.
    WriteSettingInt(settings::ChartStyle, 0);
    CurrentPrintKind = PrintKind::DiaryYearChart;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    EXPECT_FALSE(dialog->IsWindowEnabled(TextButton));
    EXPECT_FALSE(dialog->IsWindowEnabled(LayoutButton));
    EXPECT_TRUE(dialog->IsWindowEnabled(TimeButton));
    // The three diary entries from SetUp: 1 January, 5 December and 20 December.
    EXPECT_EQ(OverviewEntryCount(), 3);
    auto drawn = paint(dialog.window());
    std::vector<platform::Rect> marks;
    for (const auto& p : drawn)
        if (p.kind == Primitive::Kind::Rectangle && p.brush == SharedBrushes[BrushGrey]) marks.push_back(p.rect);
    const auto client = dialog->GetClientRect();
    // Whole-number division, as pixels need it. A client area of 660 by 450 gives columns of 20
    // and rows of 30.
    const int cw = (client.right - 20) / 32, p = client.bottom / 15;
    // The expected rectangle is 14 wide and 13 high. With columns of 20, rows of 30 and the client
    // area starting at 0, 5 December runs from x 107 to 121 and from y 367 to 380.
    const auto mark = [&](int m, int d) {
        return platform::Rect{client.left + 7 + d * cw, client.top + 7 + p * m, client.left + 21 + d * cw,
                              client.top + 20 + p * m};
    };
    // The comparison includes the order of drawing: by month, then by day.
    EXPECT_EQ(marks, (std::vector<platform::Rect>{mark(1, 1), mark(12, 5), mark(12, 20)}));
    screenshot(dialog.window(), "tbmonj-diary-year");
}

TEST_F(OverviewWindowTest, TimeChoosesADayUnderItsOwnCodeAndEndsToBeOpenedAgain) {
    InstallStubDialogs({"ZEITRAUM", "GRLAYOUT"});
    CurrentPrintKind = PrintKind::PointsMonthLiebe;
    {
        OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
        // The stub layout dialog will end with 1, as if a new layout had been set. The overview
        // stays open after that, while the time button ends it.
        QueueStubEnd("GRLAYOUT", 1);
        dialog->ClickButton(LayoutButton);
        EXPECT_FALSE(dialog.ended());
        dialog->ClickButton(TimeButton);
        ASSERT_TRUE(dialog.ended());
        // Code 1 asks for the window to be opened again with the chosen day; Back and the close
        // box give 0.
        EXPECT_EQ(dialog.endCode(), 1);
    }
    ASSERT_EQ(StubRuns().size(), 2u);
    EXPECT_EQ(StubRuns()[0].name, "GRLAYOUT");
    EXPECT_EQ(StubRuns()[1].name, "ZEITRAUM");
    // The period dialog sees ChooseDay as the print kind while it runs. The kind of the chart must
    // be back afterwards, or the reopened window would show something else.
    EXPECT_EQ(StubRuns()[1].printKind, PrintKind::ChooseDay);
    EXPECT_EQ(CurrentPrintKind, PrintKind::PointsMonthLiebe);
    for (bool closeBox : {false, true}) {
        OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
        if (closeBox) {
            platform::testing::PressCloseBox(dialog.window());
            platform::PumpMessages();
        } else {
            dialog->ClickButton(BackButton);
        }
        ASSERT_TRUE(dialog.ended());
        EXPECT_EQ(dialog.endCode(), 0);
    }
}

TEST_F(OverviewWindowTest, ADiaryMonthWithoutACompleteEntryClosesWhenItOpens) {
    selectDay(1, 11, 2026);
    std::string open = "*;*";
    open += char(3);
    // Fills the block to its end without a closing zero, so the entry stays open. The file exists,
    // yet it counts no entry.
    open += std::string(DiaryBlockSize - 4, 'q');
    std::ofstream(DiaryFileName, std::ios::binary) << generated::storedPiece(open);
    CurrentPrintKind = PrintKind::DiaryMonthChart;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    // Already ended when the constructor returns, without a click: with no complete entry the
    // window closes while it opens.
    EXPECT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), 0);
}

struct EmptyPointsMonthCase {
    const char* name;
    int16_t kind;
    int16_t scaleBefore; // what the previous chart of the run left
    int16_t scale;
    const char* topLabel;
};

// GoogleTest finds this overload by the argument's type and prints the row's name. Without it a
// row would be printed as raw bytes, pointers included.
void PrintTo(const EmptyPointsMonthCase& c, std::ostream* out) { *out << c.name; }

class EmptyPointsMonths : public OverviewWindowTest, public ::testing::WithParamInterface<EmptyPointsMonthCase> {};

// An empty points month opens with an empty chart on its kind's scale, painted through the window
// layer as the screen does it; the window stays open.
TEST_P(EmptyPointsMonths, OpenWithAnEmptyChartOnTheScaleOfTheirKind) {
    selectDay(1, 11, 2026);
    std::ofstream(PointsFileName, std::ios::binary) << "";
    CurrentPrintKind = GetParam().kind;
    // Plants the scale of an earlier chart, which opening the window has to replace.
    ScaleMax = GetParam().scaleBefore;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    ASSERT_FALSE(dialog.ended());
    // Rendering goes through the window's own painting. The window is checked again after this and
    // after the direct paint below, because a paint that failed on the empty series could have
    // closed it.
    screenshot(dialog.window(), std::string("empty-points-month-") + GetParam().name);
    platform::ProcessEvents();
    EXPECT_FALSE(dialog.ended());
    EXPECT_EQ(ScaleMax, GetParam().scale);
    const auto drawn = paint(dialog.window());
    EXPECT_FALSE(dialog.ended());
    const auto texts = textsOf(drawn);
    EXPECT_TRUE(contains(texts, GetParam().topLabel));
    EXPECT_TRUE(contains(texts, ansi("Auswahlmonat: 11/2026, Anzahl Einträge: 0")));
    // Bars are rectangles with the grey brush, so none may appear among the primitives.
    for (const auto& p : drawn)
        EXPECT_FALSE(p.kind == Primitive::Kind::Rectangle && p.brush == SharedBrushes[BrushGrey]) << "no bar";
}

// Each kind starts once from an unset scale and once from the other kind's: a category must end at
// 9 even after 90, and a total at 90 even after 9.
INSTANTIATE_TEST_SUITE_P(
    Rows, EmptyPointsMonths,
    ::testing::Values(EmptyPointsMonthCase{"CategoryFirstInTheRun", PrintKind::PointsMonthBeruf, 0, 9, "5"},
                      EmptyPointsMonthCase{"CategoryAfterATotal", PrintKind::PointsMonthBeruf, 90, 9, "5"},
                      EmptyPointsMonthCase{"TotalFirstInTheRun", PrintKind::PointsMonthTotal, 0, 90, "90"},
                      EmptyPointsMonthCase{"TotalAfterACategory", PrintKind::PointsMonthTotal, 9, 90, "90"}),
    RowName());

struct StyleCase {
    const char* name;
    int16_t style, grid;
};

class PointsMonthStyles : public OverviewWindowTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(PointsMonthStyles, DrawTheBarsOfTheDaysInTheChosenStyle) {
    // Both settings are written before the window opens, so the first paint already uses them.
    WriteSettingInt(settings::ChartStyle, GetParam().style);
    WriteSettingInt(settings::GridLines, GetParam().grid);
    CurrentPrintKind = PrintKind::PointsMonthTotal;
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    auto drawn = paint(dialog.window());
    int bars = 0, faces = 0;
    for (const auto& p : drawn) {
        if (p.kind == Primitive::Kind::Rectangle && p.brush == SharedBrushes[BrushGrey]) ++bars;
        if (p.kind == Primitive::Kind::Polygon || p.kind == Primitive::Kind::Ellipse) ++faces;
    }
    // One grey rectangle for each of the two days with points, in every style.
    EXPECT_EQ(bars, 2);
    // The 3D and ellipse styles add two further shapes to a bar, so two bars make four; the flat
    // style adds none.
    EXPECT_EQ(faces, GetParam().style == 0 ? 0 : 4);
    screenshot(dialog.window(), std::string("tbmonj-points-month-") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Rows, PointsMonthStyles,
                         ::testing::Values(StyleCase{"flat", 0, 1}, StyleCase{"3d", 1, 1}, StyleCase{"ellipse", 2, 0}),
                         RowName());

TEST_F(OverviewWindowTest, HoroscopeYearCountsTheDaysOfTheYearAndShowsChartAndTable) {
    CurrentPrintKind = PrintKind::YearlyHoroscope;
    // The horoscope is calculated and needs no files, so a year without any written month will do.
    // 2024 is a leap year and counts 366 days.
    selectDay(29, 2, 2024);
    {
        OpenDialog leapYear("TBMONJ", TBMONJMSGPROC);
        EXPECT_EQ(OverviewEntryCount(), 366);
        // Checked while the first window's data is still in YearTable, which the second window
        // fills again for 2026.
        EXPECT_NE(YearTable[2][29], 0);
    }
    selectDay(16, 12, 2026);
    OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    screenshot(dialog.window(), "tbmonj-horoscope-year");
    dialog->ClickButton(TextButton);
    screenshot(dialog.window(), "tbmonj-horoscope-year-table");
    auto texts = textsOf(OverlayPrimitives(dialog.window()));
    EXPECT_EQ(texts[0], ansi("Horoskop-Jahresübersicht, 2026"));
}

} // namespace
