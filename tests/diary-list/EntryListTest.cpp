#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontInfo>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "DiaryTestSupport.h"
#include "DiaryText.h"
#include "RowName.h"
#include "TempDir.h"
#include "addresses/AddressSearch.h"
#include "core/DialogRegistry.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "diary/TextFileDialogs.h"
#include "platform/Ansi.h"
#include "platform/SafeRewrite.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "resources/controls/AddressSearchControls.h"
#include "resources/controls/DiaryEditorControls.h"
#include "resources/controls/EntryListControls.h"
#include "resources/controls/SearchTextControls.h"
#include "shell/MainWindow.h"
#include "storage/Calendar.h"

using platform::ansi;
using platform::testing::OpenDialog;
using platform::testing::QueueDialogScript;
using platform::testing::ShownMessageBoxes;

namespace {

using namespace EntryListControl;

// A number and the text expected for it, without the "Mittel: " prefix that the test puts in
// front.
struct DecimalsCase {
    double value;
    const char* text;
};

class FormatTwoDecimalsTest : public ::testing::TestWithParam<DecimalsCase> {};

// The output string starts out filled, so the comparison also shows that the number is appended
// and the text already there is kept.
TEST_P(FormatTwoDecimalsTest, WritesTwoDecimalsCuttingFurtherOnes) {
    const DecimalsCase& c = GetParam();
    std::string text = "Mittel: ";
    formatTwoDecimals(c.value, text);
    EXPECT_EQ(text, std::string("Mittel: ") + c.text) << c.value;
}

// The rows pin down where digits are cut and where they are rounded: 176.2857 gives 176.28 and
// 123.456 gives 123.45, but below ten 0.456 gives 0.46 and 9.999 carries over to 10.00. Of
// 123456789 only eight significant digits remain, hence 123456790.00.
const DecimalsCase DecimalsCases[] = {
    {4.5, "4.50"},        {0.05, "0.05"},         {0, "0.00"},           {123.456, "123.45"},
    {176.2857, "176.28"}, {5.4, "5.40"},          {54, "54.00"},         {1, "1.00"},
    {0.456, "0.46"},      {0.099, "0.10"},        {0.0949, "0.09"},      {9.999, "10.00"},
    {22.5, "22.50"},      {1234.5678, "1234.56"}, {99999.5, "99999.50"}, {123456789, "123456790.00"},
};

// The value with its point as "_": "Value176_2857".
INSTANTIATE_TEST_SUITE_P(Rows, FormatTwoDecimalsTest, ::testing::ValuesIn(DecimalsCases),
                         [](const ::testing::TestParamInfo<DecimalsCase>& info) {
                             // The default precision of six digits would write 123456789 as
                             // 1.23457e+08, whose plus sign is not allowed in a GoogleTest name.
                             // Ten digits keep each row's value in plain notation and in full.
                             std::ostringstream value;
                             value << std::setprecision(10) << info.param.value;
                             std::string name = "Value" + value.str();
                             // GoogleTest takes only letters, digits and underscores in the name
                             // of a parameterized test, so the point has to go.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(ListLineDate, ReadsTheFullYear) {
    auto date = listLineDate("2026/12/16\tMittwoch\t5\tText");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->day, 16);
    EXPECT_EQ(date->month, 12);
    // Years are held as the distance from 1900, so 2026 reads as 126 and not as 26.
    EXPECT_EQ(date->year, 126);
}

// A line that must not be read as a date, with the name under which its test runs.
struct NoDateCase {
    const char* name;
    const char* line;
};

class ListLineNoDateTest : public ::testing::TestWithParam<NoDateCase> {};

TEST_P(ListLineNoDateTest, RefusesWhatIsNoDate) {
    const char* bad = GetParam().line;
    EXPECT_FALSE(listLineDate(bad)) << bad;
}

// Each row breaks one rule and keeps to the others as far as it can. "26/12/16xx", for instance,
// is filled up to the ten characters of a full date, so that its length alone does not rule it
// out, and 1899 is the year just below the first one that can be stored.
INSTANTIATE_TEST_SUITE_P(Rows, ListLineNoDateTest,
                         ::testing::Values(NoDateCase{"Empty", ""}, NoDateCase{"OneDigitDay", "2026/12/1"},
                                           NoDateCase{"Month13", "2026/13/01"}, NoDateCase{"Month0", "2026/00/10"},
                                           NoDateCase{"Day32", "2026/12/32"}, NoDateCase{"Day0", "2026/12/00"},
                                           NoDateCase{"Year1899", "1899/01/01"},
                                           NoDateCase{"TwoDigitYear", "26/12/16xx"}, NoDateCase{"Dashes", "2026-12-16"},
                                           NoDateCase{"LetterInYear", "20a6/12/16"}),
                         RowName());

// Builds an entry from a full year, which it stores less 1900 (1994 becomes 94). The list may hold
// fewer scores than the entry has places, and those places are then not written here; it must not
// hold more, because the copy does not check the room.
PointsListEntry pointsEntry(int day, int month, int fullYear, std::initializer_list<int> values) {
    PointsListEntry entry;
    entry.day = day;
    entry.month = month;
    entry.storedYear = fullYear - 1900;
    std::copy(values.begin(), values.end(), std::begin(entry.values));
    return entry;
}

struct PointsLineCase {
    const char* name;
    PointsListEntry entry;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it the parameter would be printed as raw bytes, with pointer values that change
// from run to run.
void PrintTo(const PointsLineCase& c, std::ostream* out) { *out << c.name; }

class PointsListLineTest : public ::testing::TestWithParam<PointsLineCase> {};

// Scores outside the scale come from damaged files; they are shown as stored.
TEST_P(PointsListLineTest, ShowsDateWeekdayTotalScoresAndMean) {
    EXPECT_EQ(pointsListLine(GetParam().entry), GetParam().line);
}

// The total is the plain sum of the scores and the mean is a tenth of it: 10 + 127 + 25 + 99 + 0 +
// 1 + 1 + 1 + 1 + 200 gives 465 and 46.50. The separator follows each score, the last one too, so
// it also stands before the tab of the mean column.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointsListLineTest,
    ::testing::Values(
        PointsLineCase{"Sound", pointsEntry(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}),
                       "2026/12/16\tMittwoch\t54\t1 - 2 - 3 - 4 - 5 - 6 - 7 - 8 - 9 - 9 - \t5.40"},
        PointsLineCase{"LastCenturyInADecade", pointsEntry(5, 3, 1994, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}),
                       "1994/03/05\tSamstag\t90\t9 - 9 - 9 - 9 - 9 - 9 - 9 - 9 - 9 - 9 - \t9.00"},
        PointsLineCase{"NoPoints", pointsEntry(1, 1, 2000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                       "2000/01/01\tSamstag\t0\t0 - 0 - 0 - 0 - 0 - 0 - 0 - 0 - 0 - 0 - \t0.00"},
        PointsLineCase{"OneTenth", pointsEntry(29, 2, 2024, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                       "2024/02/29\tDonnerstag\t1\t1 - 0 - 0 - 0 - 0 - 0 - 0 - 0 - 0 - 0 - \t0.10"},
        PointsLineCase{"ScoresOutsideTheScale", pointsEntry(2, 3, 1994, {10, 127, 25, 99, 0, 1, 1, 1, 1, 200}),
                       "1994/03/02\tMittwoch\t465\t10 - 127 - 25 - 99 - 0 - 1 - 1 - 1 - 1 - 200 - \t46.50"},
        PointsLineCase{"HighestStoredScores",
                       pointsEntry(31, 12, 2899, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255}),
                       "2899/12/31\tDonnerstag\t2550\t255 - 255 - 255 - 255 - 255 - 255 - 255 - 255 - 255 - 255 - "
                       "\t255.00"}),
    RowName());

