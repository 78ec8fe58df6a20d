// The page arithmetic of the print driver and the page text output, on a printer that keeps what
// each page shows.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "DiaryTestSupport.h"
#include "PrinterFake.h"
#include "RowName.h"
#include "TempDir.h"
#include "core/DrawingHelpers.h"
#include "core/Settings.h"
#include "platform/Ansi.h"
#include "printing/PageOutput.h"
#include "printing/Reports.h"

using platform::Primitive;

namespace {

// Checks positions, margins and page breaks in exact pixels by calling the output functions and
// the list report directly, without a print job. UseFakePrinter puts a printer into the global
// PrinterDC and measures it; after that, whatever is drawn lands in the pages of the fake, where
// the tests look it up. Settings must be written before that call, since measuring reads them. The
// tab field and device context tests need no printer and stand apart from the fixture.
class PageArithmetic : public ::testing::Test {
protected:
    void SetUp() override { ResetDiaryState(); }
    // PrinterDC owns the fake printer, so the references the tests hold to it end here.
    void TearDown() override { PrinterDC.reset(); }
};

// The first numbers are what the printer and the settings give, the second row what measuring must
// make of them.
struct MetricsCase {
    const char* name;
    int dpi, width, leftMarginSetting, topMarginSetting;
    int unit, leftMargin, topMargin, fontScale;
};

class PrinterMetrics : public PageArithmetic, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(PrinterMetrics, UnitsMarginsAndFontScaleComeFromTheResolutionAndTheSettings) {
    const MetricsCase& c = GetParam();
    // Written before the printer is set up, because the margins are worked out while it is
    // measured.
    WriteSettingInt(settings::LeftMargin, int16_t(c.leftMarginSetting));
    WriteSettingInt(settings::TopMargin, int16_t(c.topMarginSetting));
    UseFakePrinter(c.dpi, c.width);
    EXPECT_EQ(DpiX, c.dpi);
    EXPECT_EQ(UnitX, c.unit);
    EXPECT_EQ(UnitY, c.unit);
    EXPECT_EQ(LeftMargin, c.leftMargin);
    EXPECT_EQ(TopMargin, c.topMargin);
    EXPECT_EQ(FontScale, c.fontScale);
    EXPECT_EQ(LineHeight, 16 + 2) << "the default font's height and leading";
}

// Margins count whole tens of the setting times the unit: 15 gives one unit of 117, 25 gives two,
// 234, and 9 gives none. At 72 dpi the unit is 28, so 100 gives 280. The last row also shows that
// the font scale does not fall below 1 on a narrow page.
INSTANTIATE_TEST_SUITE_P(Rows, PrinterMetrics,
                         ::testing::Values(MetricsCase{"Dpi300", 300, 2480, 15, 15, 117, 117, 117, 3},
                                           MetricsCase{"MarginUnderOneCentimetre", 300, 2480, 9, 25, 117, 0, 234, 3},
                                           MetricsCase{"Dpi600", 600, 4960, 15, 0, 234, 234, 0, 7},
                                           MetricsCase{"NarrowerThanTheScreen", 72, 595, 100, 15, 28, 280, 28, 1}),
                         RowName());

// Compares the whole text and returns the first match. The pointer leads into the page itself, so
// it is good only until something more is drawn there.
const Primitive* findText(const std::vector<Primitive>& page, std::string_view text) {
    for (const auto& p : page)
        if (p.kind == Primitive::Kind::Text && p.text == text) return &p;
    return nullptr;
}

TEST_F(PageArithmetic, RightAlignedTextEndsAtItsEdgeWithItsColumnLineBeyondIt) {
    FakePrinter& printer = UseFakePrinter(300, 2480);
    // PrintText takes the alignment from the device context, which decides the side of the column
    // line.
    PrinterDC->SetTextAlign(platform::TA_RIGHT);
    PrintText(300, 40, "Text", TextNormal, true);
    PrinterDC->SetTextAlign(platform::TA_LEFT);
    PrintText(300, 40, "links", TextNormal, true);
    ASSERT_EQ(printer.pages.size(), 1u);
    const auto& page = printer.pages[0];
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(page[0].rect.left, 417);
    EXPECT_EQ(page[0].rect.top, 40 + 117);
    EXPECT_EQ(page[0].font.height, 16 * 3) << "the normal text font scaled by the font scale";
    EXPECT_EQ(page[0].font.face, "Roman");
    EXPECT_EQ(LineHeight, 48 + 2);
    // The column line beside the text: from half a line above to one and a half lines below.
    EXPECT_EQ(page[1].kind, Primitive::Kind::Line);
    // The line height is 50, so the line reaches from 25 above the text's top at 157 to 75 below
    // it, 14 pixels to the right of the text's edge at 417. For left-aligned text it stands 14
    // pixels to the left, at 403.
    EXPECT_EQ(page[1].rect, (platform::Rect{431, 157 - 25, 431, 157 + 75}));
    EXPECT_EQ(page[3].rect.left, 403) << "left of a left-aligned text";
}

TEST_F(PageArithmetic, EmptyTextDrawsNothingAndKeepsTheLineHeight) {
    FakePrinter& printer = UseFakePrinter(300, 2480);
    PrintText(0, 0, "", TextHeading, true);
    EXPECT_TRUE(printer.pages.empty());
    // 18 is the value from measuring the default font. Heading text would have raised it to 77, so
    // the empty text did not even select its font.
    EXPECT_EQ(LineHeight, 18);
}

TEST_F(PageArithmetic, LineAndLabelOutputAdvanceByWholeLines) {
    FakePrinter& printer = UseFakePrinter(300, 2480);
    PrintY = 100;
    PrintLabelValue("Name:", "Mustermann-Lüdenscheid", 10, 2);
    // Two lines of the normal font, 48 + 2 pixels each. The heading below is 75 + 2 high, so its
    // three lines move on by 231.
    EXPECT_EQ(PrintY, 100 + 2 * 50);
    PrintLine("Zeile", 30, 3, TextHeading);
    EXPECT_EQ(PrintY, 200 + 3 * (75 + 2));
    const auto& page = printer.pages.at(0);
    ASSERT_NE(findText(page, "Mustermann"), nullptr) << "the value cut to its count";
    // The value stands six units of 117 from the left, plus the margin.
    EXPECT_EQ(findText(page, "Mustermann")->rect.left, 6 * 117 + 117);
    EXPECT_EQ(findText(page, "Zeile")->rect, (platform::Rect{30 + 117, 200 + 117, 30 + 117, 200 + 117}));
    // The page is held by reference, so the rule drawn now appears at its end. The margins are
    // added to both of its ends.
    PrintRule(-10, 5, 700, 5);
    EXPECT_EQ(page.back().rect, (platform::Rect{107, 122, 817, 122}));
}

struct TabFieldCase {
    const char* name;
    const char* row;
    int n;
    const char* field;
};
class TabFields : public ::testing::TestWithParam<TabFieldCase> {};

TEST_P(TabFields, CopiesTheFieldBetweenTabs) {
    // Starts with a text in it, so that an empty field, or one past the last, is seen to clear the
    // string and not to leave it alone.
    std::string field = "old";
    TabField(GetParam().n, GetParam().row, field);
    EXPECT_EQ(field, GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Rows, TabFields,
                         ::testing::Values(TabFieldCase{"First", "a\tb", 0, "a"}, TabFieldCase{"Last", "a\tb", 1, "b"},
                                           TabFieldCase{"Middle", "2026/12/16\tMittwoch\t5\tText", 2, "5"},
                                           TabFieldCase{"EmptyField", "a\t\tc", 1, ""},
                                           TabFieldCase{"PastTheLastField", "a\tb", 3, ""}),
                         RowName());

// A list dialog whose rows the test puts in.
intptr_t quietProc(platform::Window&, const platform::Message&) { return 0; }

// A number of rows and how they must spread over the pages; no numbers at all stands for a list
// that prints no page.
struct ListCase {
    const char* name;
    int rows;
    std::vector<int> rowsPerPage;
};
class ListPages : public PageArithmetic, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListPages, EveryPageTakesOneRowMoreThanTheLinesPerPageAndOnlyTheFirstHasTheTitle) {
    const ListCase& c = GetParam();
    FakePrinter& printer = UseFakePrinter(300, 2480);
    platform::testing::OpenDialog dialog("TBLISTE", quietProc);
    for (int i = 0; i < c.rows; ++i) {
        char row[64];
        // The last column starts with "Zeile ", which the count below uses to tell rows from title
        // and header.
        std::snprintf(row, sizeof row, "2026/01/%03d\tMontag\t%d\tZeile %d", i, i, i);
        dialog->ListAddString(102, row);
    }
    PrintDiaryList(&dialog.window());
    ASSERT_EQ(printer.pages.size(), c.rowsPerPage.size());
    for (size_t page = 0; page < printer.pages.size(); ++page) {
        const auto& primitives = printer.pages[page];
        auto rows = std::count_if(primitives.begin(), primitives.end(),
                                  [](const Primitive& p) { return p.text.rfind("Zeile ", 0) == 0; });
        EXPECT_EQ(rows, c.rowsPerPage[page]) << "page " << page + 1;
        EXPECT_EQ(findText(primitives, platform::ansi("Tagebuchübersicht")) != nullptr, page == 0) << page + 1;
        EXPECT_NE(findText(primitives, "Zeichen"), nullptr) << "the column header on page " << page + 1;
    }
}

// 51 rows fit on a page. 102 rows end exactly with the second page, 52 push a single row onto it,
// and an empty list draws nothing, not even its title.
INSTANTIATE_TEST_SUITE_P(Rows, ListPages,
                         ::testing::Values(ListCase{"ThreePages", 120, {51, 51, 18}},
                                           ListCase{"TwoFullPages", 102, {51, 51}}, ListCase{"OneRowOver", 52, {51, 1}},
                                           ListCase{"Empty", 0, {}}),
                         RowName());

TEST_F(PageArithmetic, ListColumnsStandAtTheirEdgesAndLongTextsAreCut) {
    FakePrinter& printer = UseFakePrinter(300, 2480);
    platform::testing::OpenDialog dialog("TBLISTE", quietProc);
    // 50 characters, of which 35 are printed.
    dialog->ListAddString(102, "2026/12/16\tMittwoch\t1234\t" + std::string(50, 'x'));
    PrintDiaryList(&dialog.window());
    const auto& page = printer.pages.at(0);
    const Primitive* text = findText(page, std::string(35, 'x'));
    ASSERT_NE(text, nullptr);
    // The column's edge is 7 inches from the left plus the margin, 2217. The text is
    // right-aligned, so this is where it ends.
    EXPECT_EQ(text->rect.left, 7 * 300 + 117);
    EXPECT_EQ(text->textAlign, platform::TA_RIGHT);
    EXPECT_EQ(findText(page, "1234")->rect.left, int(3.3 * 300) + 117);
    EXPECT_EQ(findText(page, "2026/12/16")->rect.left, int(1.25 * 300) + 117);
    // The title on the first page stands three lines down, the header three title lines below it.
    const Primitive* title = findText(page, platform::ansi("Tagebuchübersicht"));
    ASSERT_NE(title, nullptr);
    // Nothing has been printed yet, so the three lines count with the default height of 18. The
    // title then raises the height to 77, which the header below it uses.
    EXPECT_EQ(title->rect.top, 3 * 18 + 117);
    EXPECT_EQ(findText(page, "Datum")->rect.top, 3 * 18 + 3 * 77 + 117);
}

} // namespace

namespace {

TEST(DeviceContext, RectangleGivenBottomUpIsFilledLikeOneGivenTopDown) {
    TempDir dir;
    auto dc = platform::CreateImageDc(40, 40);
    dc->SelectBrush(platform::Brush::solid(platform::RGB(0, 0, 255)));
    // Its top is greater than its bottom, as with the bars of the charts.
    dc->Rectangle(5, 30, 15, 10); // a bar drawn up from its base line
    dc->Rectangle(25, 10, 35, 30);
    ASSERT_TRUE(platform::SaveImageDc(*dc, dir.path() + "/bars.png"));
    QImage image(QString::fromStdString(dir.path() + "/bars.png"));
    // This point lies inside the first bar and the next one inside the second; the last lies below
    // the first bar, where the image must still be white.
    EXPECT_EQ(image.pixelColor(10, 20), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(30, 20), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(10, 35), QColor(255, 255, 255));
}

} // namespace
