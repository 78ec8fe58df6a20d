// The dialogs that list addresses: overview, search results, special days, print selection, and the
// mail-merge file they and the main window write.
#include <gtest/gtest.h>

#include <filesystem>

#include "AddressTestSupport.h"
#include "DiaryTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "addresses/AddressEditor.h"
#include "addresses/AddressOverview.h"
#include "addresses/AddressPrintSelection.h"
#include "addresses/AddressSearch.h"
#include "addresses/SpecialDays.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "diary/TextFileDialogs.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/SafeRewrite.h"
#include "printing/PrintJob.h"
#include "resources/Commands.h"
#include "resources/controls/AddressEditorControls.h"
#include "resources/controls/AddressOverviewControls.h"
#include "resources/controls/AddressPrintControls.h"
#include "resources/controls/AddressSearchControls.h"
#include "resources/controls/SpecialDaysControls.h"
#include "shell/MainWindow.h"
#include "storage/Calendar.h"

using platform::ansi;
using platform::testing::OpenDialog;
using platform::testing::QueueDialogScript;
using platform::testing::ShownMessageBoxes;
namespace F = AddressFields;

namespace {

// Common ground of the dialog tests: each starts from a reset program state in its own temporary
// directory, stores addresses there, opens a dialog procedure and reads its controls, the message
// boxes, the print log or the merge file.
class AddressListsTest : public ::testing::Test {
protected:
    // The tests name the address and merge files without a directory, so the temporary directory
    // has to be entered before any of them is stored or opened.
    void SetUp() override {
        ResetDiaryState();
        directory.enter();
    }
    // The kind must be set before the dialog is built, because the lists are already filled when
    // the constructor returns. ADRWAHL, for example, searches by text or by first letter depending
    // on it. The caller owns the dialog.
    static std::unique_ptr<OpenDialog> open(const char* name, platform::WindowProc proc, int16_t kind) {
        CurrentPrintKind = kind;
        return std::make_unique<OpenDialog>(name, proc, &DiaryMainWindow());
    }
    // Meier is record 1 and Abel record 2, the reverse of their order by name, so a test can tell
    // a row's place in a list from its record number.
    static void meierAndAbel() {
        storeAddresses({makeAddress("Meier", "10000", "Berlin", "Zollweg 3"),
                        makeAddress("Abel", "80000", ansi("München"), "Allee 9")});
    }
    // Cuts each entry at its first tab. An entry without a tab is kept whole, since find then
    // returns npos.
    static std::vector<std::string> firstColumns(const platform::Window& dialog, int list) {
        std::vector<std::string> columns;
        for (const auto& text : listTexts(dialog, list)) columns.push_back(text.substr(0, text.find('\t')));
        return columns;
    }