// The mean column against the general two-decimal format, for every total ten stored scores can give.
TEST(PointsListLine, MeanIsTheTwoDecimalFormOfEveryPossibleTotalByTen) {
    for (int total = 0; total <= 10 * 255; ++total) {
        PointsListEntry entry = pointsEntry(1, 1, 2000, {});
        // Spreads the total from the front, at most 255 to a place: 600 becomes 255, 255, 90 and
        // then zeros. The step runs after i has gone up, so values[i - 1] is the score just
        // written. All places are written, which makes the empty value list above harmless.
        for (int i = 0, rest = total; i < CategoryCount; ++i, rest -= entry.values[i - 1])
            entry.values[i] = uint8_t(std::min(rest, 255));
        // Makes sure the spreading lost nothing, since otherwise the means compared below would
        // belong to another total.
        ASSERT_EQ(entry.total(), total);
        std::string mean;
        formatTwoDecimals(total / 10.0, mean);
        const std::string line = pointsListLine(entry);
        // The mean is the last column, so whatever follows the last tab is compared.
        ASSERT_EQ(line.substr(line.rfind('\t') + 1), mean) << total;
    }
}

// Gives each test a fresh diary state and a directory of its own as the working directory. Month
// files are addressed by bare names such as "DI05126.DI", so a test run outside that directory
// would read and write files elsewhere.
class EntryListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        directory.enter();
    }
    void TearDown() override {
        RemoveStubDialogs();
        SetDialogProcedure("TBTEXT", savedEditor);
    }

    // Appends an entry to the month file of the given day. The file name comes from the current
    // day, so the day is set first: March 2026 leads to DI03126.DI. The current day stays on the
    // written date afterwards. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    static void writeDiary(int day, int month, int fullYear, const std::string& text) {
        CurrentDay = {int16_t(day), int16_t(month), int16_t(fullYear - 1900)};
        BuildMonthFileNames();
        ASSERT_EQ(appendDiaryEntry(PutDiaryText(text)), 0);
    }
    // Works like writeDiary for the scores of a day, and moves the current day in the same way.
    static void writePoints(int day, int month, int fullYear, const int8_t (&values)[CategoryCount]) {
        CurrentDay = {int16_t(day), int16_t(month), int16_t(fullYear - 1900)};
        BuildMonthFileNames();
        ASSERT_EQ(savePointsEntry(values), 0);
    }
    // Reads a list box from top to bottom, so a comparison with the result checks the order and
    // the number of lines as well as their text.
    static std::vector<std::string> lines(platform::Window& dialog, int list) {
        std::vector<std::string> result;
        for (int i = 0; i < dialog.ListGetCount(list); ++i) result.push_back(dialog.ListGetText(list, i));
        return result;
    }
    void writeThreeDiaryEntries() {
        writeDiary(16, 12, 2026, "Heute war ein guter Tag.\r\nZweite Zeile\r\n");
        writeDiary(5, 3, 1994, "Alter Eintrag\r\n");
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // "e" would be read as part of \xDF.
        writeDiary(2, 1, 2026,
                   "WELT und Gr\xFC\xDF"
                   "e\r\n");
    }
    // The dialog reads the print kind to decide between diary and points entries, so it is set
    // before the dialog is created. Tests that need another kind for a second dialog must set it
    // after this call.
    std::unique_ptr<OpenDialog> openList(int16_t kind) {
        CurrentPrintKind = kind;
        return std::make_unique<OpenDialog>("TBLISTE", TBLISTEMSGPROC, &DiaryMainWindow());
    }

    TempDir directory;
    // Taken when the fixture object is built, before a test can register its own procedure, so it
    // holds the procedure that TearDown has to put back.
    platform::WindowProc savedEditor = DialogProcedure("TBTEXT");
};

