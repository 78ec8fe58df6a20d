// The address reports, labels, envelopes and the archive label on a printer that records what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "AddressTestSupport.h"
#include "CommandLine.h"
#include "DiaryTestSupport.h"
#include "PdfPrinterSetup.h"
#include "PrinterFake.h"
#include "RowName.h"
#include "TempDir.h"
#include "addresses/AddressOverview.h"
#include "addresses/AddressPrintSelection.h"
#include "addresses/AddressReports.h"
#include "addresses/SpecialDays.h"
#include "core/PrintKind.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Testing.h"
#include "printing/PageOutput.h"
#include "printing/PrintJob.h"
#include "resources/controls/AddressPrintControls.h"
#include "resources/controls/PrintProgressControls.h"
#include "storage/Calendar.h"
#include "storage/SettingsLayout.h"

using platform::Primitive;
namespace F = AddressFields;

namespace {

// The result of `find`: a 0-based index into `printer.pages` and the left and top of the text's
// rectangle in device pixels. For right-aligned text, as in the table columns, `x` is the column's
// right edge, because the text is anchored there.
struct Placed {
    int page;
    int x, y;
};

// Where the text was drawn: page index and position, or nothing.
std::optional<Placed> find(const FakePrinter& printer, const std::string& text) {
    // Pages are searched in printing order and the first exact match wins, so a text that stands
    // on several pages is reported with its earliest place. Tests therefore give each record a
    // distinct name when they need to locate a particular one.
    for (size_t p = 0; p < printer.pages.size(); ++p)
        for (const Primitive& primitive : printer.pages[p])
            if (primitive.kind == Primitive::Kind::Text && primitive.text == text)
                return Placed{int(p), primitive.rect.left, primitive.rect.top};
    return std::nullopt;
}

// Returns the texts of one page in the order they were drawn. A page index past the end gives an
// empty list, so a test may ask for page 0 even when nothing was printed at all.
std::vector<std::string> texts(const FakePrinter& printer, size_t page) {
    std::vector<std::string> result;
    if (page < printer.pages.size())
        for (const Primitive& primitive : printer.pages[page])
            if (primitive.kind == Primitive::Kind::Text) result.push_back(primitive.text);
    return result;
}

// Fixture for renderers that are called directly. They take their input from globals
// (`AddressBuffer`, the settings, `CurrentPrintKind`) and leave their position in globals too, so
// each test has to start from a known state.
class AddressReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        directory.enter();
        // `LabelCount` and `PrintY` carry the label position from one call of `PrintAddressLabel`
        // to the next. Without the reset, labels printed by an earlier test would shift the first
        // label of this one.
        LabelCount = 0;
        PrintY = 0;
    }
    void TearDown() override {
        // The printer and the fixed date are global. Dropping both keeps a later test from drawing
        // on this test's printer or from seeing the date the archive label test sets.
        PrinterDC.reset();
        platform::setFixedToday(std::nullopt);
    }
    // Fills the global `AddressBuffer`, from which the label, envelope and sheet renderers read.
    // Zusatz1 is filled in for each name, while Zusatz2 and Land stay empty unless given, so the
    // default record also covers the missing lines.
    static void load(const std::string& name, const std::string& zusatz2 = "", const std::string& land = "") {
        AddressBuffer = makeAddress(name, "10000", "Berlin", "Zollweg 3");
        AddressBuffer.setText(F::Zusatz1, "Z1 " + name);
        AddressBuffer.setText(F::Zusatz2, zusatz2);
        AddressBuffer.setText(F::Land, land);
    }
    TempDir directory;
};

// --- Labels --------------------------------------------------------------------------------------

struct LabelCase {
    const char* name;
    // Written to the settings `LabelCount` and `LabelLength`: how many labels a sheet holds, and
    // the distance from the top of one label to the top of the next.
    int perSheet, pitchMillimetres;
    int label;       // 1-based number of the label printed last
    int page;        // the sheet it lands on
    int centimetres; // its distance below the first label of a sheet
};

// Deriving from `AddressReportsTest` as well as the parameter interface keeps that fixture's
// `SetUp` and `TearDown` for each parameter row.
class LabelPlaces : public AddressReportsTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelPlaces, EachLabelStandsAtItsPlaceOnItsSheet) {
    const LabelCase& c = GetParam();
    // This is the setting for labels per sheet. The global `LabelCount` checked at the end is
    // something else: the number of labels printed so far.
    WriteSettingInt(settings::LabelCount, int16_t(c.perSheet));
    WriteSettingInt(settings::LabelLength, int16_t(c.pitchMillimetres));
    FakePrinter& printer = UseFakePrinter(300, 2480);
    // Set after `UseFakePrinter`, so that `UnitY` is the one of this printer. The starting height
    // itself cancels out below, where two positions on sheets with the same start are subtracted.
    PrintY = int16_t(2 * UnitY);
    // Each call prints one label and moves the global counter on, so the place of label n can be
    // reached only by printing the n - 1 labels before it.
    for (int i = 1; i <= c.label; ++i) {
        load("Name " + std::to_string(i));
        PrintAddressLabel(nullptr);
    }
    auto first = find(printer, "Name 1");
    auto last = find(printer, "Name " + std::to_string(c.label));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(last->page, c.page);
    // The distance is compared within the sheet even when the labels are on different pages. For
    // label 7 with five a sheet and a 40 mm pitch, six labels come before it: sheet 6 / 5 = 1,
    // place 6 % 5 = 1, so 1 * 4 = 4 cm down.
    EXPECT_EQ(last->y - first->y, c.centimetres * UnitY);
    // The counter runs on across sheets. It is 7 after the seventh label, not 2, and the sheet and
    // the place are both derived from it.
    EXPECT_EQ(LabelCount, c.label);
}