    TempDir directory;
};

// --- Overview ---------------------------------------------------------------------------------------

TEST_F(AddressListsTest, TheOverviewSortsByTheChosenColumnAndKeepsTheSelection) {
    using namespace AddressOverviewControl;
    // Sorting by name is the order at opening, so Abel comes first although it is the second
    // record.
    meierAndAbel();
    auto overview = open("ADRUEB", ADRUEBMSGPROC, PrintKind::AddressTable);
    auto& dialog = overview->window();
    EXPECT_EQ(firstColumns(dialog, Table), (std::vector<std::string>{"Abel", "Meier"}));
    // Columns after the first start with two blanks, and an empty column keeps its place. The
    // entry ends with the tag that holds the record number, here 1, by which a row is traced back
    // to its record.
    EXPECT_EQ(listTexts(dialog, Table)[1], "Meier\t  10000 Berlin\t  Zollweg 3\t  \t\x05"
                                           "1");
    // The button of the order in use is disabled; choosing another order enables it again.
    EXPECT_FALSE(dialog.IsWindowEnabled(SortByName));
    // The selection belongs to the address, not to the row: Meier moves from row 1 to row 0 when
    // sorted by postcode (10000 before 80000) and back to row 1 when sorted by street (Allee
    // before Zollweg).
    dialog.ListSetCurSel(Table, 1); // Meier
    dialog.ClickButton(SortByPlzOrt);
    EXPECT_EQ(firstColumns(dialog, Table), (std::vector<std::string>{"10000 Berlin", ansi("80000 München")}));
    EXPECT_EQ(dialog.ListGetCurSel(Table), 0);
    EXPECT_FALSE(dialog.IsWindowEnabled(SortByPlzOrt));
    EXPECT_TRUE(dialog.IsWindowEnabled(SortByName));
    dialog.ClickButton(SortByStrasse);
    EXPECT_EQ(firstColumns(dialog, Table), (std::vector<std::string>{"Allee 9", "Zollweg 3"}));
    EXPECT_EQ(dialog.ListGetCurSel(Table), 1);
    EXPECT_TRUE(dialog.RenderToPng(screenshotPath("adrueb.png")));
}

TEST_F(AddressListsTest, ThePostcodeAndTownColumnIsCutToThirtyCharacters) {
    // Five digits, a blank and 24 letters make 30 characters, so the last of the 25 letters is
    // dropped. The cut affects the shown column only; the tag with number 7 still follows at the
    // end.
    AddressRecord record = makeAddress("Meier", "12345", std::string(25, 'o'), "S");
    EXPECT_EQ(OverviewEntry(record, 7, AddressSortOrder::PlzOrt), "12345 " + std::string(24, 'o') +
                                                                      "\t  Meier\t  S\t  \t\x05"
                                                                      "7");
}

TEST_F(AddressListsTest, TheOverviewEndsWithNothingToShowAndTheMainWindowSays911) {
    // With no address file the dialog ends itself with code 0 while it opens. It shows no message
    // of its own: the single box counted below comes from the main window's command.
    auto overview = open("ADRUEB", ADRUEBMSGPROC, PrintKind::AddressTable);
    EXPECT_TRUE(overview->ended());
    EXPECT_EQ(overview->endCode(), 0);
    WNDPROC(DiaryMainWindow(), platform::Message{platform::MessageKind::Command, Command::AddressOverview});
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(911));
}

// An address file that is there but cannot be read is no empty book: the overview and the merge file
// say that it cannot be read.
TEST_F(AddressListsTest, AnAddressFileThatCannotBeReadIsNotCalledEmpty) {
    // A directory under the file's name exists but cannot be read as an address file, which is a
    // different state from Missing.
    std::filesystem::create_directory("A0000000.000");
    WNDPROC(DiaryMainWindow(), platform::Message{platform::MessageKind::Command, Command::AddressOverview});
    WNDPROC(DiaryMainWindow(), platform::Message{platform::MessageKind::Command, Command::MergeFile});
    const std::string unreadable = "Die Adressdatei A0000000.000 kann nicht gelesen werden!";
    // One box for each command; neither may fall back to the text used for an empty book.
    ASSERT_EQ(ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, unreadable);
    EXPECT_EQ(ShownMessageBoxes()[1].text, unreadable);
}

TEST_F(AddressListsTest, DeletingTheLastAddressInTheEditorClosesTheOverview) {
    using namespace AddressOverviewControl;
    storeAddresses({makeAddress("Meier", "10000", "Berlin", "Zollweg 3")});
    // The script plays the user as soon as the overview opens the editor, so it has to be queued
    // before the button is clicked.
    QueueDialogScript("ADRESS", [](platform::Window& editor) {
        EXPECT_EQ(editor.GetDlgItemText(AddressEditorControl::NameField), "Meier");
        // The answer must be waiting before the click, because the delete button asks its question
        // within that click.
        platform::testing::QueueMessageBoxAnswer(platform::IDYES);
        editor.ClickButton(AddressEditorControl::DeleteButton);
        editor.EndDialog(0);
    });
    auto overview = open("ADRUEB", ADRUEBMSGPROC, PrintKind::AddressTable);
    // When the editor returns, no address is left to list, so the overview ends with code 0 just
    // as it does when opened on an empty book.
    overview->window().ClickButton(EditButton);
    EXPECT_TRUE(overview->ended());
    EXPECT_EQ(overview->endCode(), 0);
}