TEST_F(EntryListTest, DiaryLinesComeInDateOrderWithCountPreviewAndSummary) {
    writeThreeDiaryEntries();
    // Longer than the preview column, which takes the first 95 characters while the count column
    // still shows all 250.
    std::string longText(250, 'x');
    writeDiary(20, 12, 2026, longText);
    auto list = openList(PrintKind::DiaryEntry);
    auto& dialog = list->window();
    EXPECT_EQ(dialog.GetCaption(), ansi("Liste aller Tagebuch-Einträge..."));
    // The counts leave out line breaks: the entry of 16 December has 24 + 12 = 36 characters,
    // although four more are stored for its two breaks. In the preview CR and LF each become a
    // blank, which gives the two blanks after each line.
    const std::vector<std::string> expected = {
        "1994/03/05\tSamstag\t13\tAlter Eintrag  ",
        "2026/01/02\tFreitag\t14\tWELT und Gr\xFC\xDF"
        "e  ",
        "2026/12/16\tMittwoch\t36\tHeute war ein guter Tag.  Zweite Zeile  ",
        "2026/12/20\tSonntag\t250\t" + std::string(95, 'x'),
    };
    EXPECT_EQ(lines(dialog, EntryListBox), expected);
    EXPECT_EQ(dialog.ListGetCurSel(EntryListBox), 0);
    // 13 + 14 + 36 + 250 = 313 characters, and 313 / 4 = 78.25.
    EXPECT_EQ(EntryListSummary(), ansi("Einträge: 4   -   Gesamt-Zeichen: 313   -   Mittel: 78.25"));
    EXPECT_TRUE(dialog.IsWindowEnabled(PreviewButton));
    EXPECT_TRUE(dialog.IsWindowEnabled(SearchButton));
    EXPECT_FALSE(dialog.IsWindowVisible(PreviewField));
}

TEST_F(EntryListTest, PointsLinesShowTotalSingleValuesAndMean) {
    writePoints(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    writePoints(3, 11, 1999, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2});
    auto list = openList(PrintKind::PointsEntry);
    auto& dialog = list->window();
    EXPECT_EQ(dialog.GetCaption(), ansi("Liste aller Punkteskala-Einträge..."));
    const std::vector<std::string> expected = {
        "1999/11/03\tMittwoch\t11\t1 - 1 - 1 - 1 - 1 - 1 - 1 - 1 - 1 - 2 - \t1.10",
        "2026/12/16\tMittwoch\t54\t1 - 2 - 3 - 4 - 5 - 6 - 7 - 8 - 9 - 9 - \t5.40",
    };
    EXPECT_EQ(lines(dialog, EntryListBox), expected);
    // The mean here is per entry and not per score: 11 + 54 = 65 points over two entries give
    // 32.50.
    EXPECT_EQ(EntryListSummary(), "Eintr\xE4ge: 2   -   Gesamt-Punkte: 65   -   Mittel: 32.50");
    EXPECT_FALSE(dialog.IsWindowEnabled(PreviewButton));
    EXPECT_FALSE(dialog.IsWindowEnabled(SearchButton));
}

// The month files exist but are empty, which keeps the dialog open; with no month file at all it
// ends with a message, as a later test shows. The summary has no mean, since there are no entries
// to divide by.
TEST_F(EntryListTest, MonthFilesWithoutEntriesGiveAnEmptyListWhereNothingOpens) {
    directory.write("DI0394.DI", "");
    directory.write("DI12126.DI", "");
    InstallStubDialogs({"TBTEXT"});
    auto list = openList(PrintKind::DiaryEntry);
    auto& dialog = list->window();
    EXPECT_EQ(dialog.ListGetCount(EntryListBox), 0);
    EXPECT_EQ(EntryListSummary(), ansi("Einträge: 0   -   Gesamt-Zeichen: 0"));
    // Kept for comparison: with no line selected, neither button may move the current day.
    DayDate before = CurrentDay;
    dialog.ClickButton(PreviewButton);
    dialog.ClickButton(EditButton);
    EXPECT_FALSE(dialog.IsWindowVisible(PreviewField));
    EXPECT_TRUE(StubRuns().empty());
    EXPECT_EQ(CurrentDay.day, before.day);
    EXPECT_FALSE(list->ended());
}