// The rows cover a place within the first sheet, the change of sheet and the place after it. With
// a 45 mm pitch the second label stands 4 cm down, not 4.5, since the odd millimetres are dropped.
// With one label a sheet, the third is on page index 2 at the top.
INSTANTIATE_TEST_SUITE_P(Sheets, LabelPlaces,
                         ::testing::Values(LabelCase{"ThirdOfFiveIsEightCentimetresBelowTheFirst", 5, 40, 3, 0, 8},
                                           LabelCase{"SixthOfFiveBeginsANewSheetAtTheTop", 5, 40, 6, 1, 0},
                                           LabelCase{"SeventhOfFiveIsTheSecondOfItsSheet", 5, 40, 7, 1, 4},
                                           LabelCase{"PitchIsUsedInWholeCentimetres", 5, 45, 2, 0, 4},
                                           LabelCase{"OneLabelASheet", 1, 40, 3, 2, 0}),
                         RowName());

// Counted in lines from the salutation: name 1, Zusatz1 2, Zusatz2 3, street 5, town 6, Land 8. An
// empty Zusatz2 leaves its line blank instead of pulling the street up, so the street stays at 5
// in both cases.
TEST_F(AddressReportsTest, ALabelKeepsTheLinesOfMissingFieldsAndShowsTheLandOnlyWhenThereIsOne) {
    FakePrinter& printer = UseFakePrinter(300, 2480);
    load("Meier");
    PrintAddressLabel(nullptr);
    auto anrede = find(printer, "Herrn");
    ASSERT_TRUE(anrede);
    // Read after printing, because drawing a text sets `LineHeight` to that of its font.
    const int line = LineHeight;
    const std::pair<const char*, int> expected[] = {
        {"Meier", 1}, {"Z1 Meier", 2}, {"Zollweg 3", 5}, {"10000 Berlin", 6}};
    for (const auto& [text, lines] : expected) {
        auto placed = find(printer, text);
        ASSERT_TRUE(placed) << text;
        EXPECT_EQ(placed->y - anrede->y, lines * line) << text;
        EXPECT_EQ(placed->x, anrede->x) << text;
    }
    // The five are salutation, name, Zusatz1, street and town. Empty fields must draw nothing at
    // all; an empty text primitive would be counted here.
    EXPECT_EQ(texts(printer, 0).size(), 5u);

    load("Abel", "c/o Huber", "Schweiz");
    PrintAddressLabel(nullptr);
    auto name = find(printer, "Abel");
    ASSERT_TRUE(name);
    EXPECT_EQ(find(printer, "c/o Huber")->y - name->y, 2 * line);
    EXPECT_EQ(find(printer, "Schweiz")->y - name->y, 7 * line);
}

// The name decides whether there is anything to print, even if the street and town are filled in.
// `LabelCount` must stay 0, or the next address would leave a gap on the label sheet.
TEST_F(AddressReportsTest, AnAddressWithoutNameGivesNoLabelOrEnvelopeAndTakesNoPlace) {
    FakePrinter& printer = UseFakePrinter(300, 2480);
    AddressBuffer = makeAddress("", "10000", "Berlin", "Zollweg 3");
    PrintAddressLabel(nullptr);
    PrintEnvelope(nullptr);
    EXPECT_TRUE(texts(printer, 0).empty());
    EXPECT_EQ(LabelCount, 0);
}

// --- Envelopes -----------------------------------------------------------------------------------

struct EnvelopeCase {
    const char* name;
    // The value stored in the `LetterFormat` setting: 0 for the C4 row, 1 for the A5 row.
    int format;
    // Distance from the top margin to the salutation, in units of `UnitY`; a double because C4
    // needs a half.
    double centimetresDown;
};

class EnvelopePlaces : public AddressReportsTest, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(EnvelopePlaces, TheAddressStandsBelowAndRightOfTheMargins) {
    WriteSettingInt(settings::LetterFormat, int16_t(GetParam().format));
    FakePrinter& printer = UseFakePrinter(300, 2480);
    load("Meier");
    PrintEnvelope(nullptr);
    auto anrede = find(printer, "Herrn");
    ASSERT_TRUE(anrede);
    // The product is cut to whole pixels before the margin is added, so for 3.5 the expected value
    // drops a half pixel in the same place as the printed one. The horizontal offset of 5 units is
    // the same for both formats.
    EXPECT_EQ(anrede->y, TopMargin + int(GetParam().centimetresDown * UnitY));
    EXPECT_EQ(anrede->x, LeftMargin + 5 * UnitX);
    // The envelope uses the line scheme of the label: the town is six lines below the salutation
    // although Zusatz2 is empty.
    EXPECT_EQ(find(printer, "10000 Berlin")->y - anrede->y, 6 * LineHeight);
}