TEST_F(AddressListsTest, TheOverviewPrintsTheSelectedAddressWithItsKind) {
    using namespace AddressOverviewControl;
    meierAndAbel();
    auto overview = open("ADRUEB", ADRUEBMSGPROC, PrintKind::AddressTable);
    auto& dialog = overview->window();
    dialog.ListSetCurSel(Table, 1); // Meier, record 1
    // Each button prints under its own kind, and the log keeps the order of the clicks.
    for (int id : {ListPrintButton, SheetButton, LabelButton, EnvelopeButton}) dialog.ClickButton(id);
    EXPECT_EQ(PrintJobLog(), (std::vector<int16_t>{PrintKind::AddressTable, PrintKind::AddressSheets,
                                                   PrintKind::SingleLabel, PrintKind::SingleEnvelope}));
    // Meier stands in the second row but is record 1: the number comes from the entry's tag, and
    // the record itself is loaded into AddressBuffer for printing.
    EXPECT_EQ(CurrentAddress, 1);
    EXPECT_EQ(AddressBuffer.text(F::Name), "Meier");
    // Printing changes the kind only for its own run; the overview's kind must be back afterwards.
    EXPECT_EQ(CurrentPrintKind, PrintKind::AddressTable);
}

// --- Search results ---------------------------------------------------------------------------------

struct SearchCase {
    // kind chooses between text and first-letter search, and search is put into SearchText. found
    // lists the names in the order of the list; an empty one means that the dialog closes at once.
    const char* name;
    int16_t kind;
    std::string search;
    std::vector<std::string> found;
};

class AddressSearchTest : public AddressListsTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(AddressSearchTest, FindsTheRecordsOfTheSearch) {
    // Kurz holds words in Zusatz2, Land and an event text that occur nowhere else, so a hit on one
    // of them would show that the search looks into fields it should leave out.
    AddressRecord upper = makeAddress("Kurz", "81000", ansi("MÜNCHEN"), "Weg 1");
    upper.setText(F::Zusatz2, "Versteckt");
    upper.setText(F::Land, "Schweiz");
    upper.setText(F::EventText(1), "Jubilaeum");
    // The number 80 occurs here only in Telefon and in Abel's record only in the postcode, so one
    // search text covers both fields.
    AddressRecord digit = makeAddress("1. FC", "50000", ansi("Köln"), "Platz 1");
    digit.setText(F::Telefon, "0221 80 80");
    storeAddresses({makeAddress("Meier", "10000", "Berlin", "Zollweg 3"),
                    makeAddress("Abel", "80000", ansi("München"), "Allee 9"), upper, digit,
                    makeAddress(ansi("Ärger"), "1", "Ort", "S")});
    // Like the kind, the search text has to be set before opening, since the dialog searches while
    // it is built.
    SearchText = GetParam().search;
    auto search = open("ADRWAHL", ADRWAHLMSGPROC, GetParam().kind);
    // Without a match there is no list to look at, only the end code 0.
    if (GetParam().found.empty()) {
        EXPECT_TRUE(search->ended());
        EXPECT_EQ(search->endCode(), 0);
        return;
    }
    ASSERT_FALSE(search->ended());
    EXPECT_EQ(firstColumns(search->window(), AddressSearchControl::MatchList), GetParam().found);
}