TEST_F(EntryListTest, PreviewShowsTheSelectedTextAndLocksTheListUntilHidden) {
    writeThreeDiaryEntries();
    auto list = openList(PrintKind::DiaryEntry);
    auto& dialog = list->window();
    dialog.ListSelectAsUser(EntryListBox, 2);
    dialog.ClickButton(PreviewButton);
    EXPECT_TRUE(dialog.IsWindowVisible(PreviewField));
    EXPECT_EQ(dialog.GetDlgItemText(PreviewField), "Heute war ein guter Tag.\r\nZweite Zeile\r\n");
    EXPECT_EQ(dialog.GetDlgItemText(PreviewButton), "Ausblenden");
    EXPECT_EQ(CurrentDay.day, 16);
    EXPECT_EQ(CurrentDay.month, 12);
    EXPECT_EQ(CurrentDay.year, 126);
    // While the preview is shown, its own button is the one way back among these controls, so the
    // selection cannot change under the shown text.
    for (int id : {EntryListBox, EditButton, PrintButton, HelpButton, BackButton, SearchButton})
        EXPECT_FALSE(dialog.IsWindowEnabled(id)) << id;
    EXPECT_TRUE(dialog.IsWindowEnabled(PreviewButton));

    dialog.ClickButton(PreviewButton);
    EXPECT_FALSE(dialog.IsWindowVisible(PreviewField));
    EXPECT_EQ(dialog.GetDlgItemText(PreviewButton), "Anzeigen");
    for (int id : {EntryListBox, EditButton, PrintButton, HelpButton, BackButton, SearchButton})
        EXPECT_TRUE(dialog.IsWindowEnabled(id)) << id;

    // Closed with Esc while a preview is shown: the next opening starts without it.
    dialog.ClickButton(PreviewButton);
    dialog.PressKey({platform::VK_ESCAPE});
    EXPECT_TRUE(list->ended());
    auto again = openList(PrintKind::DiaryEntry);
    EXPECT_FALSE(again->window().IsWindowVisible(PreviewField));
    again->window().ClickButton(PreviewButton);
    EXPECT_EQ(again->window().GetDlgItemText(PreviewButton), "Ausblenden");
}

// The editor stand-in deletes the day it was opened for.
intptr_t deletingEditor(platform::Window& dialog, const platform::Message& message) {
    if (message.kind != platform::MessageKind::Init) return 0;
    StubRuns().push_back({"TBTEXT", CurrentPrintKind});
    deleteDiaryEntry();
    // Leaves a wrong print kind behind, so that the test can see the list set its own kind again
    // after editing.
    CurrentPrintKind = PrintKind::None;
    dialog.EndDialog(0);
    return 1;
}

TEST_F(EntryListTest, EditingRefillsTheListAndKeepsOrFallsBackInSelection) {
    writeThreeDiaryEntries();
    InstallStubDialogs({"TBTEXT"});
    SetDialogProcedure("TBTEXT", deletingEditor);
    auto list = openList(PrintKind::DiaryEntry);
    auto& dialog = list->window();

    dialog.ListSelectAsUser(EntryListBox, 1);
    dialog.ClickButton(EditButton);
    ASSERT_EQ(StubRuns().size(), 1u);
    EXPECT_EQ(StubRuns()[0].printKind, PrintKind::DiaryEntry);
    EXPECT_EQ(CurrentDay.day, 2);
    EXPECT_EQ(CurrentDay.month, 1);
    EXPECT_EQ(CurrentPrintKind, PrintKind::DiaryEntry);
    EXPECT_EQ(dialog.ListGetCount(EntryListBox), 2);
    EXPECT_EQ(dialog.ListGetCurSel(EntryListBox), 1);
    EXPECT_EQ(dialog.ListGetText(EntryListBox, 1).substr(0, 10), "2026/12/16");
    // The entries left have 13 and 36 characters: 49 together and 24.50 on average.
    EXPECT_EQ(EntryListSummary(), ansi("Einträge: 2   -   Gesamt-Zeichen: 49   -   Mittel: 24.50"));

    dialog.ClickButton(EditButton);
    EXPECT_EQ(dialog.ListGetCount(EntryListBox), 1);
    EXPECT_EQ(dialog.ListGetCurSel(EntryListBox), 0);

    // The files stay when their last entry goes, so the list is empty but open.
    dialog.ClickButton(EditButton);
    EXPECT_EQ(dialog.ListGetCount(EntryListBox), 0);
    EXPECT_FALSE(list->ended());
}

// The preview scrolls sideways: a long line stays one line.
TEST_F(EntryListTest, ThePreviewDoesNotWrapALongLine) {
    std::string longLine;
    for (int i = 0; i < 20; ++i) longLine += "ein langer Satz ohne Ende ";
    writeDiary(16, 12, 2026, longLine + "\r\nZweite Zeile\r\n");
    auto list = openList(PrintKind::DiaryEntry);
    auto& dialog = list->window();
    dialog.ListSelectAsUser(EntryListBox, 0);
    dialog.ClickButton(PreviewButton);
    ASSERT_TRUE(dialog.IsWindowVisible(PreviewField));
    EXPECT_EQ(dialog.GetLine(PreviewField, 0, 0), longLine);
    EXPECT_EQ(dialog.GetLine(PreviewField, 1, 0), "Zweite Zeile");
    // The text ends with a line break, and the empty line after it counts as the third.
    EXPECT_EQ(dialog.GetLineCount(PreviewField), 3);
}

// What the editor showed when the list opened it, read while it runs.
struct EditorSeen {
    std::string text;
    QString fontFamily;
    int fontPixels = 0;
};