INSTANTIATE_TEST_SUITE_P(Formats, EnvelopePlaces,
                         ::testing::Values(EnvelopeCase{"C4", 0, 3.5}, EnvelopeCase{"A5", 1, 7}), RowName());

// --- Address sheet -------------------------------------------------------------------------------

TEST_F(AddressReportsTest, TheSheetPrintsEventDatesWithFullYearsAndTheRemarkInPiecesOf50) {
    FakePrinter& printer = UseFakePrinter(300, 2480);
    load("Meier");
    AddressBuffer.setText(F::EventText(1), "Geburtstag");
    // Event years are stored as years since 1900, so 50 must print as 1950 and 101 as 2001. The
    // second event covers the step past the century.
    AddressBuffer.setEventDate(1, 24, 12, 50);
    AddressBuffer.setText(F::EventText(2), "Hochzeit");
    AddressBuffer.setEventDate(2, 1, 5, 101);
    // Eighty characters, with the letter changing exactly at the 50th. A break at any other
    // position would give pieces that mix both letters, and neither search below would succeed.
    AddressBuffer.setText(F::Bemerkung, std::string(50, 'a') + std::string(30, 'b'));
    PrintAddressSheet(nullptr);
    auto birthday = find(printer, "Geburtstag");
    auto date = find(printer, "24.12.1950");
    ASSERT_TRUE(birthday && date);
    EXPECT_EQ(date->y, birthday->y);
    // The date shares the line of its event text and begins 6 units to the right of it.
    EXPECT_EQ(date->x - birthday->x, 6 * UnitX);
    EXPECT_TRUE(find(printer, "1.5.2001"));
    // Events 1 and 2 have dates here, so this text comes from an event without one: its zeros are
    // printed instead of being left out.
    EXPECT_TRUE(find(printer, "0.0.0"));
    auto first = find(printer, std::string(50, 'a'));
    auto second = find(printer, std::string(30, 'b'));
    ASSERT_TRUE(first && second);
    // The remark pieces stand on consecutive lines, with no blank line between them.
    EXPECT_EQ(second->y - first->y, LineHeight);
    auto remarkHeading = find(printer, "Bemerkung");
    ASSERT_TRUE(remarkHeading);
    EXPECT_GT(first->y, remarkHeading->y);
}

TEST_F(AddressReportsTest, TheSheetPrintsTheStreetBetweenTheAdditionsAndTheTown) {
    FakePrinter& printer = UseFakePrinter(300, 2480);
    load("Meier", "c/o Huber");
    // The record holds ANSI text, so the umlauts and the sharp s are converted both here and in
    // the searches below. An unconverted literal would not match byte for byte.
    AddressBuffer.setText(F::Strasse, platform::ansi("Hauptstraße 5"));
    PrintAddressSheet(nullptr);
    auto zusatz2 = find(printer, "c/o Huber");
    auto label = find(printer, platform::ansi("Straße:"));
    auto street = find(printer, platform::ansi("Hauptstraße 5"));
    auto plz = find(printer, "10000");
    ASSERT_TRUE(zusatz2 && label && street && plz);
    EXPECT_EQ(street->y, label->y);
    EXPECT_EQ(street->x - label->x, 6 * UnitX);
    // Zusatz2, street and Plz take three consecutive lines. Together with the label check this
    // fixes both the order and the absence of gaps.
    EXPECT_EQ(street->y - zusatz2->y, LineHeight);
    EXPECT_EQ(plz->y - street->y, LineHeight);
}

// --- Address table -------------------------------------------------------------------------------

struct TableCase {
    const char* name;
    // `addresses` is the number of records stored and `pages` the number of pages the table must
    // fill, with 50 as the `LinesPerPage` setting.
    int addresses;
    int pages;
};

class AddressTablePages : public AddressReportsTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(AddressTablePages, EveryPageHoldsLinesPerPagePlusOneRowsAndOnlyTheFirstHasTheTitle) {
    std::vector<AddressRecord> records;
    for (int i = 0; i < GetParam().addresses; ++i)
        records.push_back(makeAddress("Name" + std::to_string(100 + i), "10000", "Berlin", "Weg"));
    storeAddresses(records);
    // A setting of 50 gives 51 rows a page, because the page holds one row more than the setting
    // says.
    WriteSettingInt(settings::LinesPerPage, 50);
    CurrentPrintKind = PrintKind::AddressTable;
    // The table renderer is handed the window of the open "ADRUEB" dialog, unlike the label and
    // the envelope, which are called with a null owner here. `CurrentPrintKind` is set before the
    // dialog opens.
    platform::testing::OpenDialog overview("ADRUEB", ADRUEBMSGPROC, &DiaryMainWindow());
    FakePrinter& printer = UseFakePrinter(300, 2480);
    PrintAddressTable(&overview.window());
    ASSERT_EQ(int(printer.pages.size()), GetParam().pages);
    const std::string title = platform::ansi("Adressenübersicht");
    EXPECT_TRUE(find(printer, title) && find(printer, title)->page == 0);
    // `find` reports just the first occurrence, so the last page is counted separately: the column
    // caption must be repeated there, while the title may stand there only if it is also the first
    // page.
    auto pageTexts = texts(printer, printer.pages.size() - 1);
    EXPECT_EQ(std::count(pageTexts.begin(), pageTexts.end(), " Name/ Fa."), 1);
    EXPECT_EQ(std::count(pageTexts.begin(), pageTexts.end(), title), printer.pages.size() == 1 ? 1 : 0);
    // The numbers run from 100, so the last of 52 addresses is "Name151". Finding it shows that
    // the row pushed to the next page was not lost.
    EXPECT_TRUE(find(printer, "Name" + std::to_string(100 + GetParam().addresses - 1)));
}