// The rows fit a search that lowers A to Z in the stored text but leaves umlauts and the search
// text as they are. MÜNCHEN is compared as mÜnchen, so "mÜ" finds it while "MÜ" finds nothing. The
// search for "80" passes over the postcode 81000. In the letter search Ä does not count as A, so
// Ärger is missing under A.
INSTANTIATE_TEST_SUITE_P(
    Searches, AddressSearchTest,
    ::testing::Values(SearchCase{"SmallUmlautFindsOnlySmall", PrintKind::AddressTextSearch, ansi("mü"), {"Abel"}},
                      SearchCase{"CapitalUmlautFindsOnlyCapital", PrintKind::AddressTextSearch, ansi("MÜ"), {}},
                      SearchCase{"LoweredCapitalWithCapitalUmlaut", PrintKind::AddressTextSearch, ansi("mÜ"), {"Kurz"}},
                      SearchCase{"PostcodeOrPhone", PrintKind::AddressTextSearch, "80", {"1. FC", "Abel"}},
                      SearchCase{"NotInZusatz2", PrintKind::AddressTextSearch, "versteckt", {}},
                      SearchCase{"NotInLand", PrintKind::AddressTextSearch, "schweiz", {}},
                      SearchCase{"NotInEvents", PrintKind::AddressTextSearch, "jubil", {}},
                      SearchCase{"LetterIgnoresCase", PrintKind::AddressLetterSearch, "A", {"Abel"}},
                      SearchCase{"LetterQFindsNothing", PrintKind::AddressLetterSearch, "Q", {}},
                      SearchCase{"LetterKIsNotUmlaut", PrintKind::AddressLetterSearch, "K", {"Kurz"}}),
    RowName());

TEST_F(AddressListsTest, ChoosingASearchResultSetsTheCurrentAddress) {
    meierAndAbel();
    // Only Abel's record contains an a in the searched fields, so it is row 0 of the list.
    SearchText = "a";
    auto search = open("ADRWAHL", ADRWAHLMSGPROC, PrintKind::AddressTextSearch);
    auto& dialog = search->window();
    EXPECT_EQ(listTexts(dialog, AddressSearchControl::MatchList)[0], ansi("Abel\t  80000 München\t\x05"
                                                                          "2"));
    dialog.ListSetCurSel(AddressSearchControl::MatchList, 0);
    EXPECT_TRUE(dialog.RenderToPng(screenshotPath("adrwahl-address.png")));
    dialog.ClickButton(AddressSearchControl::ChooseButton);
    // End code 1 means that an address was chosen. Which one is told by CurrentAddress, here
    // record 2 from the tag of row 0.
    EXPECT_EQ(search->endCode(), 1);
    EXPECT_EQ(CurrentAddress, 2);
}

// --- Special days -----------------------------------------------------------------------------------

class SpecialDaysTest : public AddressListsTest {
protected:
    // The base class has to run first, because storeAddresses needs the entered directory. Years
    // count from 1900. Meier has two events on 24 December, in 1950 and 1999. The second record
    // has one in May 1980 without a day and one on 2 May 2030, so the tests can cover a missing
    // day and a year still to come.
    void SetUp() override {
        AddressListsTest::SetUp();
        AddressRecord meier = makeAddress("Meier", "10000", "Berlin", "Zollweg 3");
        meier.setText(F::EventText(1), "Geburtstag");
        meier.setEventDate(1, 24, 12, 50);
        meier.setText(F::EventText(4), "Firmenfeier");
        meier.setEventDate(4, 24, 12, 99);
        AddressRecord abel = makeAddress(std::string(25, 'A'), "80000", "Ort", "Allee 9");
        abel.setText(F::EventText(2), "Namenstag");
        abel.setEventDate(2, 0, 5, 80);
        abel.setText(F::EventText(3), "Hochzeitstag");
        abel.setEventDate(3, 2, 5, 130);
        storeAddresses({meier, abel});
    }
};