// Reads the open editor from within its script. The font is taken from the Qt widget, whose object
// name is the control number in decimal; only a visible dialog holding the underline box counts,
// as the list may be open at the same time. QFontInfo gives the font really used and not the one
// asked for.
EditorSeen seeEditor(platform::Window& editor) {
    EditorSeen seen;
    seen.text = editor.GetDlgItemText(DiaryEditorControl::TextField);
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<QDialog*>(widget) && widget->isVisible()) {
            if (auto* box = widget->findChild<QWidget*>(QString::number(DiaryEditorControl::UnderlineBox))) {
                QFontInfo info(box->font());
                seen.fontFamily = info.family();
                seen.fontPixels = info.pixelSize();
            }
        }
    return seen;
}

// Opens the editor twice, first directly as the main window would and then from the list on an
// entry of another month, and compares the fonts of the two.
TEST_F(EntryListTest, EditingAnEntryOfAnotherMonthOpensThatDaysTextInTheTemplatesFont) {
    writeThreeDiaryEntries();
    CurrentDay = {16, 12, 126};
    EditorSeen fromMainWindow;
    QueueDialogScript("TBTEXT", [&](platform::Window& editor) { fromMainWindow = seeEditor(editor); });
    // Opening the editor directly takes the steps the list otherwise does: set the kind, build the
    // file names for the current day and read its text, all before the dialog starts.
    CurrentPrintKind = PrintKind::DiaryEntry;
    BuildMonthFileNames();
    readDiaryEntry();
    platform::DialogBox("TBTEXT", &DiaryMainWindow(), DialogProcedure("TBTEXT"));
    // The size starts at 0, so this also fails when the script did not run or found no underline
    // box, and two empty results cannot pass as equal fonts.
    ASSERT_GT(fromMainWindow.fontPixels, 0);

    auto list = openList(PrintKind::DiaryEntry);
    auto& dialog = list->window();
    ASSERT_EQ(dialog.ListGetText(EntryListBox, 0).substr(0, 10), "1994/03/05");
    EditorSeen fromList;
    QueueDialogScript("TBTEXT", [&](platform::Window& editor) { fromList = seeEditor(editor); });
    dialog.ListSelectAsUser(EntryListBox, 0);
    dialog.ClickButton(EditButton);
    EXPECT_EQ(fromList.text, "Alter Eintrag\r\n");
    EXPECT_EQ(CurrentDay.month, 3);
    EXPECT_EQ(CurrentDay.year, 94);
    EXPECT_EQ(fromList.fontFamily, fromMainWindow.fontFamily);
    EXPECT_EQ(fromList.fontPixels, fromMainWindow.fontPixels);
}

TEST_F(EntryListTest, NoMonthFileLeftAfterEditingEndsTheListWithItsMessage) {
    writeDiary(16, 12, 2026, "Text\r\n");
    InstallStubDialogs({"TBTEXT"});
    SetDialogProcedure("TBTEXT", [](platform::Window& dialog, const platform::Message& message) -> intptr_t {
        if (message.kind != platform::MessageKind::Init) return 0;
        // The diary holds one month file, and it belongs to the day being edited, so removing it
        // leaves the list nothing to refill from.
        std::filesystem::remove(DiaryFileName);
        dialog.EndDialog(0);
        return 1;
    });
    auto list = openList(PrintKind::DiaryEntry);
    list->window().ClickButton(EditButton);
    EXPECT_TRUE(list->ended());
    EXPECT_EQ(list->endCode(), 0);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(303));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, InfoCaption);
}