// 51 is exactly a full page (50 + 1) and 52 is the smallest number that needs a second one.
INSTANTIATE_TEST_SUITE_P(Overview, AddressTablePages,
                         ::testing::Values(TableCase{"FiftyOneOnOnePage", 51, 1}, TableCase{"FiftyTwoOnTwo", 52, 2}),
                         RowName());

// The fake printer's texts are 10 pixels a character wide: each text of a right-aligned column stays
// between the previous column's edge and its own.
TEST_F(AddressReportsTest, TableTextsAreCutAtTheirColumnsLeftEdge) {
    // With no left margin the column edges below can be compared with the drawn positions
    // directly, without adding `LeftMargin`.
    WriteSettingInt(settings::LeftMargin, 0);
    storeAddresses(
        {makeAddress(platform::ansi("MÜLLER-LÜDENSCHEIDT GMBH"), "41238", platform::ansi("MÖNCHENGLADBACH-RHEYDT OS"),
                     platform::ansi("Lange Straße 123456789"))});
    CurrentPrintKind = PrintKind::AddressTable;
    platform::testing::OpenDialog overview("ADRUEB", ADRUEBMSGPROC, &DiaryMainWindow());
    // At 100 dpi a column is about 233 pixels wide. The 24 characters of the name need 240 and the
    // 31 of Plz and town need 310, so both have to be cut to fit.
    FakePrinter& printer = UseFakePrinter(100, 900);
    PrintAddressTable(&overview.window());
    ASSERT_EQ(printer.pages.size(), 1u);
    const int edges[] = {0, int(2.33 * DpiX), int(4.66 * DpiX), 7 * DpiX};
    int checked = 0;
    for (const Primitive& p : printer.pages[0]) {
        // The title and the table's left border stand at the left margin.
        if (p.kind != Primitive::Kind::Text || p.rect.left == LeftMargin) continue;
        // The search starts after the first entry, which is the table's left border and not a
        // column's right edge. A text that stands at none of the three edges fails the next check.
        auto column = std::find(std::begin(edges) + 1, std::end(edges), p.rect.left);
        ASSERT_NE(column, std::end(edges)) << p.text;
        // ANSI text has one byte per character, so the string's size is also its character count
        // and ten times that its width in pixels.
        const int width = int(p.text.size()) * 10;
        // Right-aligned text begins its width to the left of its anchor. That start must keep an
        // eighth of `UnitX` clear of the previous column's edge, so the texts do not merely avoid
        // overlapping but have a gap.
        EXPECT_GE(p.rect.left - width, *(column - 1) + UnitX / 8) << p.text << " runs into the column on its left";
        ++checked;
    }
    EXPECT_EQ(checked, 6) << "three captions and three fields";
    // What is cut is the end: the name keeps its beginning.
    auto name = std::find_if(printer.pages[0].begin(), printer.pages[0].end(),
                             [](const Primitive& p) { return p.text.rfind("M\xDCLLER", 0) == 0; });
    ASSERT_NE(name, printer.pages[0].end());
    // The full name has 24 characters; anything shorter shows that it was cut.
    EXPECT_LT(name->text.size(), 24u);
}

// Counts the rows of a printed list on each page: the texts that begin with `lead`.
std::vector<int> rowsPerPage(const FakePrinter& printer, const std::string& lead) {
    // One entry per page, also for a page without any matching row, which gives 0. Comparing the
    // whole vector therefore checks the number of pages together with the rows on each.
    std::vector<int> rows;
    for (size_t page = 0; page < printer.pages.size(); ++page) {
        auto t = texts(printer, page);
        rows.push_back(
            int(std::count_if(t.begin(), t.end(), [&](const std::string& s) { return s.rfind(lead, 0) == 0; })));
    }
    return rows;
}

struct PagesCase {
    const char* name;
    int rows;
    // Expected rows page by page; its length is the expected number of pages.
    std::vector<int> perPage;
};

class AddressListPages : public AddressReportsTest, public ::testing::WithParamInterface<PagesCase> {};