TEST_F(SpecialDaysTest, TodayListsEveryMatchingRowWithItsFullYearAndAge) {
    using namespace SpecialDaysControl;
    // Year 126 is 2026, so the ages are 2026 - 1950 = 76 and 2026 - 1999 = 27. Both events belong
    // to record 1 and therefore carry the same tag.
    CurrentDay = {24, 12, 126};
    auto days = open("PERSDAT", PERSDATMSGPROC, PrintKind::SpecialDays);
    auto& dialog = days->window();
    EXPECT_EQ(listTexts(dialog, EventList), (std::vector<std::string>{"24.12.1950\t 76\t Meier\t Geburtstag\t\x05"
                                                                      "1",
                                                                      "24.12.1999\t 27\t Meier\t Firmenfeier\t\x05"
                                                                      "1"}));
    EXPECT_EQ(dialog.GetDlgItemText(CountPanel), " 2 Besondere Ereignisse wurden gefunden");
    EXPECT_EQ(SpecialDaysTitle(), ansi("Alle Persönlichen Daten am 24.12.26"));
    EXPECT_TRUE(dialog.IsWindowEnabled(EditButton));
    EXPECT_TRUE(dialog.RenderToPng(screenshotPath("persdat.png")));
    // Changing CurrentDay does not redraw the open dialog. Going one day on and one day back ends
    // on the same date and rebuilds the list, now with 1995 - 1950 = 45.
    CurrentDay = {24, 12, 95};
    dialog.ClickButton(TomorrowButton);
    dialog.ClickButton(YesterdayButton);
    // Fourteen characters cover the date, the tab, a blank and the two digits of the age.
    EXPECT_EQ(listTexts(dialog, EventList)[0].substr(0, 14), "24.12.1950\t 45");
}

TEST_F(SpecialDaysTest, AllAndMonthModesDifferOnRowsWithoutADay) {
    using namespace SpecialDaysControl;
    // On 1 May nothing matches: the event without a day is not taken as falling on each day of its
    // month.
    CurrentDay = {1, 5, 126};
    auto days = open("PERSDAT", PERSDATMSGPROC, PrintKind::SpecialDays);
    auto& dialog = days->window();
    EXPECT_EQ(dialog.GetDlgItemText(CountPanel), " 0 Besondere Ereignisse wurden gefunden");
    EXPECT_FALSE(dialog.IsWindowEnabled(EditButton));
    dialog.ClickButton(MonthButton);
    EXPECT_EQ(SpecialDaysTitle(), ansi("Alle Persönlichen Daten in Monat 05.26"));
    // The month view does list the event without a day and shows its day as 0. The age is a plain
    // difference of years and may be negative: 2026 - 2030 = -4.
    EXPECT_EQ(listTexts(dialog, EventList), (std::vector<std::string>{"0.5.1980\t 46\t " + std::string(25, 'A') +
                                                                          "\t Namenstag\t\x05"
                                                                          "2",
                                                                      "2.5.2030\t -4\t " + std::string(25, 'A') +
                                                                          "\t Hochzeitstag\t\x05"
                                                                          "2"}));
    // Four events are stored but three listed, since this view leaves out the one without a day.
    dialog.ClickButton(AllButton);
    EXPECT_EQ(dialog.ListGetCount(EventList), 3);
    EXPECT_EQ(dialog.GetDlgItemText(CountPanel), " 3 Besondere Ereignisse wurden gefunden");
    // Sets CurrentDay to the current date, which is a 16th in the tests; no stored event falls on
    // a 16th.
    dialog.ClickButton(TodayButton);
    EXPECT_EQ(CurrentDay.day, 16);
    EXPECT_EQ(dialog.ListGetCount(EventList), 0);
}

// Dates that cannot be (30 February, raw garbage, a year before 1900) are never listed, not even as
// another day; the valid rows of the same record are.
TEST_F(SpecialDaysTest, DatesThatCannotBeAreNeverListed) {
    using namespace SpecialDaysControl;
    // Three of the four events have impossible dates. The fourth is valid and shows that a bad row
    // does not hide the rest of its record.
    AddressRecord damaged = makeAddress("Kaputt", "1", "X", "S");
    damaged.setEventDate(1, 30, 2, 90);
    damaged.setEventDate(2, -32768, -32768, -30868);
    damaged.setEventDate(3, 15, 1, -1000);
    damaged.setText(F::EventText(4), "Gut");
    damaged.setEventDate(4, 2, 2, 90);
    storeAddresses({damaged});
    CurrentDay = {2, 2, 126};
    auto days = open("PERSDAT", PERSDATMSGPROC, PrintKind::SpecialDays);
    auto& dialog = days->window();
    dialog.ClickButton(AllButton);
    EXPECT_EQ(listTexts(dialog, EventList), std::vector<std::string>{"2.2.1990\t 36\t Kaputt\t Gut\t\x05"
                                                                     "1"});
    // 30 February has the right month number, so only the validity check keeps it out of this
    // list.
    dialog.ClickButton(MonthButton);
    EXPECT_EQ(dialog.ListGetCount(EventList), 1);
}

