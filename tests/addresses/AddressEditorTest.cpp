/*
 * Drives the address editor dialog as a user would, filling controls and clicking buttons, then
 * checks the title, the message boxes, the globals CurrentAddress and CurrentPrintKind, and the
 * address file A0000000.000. A test stores its records and sets the globals before it opens the
 * editor, because the dialog takes them up as it opens. Records count from 1, and a title such as
 * "Nr. 5 von 4" means a new entry behind four stored ones. Answers to questions and scripts for
 * nested dialogs are queued before the click that needs them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AddressTestSupport.h"
#include "DiaryTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "addresses/AddressEditor.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/SafeRewrite.h"
#include "printing/PrintJob.h"
#include "resources/controls/AddressEditorControls.h"
#include "resources/controls/AddressSearchControls.h"
#include "resources/controls/SearchTextControls.h"

using platform::ansi;
using platform::testing::OpenDialog;
using platform::testing::ShownMessageBoxes;
using namespace AddressEditorControl;
namespace F = AddressFields;

namespace {

// GoogleTest builds a new fixture object for each test, but the program state is global, so SetUp
// has to reset it; fresh members alone would not keep the tests apart.
class AddressEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        // The tests name the address file without a path, so the temporary directory must be the
        // current one before records are stored or read.
        directory.enter();
    }

    // With the default kind the editor starts on a new entry, unless the book is full. Tests that
    // want a stored record on show set CurrentAddress and pass AddressTable. The kind is assigned
    // before the dialog is built, and the dialog lives as long as the returned pointer.
    std::unique_ptr<OpenDialog> openEditor(int16_t kind = PrintKind::AddressSheets) {
        CurrentPrintKind = kind;
        return std::make_unique<OpenDialog>("ADRESS", ADRESSMSGPROC, &DiaryMainWindow());
    }
    // Fills just the four fields without which a save is refused. The values match
    // makeAddress("Meier", "10000", "Berlin", "Zollweg 3"), which the duplicate test relies on.
    static void fillRequired(platform::Window& dialog, const std::string& name = "Meier") {
        dialog.SetDlgItemText(NameField, name);
        dialog.SetDlgItemText(StrasseField, "Zollweg 3");
        dialog.SetDlgItemText(PlzField, "10000");
        dialog.SetDlgItemText(OrtField, "Berlin");
    }
    // Gives the texts of the boxes shown so far, oldest first. Nothing is removed by asking, so a
    // second expectation in the same test has to repeat the earlier texts.
    static std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& box : ShownMessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    TempDir directory;
};

// With four records stored the new entry is number 5. Saving writes record 5 and moves on to an
// empty entry 6 of 5, so several addresses can be entered in a row.
TEST_F(AddressEditorTest, OpensOnANewEntryWithDefaultTextsAndSavingMovesToTheNextOne) {
    storeAddresses({makeAddress("A", "1", "X", "S"), makeAddress("B", "2", "X", "S"), makeAddress("C", "3", "X", "S"),
                    makeAddress("D", "4", "X", "S")});
    auto editor = openEditor();
    auto& dialog = editor->window();
    EXPECT_EQ(AddressEditorTitle(), "Nr. 5 von 4 - Neueintrag");
    EXPECT_EQ(dialog.ComboGetText(AnredeList, dialog.ComboGetCurSel(AnredeList)), "Herrn");
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "");
    const char* defaults[5] = {"Geburtstag", "Namenstag", "Hochzeitstag", "?", "?"};
    // A date that is not set shows as day 0 and year 1900, the combo texts that belong to stored
    // zeros.
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(dialog.GetDlgItemText(EventTextFirst + row), defaults[row]);
        EXPECT_EQ(dialog.ComboGetText(EventDayFirst + row, dialog.ComboGetCurSel(EventDayFirst + row)), "0");
        EXPECT_EQ(dialog.ComboGetText(EventYearFirst + row, dialog.ComboGetCurSel(EventYearFirst + row)), "1900");
    }
    EXPECT_FALSE(dialog.IsWindowEnabled(PrintButton));
    EXPECT_FALSE(dialog.IsWindowEnabled(DeleteButton));

    fillRequired(dialog);
    dialog.ClickButton(SaveButton);
    EXPECT_EQ(AddressEditorTitle(), "Nr. 6 von 5 - Neueintrag");
    EXPECT_EQ(messages(), std::vector<std::string>{platform::LoadString(909)});
    AddressRecord saved;
    ASSERT_EQ(readAddress("A0000000.000", 5, saved), 0);
    EXPECT_EQ(saved.text(F::Name), "Meier");
    EXPECT_EQ(saved.text(F::Anrede), "Herrn");
    // Rows count from 1 in the record but from 0 in the dialog: EventText(1) belongs to the
    // control EventTextFirst + 0, hence defaults[row - 1].
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(saved.text(F::EventText(row)), defaults[row - 1]);
        // The bitwise OR is zero only when day, month and year are all zero, so one comparison
        // covers the three.
        EXPECT_EQ(saved.eventDay(row) | saved.eventMonth(row) | saved.eventYear(row), 0);
    }
    EXPECT_NE(dialog.ListFindString(NameList, "Meier"), -1);
}

// A stored year counts from 1900 and may exceed 99: 50 shows as 1950 and 126 as 2026. Saving must
// write both back as they were, not cut to two digits.
TEST_F(AddressEditorTest, EventDatesKeepTheirFullYearAndComeBackUnchanged) {
    AddressRecord record = makeAddress("Meier", "10000", "Berlin", "Zollweg 3");
    record.setText(F::EventText(1), "Geburtstag");
    record.setEventDate(1, 24, 12, 50);
    record.setEventDate(2, 1, 1, 126);
    storeAddresses({record});
    CurrentAddress = 1;
    auto editor = openEditor(PrintKind::AddressTable);
    auto& dialog = editor->window();
    EXPECT_EQ(dialog.ComboGetText(EventYearFirst, dialog.ComboGetCurSel(EventYearFirst)), "1950");
    EXPECT_EQ(dialog.ComboGetText(EventYearFirst + 1, dialog.ComboGetCurSel(EventYearFirst + 1)), "2026");
    // The index in the year list is the same distance from 1900, so 2049 is entry 149. Day and
    // month of this row stay unset, and the year is stored all the same.
    dialog.ComboSetCurSel(EventYearFirst + 2, 2049 - 1900);
    dialog.ClickButton(SaveButton);
    AddressRecord saved;
    ASSERT_EQ(readAddress("A0000000.000", 1, saved), 0);
    EXPECT_EQ(saved.eventYear(1), 50);
    EXPECT_EQ(saved.eventDay(1), 24);
    EXPECT_EQ(saved.eventYear(2), 126);
    EXPECT_EQ(saved.eventYear(3), 149);
}

struct ValidationCase {
    const char* name;
    int field; // emptied or set to `text`
    const char* text;
    // Number of the string resource expected in the message box.
    int message;
};

class AddressValidationTest : public AddressEditorTest, public ::testing::WithParamInterface<ValidationCase> {};

// The form is filled completely first and then one field is spoiled, so the refusal can only come
// from that field. Focus must land on it, no record may be written, and the title must still show
// the new entry.
TEST_P(AddressValidationTest, RefusesAndSavesNothing) {
    const auto& c = GetParam();
    auto editor = openEditor();
    auto& dialog = editor->window();
    fillRequired(dialog);
    dialog.SetDlgItemText(c.field, c.text);
    dialog.ClickButton(SaveButton);
    EXPECT_EQ(messages(), std::vector<std::string>{platform::LoadString(c.message)});
    EXPECT_EQ(dialog.GetFocus(), c.field);
    EXPECT_EQ(countAddresses("A0000000.000"), 0);
    EXPECT_EQ(AddressEditorTitle(), "Nr. 1 von 0 - Neueintrag");
}

INSTANTIATE_TEST_SUITE_P(Fields, AddressValidationTest,
                         ::testing::Values(ValidationCase{"EmptyName", NameField, "", 916},
                                           ValidationCase{"EmptyStrasse", StrasseField, "", 916},
                                           ValidationCase{"EmptyPlz", PlzField, "", 916},
                                           ValidationCase{"LetterInPlz", PlzField, "10a00", 917},
                                           ValidationCase{"EmptyOrt", OrtField, "", 916}),
                         RowName());

// The stored record has no telephone number and the new one does, yet it is refused: a different
// Telefon does not make an address distinct. The file must stay the same byte for byte.
TEST_F(AddressEditorTest, ANewAddressEqualToAStoredOneIsRefused) {
    AddressRecord stored = makeAddress("Meier", "10000", "Berlin", "Zollweg 3");
    storeAddresses({stored});
    const std::string before = fileBytes("A0000000.000");
    auto editor = openEditor();
    fillRequired(editor->window());
    editor->window().SetDlgItemText(TelefonField, "12345");
    editor->window().ClickButton(SaveButton);
    EXPECT_EQ(messages(), std::vector<std::string>{platform::LoadString(913)});
    EXPECT_EQ(fileBytes("A0000000.000"), before);
    // Saving the stored record itself is no duplicate.
    editor->window().ClickButton(FirstButton);
    editor->window().SetDlgItemText(TelefonField, "12345");
    editor->window().ClickButton(SaveButton);
    AddressRecord saved;
    ASSERT_EQ(readAddress("A0000000.000", 1, saved), 0);
    EXPECT_EQ(saved.text(F::Telefon), "12345");
}

// Going back from the new entry, number 4, leads to record 3. At either end the buttons stay put:
// Next on record 3 does not open a new entry and Previous on record 1 does not wrap round. Only
// the New button leads to the empty form.
TEST_F(AddressEditorTest, NavigationStaysWithinTheRecords) {
    storeAddresses({makeAddress("A", "1", "X", "S"), makeAddress("B", "2", "X", "S"), makeAddress("C", "3", "X", "S")});
    auto editor = openEditor();
    auto& dialog = editor->window();
    dialog.ClickButton(PreviousButton);
    EXPECT_EQ(AddressEditorTitle(), "Nr. 3 von 3");
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "C");
    dialog.ClickButton(NextButton);
    EXPECT_EQ(CurrentAddress, 3);
    dialog.ClickButton(FirstButton);
    dialog.ClickButton(PreviousButton);
    EXPECT_EQ(CurrentAddress, 1);
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "A");
    dialog.ClickButton(LastButton);
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "C");
    dialog.ClickButton(NewButton);
    EXPECT_EQ(AddressEditorTitle(), "Nr. 4 von 3 - Neueintrag");
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "");
}

// A name holding a TAB and the tag's character is shown with blanks and never points at another record.
TEST_F(AddressEditorTest, ANameHoldingTheRecordTagPointsAtItsOwnRecord) {
    // The literal is split before "1" because a hex escape takes all hex digits that follow:
    // "\x051" would be read as one character. The forged tag names record 1, and the towns X and Y
    // tell the two records apart.
    storeAddresses({makeAddress("Anna", "1", "X", "S"), makeAddress(std::string("Evil\t\x05") + "1", "2", "Y", "S")});
    auto editor = openEditor();
    auto& dialog = editor->window();
    const auto names = listTexts(dialog, NameList);
    const auto evil =
        std::find_if(names.begin(), names.end(), [](const std::string& t) { return t.rfind("Evil", 0) == 0; });
    // Stops the test when the entry is not found; the lines below dereference the iterator.
    ASSERT_NE(evil, names.end());
    // The TAB and the tag character inside the name each became a blank, and the real tag with
    // record number 2 follows at the end.
    EXPECT_EQ(*evil, std::string("Evil  1\t\x05") + "2");
    dialog.ListSelectAsUser(NameList, int(evil - names.begin()), true);
    EXPECT_EQ(AddressEditorTitle(), "Nr. 2 von 2");
    EXPECT_EQ(dialog.GetDlgItemText(OrtField), "Y");
}

// A book of 32767 records (record numbers are 16-bit) shows its last record with true numbers and says
// that no address can be added.
TEST_F(AddressEditorTest, AFullBookShowsItsLastRecordAndSaysThatItIsFull) {
    {
        // The stream lives in a block of its own so that it is flushed and closed before the
        // editor reads the file.
        std::ofstream out("A0000000.000", std::ios::binary);
        const AddressRecord record = makeAddress("Letzter", "1", "X", "S");
        for (int i = 0; i < MaxAddressRecords; ++i)
            out.write(reinterpret_cast<const char*>(record.bytes.data()), AddressRecordSize);
    }
    const std::string full = ansi("Das Adressbuch ist voll: es kann keine weitere Adresse aufgenommen werden!");
    auto editor = openEditor();
    auto& dialog = editor->window();
    EXPECT_EQ(AddressEditorTitle(), "Nr. 32767 von 32767");
    EXPECT_EQ(messages(), std::vector<std::string>{full});
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "Letzter");
    // Asking for a new entry repeats the message and leaves record 32767 on show instead of moving
    // to a number past the limit.
    dialog.ClickButton(NewButton);
    EXPECT_EQ(messages(), (std::vector<std::string>{full, full}));
    EXPECT_EQ(AddressEditorTitle(), "Nr. 32767 von 32767");
    EXPECT_EQ(CurrentAddress, MaxAddressRecords);
}

// One whole record is followed by 100 stray bytes. The saved address must go in between, as record
// 2, with the stray bytes moved behind it unchanged.
TEST_F(AddressEditorTest, ADamagedAddressFileIsReportedOnceAndItsCutOffRecordKept) {
    storeAddresses({makeAddress("A", "1", "X", "S")});
    std::ofstream("A0000000.000", std::ios::binary | std::ios::app) << std::string(100, 'v');
    const std::string damaged = ansi("Die Adressdatei A0000000.000 ist beschädigt: der unvollständige Eintrag an "
                                     "ihrem Ende bleibt unverändert erhalten.");
    {
        auto editor = openEditor();
        EXPECT_EQ(messages(), std::vector<std::string>{damaged});
        fillRequired(editor->window());
        editor->window().ClickButton(SaveButton);
    }
    // The second opening adds no further report: the list holds the damage text once, then the
    // message of the save.
    auto again = openEditor();
    EXPECT_EQ(messages(), (std::vector<std::string>{damaged, platform::LoadString(909)}));
    EXPECT_EQ(AddressEditorTitle(), "Nr. 3 von 2 - Neueintrag");
    EXPECT_EQ(fileBytes("A0000000.000").substr(2 * AddressRecordSize), std::string(100, 'v'));
}

TEST_F(AddressEditorTest, AnAddressFileThatCannotBeReadIsReportedAndNeverReplaced) {
    // A directory of that name cannot be opened as a regular file whatever rights the test runs
    // with; removing the read permission would not stop the superuser.
    std::filesystem::create_directory("A0000000.000");
    auto editor = openEditor();
    EXPECT_EQ(messages(), std::vector<std::string>{"Die Adressdatei A0000000.000 kann nicht gelesen werden!"});
    fillRequired(editor->window());
    editor->window().ClickButton(SaveButton);
    EXPECT_TRUE(std::filesystem::is_directory("A0000000.000"));
}

// The No answer leaves all three records. After Yes, record 2 moves up to number 1, so the title
// keeps its number while the name changes from A to B. Message 919 is the question, asked both
// times; 912 follows only the real deletion.
TEST_F(AddressEditorTest, DeletingAsksAndShowsTheRecordThatTookThePlace) {
    storeAddresses({makeAddress("A", "1", "X", "S"), makeAddress("B", "2", "X", "S"), makeAddress("C", "3", "X", "S")});
    CurrentAddress = 1;
    auto editor = openEditor(PrintKind::AddressTable);
    auto& dialog = editor->window();
    platform::testing::QueueMessageBoxAnswer(platform::IDNO);
    dialog.ClickButton(DeleteButton);
    EXPECT_EQ(countAddresses("A0000000.000"), 3);
    platform::testing::QueueMessageBoxAnswer(platform::IDYES);
    dialog.ClickButton(DeleteButton);
    EXPECT_EQ(AddressEditorTitle(), "Nr. 1 von 2");
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "B");
    EXPECT_EQ(messages(), (std::vector<std::string>{platform::LoadString(919), platform::LoadString(919),
                                                    platform::LoadString(912)}));
    EXPECT_EQ(listTexts(dialog, NameList).size(), 2u);
    // Deleting the last two records must end on the empty new entry, number 1 of 0, with no bytes
    // left in the address file.
    for (int i = 0; i < 2; ++i) {
        platform::testing::QueueMessageBoxAnswer(platform::IDYES);
        dialog.ClickButton(DeleteButton);
    }
    EXPECT_EQ(AddressEditorTitle(), "Nr. 1 von 0 - Neueintrag");
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "");
    EXPECT_EQ(fileBytes("A0000000.000").size(), 0u);
}

// Pasting before any copy only brings up message 914. After a copy it fills the form but neither
// saves nor changes the position, so the title still names a new entry. Clearing empties the
// fields and puts the default event texts back.
TEST_F(AddressEditorTest, TheClipboardRecordIsPastedOnlyAfterACopy) {
    storeAddresses({makeAddress("Meier", "10000", "Berlin", "Zollweg 3")});
    auto editor = openEditor();
    auto& dialog = editor->window();
    dialog.ClickButton(PasteButton);
    EXPECT_EQ(messages(), std::vector<std::string>{platform::LoadString(914)});
    dialog.ClickButton(FirstButton);
    dialog.ClickButton(CopyButton);
    dialog.ClickButton(NewButton);
    dialog.ClickButton(PasteButton);
    EXPECT_EQ(dialog.GetDlgItemText(NameField), "Meier");
    EXPECT_EQ(AddressEditorTitle(), "Nr. 2 von 1 - Neueintrag");
    dialog.ClickButton(ClearButton);
    EXPECT_EQ(dialog.GetDlgItemText(OrtField), "");
    EXPECT_EQ(dialog.GetDlgItemText(EventTextFirst), "Geburtstag");
}

// With a name of 25 characters and a filled Zusatz2, the list entry must be the 25 letters and the
// tag, with nothing of "Zusatz" run on behind the name.
TEST_F(AddressEditorTest, AFullNameShowsInTheListWithoutTheNextField) {
    AddressRecord record = makeAddress(std::string(25, 'N'), "12345", "Berlin", "S");
    record.setText(F::Zusatz2, "Zusatz");
    storeAddresses({record});
    auto editor = openEditor();
    EXPECT_EQ(listTexts(editor->window(), NameList), std::vector<std::string>{std::string(25, 'N') + "\t\x05"
                                                                                                     "1"});
    EXPECT_EQ(listTexts(editor->window(), OrtList), std::vector<std::string>{"Berlin\t\x05"
                                                                             "1"});
}

// The three buttons are clicked without a reset in between, so the log shows that each ran under
// its own kind, in click order. Afterwards the kind set at opening must be back, or code that
// reads CurrentPrintKind would see the one used for printing.
TEST_F(AddressEditorTest, PrintButtonsRunTheirKindAndPutTheCodeBack) {
    storeAddresses({makeAddress("Meier", "10000", "Berlin", "Zollweg 3")});
    CurrentAddress = 1;
    auto editor = openEditor(PrintKind::AddressTable);
    for (int id : {PrintButton, LabelButton, EnvelopeButton}) editor->window().ClickButton(id);
    EXPECT_EQ(PrintJobLog(),
              (std::vector<int16_t>{PrintKind::AddressSheets, PrintKind::SingleLabel, PrintKind::SingleEnvelope}));
    EXPECT_EQ(CurrentPrintKind, PrintKind::AddressTable);
    EXPECT_EQ(AddressBuffer.text(F::Name), "Meier");
}

TEST_F(AddressEditorTest, ALetterButtonJumpsToTheChosenAddress) {
    storeAddresses({makeAddress("Abel", "1", "X", "S"), makeAddress("meier", "2", "X", "S")});
    // Queued before the click, since the letter button opens this list and the script makes the
    // choice in it. One match out of two shows that M finds "meier" in small letters and leaves
    // out "Abel".
    platform::testing::QueueDialogScript("ADRWAHL", [](platform::Window& list) {
        // A failed ASSERT returns from this lambda only, so the checks after the click still run.
        ASSERT_EQ(list.ListGetCount(AddressSearchControl::MatchList), 1);
        list.ClickButton(AddressSearchControl::ChooseButton);
    });
    auto editor = openEditor();
    editor->window().ClickButton(LetterButtons::idOf('M'));
    EXPECT_EQ(CurrentAddress, 2);
    EXPECT_EQ(editor->window().GetDlgItemText(NameField), "meier");
    EXPECT_EQ(CurrentPrintKind, PrintKind::AddressSheets);
}

// Day 40, month -3 and year 500 have no entry in the lists. The record still opens, and saving it
// without any edit replaces the three numbers with zeros.
TEST_F(AddressEditorTest, ARecordWithOutOfRangeNumbersShowsAndSavesThemAsZero) {
    AddressRecord record = makeAddress("Meier", "10000", "Berlin", "Zollweg 3");
    record.setEventDate(1, 40, -3, 500);
    storeAddresses({record});
    CurrentAddress = 1;
    auto editor = openEditor(PrintKind::AddressTable);
    editor->window().ClickButton(SaveButton);
    AddressRecord saved;
    ASSERT_EQ(readAddress("A0000000.000", 1, saved), 0);
    EXPECT_EQ(saved.eventDay(1) | saved.eventMonth(1) | saved.eventYear(1), 0);
}

TEST_F(AddressEditorTest, LooksAsDesigned) {
    AddressRecord record = makeAddress("Meier", "10000", "Berlin", "Zollweg 3");
    record.setText(F::Bemerkung, "Kennt sich mit Gartenarbeit aus.");
    record.setText(F::EventText(1), "Geburtstag");
    record.setEventDate(1, 24, 12, 50);
    storeAddresses({record, makeAddress("Abel", "80000", ansi("München"), "Allee 9")});
    CurrentAddress = 1;
    auto editor = openEditor(PrintKind::AddressTable);
    // Passes when rendering reports success; the picture is not compared with another one here.
    EXPECT_TRUE(editor->window().RenderToPng(screenshotPath("adress.png")));
}

} // namespace

namespace {

// An address file that is there but cannot be read (the seam fails its open as a missing read
// permission would) is never replaced by a file holding only the new address, and the user is told.
TEST_F(AddressEditorTest, AnAddressFileThatCannotBeReadIsNotReplacedAndTheSaveSaysSo) {
    storeAddresses({makeAddress("A", "1", "X", "S"), makeAddress("B", "2", "X", "S")});
    const std::string before = fileBytes("A0000000.000");
    // Set after the records are stored and their bytes noted, so that only the editor meets the
    // unreadable file. The first message comes from opening, the second from the save.
    platform::testing::setFileFaults({.unreadableName = "A0000000.000"});
    auto editor = openEditor();
    auto& dialog = editor->window();
    fillRequired(dialog);
    dialog.ClickButton(SaveButton);
    // Lifted right after the save, before the file is compared with its earlier bytes.
    platform::testing::resetFileFaults();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Die Adressdatei A0000000.000 kann nicht gelesen werden!",
                                                    ansi("Die Adresse konnte nicht gesichert werden!")}));
    EXPECT_EQ(fileBytes("A0000000.000"), before);
    // The address file must be the only entry in the directory: the refused save may not leave a
    // temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

} // namespace