// Every page of the lists holds the rows the page arithmetic gives, the later pages too: the overview
// and the special days LinesPerPage + 1 a page.
TEST_P(AddressListPages, TheOverviewAndTheSpecialDaysHoldLinesPerPagePlusOneRowsOnEveryPage) {
    std::vector<AddressRecord> records;
    for (int i = 0; i < GetParam().rows; ++i) {
        AddressRecord record = makeAddress("Name" + std::to_string(100 + i), "10000", "Berlin", "Weg");
        // The same event in each record lets one set of addresses fill both lists: the overview
        // prints all of them, and the special days find all of them on 24 December.
        record.setText(F::EventText(1), "Geburtstag");
        record.setEventDate(1, 24, 12, 50);
        records.push_back(record);
    }
    storeAddresses(records);
    WriteSettingInt(settings::LinesPerPage, 50);
    {
        // Each list has its own block, so the overview dialog is closed before the special days
        // dialog opens, and each gets a fresh fake printer whose pages count from 0.
        CurrentPrintKind = PrintKind::AddressTable;
        platform::testing::OpenDialog overview("ADRUEB", ADRUEBMSGPROC, &DiaryMainWindow());
        FakePrinter& printer = UseFakePrinter(300, 2480);
        PrintAddressTable(&overview.window());
        // The overview's caption begins with a space (" Name/ Fa.") and its rows do not, so this
        // lead counts rows alone.
        EXPECT_EQ(rowsPerPage(printer, "Name"), GetParam().perPage) << "overview";
    }
    {
        // The year counts from 1900, so 126 is 2026. The events were entered for 1950 and are
        // still listed, since a special day recurs by day and month.
        CurrentDay = {24, 12, 126};
        CurrentPrintKind = PrintKind::SpecialDays;
        platform::testing::OpenDialog days("PERSDAT", PERSDATMSGPROC, &DiaryMainWindow());
        FakePrinter& printer = UseFakePrinter(300, 2480);
        PrintSpecialDays(&days.window());
        // Here it is the other way round: the rows begin with a space and the caption "Name" does
        // not, so the lead needs the space.
        EXPECT_EQ(rowsPerPage(printer, " Name"), GetParam().perPage) << "special days";
    }
}

// 120 rows are 51 + 51 + 18. 102 rows are exactly 2 * 51, the case where a page break done too
// early would add an empty third page.
INSTANTIATE_TEST_SUITE_P(Rows, AddressListPages,
                         ::testing::Values(PagesCase{"HundredTwentyOnThreePages", 120, {51, 51, 18}},
                                           PagesCase{"HundredTwoOnTwoFullPages", 102, {51, 51}}),
                         RowName());

// "&Abbrechen" pressed while a page goes to the printer: the list stops before its next row.
TEST_F(AddressReportsTest, ACancelledListStopsAtThePageWhereItWasCancelled) {
    std::vector<AddressRecord> records;
    for (int i = 0; i < 120; ++i) records.push_back(makeAddress("Name" + std::to_string(100 + i), "1", "B", "W"));
    storeAddresses(records);
    WriteSettingInt(settings::LinesPerPage, 50);
    CurrentPrintKind = PrintKind::AddressTable;
    platform::testing::OpenDialog overview("ADRUEB", ADRUEBMSGPROC, &DiaryMainWindow());
    FakePrinter& printer = UseFakePrinter(300, 2480);
    // Clearing `ContinueFlag` has the effect of the cancel button. The hook runs when a page is
    // handed over, which is after its 51 rows have been drawn.
    printer.onNewFrame = [] { ContinueFlag = 0; };
    PrintAddressTable(&overview.window());
    // The flag is global and the hook has left it at 0; it is set back so that it does not stop a
    // later list.
    ContinueFlag = 1;
    EXPECT_EQ(rowsPerPage(printer, "Name"), (std::vector<int>{51})) << "nothing after the cancelled page";
}

TEST_F(AddressReportsTest, OnA300DpiPrinterTheTableColumnsEndAt699And1398And2100) {
    storeAddresses({makeAddress("Meier", "10000", "Berlin", "Zollweg 3")});
    CurrentPrintKind = PrintKind::AddressTable;
    platform::testing::OpenDialog overview("ADRUEB", ADRUEBMSGPROC, &DiaryMainWindow());
    FakePrinter& printer = UseFakePrinter(300, 2480);
    PrintAddressTable(&overview.window());
    // The edges are 2.33, 4.66 and 7 inches at 300 dpi: 699, 1398 and 2100 pixels. "Meier" is
    // listed beside its caption to show that captions and fields share the same right edge.
    const std::pair<std::string, int> columns[] = {
        {" Name/ Fa.", 699}, {" Plz/ Ort", 1398}, {platform::ansi(" Straße/ Nr."), 2100}, {"Meier", 699}};
    for (const auto& [text, edge] : columns) {
        auto placed = find(printer, text);
        ASSERT_TRUE(placed) << text;
        EXPECT_EQ(placed->x - LeftMargin, edge) << text;
    }
}

TEST_F(AddressReportsTest, TheSpecialDaysListPrintsTheDialogsTitleAndItsFourColumns) {
    AddressRecord meier = makeAddress("Meier", "10000", "Berlin", "Zollweg 3");
    meier.setText(F::EventText(1), "Geburtstag");
    meier.setEventDate(1, 24, 12, 50);
    storeAddresses({meier});
    CurrentDay = {24, 12, 126};
    CurrentPrintKind = PrintKind::SpecialDays;
    platform::testing::OpenDialog days("PERSDAT", PERSDATMSGPROC, &DiaryMainWindow());
    FakePrinter& printer = UseFakePrinter(300, 2480);
    PrintSpecialDays(&days.window());
    ASSERT_EQ(printer.pages.size(), 1u);
    EXPECT_TRUE(find(printer, platform::ansi("Alle Persönlichen Daten am 24.12.26")));
    // The edges are 1, 2, 5 and 7 inches at 300 dpi. " 76" is the number of years between the
    // event and the chosen day: 126 - 50, or 2026 - 1950.
    const std::pair<std::string, int> columns[] = {{"Datum", 300},     {"24.12.1950", 300},  {"Anz.", 600},
                                                   {" 76", 600},       {"Name", 1500},       {" Meier", 1500},
                                                   {"Ereignis", 2100}, {" Geburtstag", 2100}};
    for (const auto& [text, edge] : columns) {
        auto placed = find(printer, text);
        ASSERT_TRUE(placed) << text;
        EXPECT_EQ(placed->x - LeftMargin, edge) << text;
    }
}