TEST_F(SpecialDaysTest, OneMatchIsSingularAndEditingComesBackToTheSpecialDaysPrint) {
    using namespace SpecialDaysControl;
    // 2 May matches one event only, which brings up the singular wording of the count.
    CurrentDay = {2, 5, 126};
    // The editor has to run under the address table's kind, not under that of the special days
    // dialog which opened it.
    QueueDialogScript("ADRESS", [](platform::Window& editor) {
        EXPECT_EQ(CurrentPrintKind, PrintKind::AddressTable);
        EXPECT_EQ(editor.GetDlgItemText(AddressEditorControl::NameField), std::string(25, 'A'));
    });
    auto days = open("PERSDAT", PERSDATMSGPROC, PrintKind::SpecialDays);
    auto& dialog = days->window();
    EXPECT_EQ(dialog.GetDlgItemText(CountPanel), " 1 Besonderes Ereignis wurde gefunden");
    dialog.ClickButton(EditButton);
    // Without this check a script that never ran would go unnoticed, together with the
    // expectations inside it.
    ASSERT_EQ(platform::testing::DialogRuns().size(), 1u);
    EXPECT_EQ(CurrentAddress, 2);
    // The log shows the special days kind, so the editor's kind did not stay behind after it
    // closed.
    dialog.ClickButton(PrintButton);
    EXPECT_EQ(PrintJobLog(), std::vector<int16_t>{PrintKind::SpecialDays});
}

// --- Print selection and merge file -----------------------------------------------------------------

TEST_F(AddressListsTest, MarkedEntriesGoIntoTheMergeFileInListOrder) {
    using namespace AddressPrintControl;
    // By name the list reads Abel, Koch, Meier, Zander, while the record numbers in that order are
    // 2, 4, 1, 3.
    storeAddresses({makeAddress("Meier", "10000", "Berlin", "Zollweg 3"), makeAddress("Abel", "80000", "Ort", "A 9"),
                    makeAddress("Zander", "20000", "Hamburg", "Z 1"), makeAddress("Koch", "30000", "Bonn", "K 2")});
    auto selection = open("DRUADAR", DRUADARMSGPROC, PrintKind::AddressPrintSelection);
    auto& dialog = selection->window();
    EXPECT_EQ(dialog.GetCaption(), ansi("Adressen auswählen und drucken ..."));
    EXPECT_EQ(listTexts(dialog, AddressList)[0], "Abel\t  80000 Ort\t\x05"
                                                 "2");
    // With nothing marked the file is still written, holding only the heading line.
    dialog.ClickButton(MergeButton);
    EXPECT_EQ(fileBytes("A0000000.STE"), "Anrede;Name;PLZ;Ort;Strasse\r\n");
    // Row 1, Koch, stays unmarked and must be missing from the file.
    for (int i : {0, 2, 3}) dialog.ListSetSel(AddressList, i, true); // Abel, Meier, Zander
    dialog.ClickButton(MergeButton);
    // The heading appears once, so the second run replaced the file instead of adding to it. The
    // lines follow the list, not the record numbers, and end with CR LF.
    EXPECT_EQ(fileBytes("A0000000.STE"), "Anrede;Name;PLZ;Ort;Strasse\r\nHerrn;Abel;80000;Ort;A 9\r\n"
                                         "Herrn;Meier;10000;Berlin;Zollweg 3\r\nHerrn;Zander;20000;Hamburg;Z 1\r\n");
    EXPECT_EQ(ShownMessageBoxes().back().text, "Serienbriefdatei A0000000.STE wurde erstellt");
    EXPECT_TRUE(dialog.RenderToPng(screenshotPath("druadar.png")));
    dialog.ClickButton(SelectAllButton);
    EXPECT_EQ(dialog.ListGetSelCount(AddressList), 4);
    dialog.ClickButton(DeselectAllButton);
    EXPECT_EQ(dialog.ListGetSelCount(AddressList), 0);
}

