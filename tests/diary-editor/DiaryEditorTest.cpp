/*
 * Drives the diary editor dialog TBTEXT through its controls and checks the field, the message
 * boxes, the settings and the month files on disk. The fixture moves each test into a temporary
 * directory, and open() loads the current day's entry into the shared text buffer before it
 * creates the dialog, since the dialog shows what was read there. Tests then click, type and queue
 * message box answers ahead of the click that needs them. What was saved is read back through the
 * diary's own reading code, which depends on the global CurrentDay and on month file names rebuilt
 * after a change of day.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>

#include "DiaryTestSupport.h"
#include "DiaryText.h"
#include "GeneratedMonthFiles.h"
#include "RowName.h"
#include "TempDir.h"
#include "core/DrawingHelpers.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "diary/DiaryEditor.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/TextFileDialogs.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/SafeRewrite.h"
#include "printing/PrintJob.h"
#include "resources/Commands.h"
#include "resources/controls/DayDialogControls.h"
#include "resources/controls/DiaryEditorControls.h"
#include "shell/MainWindow.h"
#include "storage/Calendar.h"

using platform::testing::OpenDialog;
using platform::testing::QueueMessageBoxAnswer;
using platform::testing::ShownMessageBoxes;

namespace {

using namespace DiaryEditorControl;

// FontHeight and FontWidth are absolute offsets into the settings block: the start of the diary
// font record plus the field's place in it. They go straight to ReadSettingInt and
// WriteSettingInt, while the text functions take the record's start and the field separately.
constexpr int FontHeight = settings::DiaryFont + FontRecord::Height;
constexpr int FontWidth = settings::DiaryFont + FontRecord::Width;

// The text of the current day's entry, nothing when the day has none.
std::optional<std::string> storedText() {
    // The names follow CurrentDay, which a test or a day button may have changed since they were
    // last built. Reading fills the shared DiaryTextBuffer, so a call here replaces whatever text
    // stood in it; a nonzero result means there is no entry to return.
    BuildMonthFileNames();
    if (readDiaryEntry() != 0) return std::nullopt;
    return std::string(DiaryTextBuffer);
}

// Writes an entry for a day other than the one being edited by switching CurrentDay for the length
// of the save. Both the day and the names built from it are put back, or the next read or save
// would go to the wrong month. ASSERT_EQ needs a function that returns void and on failure leaves
// this helper, not the calling test.
void storeText(DayDate day, const std::string& text) {
    DayDate kept = CurrentDay;
    CurrentDay = day;
    BuildMonthFileNames();
    ASSERT_EQ(saveDiaryEntry(PutDiaryText(text)), 0);
    CurrentDay = kept;
    BuildMonthFileNames();
}

// Reads another day's entry by the same switch of CurrentDay as storeText. storedText() builds the
// names for the borrowed day, so they have to be built once more after the day is restored.
std::optional<std::string> storedTextOf(DayDate day) {
    DayDate kept = CurrentDay;
    CurrentDay = day;
    auto text = storedText();
    CurrentDay = kept;
    BuildMonthFileNames();
    return text;
}

// The displayed lines of the text field, each ended by CR LF: what saving stores.
std::string displayedLinesWithBreaks(platform::Window& dialog) {
    std::string text;
    // A text that already ends with a line break shows an empty last line, and that line gets a
    // break too: "a\r\n" is two displayed lines and gives "a\r\n\r\n". An empty field still has
    // one line and gives "\r\n".
    for (int i = 0; i < dialog.GetLineCount(TextField); ++i) text += dialog.GetLine(TextField, i, 0) + "\r\n";
    return text;
}

// Lists the message texts in the order they were shown since the last platform::testing::Reset().
// Comparing the whole list therefore also proves that no further box appeared.
std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& box : ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
}

// Expected messages are looked up by their string number, so the tests hold whatever the wording
// is. A local variable called text hides this function within its scope.
std::string text(int id) { return platform::LoadString(id); }

// The umlauts stand here as UTF-8, so the paragraph has to go through platform::ansi before it is
// typed or compared with what the field returns. Its length matters as well: several tests need it
// to wrap into at least three displayed lines.
const std::string LongParagraph =
    "Heute war ein langer Tag mit vielen Terminen, einem Spaziergang am Fluss und einem Abendessen "
    "bei Freunden, die wir schon lange nicht mehr gesehen hatten; wir sprachen bis spät in die Nacht "
    "über alte Zeiten, neue Pläne und das Wetter, das seit Wochen nicht besser werden will.";

// Gives each test a clean diary state and a directory of its own. The program directory is a
// global, so it is kept aside and restored after the test.
class DiaryEditorTest : public ::testing::Test {
protected:
    // The state is reset first and the confirmations are switched on last, so that the reset
    // cannot undo the choice. Entering the temporary directory makes the month files land there,
    // and ProgramDirectory has to name the same place because an import returns to it.
    void SetUp() override {
        ResetDiaryState();
        dir.enter();
        savedProgramDirectory = ProgramDirectory;
        ProgramDirectory = dir.path();
        SetDisplayOption(settings::ShowConfirmations, true);
    }
    // Runs after a failed assertion too, so stubbed dialogs and the temporary program directory do
    // not reach the next test.
    void TearDown() override {
        RemoveStubDialogs();
        ProgramDirectory = savedProgramDirectory;
    }
    // Opens the editor as the main window does: function code 101, the day's entry read.
    std::unique_ptr<OpenDialog> open() {
        // The order matters: the names are built from CurrentDay, the entry is read through them,
        // and the dialog shows what was read. The read's result is ignored because a day without
        // an entry is a normal start. Reset() comes just before the dialog is created, so message
        // boxes from the preparation are not counted, and the tests queue their answers after
        // open() has returned.
        CurrentPrintKind = PrintKind::DiaryEntry;
        BuildMonthFileNames();
        readDiaryEntry();
        platform::testing::Reset();
        return std::make_unique<OpenDialog>("TBTEXT", TBTEXTMSGPROC, &DiaryMainWindow());
    }
    // Pending events are handled after the click, so work that the dialog posts to itself is
    // finished before the test looks at the result.
    void click(OpenDialog& dialog, int id) {
        dialog->ClickButton(id);
        platform::ProcessEvents();
    }
    // The range 0 to -1 selects the whole text, so the typed text takes its place and does not
    // join it.
    void replaceText(OpenDialog& dialog, const std::string& typed) {
        dialog->SetSel(TextField, 0, -1);
        dialog->TypeText(TextField, typed);
    }
    TempDir dir;
    std::string savedProgramDirectory;
};

// ---- Opening, saving, joining ----------------------------------------------------------------

TEST_F(DiaryEditorTest, OpensOnTheDaysTextWithTheStoredFontChoices) {
    // The entry has to be on disk before open() reads it; the field is filled from the month file
    // and not by the test.
    storeText(CurrentDay, "Erster Eintrag\r\n");
    auto dialog = open();
    EXPECT_EQ((*dialog)->GetCaption(), platform::ansi("Ausgewählter Tagebuch-Eintrag ..."));
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Erster Eintrag\r\n");
    EXPECT_EQ((*dialog)->GetFocus(), TextField);
    EXPECT_EQ((*dialog)->GetDlgItemText(JoinButton), "&zusammmen");

    std::vector<std::string> faces;
    for (int i = 0; i < (*dialog)->ComboGetCount(FaceList); ++i) faces.push_back((*dialog)->ComboGetText(FaceList, i));
    EXPECT_NE(std::find(faces.begin(), faces.end(), "System,16,7"), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Arial (TrueType)"), faces.end());
    for (size_t i = 1; i < faces.size(); ++i) EXPECT_LE(platform::ansiToUtf8(faces[i - 1]).size(), 39u);
    EXPECT_EQ((*dialog)->ComboGetText(FaceList, (*dialog)->ComboGetCurSel(FaceList)), "System,16,7");
    // The system face comes in one size, named in its own list entry, so there is nothing to
    // choose in the size list.
    EXPECT_FALSE((*dialog)->IsWindowEnabled(SizeList));
    for (int box : {BoldBox, ItalicBox, UnderlineBox})
        EXPECT_EQ((*dialog)->IsDlgButtonChecked(box), platform::BST_UNCHECKED);

    // A scalable face with bold and italic stored: the size list offers 4 to 30 with the height chosen.
    WriteSettingText(settings::DiaryFont, FontRecord::FaceSize, "Arial (TrueType)");
    // Width 0 goes with a scalable face, and height 22 lies within the 4 to 30 that the list
    // offers. A height far outside that range makes the editor drop the stored font, as the test
    // with a damaged font shows.
    WriteSettingInt(FontHeight, 22);
    WriteSettingInt(FontWidth, 0);
    WriteSettingInt(settings::DiaryFont + FontRecord::Weight, 700);
    WriteSettingInt(settings::DiaryFont + FontRecord::Italic, 1);
    auto scalable = open();
    EXPECT_TRUE((*scalable)->IsWindowEnabled(SizeList));
    // Sizes 4 to 30 make 30 - 4 + 1 = 27 entries, with size n at index n - 4. Index 0 is therefore
    // "4", index 26 is "30", and the stored height 22 is found at index 18.
    ASSERT_EQ((*scalable)->ComboGetCount(SizeList), 27);
    EXPECT_EQ((*scalable)->ComboGetText(SizeList, 0), "4");
    EXPECT_EQ((*scalable)->ComboGetText(SizeList, 26), "30");
    EXPECT_EQ((*scalable)->ComboGetText(SizeList, (*scalable)->ComboGetCurSel(SizeList)), "22");
    EXPECT_EQ((*scalable)->ComboGetText(FaceList, (*scalable)->ComboGetCurSel(FaceList)), "Arial (TrueType)");
    EXPECT_EQ((*scalable)->IsDlgButtonChecked(BoldBox), platform::BST_CHECKED);
    EXPECT_EQ((*scalable)->IsDlgButtonChecked(ItalicBox), platform::BST_CHECKED);
    EXPECT_EQ((*scalable)->IsDlgButtonChecked(UnderlineBox), platform::BST_UNCHECKED);
}

// Takes the path a user takes, from the menu command in the main window to the saved file and
// back. No step of open() is used, so the main window itself has to set the print kind and read
// the entry.
TEST_F(DiaryEditorTest, TheDiaryCommandOpensTheEditorAndTheSavedTextComesBack) {
    // The message goes straight to the main window's procedure. The editor runs modally inside
    // that call, so by the time it returns the queued script has run and the dialog is closed.
    auto diaryCommand = [] {
        platform::Message message{platform::MessageKind::Command};
        message.id = Command::DiaryEntry;
        WNDPROC(DiaryMainWindow(), message);
        platform::ProcessEvents();
    };
    std::string lines;
    // The script waits until a dialog of this name opens and then works on it from inside. It
    // captures by reference, so the variables it fills have to be declared before it and outlive
    // the command.
    platform::testing::QueueDialogScript("TBTEXT", [&](platform::Window& editor) {
        editor.TypeText(TextField, platform::ansi(LongParagraph + "\r\n\r\nZweiter Absatz"));
        // The displayed lines are noted while the dialog is open, since the wrapping exists only
        // in the field. They are the expected stored text because a save turns every wrapped line
        // into a line of its own.
        lines = displayedLinesWithBreaks(editor);
        editor.ClickButton(SaveButton);
        editor.ClickButton(CloseButton);
    });
    diaryCommand();
    // Closing the editor has to clear the function code, which the main window set for the time
    // the dialog ran.
    EXPECT_EQ(CurrentPrintKind, PrintKind::None);
    ASSERT_TRUE(std::filesystem::exists(DiaryFileName));
    EXPECT_EQ(std::filesystem::file_size(DiaryFileName) % 200, 0u) << "whole stored blocks";
    EXPECT_EQ(storedText(), lines);

    std::string shown;
    platform::testing::QueueDialogScript("TBTEXT", [&](platform::Window& editor) {
        shown = editor.GetDlgItemText(TextField);
        editor.ClickButton(CloseButton);
    });
    diaryCommand();
    EXPECT_EQ(shown, lines);
}

TEST_F(DiaryEditorTest, ADamagedStoredFontGivesWayToTheDefault) {
    WriteSettingText(settings::DiaryFont, FontRecord::FaceSize, "Arial (TrueType)");
    // A height of 30000 cannot be used. The settings are written before open() because the editor
    // checks the stored font when it starts.
    WriteSettingInt(FontHeight, 30000);
    WriteSettingInt(FontWidth, 0);
    auto dialog = open();
    EXPECT_EQ(ReadSettingText(settings::DiaryFont, FontRecord::FaceSize), "System,16,7");
    // The record is replaced as a whole: face, height 16 and width 7 agree with the three parts of
    // "System,16,7". Keeping the width 0 of the scalable face beside the system face would leave a
    // mixed record.
    EXPECT_EQ(ReadSettingInt(FontHeight), 16);
    EXPECT_EQ(ReadSettingInt(FontWidth), 7);
    EXPECT_FALSE((*dialog)->IsWindowEnabled(SizeList));
}

TEST_F(DiaryEditorTest, SavingAnEmptyDayStoresOneLineBreakAndConfirms) {
    auto dialog = open();
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "");
    click(*dialog, SaveButton);
    // An empty field still counts as one displayed line, so a save writes that line's CR LF and
    // the day then has an entry of two characters. That differs from a day without an entry, for
    // which storedText() gives nothing.
    EXPECT_EQ(storedText(), "\r\n");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(301)});
    EXPECT_EQ(ShownMessageBoxes()[0].caption, InfoCaption);
    EXPECT_EQ((*dialog)->GetFocus(), TextField);

    // The option is read at the time of the save, so turning it off works on the dialog that is
    // already open. The earlier box 301 has to be cleared first or the list would not be empty.
    SetDisplayOption(settings::ShowConfirmations, false);
    platform::testing::Reset();
    click(*dialog, SaveButton);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(DiaryEditorTest, SavingStoresTheDisplayedLinesEachEndedByCrLf) {
    auto dialog = open();
    std::string typed = platform::ansi(LongParagraph) + "\r\n\r\nZweiter Absatz";
    (*dialog)->TypeText(TextField, typed);
    // Five lines are the three or more of the wrapped paragraph, the empty line and "Zweiter
    // Absatz". Without wrapping there would be three, and the stored text could not differ from
    // the typed one except at its end.
    ASSERT_GE((*dialog)->GetLineCount(TextField), 5) << "the paragraph wraps into three lines or more";
    std::string lines = displayedLinesWithBreaks(dialog->window());
    // A line wrapped at a blank keeps the blank.
    EXPECT_EQ((*dialog)->GetLine(TextField, 0, 0).back(), ' ');

    click(*dialog, SaveButton);
    EXPECT_EQ(storedText(), lines);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), typed) << "the field keeps the text as typed";

    // The stored text ends with a line break, so the field shows an empty last line and saving
    // again adds one more.
    (*dialog)->ClickButton(CloseButton);
    auto reopened = open();
    EXPECT_EQ((*reopened)->GetDlgItemText(TextField), lines);
    click(*reopened, SaveButton);
    EXPECT_EQ(storedText(), lines + "\r\n");
}

// The displayed lines are what is stored, so a line breaks only after a blank: a word joined by a
// hyphen stays whole and the search across months finds it.
TEST_F(DiaryEditorTest, TheTextWrapsOnlyAtBlanks) {
    auto dialog = open();
    std::string typed;
    for (int i = 0; i < 12; ++i) typed += "Eine Bindestrich-Wortverbindung und ein-zwei Worte ";
    (*dialog)->TypeText(TextField, typed);
    int lines = (*dialog)->GetLineCount(TextField);
    ASSERT_GE(lines, 4);
    // The last line is left out because the end of the text closes it, not a wrap. Every line
    // before it must end with the blank at which it broke, as the typed text has no line breaks of
    // its own.
    for (int i = 0; i + 1 < lines; ++i) {
        std::string line = (*dialog)->GetLine(TextField, i, 0);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), ' ') << "line " << i << ": " << line;
    }
    click(*dialog, SaveButton);
    std::string stored = *storedText();
    size_t whole = 0;
    // Counts the word in the stored text. A wrap inside the word would put CR LF into the middle
    // of it and the search would miss that place, so fewer than the 12 typed words would be found.
    for (size_t at = stored.find("Bindestrich-Wortverbindung"); at != std::string::npos;
         at = stored.find("Bindestrich-Wortverbindung", at + 1))
        ++whole;
    EXPECT_EQ(whole, 12u);
}

// A word longer than a whole line breaks where it must: every line but the last is full, even
// where a hyphen offers an earlier break.
TEST_F(DiaryEditorTest, AWordLongerThanTheLineFillsEachLine) {
    auto dialog = open();
    // The word has 40 + 1 + 300 = 341 characters and no blank. A break at the hyphen would leave a
    // first line of 41 characters.
    std::string word = std::string(40, 'a') + "-" + std::string(300, 'b');
    (*dialog)->TypeText(TextField, word);
    int lines = (*dialog)->GetLineCount(TextField);
    ASSERT_GE(lines, 3);
    std::string joined;
    // The lines are joined with nothing between them, so the comparison shows that a forced break
    // neither drops nor adds a character.
    for (int i = 0; i < lines; ++i) joined += (*dialog)->GetLine(TextField, i, 0);
    EXPECT_EQ(joined, word);
    // The second line serves as the measure of a full line. It holds more than 45 characters, so
    // the first must reach at least 46 - 2 = 44, which a break after the hyphen with its 41 could
    // not. The allowance of two is there because the first line mixes other letters into the
    // count, and letters differ in width.
    size_t full = (*dialog)->GetLine(TextField, 1, 0).size();
    ASSERT_GT(full, 45u) << "precondition: a line holds more than the part before the hyphen";
    EXPECT_GE((*dialog)->GetLine(TextField, 0, 0).size() + 2, full);
}

TEST_F(DiaryEditorTest, JoiningTurnsWrappedLinesBackIntoParagraphs) {
    auto dialog = open();
    std::string paragraph = platform::ansi(LongParagraph);
    (*dialog)->TypeText(TextField, paragraph + "\r\n\r\nZweiter Absatz");
    click(*dialog, SaveButton);
    (*dialog)->ClickButton(CloseButton);

    auto reopened = open();
    ASSERT_GE((*reopened)->GetLineCount(TextField), 5);
    // The reopened text has a CR LF after each wrapped line, and each of those lines kept its
    // trailing blank, so dropping the break gives back the blank between two words. The empty line
    // before "Zweiter Absatz" becomes a single CR LF, and so does the empty last line that follows
    // the stored text's final break.
    click(*reopened, JoinButton);
    // Every empty line became one line break, every other line end is gone.
    EXPECT_EQ((*reopened)->GetDlgItemText(TextField), paragraph + "\r\nZweiter Absatz\r\n");
    // Joining is a change: closing asks.
    QueueMessageBoxAnswer(platform::IDNO);
    click(*reopened, CloseButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(804)});
}

TEST_F(DiaryEditorTest, ADisplayedLineLongerThanAStoredLineIsStoredWhole) {
    auto dialog = open();
    int arial = -1;
    // The face is looked up by its name because its place in the list depends on the fonts
    // offered. The index stays -1 if it is missing, and the assertion below stops the test before
    // that is used as a selection.
    for (int i = 0; i < (*dialog)->ComboGetCount(FaceList); ++i)
        if ((*dialog)->ComboGetText(FaceList, i) == "Arial (TrueType)") arial = i;
    ASSERT_GE(arial, 0);
    (*dialog)->ComboSelectAsUser(FaceList, arial);
    (*dialog)->ComboSelectAsUser(SizeList, 0); // size 4
    std::string typed;
    // 60 times 6 characters give 360, enough for a displayed line at size 4 to pass the 128
    // characters a stored line may hold.
    for (int i = 0; i < 60; ++i) typed += "ab cd ";
    (*dialog)->TypeText(TextField, typed);
    ASSERT_GT((*dialog)->GetLine(TextField, 0, 0).size(), 128u) << "precondition: a tiny font gives long lines";

    click(*dialog, SaveButton);
    std::string stored = *storedText();
    std::string withoutBreaks;
    size_t lineStart = 0;
    // Cuts the stored text at each CR LF: the piece from lineStart to the break may have at most
    // 128 characters, and the next piece starts two characters further on. A displayed line of 200
    // characters thus has to appear as at least two pieces. The pieces joined again must equal the
    // typed text, blanks at the cuts included.
    for (size_t at = stored.find("\r\n"); at != std::string::npos; at = stored.find("\r\n", lineStart)) {
        EXPECT_LE(at - lineStart, 128u);
        withoutBreaks += stored.substr(lineStart, at - lineStart);
        lineStart = at + 2;
    }
    EXPECT_EQ(withoutBreaks, typed);
}

TEST_F(DiaryEditorTest, ASaveThatCannotChangeTheMonthFileKeepsTheTextUnsaved) {
    BuildMonthFileNames();
    // A directory under the month file's name lets neither a read nor a replacement succeed,
    // whatever rights the test runs with. The names have to be built first so that DiaryFileName
    // is the one the editor will use.
    std::filesystem::create_directory(DiaryFileName); // a month file that cannot be replaced
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Wichtig");
    click(*dialog, SaveButton);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);

    // Still unsaved: closing asks, and a "Ja" that cannot save leaves the dialog open with the text.
    platform::testing::Reset();
    // "Ja" leads to a save that fails again. The dialog must then stay open, since closing it
    // would lose the text that is neither on disk nor anywhere else.
    QueueMessageBoxAnswer(platform::IDYES);
    click(*dialog, CloseButton);
    // Only the first box is compared, because the notice about the failed save follows the
    // question.
    EXPECT_EQ(shownTexts().front(), text(804));
    EXPECT_FALSE(dialog->ended());
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Wichtig");
}

// ---- Stored texts longer than the editor holds ----------------------------------------------------

std::string fileBytes(const std::string& name) {
    // Binary mode keeps CR LF as two bytes, so the comparison is of the file as it stands on disk.
    // A file that cannot be opened gives an empty string.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asked when the entry on disk is longer than the field could show. The loss would be of text the
// user has not seen, which is why this question differs from the one about a text that is too long
// in itself.
const std::string StoredTooLongQuestion =
    platform::ansi("Der gespeicherte Eintrag ist länger, als der Editor anzeigen kann! Beim Sichern geht der nicht "
                   "angezeigte Rest verloren. Trotzdem sichern ?");
// Asked when the field shows the whole text but its displayed lines, each with its own CR LF,
// exceed what an entry can hold.
const std::string TextTooLongQuestion =
    platform::ansi("Der Text ist zu lang für einen Tagebucheintrag! Beim Sichern wird er gekürzt. Trotzdem sichern ?");

// A month file from elsewhere may hold a text longer than the field can show: a save that would cut it
// asks first, "Nein" keeps the month file as it was, "Ja" stores what the field shows.
TEST_F(DiaryEditorTest, SavingAStoredTextTooLongToShowWholeAsksBeforeCuttingIt) {
    // The sentence with its CR LF has 36 characters, so the loop stops after 834 of them at 30024,
    // about three times the 10000 characters the field takes.
    std::string longText;
    while (longText.size() < 30000) longText += "Ein Satz, der sich oft wiederholt.\r\n";
    BuildMonthFileNames();
    const std::string stored = generated::freshEntry(CurrentDay.day, longText);
    // The month file is written directly because the editor could not produce an entry of this
    // length. The stream is a temporary that closes at the end of the statement, so the bytes are
    // on disk before open() reads them.
    std::ofstream(DiaryFileName, std::ios::binary) << stored;
    auto dialog = open();
    EXPECT_TRUE(ShownMessageBoxes().empty());

    QueueMessageBoxAnswer(platform::IDNO);
    // The user's "Nein" must leave the file byte for byte as it was, so the raw bytes are compared
    // and not just the entry's text.
    click(*dialog, SaveButton);
    ASSERT_EQ(shownTexts(), std::vector<std::string>{StoredTooLongQuestion});
    EXPECT_EQ(ShownMessageBoxes()[0].caption, QueryCaption);
    EXPECT_EQ(ShownMessageBoxes()[0].flags & platform::MB_YESNO, unsigned(platform::MB_YESNO));
    EXPECT_NE(ShownMessageBoxes()[0].flags & platform::MB_DEFBUTTON2, 0u) << "Enter must not cut the text";
    EXPECT_EQ(fileBytes(DiaryFileName), stored);

    // A change that makes the field's text fit, then closing: "Ja" to 804 asks again (the stored text
    // would still be cut), and "Nein" keeps the dialog open with the text.
    (*dialog)->SetSel(TextField, 0, 1000);
    // After 1000 characters are gone the field has room again, but the file still holds the part
    // that was never shown. The question therefore depends on the stored text and not on the
    // present length of the field.
    click(*dialog, DeleteSelectionButton);
    const std::string shown = (*dialog)->GetDlgItemText(TextField);
    platform::testing::Reset();
    // The answers are used in the order they are queued: "Ja" to question 804, then "Nein" to the
    // question about cutting. Refusing the second has to stop the closing as well.
    QueueMessageBoxAnswer(platform::IDYES);
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, CloseButton);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{text(804), StoredTooLongQuestion}));
    EXPECT_FALSE(dialog->ended());
    EXPECT_EQ(fileBytes(DiaryFileName), stored);

    platform::testing::Reset();
    QueueMessageBoxAnswer(platform::IDYES);
    click(*dialog, SaveButton);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{StoredTooLongQuestion, text(301)}));
    const auto saved = storedText();
    ASSERT_TRUE(saved);
    // The 34 characters of a sentence fit on one displayed line, so nothing wraps and the save
    // adds just the CR LF after the last line.
    EXPECT_EQ(*saved, shown + "\r\n");
    // Now the stored text is what the field shows: a short text saves without a question.
    replaceText(*dialog, "kurz");
    platform::testing::Reset();
    click(*dialog, SaveButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(301)});
    EXPECT_EQ(storedText(), "kurz\r\n");
}

// A stored text that the field shows whole but whose wrapped lines need more room than an entry has.
TEST_F(DiaryEditorTest, SavingLinesThatNeedMoreRoomThanAnEntryHasAsksBeforeCuttingThem) {
    // Builds the longest row of "Wort " that still leaves two characters for CR LF within
    // StoredLineLimit. Such a line can be stored in one piece but is too wide for the field, which
    // is what makes it wrap.
    std::string line;
    while (line.size() + 5 <= size_t(StoredLineLimit) - 2) line += "Wort ";
    // Fills the text with whole lines up to EditorWholeTextLimit, so the field can show all of it.
    // This local hides the text(id) function for the rest of the test, and the expected question
    // is therefore taken from a constant.
    std::string text;
    while (text.size() + line.size() + 2 <= size_t(EditorWholeTextLimit)) text += line + "\r\n";
    BuildMonthFileNames();
    const std::string stored = generated::freshEntry(CurrentDay.day, text);
    std::ofstream(DiaryFileName, std::ios::binary) << stored;
    auto dialog = open();
    ASSERT_EQ((*dialog)->GetDlgItemText(TextField), text) << "precondition: shown whole";
    // The division gives the number of lines in the text. With 100 of them the field has to show
    // more than 150, and each extra displayed line costs two more characters for its CR LF when
    // saved. That growth pushes the entry over its limit although the text itself fits.
    ASSERT_GT((*dialog)->GetLineCount(TextField), int(text.size() / (line.size() + 2)) * 3 / 2)
        << "precondition: the field wraps the lines";

    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, SaveButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{TextTooLongQuestion});
    EXPECT_EQ(fileBytes(DiaryFileName), stored);
}

// ---- Question 804 and the day buttons ---------------------------------------------------------

struct DayButtonCase {
    const char* name;
    int button;
    // A DayDate is written as day, month and years since 1900, so {31, 12, 125} is 31 December
    // 2025. The start is the day the editor opens on, next the day the button has to lead to.
    DayDate start;
    DayDate next;
};

// The rows cover the turn of the year, the step back from 1 March to 29 February in the leap year
// 2024, and a jump from 1994 to the day the tests take as today, 16 December 2026. Start and
// target lie in different months in all three, so a button that kept the old month file names
// would load or save the wrong entry.
const DayButtonCase DayButtonCases[] = {
    {"NextDay", NextDayButton, {31, 12, 125}, {1, 1, 126}},
    {"PreviousDay", PreviousDayButton, {1, 3, 124}, {29, 2, 124}},
    {"Today", TodayButton, {5, 3, 94}, {16, 12, 126}},
};

// Each day button, with "Ja" and with "Nein" to question 804.
class DayButtonTest : public DiaryEditorTest, public ::testing::WithParamInterface<std::tuple<DayButtonCase, int>> {};

// Leaving a changed day has to run in a fixed order: ask, save under the old day if wanted, and
// then move on and load. Moving first would store the text under the new day.
TEST_P(DayButtonTest, DayButtonsAskBeforeLeavingChangesAndLoadTheNewDay) {
    const auto& [c, answer] = GetParam();
    CurrentDay = c.start;
    // The target's entry is stored before the editor opens; storeText() puts CurrentDay back to
    // the start day, which open() then reads.
    storeText(c.next, "Der neue Tag\r\n");
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Ungesichert");
    QueueMessageBoxAnswer(answer);
    click(*dialog, c.button);
    // "Ja" shows the question and then confirmation 301 of the save; "Nein" shows the question
    // alone.
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>(answer == platform::IDYES ? std::vector<std::string>{text(804), text(301)}
                                                                 : std::vector<std::string>{text(804)}));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, QueryCaption);
    EXPECT_EQ(ShownMessageBoxes()[0].flags & platform::MB_YESNO, unsigned(platform::MB_YESNO));
    EXPECT_EQ(CurrentDay.day, c.next.day);
    EXPECT_EQ(CurrentDay.month, c.next.month);
    EXPECT_EQ(CurrentDay.year, c.next.year);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Der neue Tag\r\n");
    // CurrentDay is the new day by now, so the old one has to be read by its date. After "Nein" it
    // has no entry at all, because the test never stored one for it.
    EXPECT_EQ(storedTextOf(c.start),
              answer == platform::IDYES ? std::optional<std::string>("Ungesichert\r\n") : std::nullopt);
    // The new day's text is unchanged: moving on asks nothing.
    platform::testing::Reset();
    // Loading a text fills the field, which must not count as typing. Without that rule each step
    // through the days would ask question 804.
    click(*dialog, PreviousDayButton);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

std::string answerName(int answer) { return answer == platform::IDYES ? "Ja" : "Nein"; }

// Three buttons with two answers give six tests. The name joins both parts, as in "NextDayJa",
// since test names have to differ and may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, DayButtonTest,
                         ::testing::Combine(::testing::ValuesIn(DayButtonCases),
                                            ::testing::Values(platform::IDYES, platform::IDNO)),
                         [](const ::testing::TestParamInfo<std::tuple<DayButtonCase, int>>& info) {
                             return std::get<0>(info.param).name + answerName(std::get<1>(info.param));
                         });

TEST_F(DiaryEditorTest, ChoosingADayRunsTheDayDialogAsFunction406) {
    // The stub takes the place of the real dialog and records the print kind at the moment it is
    // run. That is how the test sees the code set for the day dialog, which is already back to
    // DiaryEntry when the click returns.
    InstallStubDialogs({"ZEITRAUM"});
    auto dialog = open();
    click(*dialog, ChooseDayButton);
    ASSERT_EQ(StubRuns().size(), 1u);
    EXPECT_EQ(StubRuns()[0].name, "ZEITRAUM");
    EXPECT_EQ(StubRuns()[0].printKind, PrintKind::ChooseDay);
    EXPECT_EQ(CurrentPrintKind, PrintKind::DiaryEntry);
    RemoveStubDialogs();

    // With the real day dialog the chosen day's text is shown.
    storeText({5, 3, 94}, "Damals\r\n");
    // The three fields are emptied first, so the typed digits are all they contain. The script is
    // queued before the click because the day dialog runs modally inside it.
    platform::testing::QueueDialogScript("ZEITRAUM", [](platform::Window& day) {
        for (int id : {DayDialogControl::DayField, DayDialogControl::MonthField, DayDialogControl::YearField})
            day.SetDlgItemText(id, "");
        day.TypeText(DayDialogControl::DayField, "5");
        day.TypeText(DayDialogControl::MonthField, "3");
        day.TypeText(DayDialogControl::YearField, "94");
        day.ClickButton(DayDialogControl::SetButton);
    });
    click(*dialog, ChooseDayButton);
    EXPECT_EQ(CurrentDay.day, 5);
    EXPECT_EQ(CurrentDay.year, 94);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Damals\r\n");
    // Year 94 is written with two digits, and the weekday is followed by a blank that belongs to
    // the text.
    EXPECT_EQ(DiaryEditorDateText(), "05.03.94, Samstag ");
}

// "&Zurück", Cancel (Escape) and the close box all close the same way; each with "Ja" and "Nein".
class ClosingTest : public DiaryEditorTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ClosingTest, ClosingAsksForUnsavedChangesAndEndsWithZero) {
    const auto [way, answer] = GetParam();
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Neu");
    QueueMessageBoxAnswer(answer);
    // The value -1 stands for the close box, which has no control number of its own. The other two
    // ways are told apart by their ids: Escape goes in as a key press, the button as a click.
    if (way < 0) {
        platform::testing::PressCloseBox(dialog->window());
        platform::ProcessEvents();
    } else if (way == platform::IDCANCEL) {
        (*dialog)->PressKey({platform::VK_ESCAPE});
        platform::ProcessEvents();
    } else {
        click(*dialog, way);
    }
    // A fatal check, since the end code and the print kind mean nothing while the dialog is still
    // running.
    ASSERT_TRUE(dialog->ended());
    EXPECT_EQ(dialog->endCode(), 0);
    EXPECT_EQ(CurrentPrintKind, PrintKind::None);
    EXPECT_EQ(shownTexts().front(), text(804));
    EXPECT_EQ(storedText(), answer == platform::IDYES ? std::optional<std::string>("Neu\r\n") : std::nullopt);
}

// Three ways with two answers give six tests. CloseButton and IDCANCEL are cast to int because
// Values and the tuple need one common type that can also hold -1.
INSTANTIATE_TEST_SUITE_P(Ways, ClosingTest,
                         ::testing::Combine(::testing::Values(int(CloseButton), int(platform::IDCANCEL), -1),
                                            ::testing::Values(platform::IDYES, platform::IDNO)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             const int way = std::get<0>(info.param);
                             std::string name = way == CloseButton          ? "BackButton"
                                                : way == platform::IDCANCEL ? "Escape"
                                                                            : "CloseBox";
                             return name + answerName(std::get<1>(info.param));
                         });

TEST_F(DiaryEditorTest, ClosingAnUnchangedTextAsksNothing) {
    auto unchanged = open();
    click(*unchanged, CloseButton);
    EXPECT_TRUE(unchanged->ended());
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

// ---- Deleting, printing, help ------------------------------------------------------------------

TEST_F(DiaryEditorTest, DeletingAsksAndConfirmsOrReportsThatNothingWasDeleted) {
    storeText(CurrentDay, "Weg damit\r\n");
    auto dialog = open();
    // "Nein" still leads to a second box: 802 asks and 803 reports that nothing was deleted. The
    // entry and the field both have to be unchanged afterwards.
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, DeleteButton);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{text(802), text(803)}));
    EXPECT_EQ(storedText(), "Weg damit\r\n");
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Weg damit\r\n");

    // 803 appears also with confirmations off; 302 only with them on.
    SetDisplayOption(settings::ShowConfirmations, false);
    platform::testing::Reset();
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, DeleteButton);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{text(802), text(803)}));

    platform::testing::Reset();
    QueueMessageBoxAnswer(platform::IDYES);
    click(*dialog, DeleteButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(802)});
    // Deleting removes the entry, so reading finds nothing. Saving an empty field would instead
    // leave an entry with one line break.
    EXPECT_EQ(storedText(), std::nullopt);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "");
    EXPECT_EQ((*dialog)->GetFocus(), TextField);

    SetDisplayOption(settings::ShowConfirmations, true);
    // The entry is written behind the open editor, whose field is empty from the deletion before.
    // The button still asks and confirms, so it works on the stored entry and not on what the
    // field shows.
    storeText(CurrentDay, "Noch einmal\r\n");
    platform::testing::Reset();
    QueueMessageBoxAnswer(platform::IDYES);
    click(*dialog, DeleteButton);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{text(802), text(302)}));
    // Deleting is not a change of the text: closing asks nothing.
    platform::testing::Reset();
    click(*dialog, CloseButton);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(DiaryEditorTest, PrintingRunsTheJobAndTheSelectionIsRememberedAcrossOpenings) {
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Zeile eins\r\nZeile zwei");
    (*dialog)->SetSel(TextField, 6, 10);
    click(*dialog, PrintButton);
    EXPECT_EQ(PrintJobLog(), std::vector<int16_t>{PrintKind::DiaryEntry});
    // Positions 6 to 10 mark "eins" in "Zeile eins". Printing must give the selection back as it
    // was and also keep it in RememberedSelection, which lives longer than the dialog.
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{6, 10}));
    EXPECT_EQ(RememberedSelection.start, 6);
    EXPECT_EQ(RememberedSelection.end, 10);

    // After a change of day the caret stands at the remembered place again, and so it does in the
    // next opening of the editor.
    storeText({17, 12, 126}, "Am Tag danach kommt mehr Text\r\n");
    click(*dialog, NextDayButton);
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{6, 10}));
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, CloseButton);
    // The current day is now the 17th, so this opens on the entry "Am Tag danach kommt mehr Text".
    // It is longer than 10 characters, and the remembered range fits into it unchanged.
    auto again = open();
    EXPECT_EQ((*again)->GetSel(TextField), (std::pair<int, int>{6, 10}));
}

TEST_F(DiaryEditorTest, HelpOpensContext101) {
    auto dialog = open();
    click(*dialog, HelpButton);
    ASSERT_EQ(platform::testing::HelpRequests().size(), 1u);
    EXPECT_EQ(platform::testing::HelpRequests()[0].data, 101u);
}

// The help viewer: found among the top-level windows, acted on through the window system, so a
// modal dialog that blocks it lets nothing through.
class HelpViewerDriver {
public:
    // The search runs once, at construction, so the viewer has to be on screen by then. Both
    // pointers stay null when no visible window holds a text browser; found() has to be checked
    // before the other methods, which use the pointers without a test.
    HelpViewerDriver() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->findChild<QTextBrowser*>()) viewer_ = widget;
        if (viewer_) browser_ = viewer_->findChild<QTextBrowser*>();
    }
    bool found() const { return browser_ != nullptr; }
    QString shown() const { return browser_->toPlainText(); }
    bool visible() const { return viewer_->isVisible(); }
    // Clicks the link to `context` where the viewer shows it.
    bool followLink(uint32_t context) {
        // Links carry their target as "#" and the context number, so context 102 is looked for as
        // "#102". The document is walked fragment by fragment until one has that address; with no
        // such link the result is false and nothing is clicked.
        QString href = QStringLiteral("#%1").arg(context);
        for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorHref() == href) {
                    QTextCursor cursor(browser_->document());
                    // One position past the fragment's start lies inside the link text, not on the
                    // edge before it. The cursor's rectangle is given in viewport coordinates, so
                    // the point is mapped to the viewer's window before the click, and the link
                    // has to be in view.
                    cursor.setPosition(it.fragment().position() + 1);
                    QPoint inViewport = browser_->cursorRect(cursor).center();
                    click(browser_->viewport()->mapTo(viewer_, inViewport));
                    return true;
                }
        return false;
    }
    void pressContents() {
        for (auto* button : viewer_->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Inhalt")) click(button->mapTo(viewer_, button->rect().center()));
    }
    // Closes by the Escape key, again sent to the window. The viewer is expected to be hidden
    // afterwards and not destroyed, since visible() still uses the pointer.
    void close() {
        QTest::keyClick(viewer_->windowHandle(), Qt::Key_Escape);
        platform::ProcessEvents();
    }

private:
    void click(QPoint inWindow) {
        // The event is sent to the window handle and not to the child widget. Qt then finds the
        // receiver itself and applies its modal blocking, which a direct call to the widget would
        // step around.
        QTest::mouseClick(viewer_->windowHandle(), Qt::LeftButton, {}, inWindow);
        platform::ProcessEvents();
    }
    // Both belong to the application; the driver just looks at them and deletes nothing.
    QWidget* viewer_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

TEST_F(DiaryEditorTest, HelpStaysUsableWhileTheEditorRunsModally) {
    HelpFilePath = dir.path() + "/KOLIBANT.HLP";
    // Each topic starts with "@", its number and title, and [[102]] is a link to topic 102. Topic
    // 101 is the one the editor's help button asks for, and topic 0 is the contents page.
    std::ofstream(HelpFilePath) << "@0 Inhalt\nAlle Themen:\n@101 Tagebuch-Eintrag\nSiehe auch [[102]].\n"
                                   "@102 Zweites Thema\nNoch mehr Hilfe.\n";
    // The steps of open() are repeated by hand because the dialog has to run modally here. With
    // the freely running dialog of the other tests nothing could block the help viewer, and the
    // test would show nothing.
    CurrentPrintKind = PrintKind::DiaryEntry;
    BuildMonthFileNames();
    readDiaryEntry();
    // A failed ASSERT leaves the script and not the test, and a script that never ran would report
    // nothing at all. The flag is set on the script's last line, so the check at the end catches
    // both.
    bool checked = false;
    platform::testing::QueueDialogScript("TBTEXT", [&](platform::Window& editor) {
        editor.ClickButton(HelpButton);
        platform::ProcessEvents();
        HelpViewerDriver help;
        ASSERT_TRUE(help.found());
        EXPECT_TRUE(help.shown().contains(QStringLiteral("Tagebuch-Eintrag")));
        ASSERT_TRUE(help.followLink(102));
        EXPECT_TRUE(help.shown().contains(QStringLiteral("Noch mehr Hilfe."))) << help.shown().toStdString();
        help.pressContents();
        EXPECT_TRUE(help.shown().contains(QStringLiteral("Alle Themen:"))) << help.shown().toStdString();
        help.close();
        EXPECT_FALSE(help.visible());
        checked = true;
    });
    platform::DialogBox("TBTEXT", &DiaryMainWindow(), TBTEXTMSGPROC);
    EXPECT_TRUE(checked);
}

// ---- Searching ---------------------------------------------------------------------------------

TEST_F(DiaryEditorTest, SearchFindsTheFirstMatchThenWalksOnLineByLine) {
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Ein Tag\r\nTag und Tag\r\nkein tag\r\nletzter Tag");
    (*dialog)->SetDlgItemText(SearchField, "Tag");
    (*dialog)->SetSel(TextField, 30, 30);
    // The caret stands at 30, the end of "kein tag", and the match at 4 lies before it. The first
    // search therefore starts at the beginning of the text wherever the caret is.
    click(*dialog, SearchButton);
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{4, 7}));
    EXPECT_EQ((*dialog)->GetFocus(), TextField);
    click(*dialog, SearchOnwardButton); // the next line: its first "Tag"
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{9, 12}));
    click(*dialog, SearchOnwardButton); // the second "Tag" of that line is skipped, "tag" is not "Tag"
    // With CR LF counted as two characters the lines start at 0, 9, 22 and 32. The search goes on
    // from the line after the caret's, passes "kein tag" at 22 because case counts, and finds
    // "Tag" at 32 + 8 = 40.
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{40, 43}));
    click(*dialog, SearchOnwardButton); // the caret is on the last line: nothing more
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{40, 43}));

    (*dialog)->SetDlgItemText(SearchField, "fehlt");
    // A search without a result leaves the selection where it was and shows no message.
    click(*dialog, SearchButton);
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{40, 43}));
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(DiaryEditorTest, SearchWithoutTextAsksForIt) {
    SetDisplayOption(settings::ShowConfirmations, false);
    auto dialog = open();
    // Both buttons need a search text, and the field is empty in a new dialog. Message 304 is a
    // request and not a confirmation, so it appears although confirmations are off.
    for (int button : {SearchButton, SearchOnwardButton}) {
        platform::testing::Reset();
        click(*dialog, button);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{text(304)});
    }
}

// ---- Copy buffer, caret, Enter, limit ----------------------------------------------------------

TEST_F(DiaryEditorTest, CopyInsertDeleteUndoAndCaretButtons) {
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Hallo Welt");
    (*dialog)->SetSel(TextField, 0, 0);
    click(*dialog, InsertButton); // nothing copied yet: inserts nothing
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Hallo Welt");

    (*dialog)->SetSel(TextField, 0, 6);
    click(*dialog, CopyButton);
    EXPECT_STREQ(CopyBuffer.get(), "Hallo ");
    click(*dialog, EndButton); // ">>"
    // "Hallo Welt" has 10 characters, so the caret goes behind the last one and the copy is added
    // at the end.
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{10, 10}));
    click(*dialog, InsertButton);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Hallo WeltHallo ");
    (*dialog)->SetSel(TextField, 5, 10);
    // Range 5 to 10 covers the blank and "Welt", which leaves "Hallo" directly followed by the
    // inserted "Hallo ".
    click(*dialog, DeleteSelectionButton);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "HalloHallo ");
    click(*dialog, UndoButton); // undo the deletion
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Hallo WeltHallo ");
    click(*dialog, StartButton); // "<<"
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{0, 0}));
    EXPECT_EQ((*dialog)->GetFocus(), TextField);

    // The copy buffer survives into the next opening; inserting there is a change.
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, CloseButton);
    // The previous text was given up with "Nein", so the field starts empty and holds just the
    // inserted copy. open() also cleared the list of boxes, which is why a single question 804 is
    // expected at the end.
    auto again = open();
    click(*again, InsertButton);
    EXPECT_EQ((*again)->GetDlgItemText(TextField), "Hallo ");
    QueueMessageBoxAnswer(platform::IDNO);
    click(*again, CloseButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(804)});
}

TEST_F(DiaryEditorTest, EnterBreaksTheLineAtTheCaretAndTheFieldHoldsAtMost10000Characters) {
    auto dialog = open();
    (*dialog)->TypeText(TextField, "ZeileZwei");
    (*dialog)->SetSel(TextField, 5, 5);
    (*dialog)->SetFocus(TextField);
    (*dialog)->PressKey({platform::VK_RETURN, 13});
    platform::ProcessEvents();
    EXPECT_FALSE(dialog->ended());
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Zeile\r\nZwei");
    // Enter in the search field also goes to the hidden default button.
    (*dialog)->SetFocus(SearchField);
    (*dialog)->PressKey({platform::VK_RETURN, 13});
    platform::ProcessEvents();
    // The caret stayed behind the first break, at position 7, while the search field had the
    // focus. Enter there inserts the second break at that place and brings the focus back to the
    // text.
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Zeile\r\n\r\nZwei");
    EXPECT_EQ((*dialog)->GetFocus(), TextField);

    // Five characters more than the field takes: the typed text is cut at 10000 and not refused as
    // a whole.
    replaceText(*dialog, std::string(10005, 'x'));
    EXPECT_EQ((*dialog)->GetTextLength(TextField), 10000);
    (*dialog)->SetSel(TextField, 0, 1);
    click(*dialog, CopyButton);
    (*dialog)->SetSel(TextField, 100, 100);
    click(*dialog, InsertButton); // the limit holds for inserted copies too
    EXPECT_EQ((*dialog)->GetTextLength(TextField), 10000);
}

// ---- Importing ---------------------------------------------------------------------------------

const std::string ExactlyTheLimit = std::string(9998, 'a') + "\r\n";

// One import: the file chosen, how the file dialog ends, and what the field and the message list
// must show afterwards.
struct ImportCase {
    const char* name;
    std::string file;
    // The code the stubbed file dialog returns: 1 for a chosen file, 0 for a cancelled dialog.
    // With 0 the path is set as well, so the row proves that the code decides and not the path.
    int dialogEnd;
    // The field's bytes in the diary's code page. For an import that does not take place it is
    // "Vorher", the text that was there before.
    std::string expectedText;
    int message; // 0 for none
};

class ImportTest : public DiaryEditorTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportTest, ImportTakesFilesUpTo10000BytesAndReturnsToTheProgramDirectory) {
    const ImportCase& c = GetParam();
    InstallStubDialogs({"DATWAHL"});
    TempDir elsewhere;
    elsewhere.write("GENAU.TXT", ExactlyTheLimit);
    // One byte over the limit, beside the file of exactly 9998 + 2 = 10000 bytes, so the two rows
    // fix the border from both sides.
    elsewhere.write("ZUGROSS.TXT", std::string(10001, 'b'));
    elsewhere.write("KURZ.TXT", "Kurz");
    // The literal is split after \x9F because a hexadecimal escape takes in every hex digit that
    // follows, and the "e" of the word would become part of the byte. The other literals with such
    // bytes are split for the same reason.
    elsewhere.write("UTF8.TXT", "Gr\xC3\xBC\xC3\x9F"
                                "e aus K\xC3\xB6ln, 5 \xE2\x82\xAC\r\n");
    elsewhere.write("BOM.TXT", "\xEF\xBB\xBFStra\xC3\x9F"
                               "e");
    // The omega has no place in the diary's code page. The row expects a question mark for it and
    // the rest of the text intact.
    elsewhere.write("FREMD.TXT", "Gr\xC3\xBC\xC3\x9F"
                                 "e \xCE\xA9");
    // The same words in single bytes. \xFC and \xDF in a row are not valid UTF-8, so the import
    // has to take this file as it is and not convert it.
    elsewhere.write("ANSI.TXT", "Gr\xFC\xDF"
                                "e aus K\xF6ln");
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Vorher");
    // Saved first, so that the import finds no unsaved change and does not ask question 804. The
    // entry also serves as the proof that importing leaves the stored text alone.
    click(*dialog, SaveButton);

    platform::testing::Reset();
    // The stub chooses no file, so the path the real dialog would leave is set by hand. Its
    // directory is outside the program directory, as with a file picked elsewhere.
    ImportPath = elsewhere.path() + "/" + c.file;
    QueueStubEnd("DATWAHL", c.dialogEnd);
    elsewhere.enter(); // as the file dialog may leave it
    click(*dialog, ImportButton);
    // The import has to go back to the program directory even when it was cancelled or failed,
    // since month files are opened relative to the current directory.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), c.expectedText);
    EXPECT_EQ(shownTexts(), c.message ? std::vector<std::string>{text(c.message)} : std::vector<std::string>{});

    // The import itself is no change: closing asks nothing, the stored text stays.
    platform::testing::Reset();
    click(*dialog, CloseButton);
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_EQ(storedText(), "Vorher\r\n");
}

// In the UTF-8 rows two or three bytes become one: the euro sign \xE2\x82\xAC turns into \x80, and
// the byte order mark disappears. A file that is missing leaves the text alone without a message,
// while one that is too large is reported with 307.
INSTANTIATE_TEST_SUITE_P(Rows, ImportTest,
                         ::testing::Values(ImportCase{"TooLarge", "ZUGROSS.TXT", 1, "Vorher", 307},
                                           ImportCase{"Missing", "FEHLT.TXT", 1, "Vorher", 0},
                                           ImportCase{"DialogCancelled", "GENAU.TXT", 0, "Vorher", 0},
                                           ImportCase{"ExactlyTheLimit", "GENAU.TXT", 1, ExactlyTheLimit, 0},
                                           // Nothing of the day's longer text stays behind the file's.
                                           ImportCase{"ShorterThanTheOldText", "KURZ.TXT", 1, "Kurz", 0},
                                           // UTF-8 files are taken over in the diary's code page.
                                           ImportCase{"Utf8", "UTF8.TXT", 1,
                                                      "Gr\xFC\xDF"
                                                      "e aus K\xF6ln, 5 \x80\r\n",
                                                      0},
                                           ImportCase{"Utf8WithByteOrderMark", "BOM.TXT", 1,
                                                      "Stra\xDF"
                                                      "e",
                                                      0},
                                           ImportCase{"Utf8BeyondTheCodePage", "FREMD.TXT", 1,
                                                      "Gr\xFC\xDF"
                                                      "e ?",
                                                      0},
                                           ImportCase{"Windows1252", "ANSI.TXT", 1,
                                                      "Gr\xFC\xDF"
                                                      "e aus K\xF6ln",
                                                      0}),
                         RowName());

TEST_F(DiaryEditorTest, ImportAsksBeforeReplacingChanges) {
    InstallStubDialogs({"DATWAHL"});
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Ungesichert");
    // "Ja" has to save before the file dialog runs, so the old text is on disk whatever the import
    // then does. The single stub run shows that the import goes on after the save.
    QueueMessageBoxAnswer(platform::IDYES);
    click(*dialog, ImportButton);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{text(804), text(301)}));
    EXPECT_EQ(storedText(), "Ungesichert\r\n");
    EXPECT_EQ(StubRuns().size(), 1u);
}

// A text file from another system ends its lines with LF alone or CR alone: each line end is a line
// break of the entry, as CR LF is.
struct LineEndCase {
    const char* name;
    std::string file;
};

class ImportLineEndTest : public DiaryEditorTest, public ::testing::WithParamInterface<LineEndCase> {};

// The three files differ just in their line ends, so one expected text serves them all. The
// doubled line end must stay two breaks: joining "\n\n" or "\r\r" into one would lose the empty
// line.
TEST_P(ImportLineEndTest, EveryLineEndBecomesALineBreak) {
    InstallStubDialogs({"DATWAHL"});
    TempDir elsewhere;
    elsewhere.write("ZEILEN.TXT", GetParam().file);
    auto dialog = open();
    ImportPath = elsewhere.path() + "/ZEILEN.TXT";
    QueueStubEnd("DATWAHL", 1);
    click(*dialog, ImportButton);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Erste Zeile\r\nZweite Zeile\r\n\r\nDritte");
    // Four lines: the two sentences, the empty one and "Dritte". The count shows that the field
    // itself sees the breaks, which a lone LF or CR in the text would not guarantee.
    EXPECT_EQ((*dialog)->GetLineCount(TextField), 4);
    EXPECT_EQ((*dialog)->GetLine(TextField, 1, 0), "Zweite Zeile");
    click(*dialog, SaveButton);
    EXPECT_EQ(storedText(), "Erste Zeile\r\nZweite Zeile\r\n\r\nDritte\r\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, ImportLineEndTest,
                         ::testing::Values(LineEndCase{"CrLf", "Erste Zeile\r\nZweite Zeile\r\n\r\nDritte"},
                                           LineEndCase{"LfOnly", "Erste Zeile\nZweite Zeile\n\nDritte"},
                                           LineEndCase{"CrOnly", "Erste Zeile\rZweite Zeile\r\rDritte"}),
                         RowName());

// ---- Fonts -------------------------------------------------------------------------------------

TEST_F(DiaryEditorTest, ChoosingFacesSizesAndStylesChangesTheDiaryFont) {
    auto dialog = open();
    // Finds a face by its list text and gives -1 when it is not offered.
    auto indexOf = [&](const std::string& entry) {
        for (int i = 0; i < (*dialog)->ComboGetCount(FaceList); ++i)
            if ((*dialog)->ComboGetText(FaceList, i) == entry) return i;
        return -1;
    };
    (*dialog)->ComboSelectAsUser(FaceList, indexOf("Arial (TrueType)"));
    EXPECT_EQ(ReadSettingText(settings::DiaryFont, FontRecord::FaceSize), "Arial (TrueType)");
    // Changing from the system face to a scalable one sets size 15 and width 0. The old width 7
    // belongs to the system face and must not stay in the record.
    EXPECT_EQ(ReadSettingInt(FontHeight), 15);
    EXPECT_EQ(ReadSettingInt(FontWidth), 0);
    EXPECT_TRUE((*dialog)->IsWindowEnabled(SizeList));
    EXPECT_EQ((*dialog)->ComboGetText(SizeList, (*dialog)->ComboGetCurSel(SizeList)), "15");
    // Choosing a scalable face again offers each size once.
    (*dialog)->ComboSelectAsUser(FaceList, indexOf("Roman (TrueType)"));
    EXPECT_EQ((*dialog)->ComboGetCount(SizeList), 27);
    (*dialog)->ComboSelectAsUser(SizeList, 26);
    EXPECT_EQ(ReadSettingInt(FontHeight), 30);

    (*dialog)->ComboSelectAsUser(FaceList, indexOf("System,16,7"));
    EXPECT_FALSE((*dialog)->IsWindowEnabled(SizeList));
    EXPECT_EQ(ReadSettingText(settings::DiaryFont, FontRecord::FaceSize), "System,16,7");
    // Height and width come back from the entry "System,16,7" itself, so the size 30 chosen for
    // the scalable face leaves no trace.
    EXPECT_EQ(ReadSettingInt(FontHeight), 16);
    EXPECT_EQ(ReadSettingInt(FontWidth), 7);

    // One style box with the place of its setting and the values for checked and unchecked. Bold
    // is kept as a weight, 700 or 400, while the other two are plain 1 or 0.
    struct Box {
        int id;
        int offset;
        int on, off;
    };
    for (Box box : {Box{BoldBox, settings::DiaryFont + FontRecord::Weight, 700, 400},
                    Box{ItalicBox, settings::DiaryFont + FontRecord::Italic, 1, 0},
                    Box{UnderlineBox, settings::DiaryFont + FontRecord::Underline, 1, 0}}) {
        // Two clicks on each box: the first must store the checked value, the second the unchecked
        // one, so the setting follows the box in both directions.
        click(*dialog, box.id);
        EXPECT_EQ(ReadSettingInt(box.offset), box.on);
        click(*dialog, box.id);
        EXPECT_EQ(ReadSettingInt(box.offset), box.off);
    }
}

TEST_F(DiaryEditorTest, StoringTheFontWritesItIntoTheProgramFileAndLeavesTextChangesPending) {
    // A program file of our own: a copy of this test program, which carries the settings block.
    std::string programFile = dir.path() + "/kolibant";
    // /proc/self/exe is the running test program on Linux. A copy is used because storing the font
    // writes into the program file, and the running one must not be touched.
    std::filesystem::copy_file("/proc/self/exe", programFile);
    ProgramFilePath = programFile;
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Ungesichert");
    click(*dialog, ItalicBox); // italic
    click(*dialog, StoreFontButton);
    // Box 308 alone means that storing the font did not ask about the unsaved text. The font and
    // the entry are separate, and neither save may stand in for the other.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(308)});
    // The record as it is in memory now (italic) stands in the file.
    std::ifstream in(programFile, std::ios::binary);
    // The extra parentheses around the first argument keep the line from being read as the
    // declaration of a function.
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string record(SettingsBlock.begin() + settings::DiaryFont,
                       SettingsBlock.begin() + settings::DiaryFont + FontRecord::Size);
    // Makes sure the searched record carries the new style, so finding it in the file means the
    // changed font was written.
    EXPECT_EQ(record[FontRecord::Italic], 1);
    EXPECT_NE(file.find(record), std::string::npos);

    SetDisplayOption(settings::ShowConfirmations, false);
    platform::testing::Reset();
    click(*dialog, StoreFontButton);
    EXPECT_TRUE(ShownMessageBoxes().empty());

    // A program file that cannot be written: 905 and no confirmation; the font stays for the run.
    SetDisplayOption(settings::ShowConfirmations, true);
    // The directory does not exist, so the write fails whatever rights the test has.
    ProgramFilePath = "/nonexistent/kolibant";
    click(*dialog, UnderlineBox);
    platform::testing::Reset();
    click(*dialog, StoreFontButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(905)});
    // The failed write does not take the choice back: the settings in memory keep the underline
    // until the program ends.
    EXPECT_EQ(ReadSettingInt(settings::DiaryFont + FontRecord::Underline), 1);
    platform::testing::Reset();
    QueueMessageBoxAnswer(platform::IDNO);
    // The text typed at the start is still unsaved after three attempts to store the font, so
    // leaving the day has to ask. Had one of them cleared the mark for changes, the text would be
    // lost without a question.
    click(*dialog, NextDayButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(804)});
}

TEST_F(DiaryEditorTest, StoringTheFontWritesTheRecordUpToItsLastByte) {
    std::string programFile = dir.path() + "/kolibant";
    std::filesystem::copy_file("/proc/self/exe", programFile);
    ProgramFilePath = programFile;
    auto dialog = open();
    // Underline is the field at the end of the record, so a write that stopped a byte or two short
    // would leave it out. The italic test above would not notice that.
    click(*dialog, UnderlineBox); // the record's last field
    click(*dialog, StoreFontButton);
    std::ifstream in(programFile, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string record(SettingsBlock.begin() + settings::DiaryFont,
                       SettingsBlock.begin() + settings::DiaryFont + FontRecord::Size);
    ASSERT_EQ(record[FontRecord::Underline], 1);
    EXPECT_NE(file.find(record), std::string::npos);
}

// ---- Drawing -----------------------------------------------------------------------------------

TEST_F(DiaryEditorTest, PaintDrawsTheFrameTheBandAndTheDate) {
    auto dialog = open();
    auto dc = platform::CreateImageDc(600, 450);
    // From here on the drawing calls are kept as a list, which lets the test compare brushes,
    // fonts and places and not pixels.
    dc->startRecording();
    platform::Message paint{platform::MessageKind::Paint};
    paint.dc = dc.get();
    // The paint message goes directly to the dialog procedure with the image as its target, so the
    // list holds what the procedure draws and nothing from the controls.
    TBTEXTMSGPROC(dialog->window(), paint);
    const auto& drawn = dc->recorded();
    ASSERT_EQ(drawn.size(), 4u);
    platform::Rect client = (*dialog)->GetClientRect();
    EXPECT_EQ(drawn[1].brush, SharedBrushes[BrushTitleStrip]);
    EXPECT_EQ(drawn[1].brush.colour, platform::RGB(0, 127, 127));
    EXPECT_EQ(drawn[2].kind, platform::Primitive::Kind::Rectangle);
    // The band takes the full client width and the top 25 pixels. Its pen is the null pen, so no
    // outline is drawn around it, and the date is placed on top at 15, 5 with a transparent
    // background that lets the band show through.
    EXPECT_EQ(drawn[2].rect, (platform::Rect{0, 0, client.right, 25}));
    EXPECT_EQ(drawn[2].pen.style, platform::Pen::Style::Null);
    EXPECT_EQ(drawn[3].kind, platform::Primitive::Kind::Text);
    EXPECT_EQ(drawn[3].text, "16.12.26, Mittwoch ");
    EXPECT_EQ(drawn[3].rect.left, 15);
    EXPECT_EQ(drawn[3].rect.top, 5);
    EXPECT_EQ(drawn[3].font, SharedFont(FontRoman19Bold));
    EXPECT_EQ(drawn[3].textColour, platform::RGB(0, 0, 128));
    EXPECT_EQ(drawn[3].backgroundMode, platform::TRANSPARENT);
}

TEST_F(DiaryEditorTest, KeyHelpCoversTheTextAndDisablesEverythingUntilItEnds) {
    // The controls the key help has to block. CloseButton and KeyHelpButton are missing on
    // purpose: the first must still close the dialog and the second is the way out of the help.
    const int disabled[] = {
        BoldBox,         ItalicBox,     UnderlineBox,       EndButton,    StartButton,     SaveButton,
        DeleteButton,    NextDayButton, PreviousDayButton,  PrintButton,  FaceList,        SizeList,
        ChooseDayButton, JoinButton,    TodayButton,        ImportButton, StoreFontButton, HelpButton,
        TextField,       SearchButton,  SearchOnwardButton, CopyButton,   InsertButton,    DeleteSelectionButton,
        UndoButton,      SearchField};
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Text");
    click(*dialog, KeyHelpButton);
    EXPECT_EQ((*dialog)->GetDlgItemText(KeyHelpButton), "AUS");
    for (int id : disabled) EXPECT_FALSE((*dialog)->IsWindowEnabled(id)) << id;
    EXPECT_TRUE((*dialog)->IsWindowEnabled(CloseButton));

    auto drawn = platform::testing::OverlayPrimitives(dialog->window());
    // Two rectangles and 15 rows of two texts each make 2 + 15 * 2 = 32.
    ASSERT_EQ(drawn.size(), 32u);
    EXPECT_EQ(drawn[0].rect, (platform::Rect{20, 60, 443, 373}));
    EXPECT_EQ(drawn[0].brush, SharedBrushes[BrushGreen]);
    // Three pixels smaller on every side than the green rectangle, 23 for 20 and 440 for 443, so
    // the green remains visible as a border around the navy field.
    EXPECT_EQ(drawn[1].rect, (platform::Rect{23, 63, 440, 370}));
    EXPECT_EQ(drawn[1].brush, SharedBrushes[BrushNavy]);
    for (int row = 0; row < 15; ++row) {
        // Row r has its key at index 2 + 2r and its description right after it, so row 14 uses 30
        // and 31, the last two. Its top is 70 + 20 * 14 = 350, still inside the navy field that
        // ends at 370.
        const auto& key = drawn[size_t(2 + 2 * row)];
        const auto& description = drawn[size_t(3 + 2 * row)];
        EXPECT_EQ(key.text, platform::ansi(KeyHelpTable[size_t(row)].key));
        EXPECT_EQ(description.text, platform::ansi(KeyHelpTable[size_t(row)].description));
        EXPECT_EQ(key.rect.left, 30);
        EXPECT_EQ(description.rect.left, 180);
        EXPECT_EQ(key.rect.top, 70 + 20 * row);
        EXPECT_EQ(description.rect.top, 70 + 20 * row);
        EXPECT_EQ(key.font, SharedFont(FontRoman19Bold));
        EXPECT_EQ(description.font, SharedFont(FontModern16Bold));
        EXPECT_EQ(key.textColour, platform::RGB(255, 0, 0));
        EXPECT_EQ(description.backgroundMode, platform::TRANSPARENT);
    }
    // Index 5 is the description in row 1, as 3 + 2 * 1 = 5. The fixed wording checks the table
    // itself, which the loop above compares only with its own entries.
    EXPECT_EQ(drawn[5].text, platform::ansi("1 Zeichen vor/zurück"));

    // Enter writes nothing behind the key help.
    (*dialog)->PressKey({platform::VK_RETURN, 13});
    platform::ProcessEvents();
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Text");

    click(*dialog, KeyHelpButton);
    EXPECT_EQ((*dialog)->GetDlgItemText(KeyHelpButton), "?");
    // With the system face the size list was disabled before the help was opened. It is enabled
    // here all the same, because ending the help enables the whole list of controls without regard
    // to their earlier state.
    for (int id : disabled) EXPECT_TRUE((*dialog)->IsWindowEnabled(id)) << id; // the size list too
    EXPECT_TRUE(platform::testing::OverlayPrimitives(dialog->window()).empty());
    click(*dialog, EndButton);
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{4, 4}));
    click(*dialog, StartButton);
    EXPECT_EQ((*dialog)->GetSel(TextField), (std::pair<int, int>{0, 0}));
}

// The screenshots show the wrapped text under the day's band, then the key help drawn over it.
TEST_F(DiaryEditorTest, ScreenshotsWithTextAndWithKeyHelp) {
    // The directory comes from the build. It is created if needed, and one that already exists is
    // no error.
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    auto dialog = open();
    const std::string typed = platform::ansi(LongParagraph + "\r\n\r\nZweiter Absatz: Grüße aus Köln.");
    (*dialog)->TypeText(TextField, typed);
    (*dialog)->SetDlgItemText(SearchField, "Fluss");
    // Lets the field lay out and paint the text before the picture is taken.
    platform::ProcessEvents();
    EXPECT_TRUE((*dialog)->RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/tbtext.png"));
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), typed);
    EXPECT_GE((*dialog)->GetLineCount(TextField), 5) << "the paragraph is shown wrapped";
    EXPECT_TRUE(platform::testing::OverlayPrimitives(dialog->window()).empty());
    click(*dialog, KeyHelpButton);
    platform::ProcessEvents();
    EXPECT_TRUE((*dialog)->RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/tbtext-key-help.png"));
    auto overlay = platform::testing::OverlayPrimitives(dialog->window());
    ASSERT_EQ(overlay.size(), 32u);
    // Index 2 is the first text after the two rectangles, the key of the table's first row.
    EXPECT_EQ(overlay[2].text, platform::ansi(KeyHelpTable[0].key));
}

} // namespace

namespace {

// A month file that is there but cannot be read (the seam fails its open as a missing read
// permission would) is never replaced by a file holding only the typed text, and the user is told.
TEST_F(DiaryEditorTest, AMonthFileThatCannotBeReadIsNotReplacedAndTheSaveSaysSo) {
    // The 3rd lies in the same month as the day the editor opens on, the 16th, so both entries
    // share one month file. Replacing that file with the typed text alone would lose the entry of
    // the 3rd.
    storeText(DayDate{3, 12, 126}, "Dritter\r\n");
    auto content = [] {
        std::ifstream in(DiaryFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = content();
    // One short entry takes one block of 200 bytes. The check makes sure there is something to
    // lose before the fault is switched on.
    ASSERT_EQ(before.size(), 200u);
    // Set after the entry was stored and before the editor opens, so the reading at the start and
    // the one during the save both fail. The field then opens empty, which must not be taken for a
    // month without entries.
    platform::testing::setFileFaults({.unreadableName = DiaryFileName});
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Wichtig");
    click(*dialog, SaveButton);
    // Switched off before the file is compared, and before a later test could run into it.
    platform::testing::resetFileFaults();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{platform::ansi("Tagebucheintrag konnte nicht gesichert werden!")});
    EXPECT_EQ(content(), before);
    // Counts the entries in the directory. Just the month file may be there, so the refused save
    // has left no temporary or half-written file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

} // namespace