// --- Archive label -------------------------------------------------------------------------------

TEST_F(AddressReportsTest, TheArchiveLabelStandsAtTwiceTheMarginsWithTodaysDate) {
    // Fixes today's date to 5 March 2007, which the label must print with two digits for each
    // part: "05.03.07".
    platform::setFixedToday(platform::SystemDate{5, 3, 2007, 1});
    FakePrinter& printer = UseFakePrinter(300, 2480);
    // Read before printing, because the title is placed with the line height in force at that
    // moment; printing it then changes `LineHeight` to that of the heading font.
    const int line = LineHeight;
    PrintArchiveLabel(nullptr);
    auto title = find(printer, "Lorimak V3.0");
    auto subtitle = find(printer, "Daten-Sicherung");
    auto date = find(printer, "Datum: 05.03.07");
    ASSERT_TRUE(title && subtitle && date);
    EXPECT_EQ(title->x, 2 * LeftMargin);
    EXPECT_EQ(title->y, 2 * TopMargin + line);
    // The later lines step by the height of the heading font the first line left behind.
    PrintText(0, 0, "x", TextHeading, false);
    const int headingLine = LineHeight;
    EXPECT_EQ(subtitle->y, 2 * TopMargin + int(2.5 * headingLine));
    EXPECT_EQ(date->y, 2 * TopMargin + 4 * headingLine);
}

// --- On the PDF printer --------------------------------------------------------------------------

std::string commandOutput(const std::string& command) { return RunCommand(command).output; }

// One report run through the whole print job: the print kind that selects it, and a text that must
// be readable in the finished PDF.
struct PdfCase {
    const char* name;
    int16_t kind;
    const char* expected;
};

// Unlike the tests above, these go through `RunPrintJob` and a PDF printer. This also covers the
// choice of the renderer by print kind, which a direct call would bypass.
class AddressPdf : public ::testing::TestWithParam<PdfCase> {
protected:
    void SetUp() override {
        ResetDiaryState();
        printer.enter();
        SetPrintJobsOnlyLogged(false);
        // `RunPrintJob` reaches the reports through their registration, so this has to come before
        // any job.
        RegisterAddressReports();
    }
    PdfPrinterSetup printer;
};

TEST_P(AddressPdf, TheDriverPrintsTheRegisteredReport) {
    // The PDF can be checked only through its extracted text, so without the tool the test is
    // skipped rather than failed.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils are missing";
    AddressRecord record = makeAddress("Meier", "10000", "Berlin", "Zollweg 3");
    record.setText(F::EventText(1), "Geburtstag");
    record.setEventDate(1, 24, 12, 50);
    storeAddresses({record});
    AddressFileName = "A0000000.000";
    CurrentAddress = 1;
    AddressBuffer = record; // what the calling dialog loaded
    SavedPrintKind = 0;
    CurrentPrintKind = GetParam().kind;
    RunPrintJob(&DiaryMainWindow());
    printer.enter();
    std::vector<std::string> pdfs;
    for (const auto& entry : std::filesystem::directory_iterator(printer.out())) pdfs.push_back(entry.path());
    // Exactly one document per job: none would mean that nothing was printed, two that the job was
    // split.
    ASSERT_EQ(pdfs.size(), 1u);
    // `-layout` keeps texts of one printed line together, so that a phrase such as "10000 Berlin"
    // can be searched as a whole.
    std::string text = commandOutput("pdftotext -layout '" + pdfs[0] + "' -");
    EXPECT_NE(text.find(GetParam().expected), std::string::npos) << text;
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    // Renders the first page as a small picture for looking at. Its result is not checked, so a
    // failure here does not fail the test.
    std::system(("pdftoppm -r 60 -png -singlefile '" + pdfs[0] + "' '" LORIMAK_SCREENSHOT_DIR "/render-" +
                 GetParam().name + "' >/dev/null 2>&1")
                    .c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AddressPdf,
                         ::testing::Values(PdfCase{"sheet", PrintKind::AddressSheets, "24.12.1950"},
                                           PdfCase{"sheetStreet", PrintKind::AddressSheets, "Zollweg 3"},
                                           PdfCase{"label", PrintKind::SingleLabel, "10000 Berlin"},
                                           PdfCase{"envelope", PrintKind::SingleEnvelope, "Zollweg 3"},
                                           PdfCase{"archive", PrintKind::ArchiveLabel, "Daten-Sicherung"}),
                         RowName());

// --- Jobs the user ends or that find nothing ------------------------------------------------------

class AddressJobs : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        printer.enter();
        SetPrintJobsOnlyLogged(false);
        RegisterAddressReports();
        AddressFileName = "A0000000.000";
        // With confirmations on, a completed job reports its end in a message box. The tests
        // compare the list of shown boxes and so can tell a finished job from a cancelled or an
        // empty one.
        WriteSettingInt(settings::ShowConfirmations, 1);
    }
    // The renderer table is global and one test replaces the address sheet's entry with its own;
    // this puts the real one back even if that test fails.
    void TearDown() override { SetRenderer(Renderer::AddressSheet, PrintAddressSheet); }
    // The documents in the printer's output directory. An empty list is how the tests recognise
    // that a job left nothing behind.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(printer.out())) names.push_back(entry.path());
        return names;
    }
    // The texts of the message boxes in the order they appeared. Tests compare the complete list,
    // so an unexpected extra box fails them too.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> shown;
        for (const auto& box : platform::testing::ShownMessageBoxes()) shown.push_back(box.text);
        return shown;
    }
    PdfPrinterSetup printer;
};