TEST_F(AddressListsTest, ThePrintButtonsRunTheirKindsAndPutTheSelectionCodeBack) {
    using namespace AddressPrintControl;
    meierAndAbel();
    auto selection = open("DRUADAR", DRUADARMSGPROC, PrintKind::AddressPrintSelection);
    selection->window().ClickButton(SelectAllButton);
    // The kind is put back after each button, so the next one starts from the selection's own kind
    // again. Each run reports its end in a message box, which makes four.
    for (int id : {LabelsButton, EnvelopesButton, TableButton, SheetsButton}) selection->window().ClickButton(id);
    EXPECT_EQ(PrintJobLog(), (std::vector<int16_t>{PrintKind::AddressLabels, PrintKind::AddressEnvelopes,
                                                   PrintKind::AddressList, PrintKind::AddressSheets}));
    EXPECT_EQ(CurrentPrintKind, PrintKind::AddressPrintSelection);
    EXPECT_EQ(SavedPrintKind, PrintKind::AddressPrintSelection);
    EXPECT_EQ(ShownMessageBoxes().size(), 4u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, "Druckausgabe ist beendet !");
}

TEST_F(AddressListsTest, TheMergeCommandWritesEveryAddressOrSays911) {
    // Sends the command as the main window's menu does. It is used twice: first without an address
    // file, then with two addresses.
    auto mergeCommand = [] {
        WNDPROC(DiaryMainWindow(), platform::Message{platform::MessageKind::Command, Command::MergeFile});
    };
    mergeCommand();
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(911));
    // An empty book must not leave a merge file behind, not even one with a heading only.
    EXPECT_FALSE(std::filesystem::exists("A0000000.STE"));
    meierAndAbel();
    mergeCommand();
    // The command writes in record order, Meier before Abel, whereas the print selection writes in
    // list order.
    EXPECT_EQ(fileBytes("A0000000.STE"), ansi("Anrede;Name;PLZ;Ort;Strasse\r\nHerrn;Meier;10000;Berlin;Zollweg 3\r\n"
                                              "Herrn;Abel;80000;München;Allee 9\r\n"));
    EXPECT_EQ(ShownMessageBoxes().back().caption, NoticeCaption);
}

TEST_F(AddressListsTest, AMergeFileThatCannotBeWrittenIsReported) {
    meierAndAbel();
    // A directory under the merge file's name keeps the file from being created.
    std::filesystem::create_directory("A0000000.STE");
    WriteMergeFileOfAllAddresses(&DiaryMainWindow());
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, "Serienbriefdatei A0000000.STE konnte nicht erstellt werden!");
}

TEST_F(AddressListsTest, TheFieldChoiceHoldsForTheRunEvenWhenItCannotBeStored) {
    using namespace MergeFieldsControl;
    auto fields = open("SERBRIEF", SERBRIEFMSGPROC, PrintKind::AddressPrintSelection);
    auto& dialog = fields->window();
    // At the start Anrede is among the chosen fields and Land is not, in line with the heading of
    // the default merge file.
    EXPECT_EQ(dialog.IsDlgButtonChecked(AnredeBox), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(LandBox), 0);
    EXPECT_TRUE(dialog.RenderToPng(screenshotPath("serbrief.png")));
    dialog.CheckDlgButton(AnredeBox, 0);
    dialog.CheckDlgButton(LandBox, 1);
    // Saving closes the dialog with code 1 even though storing fails; message 905 reports the
    // failure and the choice still holds in memory.
    dialog.ClickButton(SaveButton);
    EXPECT_EQ(fields->endCode(), 1);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(905));
    // Five of the eleven flags are set, as before: Anrede was taken out and Land came in.
    MergeFlags expected = {false, true, false, false, true, true, true, false, false, false, true};
    EXPECT_EQ(CurrentMergeFlags(), expected);

    auto again = open("SERBRIEF", SERBRIEFMSGPROC, PrintKind::AddressPrintSelection);
    // Leaving with the back button ends with code 0 and drops the change, so the saved choice
    // stays as it was.
    again->window().CheckDlgButton(NameBox, 0);
    again->window().ClickButton(BackButton);
    EXPECT_EQ(again->endCode(), 0);
    EXPECT_EQ(CurrentMergeFlags(), expected);
}

} // namespace