TEST_F(EntryListTest, PointsEditingReadsTheDayAndKeepsTheListWithoutItsDialog) {
    writePoints(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    writePoints(1, 12, 2026, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    // A day without an entry, so that the checks below hold only if the click moved the current
    // day and read its scores.
    CurrentDay = {3, 3, 90};
    auto list = openList(PrintKind::PointsEntry);
    auto& dialog = list->window();
    dialog.ListSelectAsUser(EntryListBox, 1);
    dialog.ClickButton(EditButton);
    EXPECT_EQ(CurrentDay.day, 16);
    // The two days differ in their first score, 1 against 9, so the check on place 0 tells which
    // of them was read.
    EXPECT_EQ(CurrentPointsEntry[8], 9);
    EXPECT_EQ(CurrentPointsEntry[0], 1);
    EXPECT_EQ(CurrentPrintKind, PrintKind::PointsEntry);
    EXPECT_EQ(dialog.ListGetCount(EntryListBox), 2);
    EXPECT_EQ(dialog.ListGetCurSel(EntryListBox), 1);
    EXPECT_FALSE(list->ended());
}

TEST_F(EntryListTest, PrintingUsesTheListPrintKindAndSetsTheListKindBack) {
    writeDiary(16, 12, 2026, "Text\r\n");
    writePoints(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    for (auto [kind, printKind] : {std::pair<int16_t, int16_t>{PrintKind::DiaryEntry, PrintKind::DiaryList},
                                   {PrintKind::PointsEntry, PrintKind::PointsList}}) {
        // The log is emptied in each pass, so the comparison allows exactly one print job of the
        // expected kind.
        ResetPrintJobLog();
        auto list = openList(kind);
        list->window().ClickButton(PrintButton);
        EXPECT_EQ(PrintJobLog(), std::vector<int16_t>{printKind});
        EXPECT_EQ(CurrentPrintKind, kind);
    }
}

TEST_F(EntryListTest, TextSearchListsMatchesIgnoringCaseOfAToZAndSelectsTheChosenDay) {
    writeThreeDiaryEntries();
    writeDiary(20, 12, 2026, "Die Welt\r\nist gro\xDF und GR\xDCN\r\n");
    std::vector<std::string> found;
    std::string title;
    // Both scripts are queued before the click, because the search dialog and the result list run
    // one after the other inside it.
    QueueDialogScript("STRSUCH", [](platform::Window& search) {
        // The field is emptied first, so that the search text is exactly what is typed.
        search.SetDlgItemText(SearchTextControl::SearchField, "");
        search.TypeText(SearchTextControl::SearchField, "WeLt");
        search.ClickButton(SearchTextControl::SearchButton);
    });
    QueueDialogScript("ADRWAHL", [&](platform::Window& results) {
        found = lines(results, AddressSearchControl::MatchList);
        EXPECT_EQ(CurrentPrintKind, PrintKind::DiaryTextSearch);
        EXPECT_EQ(results.ListGetCurSel(AddressSearchControl::MatchList), 0);
        results.ListSelectAsUser(AddressSearchControl::MatchList, 1);
        results.ClickButton(AddressSearchControl::ChooseButton);
    });
    auto list = openList(PrintKind::DiaryEntry);
    auto& dialog = list->window();
    dialog.ClickButton(SearchButton);
    EXPECT_EQ(SearchText, "welt");
    const std::vector<std::string> expected = {
        "2026/01/02,Freitag\twelt und gr\xFC\xDF"
        "e  ",
        "2026/12/20,Sonntag\tdie welt  ist gro\xDF und gr\xDCn  ",
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(TextBuffer, expected[1]);
    EXPECT_EQ(dialog.ListGetCurSel(EntryListBox), 3);
    EXPECT_EQ(CurrentPrintKind, PrintKind::DiaryEntry);
    // The search visits every listed entry; the current day is the last one.
    EXPECT_EQ(CurrentDay.day, 20);
    EXPECT_EQ(CurrentDay.month, 12);

    // Umlauts keep their case: "grün" is not in "GRÜN"; nothing found leaves the selection alone.
    dialog.ListSelectAsUser(EntryListBox, 1);
    QueueDialogScript("STRSUCH", [](platform::Window& search) {
        search.SetDlgItemText(SearchTextControl::SearchField, "gr\xFCn");
        search.ClickButton(SearchTextControl::SearchButton);
    });
    size_t runsBefore = platform::testing::DialogRuns().size();
    dialog.ClickButton(SearchButton);
    auto& runs = platform::testing::DialogRuns();
    // Two more runs are the search dialog and the result list. The latter had no script queued and
    // ended by itself with code 0, as it had nothing to show.
    ASSERT_EQ(runs.size(), runsBefore + 2);
    EXPECT_EQ(runs.back().name, "ADRWAHL");
    EXPECT_EQ(runs.back().endCode, 0);
    EXPECT_EQ(dialog.ListGetCurSel(EntryListBox), 1);
    EXPECT_EQ(CurrentPrintKind, PrintKind::DiaryEntry);
}

TEST_F(EntryListTest, SearchResultTextIsCutToFiftyCharactersWithLineBreaksAsBlanks) {
    writeDiary(16, 12, 2026, "a\r\nb" + std::string(60, 'c') + "\r\n");
    // Set directly, past the search dialog that would lower its capitals, so it has to be given in
    // small letters.
    SearchText = "b";
    auto list = openList(PrintKind::DiaryEntry);
    // Has to come after openList, which sets the kind to that of the list.
    CurrentPrintKind = PrintKind::DiaryTextSearch;
    OpenDialog results("ADRWAHL", ADRWAHLMSGPROC, &list->window());
    ASSERT_FALSE(results.ended());
    // The cut counts the blanks too: "a", two blanks and "b" make 4 characters, and 46 of the 60
    // letters c fill up the 50.
    EXPECT_EQ(results->ListGetText(AddressSearchControl::MatchList, 0),
              "2026/12/16,Mittwoch\ta  b" + std::string(46, 'c'));
    results->ClickButton(AddressSearchControl::BackButton);
    EXPECT_TRUE(results.ended());
    EXPECT_EQ(results.endCode(), 0);
}

TEST_F(EntryListTest, SearchResultListEndsAtOnceInTheAddressModes) {
    writeDiary(16, 12, 2026, "Text\r\n");
    // The diary does hold this text, so the result list ends because of the print kind and not for
    // want of a match.
    SearchText = "text";
    auto list = openList(PrintKind::DiaryEntry);
    for (int16_t kind : {PrintKind::AddressTextSearch, PrintKind::AddressLetterSearch, PrintKind::None}) {
        CurrentPrintKind = kind;
        OpenDialog results("ADRWAHL", ADRWAHLMSGPROC, &list->window());
        EXPECT_TRUE(results.ended()) << kind;
        EXPECT_EQ(results.endCode(), 0);
    }
}

// The screenshots show three diary entries, the first one's preview, the one entry holding "tag"
// and the two points entries.
TEST_F(EntryListTest, Screenshots) {
    writeThreeDiaryEntries();
    writePoints(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    writePoints(3, 11, 1999, {5, 7, 3, 9, 1, 4, 6, 8, 2, 5});
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    const std::string dir = LORIMAK_SCREENSHOT_DIR;
    {
        auto list = openList(PrintKind::DiaryEntry);
        EXPECT_TRUE(list->window().RenderToPng(dir + "/tbliste-diary.png"));
        EXPECT_EQ(list->window().ListGetCount(EntryListBox), 3);
        list->window().ClickButton(PreviewButton);
        EXPECT_TRUE(list->window().RenderToPng(dir + "/tbliste-preview.png"));
        EXPECT_TRUE(list->window().IsWindowVisible(PreviewField));
        EXPECT_EQ(list->window().GetDlgItemText(PreviewField), "Alter Eintrag\r\n");
        // Hides the preview again, so that the result list opens over a list in its normal state.
        list->window().ClickButton(PreviewButton);
        // Lower case, as the text searched has its capitals lowered: "tag" matches "Tag." in one
        // entry.
        SearchText = "tag";
        CurrentPrintKind = PrintKind::DiaryTextSearch;
        OpenDialog results("ADRWAHL", ADRWAHLMSGPROC, &list->window());
        EXPECT_TRUE(results->RenderToPng(dir + "/adrwahl-diary.png"));
        ASSERT_EQ(results->ListGetCount(AddressSearchControl::MatchList), 1);
        EXPECT_EQ(results->ListGetText(AddressSearchControl::MatchList, 0),
                  "2026/12/16,Mittwoch\theute war ein guter tag.  zweite zeile  ");
    }
    auto points = openList(PrintKind::PointsEntry);
    EXPECT_TRUE(points->window().RenderToPng(dir + "/tbliste-points.png"));
    EXPECT_EQ(lines(points->window(), EntryListBox).size(), 2u);
}

} // namespace

namespace {

// Choosing a result of the text search selects the list line of exactly that day, also when other
// matching days of the month share its tens digit or its units digit.
constexpr int SearchedDays[] = {3, 13, 17, 23};

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from the
// GoogleTest base class and a second copy of it would make its members ambiguous.
class SearchResultDayTest : public EntryListTest, public ::testing::WithParamInterface<int> {};

TEST_P(SearchResultDayTest, ChoosingAResultSelectsExactlyItsDay) {
    for (int day : SearchedDays) writeDiary(day, 3, 2026, "Ostsee\r\n");
    writeDiary(14, 3, 2026, "Berge\r\n");
    // The parameter is an index, used both for the day and for the line in the result list, where
    // the days stand in the same ascending order.
    const int chosen = SearchedDays[GetParam()];
    QueueDialogScript("STRSUCH", [](platform::Window& search) {
        search.SetDlgItemText(SearchTextControl::SearchField, "");
        search.TypeText(SearchTextControl::SearchField, "ostsee");
        search.ClickButton(SearchTextControl::SearchButton);
    });
    QueueDialogScript("ADRWAHL", [&](platform::Window& results) {
        ASSERT_EQ(results.ListGetCount(AddressSearchControl::MatchList), 4);
        results.ListSelectAsUser(AddressSearchControl::MatchList, GetParam());
        results.ClickButton(AddressSearchControl::ChooseButton);
    });
    InstallStubDialogs({"TBTEXT"});
    auto list = openList(PrintKind::DiaryEntry);
    auto& dialog = list->window();
    dialog.ListSelectAsUser(EntryListBox, 2); // the 14th, no result, so that a search that selects nothing shows
    dialog.ClickButton(SearchButton);
    std::ostringstream date;
    date << "2026/03/" << std::setw(2) << std::setfill('0') << chosen;
    const int selected = dialog.ListGetCurSel(EntryListBox);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(dialog.ListGetText(EntryListBox, selected).substr(0, 10), date.str());
    // The search leaves the current day on the last listed entry, the 23rd. Opening the editor has
    // to set it from the selected line, which the day checks below confirm.
    dialog.ClickButton(EditButton);
    ASSERT_EQ(StubRuns().size(), 1u);
    EXPECT_EQ(CurrentDay.day, chosen);
    EXPECT_EQ(CurrentDay.month, 3);
}

INSTANTIATE_TEST_SUITE_P(Results, SearchResultDayTest, ::testing::Range(0, 4),
                         [](const auto& info) { return "Day" + std::to_string(SearchedDays[info.param]); });

} // namespace

namespace {

// A month file that is there but cannot be read (the seam fails its open as a missing read permission
// would) is named when the list is filled, instead of its entries missing without a word.
TEST_F(EntryListTest, AMonthFileThatCannotBeReadIsNamedInsteadOfLeftOutSilently) {
    writeDiary(13, 3, 2026, "M\xE4rz\r\n");
    writeDiary(2, 4, 2026, "April\r\n");
    // Set after the entries are written and lifted right after opening, since the list reads the
    // month files while it opens. The name is that of March 2026; April stays readable and has to
    // be listed.
    platform::testing::setFileFaults({.unreadableName = "DI03126.DI"});
    auto list = openList(PrintKind::DiaryEntry);
    platform::testing::resetFileFaults();
    auto& dialog = list->window();
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, "Die Datei DI03126.DI kann nicht gelesen werden!");
    EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    ASSERT_EQ(dialog.ListGetCount(EntryListBox), 1);
    EXPECT_EQ(dialog.ListGetText(EntryListBox, 0).substr(0, 10), "2026/04/02");
    EXPECT_FALSE(list->ended());
}

} // namespace

namespace {

// The text search over several month files: each listed day is looked for in the text its file gives
// for that day, with the capitals A to Z lowered (umlauts keep their case), in the order of the list.
struct DiarySearchCase {
    const char* name;
    const char* searchText;
    std::vector<std::string> found;
};

class DiarySearchTest : public EntryListTest, public ::testing::WithParamInterface<DiarySearchCase> {
protected:
    // "MEER" ends exactly at the read limit: limit - 4 letters x and 4 more. "Sand" lies wholly
    // behind it, so one search must find this day and the other must not.
    static std::string longText() { return std::string(DiaryReadTextLimit - 4, 'x') + "MEER" + "Sand"; }
};

TEST_P(DiarySearchTest, FindsTheDaysWhoseTextHoldsTheSearchText) {
    writeDiary(1, 3, 2026, "Ostsee am Morgen\r\n");
    writeDiary(11, 3, 2026, "OSTSEE und Regen\r\n");
    writeDiary(12, 3, 2026, "Berge\r\n");
    writeDiary(15, 3, 2026,
               "Im Garten bl\xFC"
               "hen die Rosen\r\n");
    writeDiary(19, 3, 2026, "GR\xDCNE Wiesen\r\n");
    // A head of the 22nd inside the text of the 21st, at a search unit's start: it ends the 21st's text and
    // is the first head of the 22nd, whose own entry then goes unread.
    writeDiary(21, 3, 2026, std::string("Welt.*;*\x16xFalle im Text\r\n"));
    writeDiary(22, 3, 2026, "Hafen\r\n");
    // A second entry of a day: both list lines search the day's first entry.
    writeDiary(12, 3, 2026, "Zweimal Ostsee\r\n");
    // The longest text read: its last readable bytes hold "MEER", what follows is never read.
    writeDiary(5, 4, 2026, longText());
    writeDiary(6, 4, 2026, "Sand am Meer\r\n");
    // A damaged file: its last entry cut off inside its last block.
    writeDiary(7, 5, 2026, "Regen\r\n");
    writeDiary(8, 5, 2026, "Ostsee Ende\r\n");
    std::filesystem::resize_file("DI05126.DI", std::filesystem::file_size("DI05126.DI") - 3);
    writeDiary(11, 6, 2026, "Ostsee im Juni\r\n");
    auto list = openList(PrintKind::DiaryEntry);
    // March gives 8 lines, with the 12th twice and the head inside the text not counted. April
    // gives 2, May 1 because the cut entry is dropped, and June 1.
    ASSERT_EQ(list->window().ListGetCount(EntryListBox), 12);
    const size_t messagesBefore = ShownMessageBoxes().size();
    // A file that cannot be read any more once the list is filled gives no text, not that of the same day
    // of the month before.
    platform::testing::setFileFaults({.unreadableName = "DI06126.DI"});
    SearchText = GetParam().searchText;
    CurrentPrintKind = PrintKind::DiaryTextSearch;
    OpenDialog results("ADRWAHL", ADRWAHLMSGPROC, &list->window());
    platform::testing::resetFileFaults();
    std::vector<std::string> found;
    // A dialog that has ended has no list to read, so the empty result stands for no match.
    if (!results.ended()) found = lines(results.window(), AddressSearchControl::MatchList);
    EXPECT_EQ(found, GetParam().found);
    EXPECT_EQ(results.ended(), GetParam().found.empty());
    // Unlike the filling of the list, the search passes over the unreadable file without a
    // message.
    EXPECT_EQ(ShownMessageBoxes().size(), messagesBefore);
    // Every listed day was looked at; the current day is the last one listed.
    EXPECT_EQ(CurrentDay.day, 11);
    EXPECT_EQ(CurrentDay.month, 6);
}

// Stands before the table because objects of one source file are initialised in the order of their
// definition, and the table uses it. It holds no trace of "meer", so that row shows that the whole
// text is searched and not just the part displayed.
const std::string LongPreview = std::string(50, 'x');

// The "ostsee" row also counts by what it lacks: the second entry of 12 March, the cut entry of 8
// May and the unreadable 11 June. That last day shares its number with 11 March, whose text must
// not be taken for it.
const DiarySearchCase DiarySearchCases[] = {
    {"CapitalsLowered",
     "ostsee",
     {"2026/03/01,Sonntag\tostsee am morgen  ", "2026/03/11,Mittwoch\tostsee und regen  "}},
    {"SecondEntryOfADaySearchesTheFirst",
     "berge",
     {"2026/03/12,Donnerstag\tberge  ", "2026/03/12,Donnerstag\tberge  "}},
    {"LowerUmlaut", "bl\xFChen", {"2026/03/15,Sonntag\tim garten bl\xFChen die rosen  "}},
    {"CapitalUmlautKeepsItsCase", "gr\xDCne", {"2026/03/19,Donnerstag\tgr\xDCne wiesen  "}},
    {"LowerUmlautMissesCapitalOne", "gr\xFCne", {}},
    {"TextEndsAtAHeadInside", "welt", {"2026/03/21,Samstag\twelt."}},
    {"FirstHeadOfTheDayIsRead", "falle", {"2026/03/22,Sonntag\tfalle im text  "}},
    {"LaterEntryOfTheDayIsNotRead", "hafen", {}},
    {"MatchAtTheEndOfTheLongestText",
     "meer",
     {"2026/04/05,Sonntag\t" + LongPreview, "2026/04/06,Montag\tsand am meer  "}},
    {"NothingPastTheLongestText", "sand", {"2026/04/06,Montag\tsand am meer  "}},
    {"DamagedFileKeepsItsWholeEntries",
     "regen",
     {"2026/03/11,Mittwoch\tostsee und regen  ", "2026/05/07,Donnerstag\tregen  "}},
    {"CutEntryIsNotListed", "ende", {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, DiarySearchTest, ::testing::ValuesIn(DiarySearchCases), RowName());

} // namespace