// Names run from "Name100" upwards and keep three digits. An empty `name` gives records without
// any name, with no number added, which is the input for the nothing-to-print cases.
std::vector<AddressRecord> numberedAddresses(int count, const std::string& name = "Name") {
    std::vector<AddressRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back(makeAddress(name.empty() ? "" : name + std::to_string(100 + i), "10000", "Berlin", "Weg"));
    return records;
}

// The label and the envelope of the address a dialog shows print its record as stored, whatever is
// typed into the dialog's fields and not saved.
TEST_F(AddressJobs, LabelsAndEnvelopesPrintTheStoredRecord) {
    storeAddresses({makeAddress("Meier", "10000", "Berlin", "Zollweg 3")});
    CurrentAddress = 1;
    for (int16_t kind : {PrintKind::SingleLabel, PrintKind::SingleEnvelope}) {
        // Stands for unsaved input in the dialog. Each field differs from the stored record, so a
        // printed text shows which of the two it came from. It is set anew for each kind because a
        // job may change the buffer.
        AddressBuffer = makeAddress("Getippt", "99999", "Ungesichert", "Nirgendweg 1");
        platform::RecordPrintedDocuments(true);
        platform::ForgetPrintedDocuments();
        CurrentPrintKind = kind;
        RunPrintJob(&DiaryMainWindow());
        // Recording is switched off before the first assertion, which would otherwise leave it on
        // for later tests when it fails.
        platform::RecordPrintedDocuments(false);
        ASSERT_EQ(platform::PrintedDocuments().size(), 1u) << kind;
        std::vector<std::string> printed;
        for (const auto& page : platform::PrintedDocuments()[0].pages)
            for (const Primitive& p : page)
                if (p.kind == Primitive::Kind::Text) printed.push_back(p.text);
        // The documents may be dropped here because their texts have been copied to `printed`; the
        // next kind then starts with an empty record.
        platform::ForgetPrintedDocuments();
        EXPECT_NE(std::find(printed.begin(), printed.end(), "Meier"), printed.end()) << kind;
        EXPECT_NE(std::find(printed.begin(), printed.end(), "10000 Berlin"), printed.end()) << kind;
        EXPECT_EQ(std::find(printed.begin(), printed.end(), "Getippt"), printed.end()) << kind;
    }
}

// "Abbrechen" in the progress dialog while the third of a hundred address sheets is printed: the job
// stops there, says so, and the PDF printer leaves no file.
TEST_F(AddressJobs, ACancelledHundredPageJobStopsSaysSoAndLeavesNoFile) {
    storeAddresses(numberedAddresses(100));
    // Static because the replacement renderer is a lambda without captures and could not reach an
    // ordinary local variable. It is set to 0 separately so that a repeated run in the same
    // process starts afresh.
    static int sheets;
    sheets = 0;
    SetRenderer(Renderer::AddressSheet, [](platform::Window* owner) {
        // The cancel is clicked before the third sheet is drawn, and that sheet is still
        // completed. The job notices the cancel before the fourth, so the count stays at 3 of 100.
        if (++sheets == 3) PrintProgressWindow()->ClickButton(PrintProgressControl::CancelButton);
        return PrintAddressSheet(owner);
    });
    CurrentPrintKind = PrintKind::AddressPrintSelection;
    platform::testing::OpenDialog selection("DRUADAR", DRUADARMSGPROC, &DiaryMainWindow());
    // All addresses have to be marked first: the sheets button starts the job at once with
    // whatever is marked.
    selection->ClickButton(AddressPrintControl::SelectAllButton);
    selection->ClickButton(AddressPrintControl::SheetsButton);
    EXPECT_EQ(sheets, 3) << "no sheet after the cancel";
    EXPECT_TRUE(files().empty()) << "a cancelled job leaves no file";
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Der Druck wurde abgebrochen."}));
}

// The table of marked addresses takes LinesPerPage + 1 lines on its first page and LinesPerPage - 2 on
// every further one.
TEST_F(AddressJobs, TheTableOfMarkedAddressesHoldsItsLinesOnEveryPage) {
    storeAddresses(numberedAddresses(120));
    WriteSettingInt(settings::LinesPerPage, 50);
    platform::RecordPrintedDocuments(true);
    platform::ForgetPrintedDocuments();
    CurrentPrintKind = PrintKind::AddressPrintSelection;
    platform::testing::OpenDialog selection("DRUADAR", DRUADARMSGPROC, &DiaryMainWindow());
    selection->ClickButton(AddressPrintControl::SelectAllButton);
    selection->ClickButton(AddressPrintControl::TableButton);
    platform::RecordPrintedDocuments(false);
    ASSERT_EQ(platform::PrintedDocuments().size(), 1u);
    std::vector<int> rows;
    for (const auto& page : platform::PrintedDocuments()[0].pages)
        rows.push_back(int(std::count_if(page.begin(), page.end(), [](const Primitive& p) {
            return p.kind == Primitive::Kind::Text && p.text.rfind("Name", 0) == 0;
        })));
    platform::ForgetPrintedDocuments();
    // With 50 lines a page the first page takes 51 rows and the second 48, which leaves 120 - 99 =
    // 21 for the third.
    EXPECT_EQ(rows, (std::vector<int>{51, 48, 21}));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Druckausgabe ist beendet !"}));
}