namespace {

// "Today" is a day of a month: an event on the same day of another month, or on another day of the
// month, is no special day of today.
TEST_F(AddressListsTest, TheSpecialDaysOfADayListOnlyThatDayOfThatMonth) {
    using namespace SpecialDaysControl;
    // One event matches both day and month; two share only the day and one only the month.
    // Checking just one of the two would list too many.
    const std::tuple<const char*, int16_t, int16_t, int16_t> events[] = {
        {"Heiligabend", 24, 12, 60}, {"Novembertag", 24, 11, 70}, {"Vorabend", 23, 12, 80}, {"Januartag", 24, 1, 90}};
    std::vector<AddressRecord> records;
    for (const auto& [name, day, month, year] : events) {
        AddressRecord record = makeAddress(name, "10000", "Berlin", name);
        record.setText(F::EventText(1), "Geburtstag");
        record.setEventDate(1, day, month, year);
        records.push_back(record);
    }
    storeAddresses(records);
    CurrentDay = {24, 12, 126};
    auto days = open("PERSDAT", PERSDATMSGPROC, PrintKind::SpecialDays);
    auto& dialog = days->window();
    EXPECT_EQ(firstColumns(dialog, EventList), std::vector<std::string>{"24.12.1960"});
    // The 25th has no event. Two steps back from there lead over the 24th to the 23rd, where only
    // the event of 1980 is found.
    dialog.ClickButton(TomorrowButton);
    EXPECT_EQ(dialog.ListGetCount(EventList), 0);
    dialog.ClickButton(YesterdayButton);
    dialog.ClickButton(YesterdayButton);
    EXPECT_EQ(firstColumns(dialog, EventList), std::vector<std::string>{"23.12.1980"});
    EXPECT_EQ(dialog.GetDlgItemText(CountPanel), " 1 Besonderes Ereignis wurde gefunden");
}

} // namespace

namespace {

// An address file that is there but cannot be read is no empty address book: the overview and the
// mail-merge command name the file instead of saying that there are no addresses, and write nothing.
TEST_F(AddressListsTest, AnAddressFileThatCannotBeReadIsNotTakenForNoAddresses) {
    meierAndAbel();
    // The file is there with two addresses, but opening it fails, so the commands cannot mistake
    // it for a missing one.
    platform::testing::setFileFaults({.unreadableName = "A0000000.000"});
    for (int command : {int(Command::AddressOverview), int(Command::MergeFile)}) {
        SCOPED_TRACE(command);
        // Clears the boxes of the previous round, so each command is judged by its own message
        // alone. The file fault has to stay in force for the second command.
        platform::testing::Reset();
        WNDPROC(DiaryMainWindow(), platform::Message{platform::MessageKind::Command, command});
        std::vector<std::string> shown;
        for (const auto& box : ShownMessageBoxes()) shown.push_back(box.text);
        EXPECT_EQ(shown, std::vector<std::string>{"Die Adressdatei A0000000.000 kann nicht gelesen werden!"});
    }
    // This fixture has no TearDown that clears faults, so the test takes back its own before it
    // ends.
    platform::testing::resetFileFaults();
    EXPECT_FALSE(std::filesystem::exists("A0000000.STE"));
}

} // namespace