struct NothingCase {
    const char* name;
    int addresses; // stored addresses
    bool named;    // whether they have a Name
    bool markAll;  // "Alles auswählen" first
    // The control that starts the job, and so the kind of report that finds nothing to print.
    int button;
    const char* message;
};

// Uses the job fixture, since the outcome to check is a message box and the absence of a file, not
// anything drawn.
class NothingToPrint : public AddressJobs, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(NothingToPrint, IsSaidInsteadOfAFinishedJob) {
    const NothingCase& c = GetParam();
    // With 0 addresses nothing is stored at all, so the dialog opens without an address file
    // instead of with an empty one.
    if (c.addresses > 0) storeAddresses(numberedAddresses(c.addresses, c.named ? "Name" : ""));
    CurrentPrintKind = PrintKind::AddressPrintSelection;
    platform::testing::OpenDialog selection("DRUADAR", DRUADARMSGPROC, &DiaryMainWindow());
    if (c.markAll) selection->ClickButton(AddressPrintControl::SelectAllButton);
    selection->ClickButton(c.button);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{platform::ansi(c.message)}));
}

// Two different reasons for an empty job: no address is marked, or addresses are marked but labels
// and envelopes skip each one because it has no name.
constexpr const char* NothingMarked = "Es sind keine Adressen markiert - es gibt nichts zu drucken!";
constexpr const char* NoName = "Es gibt nichts zu drucken: keine der markierten Adressen hat einen Namen!";

// The row without an address file presses the button that marks everything and still expects the
// message about nothing being marked, as there is no address to mark.
INSTANTIATE_TEST_SUITE_P(
    Selections, NothingToPrint,
    ::testing::Values(
        NothingCase{"LabelsOfNothingMarked", 3, true, false, AddressPrintControl::LabelsButton, NothingMarked},
        NothingCase{"TableOfNothingMarked", 3, true, false, AddressPrintControl::TableButton, NothingMarked},
        NothingCase{"SheetsWithoutAddressFile", 0, true, true, AddressPrintControl::SheetsButton, NothingMarked},
        NothingCase{"LabelsWithoutNames", 2, false, true, AddressPrintControl::LabelsButton, NoName},
        NothingCase{"EnvelopesWithoutNames", 2, false, true, AddressPrintControl::EnvelopesButton, NoName}),
    RowName());

TEST_F(AddressJobs, TheLabelOrEnvelopeOfAnAddressWithoutNameSaysThereIsNothingToPrint) {
    storeAddresses(numberedAddresses(1, ""));
    CurrentAddress = 1;
    for (int16_t kind : {PrintKind::SingleLabel, PrintKind::SingleEnvelope}) {
        // Forgets the message box of the previous kind; otherwise the second round would find two
        // texts where one is expected.
        platform::testing::Reset();
        CurrentPrintKind = kind;
        // A job that has nothing to print returns -1, whereas a completed one returns 0.
        EXPECT_EQ(RunPrintJob(&DiaryMainWindow()), -1);
        EXPECT_TRUE(files().empty()) << kind;
        EXPECT_EQ(shownTexts(), (std::vector<std::string>{
                                    platform::ansi("Die Adresse hat keinen Namen - es gibt nichts zu drucken!")}))
            << kind;
    }
}

// A left margin that pushes the table over the page's right edge is refused before anything prints.
TEST_F(AddressJobs, ATableThatWouldRunOffThePageIsRefusedWithTheWidestMarginThatFits) {
    storeAddresses(numberedAddresses(3));
    // 50 mm are about 591 pixels at 300 dpi. With the 2114 the table needs, that makes 2705, more
    // than the page's 2480.
    WriteSettingInt(settings::LeftMargin, 50);
    CurrentPrintKind = PrintKind::AddressTable;
    platform::testing::OpenDialog overview("ADRUEB", ADRUEBMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(RunPrintJob(&overview.window()), -1);
    EXPECT_TRUE(files().empty());
    // A4 at 300 dpi is 2480 pixels wide; the table needs 2100 + 14 of them right of the margin.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{platform::ansi(
                                "Mit \"Rand links\" 50 mm reicht die Tabelle über den rechten Rand der Seite hinaus. "
                                "Bitte stellen Sie im Druckerlayout höchstens 30 mm ein.")}));
    // Clears the refusal from the recorded boxes. The suggested 30 mm must then really work: 2480
    // - 2114 leaves 366 pixels, just under 31 mm, so 30 is the largest whole number of millimetres
    // that fits.
    platform::testing::Reset();
    WriteSettingInt(settings::LeftMargin, 30);
    EXPECT_EQ(RunPrintJob(&overview.window()), 0);
    EXPECT_EQ(files().size(), 1u);
}

} // namespace
