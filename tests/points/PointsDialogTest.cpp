/*
 * Drives the points dialog with typed digits, clicks and paint messages and checks its fields,
 * message boxes, month files and drawn shapes. The fixture resets the shared state and moves into
 * a temporary directory; a test then stores the records it needs, opens the dialog, acts on it and
 * compares. The selected day, the print mode and the list of shown boxes are globals, so
 * storeRecord puts the day back and open sets the mode before the dialog is created. A test that
 * checks boxes in two stages either empties the list in between or expects the earlier texts
 * again. Saved scores are read back by scanning the month file, not through the dialog.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DiaryTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "charts/ChartDrawing.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/SafeRewrite.h"
#include "points/PointsDialog.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "resources/Commands.h"
#include "resources/controls/PointsControls.h"
#include "shell/MainWindow.h"
#include "storage/Calendar.h"

using platform::testing::OpenDialog;
using platform::testing::QueueMessageBoxAnswer;
using platform::testing::ShownMessageBoxes;
using namespace PointsControl;

namespace {

using Values = std::vector<int>;
// Ten ones are what the dialog shows for a day without a record; the ten zeros below are what it
// shows right after a record has been deleted.
const Values Ones(10, 1);
const Values Zeros(10, 0);

// Returns a path and leaves the drawing to the caller. The directory is created on each call,
// which does nothing once it exists, so no test depends on another having run first.
std::string screenshot(const char* name) {
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    return std::string(LORIMAK_SCREENSHOT_DIR) + "/" + name;
}

std::string text(int id) { return platform::LoadString(id); }

// Compares the three date fields one by one. It is used inside EXPECT_TRUE and EXPECT_FALSE, so a
// failure reports the truth value and not the two dates.
bool sameDay(const DayDate& a, const DayDate& b) { return a.day == b.day && a.month == b.month && a.year == b.year; }

// Binary mode keeps the bytes as they are, so that contents taken before and after an action can
// be compared exactly. A file that cannot be opened gives an empty string, not an error.
std::string ReadWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects the texts in the order the boxes appeared. The list grows until
// platform::testing::Reset empties it, which is why a silent second action is proved by finding
// just the first action's text again.
std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& box : ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
}

// The records of a month file in file order: the day, then the ten scores.
std::vector<Values> recordsOf(const std::string& fileName) {
    // The scan appends to the list it is given, so it starts empty here. For a missing file the
    // scan adds nothing, and the caller gets an empty list, as the rows without a saved record
    // expect.
    std::vector<PointsListEntry> entries;
    scanPointsMonth(fileName, entries);
    std::vector<Values> records;
    for (const auto& entry : entries) {
        // Braces make a vector of one element, the day; parentheses would make one of that many
        // zeros.
        Values record{entry.day};
        record.insert(record.end(), std::begin(entry.values), std::end(entry.values));
        records.push_back(record);
    }
    return records;
}

// Builds an expected record in the layout recordsOf returns: withDay(3, Values(10, 4)) is a 3
// followed by ten fours, eleven numbers in all.
Values withDay(int day, const Values& values) {
    Values record{day};
    record.insert(record.end(), values.begin(), values.end());
    return record;
}

// Puts a record on disk through savePointsEntry, which works on CurrentDay. The day is therefore
// switched for the call and put back afterwards, so a test may store records of several days and
// still open the dialog on its own day. ASSERT_EQ requires the function to return void.
void storeRecord(DayDate day, const Values& values) {
    DayDate kept = CurrentDay;
    CurrentDay = day;
    // The names of the month files have to be rebuilt after each change of CurrentDay, here and
    // after the day is put back; otherwise a record of another month would go to the file of the
    // previous one.
    BuildMonthFileNames();
    int8_t scores[CategoryCount];
    // The cast keeps the byte, not the number: 200 becomes -56, which is the byte 0xC8, and is
    // read back as 200. Tests of values beyond 127 rely on this.
    for (int i = 0; i < CategoryCount; ++i) scores[i] = int8_t(values[size_t(i)]);
    ASSERT_EQ(savePointsEntry(scores), 0);
    CurrentDay = kept;
    BuildMonthFileNames();
}

// Today is 16.12.2026 in every test of the diary's windows.
const DayDate Today{16, 12, 126};
// The name joins the month in two digits and the year counted from 1900: month 12 and year 126
// give DI12126.PS.
const char* const TodaysFile = "DI12126.PS";

// Gives each test a directory of its own that is both the working directory and the program
// directory, so month files land where the test can inspect them. ProgramDirectory is global and
// is restored afterwards.
class PointsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        ResetPointsDialogState();
        dir.enter();
        savedProgramDirectory = ProgramDirectory;
        ProgramDirectory = dir.path();
        // With confirmations on, a successful save shows text 321, which many tests look for. A
        // test of the silent save switches the option off itself.
        SetDisplayOption(settings::ShowConfirmations, true);
    }
    void TearDown() override {
        // Runs after each test, also where no stub was installed, so that a stub for ZEITRAUM does
        // not reach the next test.
        RemoveStubDialogs();
        ProgramDirectory = savedProgramDirectory;
    }
    // The mode must be set before the dialog is created, because it decides the captions and which
    // controls can be used. Reset also comes first, so that a box shown while the dialog opens,
    // such as the notice of a damaged file, stays in the list.
    std::unique_ptr<OpenDialog> open(int16_t mode = PrintKind::PointsEntry) {
        CurrentPrintKind = mode;
        platform::testing::Reset();
        return std::make_unique<OpenDialog>("PUSKALA", PUSKALAMSGPROC, &DiaryMainWindow());
    }
    // Reads the ten value fields from first to last. An empty field gives -1, which no stored
    // score can give, so it can be told from a 0. Other text that does not start with a number, a
    // letter or a lone blank, would make std::stoi throw.
    static Values fields(OpenDialog& dialog) {
        Values values;
        for (int id = FirstValueField; id <= LastValueField; ++id) {
            std::string shown = dialog->GetDlgItemText(id);
            values.push_back(shown.empty() ? -1 : std::stoi(shown));
        }
        return values;
    }
    // Types the digits one after the other into whichever field has the focus.
    static void typeDigits(OpenDialog& dialog, const std::string& digits) {
        // The focus is asked for again before each digit because the dialog moves it on after each
        // one. With the first field focused, "12" puts 1 into the first field and 2 into the
        // second.
        for (char digit : digits) {
            dialog->TypeText(dialog->GetFocus(), std::string(1, digit));
            platform::ProcessEvents();
        }
    }
    // Handles the pending events after the click, so that the checks that follow see its effects.
    static void click(OpenDialog& dialog, int id) {
        dialog->ClickButton(id);
        platform::ProcessEvents();
    }
    // Sends a paint message straight to the dialog procedure with an image as large as the client
    // area as its target. The recorded shapes come back in drawing order, so a test can check what
    // lies behind what.
    static std::vector<platform::Primitive> paint(OpenDialog& dialog) {
        platform::Rect client = dialog->GetClientRect();
        auto dc = platform::CreateImageDc(client.right, client.bottom);
        dc->startRecording();
        platform::Message message{platform::MessageKind::Paint};
        message.dc = dc.get();
        PUSKALAMSGPROC(dialog.window(), message);
        return dc->recorded();
    }
    // Holds only in tests that store no record beforehand, since it asks whether the whole test
    // directory is empty.
    bool noFilesWritten() const { return std::filesystem::is_empty(dir.path()); }

    TempDir dir;
    std::string savedProgramDirectory;
};

// ---- The daily horoscope ------------------------------------------------------------------------

TEST_F(PointsDialogTest, DailyHoroscopeShowsTheDaysScoresReadOnlyAndItsSentenceOnRequest) {
    WriteSettingText(settings::StoredPassword, settings::TextFieldSize, "");
    CurrentDay = DayDate{15, 6, 94};
    auto dialog = open(PrintKind::DailyHoroscope);
    EXPECT_EQ(fields(*dialog), (Values{3, 7, 7, 1, 1, 3, 7, 3, 1, 7}));
    // The scores add up to 3 + 7 + 7 + 1 + 1 + 3 + 7 + 3 + 1 + 7 = 40. The statistics read
    // CurrentPointsEntry, so the horoscope's scores must have been put there too.
    EXPECT_EQ(CurrentPointsStatistics().sum, "Summe: 40");
    for (int id = FirstValueField; id <= LastValueField; ++id) {
        EXPECT_TRUE((*dialog)->IsWindowEnabled(id)) << "shown in black, not greyed";
        EXPECT_TRUE((*dialog)->IsReadOnly(id));
    }
    EXPECT_FALSE((*dialog)->IsWindowVisible(DeleteButton));
    // In this mode the save button switches the sentence on and off, and its caption names what
    // the next click will do: "Text ein" while the sentence is hidden, "Text aus" while it is
    // shown.
    EXPECT_EQ((*dialog)->GetDlgItemText(SaveButton), "Text ein");
    platform::ProcessEvents();
    (*dialog)->RenderToPng(screenshot("puskala-horoscope.png"));

    click(*dialog, SaveButton);
    EXPECT_EQ((*dialog)->GetDlgItemText(SaveButton), "Text aus");
    // The sentence is drawn as an overlay of three shapes, from back to front: a grey ellipse 120
    // high around the middle, a light cyan shape inset by 10 on each side, which leaves a grey
    // rim, and the red text. In another order the text or the rim would be covered.
    auto drawn = platform::testing::OverlayPrimitives(dialog->window());
    ASSERT_EQ(drawn.size(), 3u);
    platform::Rect client = (*dialog)->GetClientRect();
    int middle = client.bottom / 2;
    EXPECT_EQ(drawn[0].kind, platform::Primitive::Kind::Ellipse);
    EXPECT_EQ(drawn[0].rect, (platform::Rect{10, middle - 60, client.right - 10, middle + 60}));
    EXPECT_EQ(drawn[0].brush, SharedBrushes[BrushGrey]);
    EXPECT_EQ(drawn[1].rect, (platform::Rect{20, middle - 50, client.right - 20, middle + 50}));
    EXPECT_EQ(drawn[1].brush, SharedBrushes[BrushLightCyan]);
    EXPECT_EQ(drawn[2].kind, platform::Primitive::Kind::Text);
    EXPECT_EQ(drawn[2].text, " Seien Sie heute besonders ehrgeizig.        ");
    EXPECT_EQ(drawn[2].rect.left, 30);
    EXPECT_EQ(drawn[2].rect.top, middle - 5);
    EXPECT_EQ(drawn[2].font, SharedFont(FontRoman19Bold));
    EXPECT_EQ(drawn[2].textColour, platform::RGB(255, 0, 0));
    EXPECT_EQ(drawn[2].backgroundMode, platform::TRANSPARENT);
    platform::ProcessEvents();
    (*dialog)->RenderToPng(screenshot("puskala-horoscope-sentence.png"));

    click(*dialog, SaveButton);
    EXPECT_EQ((*dialog)->GetDlgItemText(SaveButton), "Text ein");
    // Hiding the sentence removes all three shapes, not just the text.
    EXPECT_TRUE(platform::testing::OverlayPrimitives(dialog->window()).empty());

    // The next day's horoscope, its sentence hidden again; printing prints the horoscope.
    click(*dialog, SaveButton);
    click(*dialog, NextDayButton);
    EXPECT_EQ(CurrentDay.day, 16);
    EXPECT_EQ((*dialog)->GetDlgItemText(SaveButton), "Text ein");
    // The sentence is shown once more before printing, so that the caption found afterwards proves
    // that printing hid it.
    click(*dialog, SaveButton);
    click(*dialog, PrintButton);
    EXPECT_EQ(PrintJobLog(), (std::vector<int16_t>{PrintKind::DailyHoroscope}));
    EXPECT_EQ((*dialog)->GetDlgItemText(SaveButton), "Text ein");
    click(*dialog, HelpButton);
    // The help topic depends on the mode: 301 for the horoscope, 201 when points are entered.
    EXPECT_EQ(LastHelpContext, 301u);
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_TRUE(noFilesWritten());
}

// One command of the main window and the print mode in which it must open the dialog.
struct CommandCase {
    const char* name;
    int command;
    int16_t mode;
};

// GoogleTest finds this overload by the type of the parameter and prints the row's name in its
// messages instead of the raw bytes of the struct. The other row types have the same overload for
// the same reason.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface added to an ordinary fixture makes it usable with TEST_P, so the rows run
// with the same set-up as the plain dialog tests.
class PointsCommandTest : public PointsDialogTest, public ::testing::WithParamInterface<CommandCase> {};

// The dialog opens and closes again before the checks run, so the script that looks at it has to
// be queued before the command is sent. The script ends with a click on the close button, without
// which the dialog would stay open.
TEST_P(PointsCommandTest, TheMainWindowOpensTheDialogInItsMode) {
    const bool points = GetParam().mode == PrintKind::PointsEntry;
    // Copies of what the script saw, because the window is closed by the time the values are
    // compared.
    struct Seen {
        int16_t kind = 0;
        bool fieldWritable = false, deleteShown = false;
        std::string firstButton;
    } seen;
    platform::testing::QueueDialogScript("PUSKALA", [&](platform::Window& dialog) {
        seen = {CurrentPrintKind, !dialog.IsReadOnly(FirstValueField), dialog.IsWindowVisible(DeleteButton),
                dialog.GetDlgItemText(SaveButton)};
        dialog.ClickButton(CloseButton);
    });
    platform::Message message{platform::MessageKind::Command};
    message.id = GetParam().command;
    WNDPROC(DiaryMainWindow(), message);
    platform::ProcessEvents();
    ASSERT_EQ(platform::testing::DialogRuns().size(), 1u);
    EXPECT_EQ(seen.kind, GetParam().mode);
    EXPECT_EQ(seen.fieldWritable, points);
    EXPECT_EQ(seen.deleteShown, points);
    EXPECT_EQ(seen.firstButton, points ? "&Sichern" : "Text ein");
    // Closing the dialog puts the mode back to None, so nothing later takes the dialog for still
    // being open.
    EXPECT_EQ(CurrentPrintKind, PrintKind::None);
}

// Each mode can be reached by two commands, and both must lead to the same dialog, hence two rows
// for each mode.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointsCommandTest,
    ::testing::Values(CommandCase{"PointsEntry", Command::PointsEntry, PrintKind::PointsEntry},
                      CommandCase{"PointsPictureButton", Command::ButtonPointsEntry, PrintKind::PointsEntry},
                      CommandCase{"DailyHoroscope", Command::DailyHoroscope, PrintKind::DailyHoroscope},
                      CommandCase{"HoroscopePictureButton", Command::ButtonDailyHoroscope, PrintKind::DailyHoroscope}),
    RowName());

// ---- Entering values ----------------------------------------------------------------------------

TEST_F(PointsDialogTest, ADayWithoutRecordShowsOnesAndTypedDigitsWalkThroughTheFields) {
    auto dialog = open();
    EXPECT_EQ(fields(*dialog), Ones);
    EXPECT_EQ((*dialog)->GetDlgItemText(SaveButton), "&Sichern");
    EXPECT_TRUE((*dialog)->IsWindowVisible(DeleteButton));
    EXPECT_EQ((*dialog)->GetFocus(), FirstValueField);

    (*dialog)->TypeText(FirstValueField, "5");
    platform::ProcessEvents();
    EXPECT_EQ((*dialog)->GetFocus(), FirstValueField + 1);
    // The selection from 0 to 1 covers the whole one-digit value, so the next digit replaces it.
    // Without the selection the field would end up with two digits, which is outside the scale.
    EXPECT_EQ((*dialog)->GetSel(FirstValueField + 1), (std::pair<int, int>{0, 1}));
    // The first digit went into the first field, so these eight fill the second to the ninth and
    // leave the focus in the tenth.
    typeDigits(*dialog, "12345678");
    EXPECT_EQ((*dialog)->GetFocus(), LastValueField);
    (*dialog)->TypeText(LastValueField, "7");
    platform::ProcessEvents();
    // After the last field the focus wraps round to the first, so a second pass can start without
    // a click.
    EXPECT_EQ((*dialog)->GetFocus(), FirstValueField);
    EXPECT_EQ((*dialog)->GetSel(FirstValueField), (std::pair<int, int>{0, 1}));

    // Ten digits, one for each field, overwrite the first pass completely and wrap the focus round
    // again.
    typeDigits(*dialog, "9876543211");
    EXPECT_EQ(fields(*dialog), (Values{9, 8, 7, 6, 5, 4, 3, 2, 1, 1}));
    EXPECT_EQ((*dialog)->GetFocus(), FirstValueField);
    platform::ProcessEvents();
    (*dialog)->RenderToPng(screenshot("puskala-points.png"));
}

TEST_F(PointsDialogTest, SavingStoresOneRecordPerDayAtTheEndOfTheMonthFile) {
    // Today's record is stored first, so the file holds day 16 before day 3. Saving today again
    // must remove the old record and append the new one, which turns the order into 3, 16.
    storeRecord(Today, Ones);
    storeRecord(DayDate{3, 12, 126}, Values(10, 4));
    auto dialog = open();
    typeDigits(*dialog, "9876543211");
    click(*dialog, SaveButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(321)});
    EXPECT_EQ(recordsOf(TodaysFile),
              (std::vector<Values>{withDay(3, Values(10, 4)), withDay(16, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1})}));
    EXPECT_EQ(CurrentPointsStatistics().maximum, "Max: 9");
    // Saved values are not asked about when the day changes.
    click(*dialog, NextDayButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(321)});

    // Without confirmations the second save shows no box, so the list checked below still holds
    // the single 321 of the first save.
    SetDisplayOption(settings::ShowConfirmations, false);
    click(*dialog, PreviousDayButton);
    // Coming back from the next day makes the dialog read the day again, so these values come from
    // the file and not from what was typed.
    EXPECT_EQ(fields(*dialog), (Values{9, 8, 7, 6, 5, 4, 3, 2, 1, 1}));
    typeDigits(*dialog, "2222222222");
    click(*dialog, SaveButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(321)});
    EXPECT_EQ(recordsOf(TodaysFile), (std::vector<Values>{withDay(3, Values(10, 4)), withDay(16, Values(10, 2))}));
}

// A text that saving must refuse when it stands in one of the value fields.
struct RefusedCase {
    const char* name;
    const char* fieldText;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class PointsRefusedInputTest : public PointsDialogTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PointsRefusedInputTest, SavingShows324AndStoresNothing) {
    auto dialog = open();
    // Five digits fill the first five fields and the rest keep their ones, so the text put into
    // the eighth field is the sole reason for the refusal.
    typeDigits(*dialog, "55555");
    (*dialog)->SetDlgItemText(FirstValueField + 7, GetParam().fieldText);
    platform::ProcessEvents();
    click(*dialog, SaveButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(324)});
    EXPECT_EQ(ShownMessageBoxes()[0].caption, InfoCaption);
    EXPECT_TRUE(noFilesWritten());
    // A refused save leaves the dialog open, so the user can correct the field.
    EXPECT_FALSE(dialog->ended());
}

// A digit below the scale, a letter, an empty field and a lone blank all have to end in the same
// message.
INSTANTIATE_TEST_SUITE_P(Rows, PointsRefusedInputTest,
                         ::testing::Values(RefusedCase{"Zero", "0"}, RefusedCase{"Letter", "a"},
                                           RefusedCase{"Empty", ""}, RefusedCase{"Blank", " "}),
                         RowName());

// ---- Deleting -----------------------------------------------------------------------------------

TEST_F(PointsDialogTest, DeletingAsksAndRemovesOnlyTheDaysRecord) {
    storeRecord(DayDate{3, 12, 126}, Values(10, 4));
    storeRecord(Today, Values(10, 6));
    auto dialog = open();
    EXPECT_EQ(fields(*dialog), Values(10, 6));

    // The answer is queued before the click, because the question is asked while the click is
    // handled.
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, DeleteButton);
    // Text 802 is the question. Text 803 follows a No and 322 follows a Yes, so both answers end
    // with a notice.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{text(802), text(803)}));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, QueryCaption);
    EXPECT_EQ(recordsOf(TodaysFile).size(), 2u);

    // Empties the list of boxes, so that the second round is compared on its own.
    platform::testing::Reset();
    QueueMessageBoxAnswer(platform::IDYES);
    click(*dialog, DeleteButton);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{text(802), text(322)}));
    EXPECT_EQ(recordsOf(TodaysFile), std::vector<Values>{withDay(3, Values(10, 4))});
    // Zeros appear directly after the deletion. The ones of a day without a record come back when
    // the day is read again, as the reopened dialog shows below.
    EXPECT_EQ(fields(*dialog), Zeros);
    PointsStatistics statistics = CurrentPointsStatistics();
    // The three texts are joined for a single comparison. With no score above 0 there is no
    // smallest one to find, and the minimum is given as 0.
    EXPECT_EQ(statistics.maximum + statistics.minimum + statistics.sum, "Max: 0Min: 0Summe: 0");
    // The zeros shown are not a change to be asked about.
    click(*dialog, CloseButton);
    EXPECT_EQ(dialog->endCode(), 0);
    auto again = open();
    EXPECT_EQ(fields(*again), Ones);
}

// ---- Changing the day ---------------------------------------------------------------------------

struct DayChangeCase {
    const char* name;
    int answer;        // to question 804
    const char* typed; // into the fields before the day changes
    // Numbers of the expected texts in the order shown: 804 asks whether to save, 321 confirms the
    // save.
    std::vector<int> shown;
    std::vector<Values> records; // of the month file afterwards
};

void PrintTo(const DayChangeCase& c, std::ostream* out) { *out << c.name; }

class PointsDayChangeTest : public PointsDialogTest, public ::testing::WithParamInterface<DayChangeCase> {};

// With every answer in the rows the day becomes 17, which has no record and shows ones. The answer
// decides only whether the file afterwards holds a record of day 16.
TEST_P(PointsDayChangeTest, UnsavedInputIsAskedAboutAndTheDayChangesAllTheSame) {
    const auto& row = GetParam();
    auto dialog = open();
    typeDigits(*dialog, row.typed);
    // An answer of 0 marks the row in which no question may appear, so none is queued.
    if (row.answer) QueueMessageBoxAnswer(row.answer);
    click(*dialog, NextDayButton);
    std::vector<std::string> expected;
    for (int id : row.shown) expected.push_back(text(id));
    EXPECT_EQ(shownTexts(), expected);
    EXPECT_EQ(CurrentDay.day, 17);
    EXPECT_EQ(fields(*dialog), Ones);
    EXPECT_EQ(recordsOf(TodaysFile), row.records);
    // The new day starts unchanged.
    platform::testing::Reset();
    // Nothing was typed on day 17, so going back must be silent. A mark of unsaved input left over
    // from day 16 would show up here as a question.
    click(*dialog, PreviousDayButton);
    EXPECT_TRUE(shownTexts().empty());
}

// The No row types a single digit: one changed field is enough to bring up the question. The Yes
// row fills all ten fields and gets a confirmation after the question.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointsDayChangeTest,
    ::testing::Values(DayChangeCase{"NoQuestionWithoutInput", 0, "", {}, {}},
                      DayChangeCase{"NoDiscardsTheInput", platform::IDNO, "3", {804}, {}},
                      DayChangeCase{
                          "YesSavesTheInput", platform::IDYES, "3333333333", {804, 321}, {withDay(16, Values(10, 3))}}),
    RowName());

// The button for the day change; the steps and the expected result are the same in both
// directions.
struct RefusedDayChangeCase {
    const char* name;
    int button;
};

void PrintTo(const RefusedDayChangeCase& c, std::ostream* out) { *out << c.name; }

class PointsRefusedDayChangeTest : public PointsDialogTest,
                                   public ::testing::WithParamInterface<RefusedDayChangeCase> {};

// When saving is refused on the way to another day, the day stays with every typed value.
TEST_P(PointsRefusedDayChangeTest, StaysOnTheDayWithTheInputKept) {
    auto dialog = open();
    // Nine digits fill all fields but the last, which is then emptied. Answering Yes to 804
    // therefore runs into the refusal 324 before a file is touched.
    typeDigits(*dialog, "123456789");
    (*dialog)->SetDlgItemText(LastValueField, "");
    platform::ProcessEvents();
    QueueMessageBoxAnswer(platform::IDYES);
    click(*dialog, GetParam().button);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{text(804), text(324)}));
    EXPECT_TRUE(sameDay(CurrentDay, Today));
    // The -1 at the end stands for the field that was emptied.
    EXPECT_EQ(fields(*dialog), (Values{1, 2, 3, 4, 5, 6, 7, 8, 9, -1}));
    EXPECT_TRUE(noFilesWritten());
    // The input is still unsaved: the next day change asks again.
    platform::testing::Reset();
    // Answering No gives the input up, and this time the day does change.
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, GetParam().button);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(804)});
    EXPECT_FALSE(sameDay(CurrentDay, Today));
}

INSTANTIATE_TEST_SUITE_P(Rows, PointsRefusedDayChangeTest,
                         ::testing::Values(RefusedDayChangeCase{"Tomorrow", NextDayButton},
                                           RefusedDayChangeCase{"Yesterday", PreviousDayButton}),
                         RowName());

// A record that could not be written is reported, never confirmed, and the typed values stay.
TEST_F(PointsDialogTest, ARecordThatCouldNotBeWrittenKeepsTheTypedValues) {
    // A record of another day makes the file exist with known bytes, so the comparison at the end
    // would notice a lost or shortened file.
    storeRecord(DayDate{3, 12, 126}, Values(10, 4));
    const std::string before = ReadWholeFile(TodaysFile);
    auto dialog = open();
    typeDigits(*dialog, "9876543219");
    platform::testing::FileFaults faults;
    // With 0 the write fails before a single byte has been accepted.
    faults.writeFailsAfterBytes = 0;
    platform::testing::setFileFaults(faults);
    click(*dialog, SaveButton);
    // The fault is lifted straight after the save, so that it does not affect the rest of this
    // test or the tests after it.
    platform::testing::resetFileFaults();
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{platform::ansi("Punkteskalaeintrag konnte nicht gesichert werden!")});
    // The fields keep the typed scores, so the user can try again without entering them anew.
    EXPECT_EQ(fields(*dialog), (Values{9, 8, 7, 6, 5, 4, 3, 2, 1, 9}));
    EXPECT_EQ(ReadWholeFile(TodaysFile), before);
    // Nothing was saved, so the day change still asks.
    platform::testing::Reset();
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, NextDayButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(804)});
}

// A start day and the button that leads from it to a day in another month's file.
struct OtherMonthCase {
    const char* name;
    DayDate start;
    int button;
    DayDate record; // the day the dialog moves to, with its record in that month's file
};

void PrintTo(const OtherMonthCase& c, std::ostream* out) { *out << c.name; }

class PointsOtherMonthTest : public PointsDialogTest, public ::testing::WithParamInterface<OtherMonthCase> {};

// The two months hold different scores, 2 and 7, so the values shown tell which file was read.
TEST_P(PointsOtherMonthTest, MovingToADayOfAnotherMonthReadsThatMonthsFile) {
    storeRecord(GetParam().start, Values(10, 2));
    storeRecord(GetParam().record, Values(10, 7));
    // storeRecord has put the earlier day back, so the start day and its file names must be set
    // here, before the dialog opens.
    CurrentDay = GetParam().start;
    BuildMonthFileNames();
    auto dialog = open();
    EXPECT_EQ(fields(*dialog), Values(10, 2));
    click(*dialog, GetParam().button);
    EXPECT_TRUE(sameDay(CurrentDay, GetParam().record));
    EXPECT_EQ(fields(*dialog), Values(10, 7));
}

// One row crosses a year: from 31.12. of year 126 the next day is 1.1. of year 127. The other goes
// back from 1.3. of year 124 to 29.2., because 2024 is a leap year.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointsOtherMonthTest,
    ::testing::Values(OtherMonthCase{"IntoTheNextYear", DayDate{31, 12, 126}, NextDayButton, DayDate{1, 1, 127}},
                      OtherMonthCase{"BackIntoFebruary", DayDate{1, 3, 124}, PreviousDayButton, DayDate{29, 2, 124}}),
    RowName());

// A click into a value field selects its value, as Tab does, so that the digit typed replaces it.
TEST_F(PointsDialogTest, AClickIntoAValueFieldSelectsItsValue) {
    auto dialog = open();
    // A field away from the first one, which has the focus on opening, so the focus can only come
    // from the click.
    const int field = FirstValueField + 4;
    (*dialog)->ClickInto(field);
    platform::ProcessEvents();
    EXPECT_EQ((*dialog)->GetFocus(), field);
    // The field held a 1. That it then holds "7" alone shows that the old value was selected and
    // replaced.
    typeDigits(*dialog, "7");
    EXPECT_EQ((*dialog)->GetDlgItemText(field), "7");
    EXPECT_EQ((*dialog)->GetFocus(), field + 1) << "the digit moved on to the next field";
}

// Scores as stored in the file, with the maximum and the sum the statistics must give for them.
struct StoredOutsideCase {
    const char* name;
    Values stored;
    std::string maximum, sum;
};

void PrintTo(const StoredOutsideCase& c, std::ostream* out) { *out << c.name; }

class PointsStoredOutsideTheScale : public PointsDialogTest, public ::testing::WithParamInterface<StoredOutsideCase> {};

// Scores outside 1 to 9 in a file are shown as the file holds them and refused like typed ones; the
// file stays as it is until the user puts in values of the scale.
TEST_P(PointsStoredOutsideTheScale, AreShownAsStoredAndRefusedOnSaving) {
    // savePointsEntry takes the scores without checking the scale, which makes it the way to get
    // such a record on disk. The refusal tested here is the dialog's own.
    storeRecord(Today, GetParam().stored);
    const std::string before = ReadWholeFile(TodaysFile);
    auto dialog = open();
    EXPECT_EQ(fields(*dialog), GetParam().stored);
    const PointsStatistics statistics = CurrentPointsStatistics();
    EXPECT_EQ(statistics.maximum, GetParam().maximum);
    EXPECT_EQ(statistics.sum, GetParam().sum);
    const std::string picture = "points-stored-outside-" + std::string(GetParam().name) + ".png";
    EXPECT_TRUE((*dialog)->RenderToPng(screenshot(picture.c_str())));
    // Saved without typing anything: the stored values themselves are refused, and the file keeps
    // its bytes.
    click(*dialog, SaveButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(324)});
    EXPECT_EQ(ReadWholeFile(TodaysFile), before);
}

// The sums are taken over the stored values: 10 + 127 + 25 + 99 + 6 * 5 = 291, and 200 + 9 = 209.
// The 200 fits one byte only when read as unsigned; as a signed byte it would be -56 and spoil
// both the maximum and the sum.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointsStoredOutsideTheScale,
    ::testing::Values(StoredOutsideCase{"TwoDigits", {10, 127, 25, 99, 5, 5, 5, 5, 5, 5}, "Max: 127", "Summe: 291"},
                      StoredOutsideCase{"HighByte", {200, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "Max: 200", "Summe: 209"},
                      StoredOutsideCase{"Zero", {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "Max: 1", "Summe: 9"}),
    RowName());

// A month file with damaged records is reported once; its records are kept as stored.
TEST_F(PointsDialogTest, ADamagedMonthFileIsReportedOnce) {
    // A stored record takes 22 bytes, two for the day and two for each score, so the three bytes
    // appended after this one cannot be a record and make the file damaged.
    storeRecord(DayDate{3, 12, 126}, Values(10, 4));
    { std::ofstream(TodaysFile, std::ios::binary | std::ios::app) << "cut"; }
    auto dialog = open();
    const std::string notice = platform::ansi("Die Datei DI12126.PS ist beschädigt. Was nicht gelesen werden kann, "
                                              "bleibt beim Sichern unverändert erhalten.");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{notice});
    // Both days lie in the same month. Leaving day 16 and returning must not bring the notice up
    // again.
    click(*dialog, NextDayButton);
    click(*dialog, PreviousDayButton);
    typeDigits(*dialog, "2222222222");
    click(*dialog, SaveButton);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{notice, text(321)}));
    const std::string stored = ReadWholeFile(TodaysFile);
    // The loose bytes are still the last ones after the save, so the new record was put in front
    // of them.
    EXPECT_EQ(stored.substr(stored.size() - 3), "cut");
}

// Painting must not clear the mark of unsaved input. Were it cleared, the day would change without
// question 804 and the typed digit would be lost silently.
TEST_F(PointsDialogTest, ARepaintKeepsTheQuestionAboutTypedValues) {
    auto dialog = open();
    typeDigits(*dialog, "4");
    paint(*dialog);
    QueueMessageBoxAnswer(platform::IDNO);
    click(*dialog, NextDayButton);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{text(804)});
}

TEST_F(PointsDialogTest, TheDayButtonsMoveTheDayAndTagRunsTheDayDialogUnder406) {
    // Gives day 15 scores that differ from the ones of an empty day, so the move to it can be seen
    // in the fields.
    storeRecord(DayDate{15, 12, 126}, Values(10, 8));
    InstallStubDialogs({"ZEITRAUM"});
    auto dialog = open();
    click(*dialog, PreviousDayButton);
    EXPECT_EQ(CurrentDay.day, 15);
    EXPECT_EQ(fields(*dialog), Values(10, 8));
    click(*dialog, TodayButton);
    EXPECT_EQ(CurrentDay.day, 16);
    EXPECT_EQ(fields(*dialog), Ones);
    // The stub takes the place of the dialog for choosing a day. It ends with code 0 and keeps the
    // print kind it was run under.
    QueueStubEnd("ZEITRAUM", 0);
    click(*dialog, ChooseDayButton);
    ASSERT_EQ(StubRuns().size(), 1u);
    EXPECT_EQ(StubRuns()[0].printKind, PrintKind::ChooseDay);
    // The kind is changed while the day dialog runs and must be put back afterwards, since
    // printing and help below depend on it.
    EXPECT_EQ(CurrentPrintKind, PrintKind::PointsEntry);
    click(*dialog, PrintButton);
    EXPECT_EQ(PrintJobLog(), (std::vector<int16_t>{PrintKind::PointsEntry}));
    click(*dialog, HelpButton);
    EXPECT_EQ(LastHelpContext, 201u);
}

// Closing differs from changing the day: unsaved input is dropped without a question and no file
// is created.
TEST_F(PointsDialogTest, BackRightAfterTypingClosesWithoutAskingAndSavesNothing) {
    auto dialog = open();
    typeDigits(*dialog, "7");
    click(*dialog, CloseButton);
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(dialog->endCode(), 0);
    EXPECT_TRUE(shownTexts().empty());
    EXPECT_TRUE(noFilesWritten());
}

// ---- Painting -----------------------------------------------------------------------------------

struct StatisticsCase {
    const char* name;
    Values values;
    const char *maximum, *minimum, *sum, *mean;
};

void PrintTo(const StatisticsCase& c, std::ostream* out) { *out << c.name; }

class PointsStatisticsTest : public PointsDialogTest, public ::testing::WithParamInterface<StatisticsCase> {};

// Fills CurrentPointsEntry directly, without opening a dialog, because the statistics are worked
// out from that array alone.
TEST_P(PointsStatisticsTest, TheBandShowsMaximumMinimumSumAndMean) {
    const auto& row = GetParam();
    for (int i = 0; i < CategoryCount; ++i) CurrentPointsEntry[i] = int8_t(row.values[size_t(i)]);
    PointsStatistics statistics = CurrentPointsStatistics();
    EXPECT_EQ(statistics.maximum, row.maximum);
    EXPECT_EQ(statistics.minimum, row.minimum);
    EXPECT_EQ(statistics.sum, row.sum);
    EXPECT_EQ(statistics.mean, row.mean);
}

// Zeros are left out of the minimum but counted in the mean. In the last row 5 + 3 + 6 * 9 = 62,
// the minimum is 3, and the mean is 62 / 10 = 6.20 although two scores are 0. With nothing but
// zeros the minimum is 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointsStatisticsTest,
    ::testing::Values(
        StatisticsCase{"Ones", Ones, "Max: 1", "Min: 1", "Summe: 10", "Mittel: 1.00"},
        StatisticsCase{"Descending", {9, 8, 7, 6, 5, 4, 3, 2, 1, 1}, "Max: 9", "Min: 1", "Summe: 46", "Mittel: 4.60"},
        StatisticsCase{"Deleted", Zeros, "Max: 0", "Min: 0", "Summe: 0", "Mittel: 0.00"},
        StatisticsCase{"ZerosLeftOutOfTheMinimum",
                       {0, 5, 3, 0, 9, 9, 9, 9, 9, 9},
                       "Max: 9",
                       "Min: 3",
                       "Summe: 62",
                       "Mittel: 6.20"}),
    RowName());

TEST_F(PointsDialogTest, PaintDrawsRowsBarsStatisticsAndDateBand) {
    storeRecord(Today, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1});
    WriteSettingInt(settings::ChartStyle, 1); // the points dialog's bars stay flat all the same
    auto dialog = open();
    auto drawn = paint(*dialog);
    platform::Rect client = (*dialog)->GetClientRect();
    // The layout follows the client area: h is the height of one row and unit is the width of one
    // score point in a bar, both rounded down by the integer division.
    const int h = (client.bottom - 60) / 12;
    const int unit = (client.right - 120) / 10;
    // The first row starts two and a half row heights down. With h = 30, row 0 starts at 75 and
    // row 1 at 105.
    auto top = [&](int row) { return int((row + 2.5) * h); };

    using Kind = platform::Primitive::Kind;
    ASSERT_FALSE(drawn.empty());
    // The background has to be drawn first and over the whole client area, or it would cover
    // everything else.
    EXPECT_EQ(drawn[0].kind, Kind::Rectangle);
    EXPECT_EQ(drawn[0].brush, SharedBrushes[BrushBand]);
    EXPECT_EQ(drawn[0].rect, (platform::Rect{0, 0, client.right, client.bottom}));

    // Sorts the shapes by kind, and the bars by their brush, so that the checks below do not
    // depend on how the kinds are interleaved.
    std::vector<platform::Primitive> panels, bars, pictures, texts, bands;
    for (const auto& p : drawn) {
        if (p.kind == Kind::RoundRect) panels.push_back(p);
        if (p.kind == Kind::Bitmap) pictures.push_back(p);
        if (p.kind == Kind::Text) texts.push_back(p);
        if (p.kind == Kind::Rectangle && p.brush == SharedBrushes[BrushPointsBar]) bars.push_back(p);
        if (p.kind == Kind::Polygon || p.kind == Kind::Ellipse) ADD_FAILURE() << "a bar drawn with depth";
        // Picks rectangles that start at the left edge below the top. The background also starts
        // at the left edge but at top 0, so it is not taken for a band.
        if (p.kind == Kind::Rectangle && p.rect.left == 0 && p.rect.top > 0) bands.push_back(p);
    }
    ASSERT_EQ(panels.size(), 1u);
    // The panel leaves 5 around the ten rows. With h = 30 it spans 70 to 380: the first row starts
    // at 75 and the last ends at 345 + 30 = 375.
    EXPECT_EQ(panels[0].rect, (platform::Rect{15, 5 * h / 2 - 5, client.right - 15, 25 * h / 2 + 5}));
    EXPECT_EQ(panels[0].brush.colour, platform::RGB(255, 255, 255));
    EXPECT_EQ(panels[0].pen.colour, platform::RGB(0, 0, 0));

    const Values values{9, 8, 7, 6, 5, 4, 3, 2, 1, 1};
    ASSERT_EQ(pictures.size(), 10u);
    ASSERT_EQ(bars.size(), 10u);
    // Picture, field and bar of a category share one row and touch: 25 to 105, 105 to 135, and
    // from 135 onwards. With unit = 50 a score of 9 ends at 135 + 450 = 585.
    for (int i = 0; i < CategoryCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[size_t(i)].text, CategoryTable[i].bitmap);
        EXPECT_EQ(pictures[size_t(i)].rect, (platform::Rect{25, top(i), 105, top(i) + 30}));
        EXPECT_EQ(bars[size_t(i)].rect, (platform::Rect{135, top(i), 135 + values[size_t(i)] * unit, top(i) + 30}));
        EXPECT_EQ((*dialog)->GetControlRect(FirstValueField + i), (platform::Rect{105, top(i), 135, top(i) + 30}));
    }
    EXPECT_EQ(bars[0].rect.right, 135 + 9 * ((client.right - 120) / 10));
    EXPECT_EQ(bars[0].brush.colour, platform::RGB(127, 127, 0));

    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].rect, (platform::Rect{0, 36, client.right, 61}));
    EXPECT_EQ(bands[0].brush, SharedBrushes[BrushStatistics]);
    // Text, left and top of each piece in drawing order. The date stands above the statistics
    // band, and the four figures start 5 below the band's upper edge at 36.
    std::vector<std::tuple<std::string, int, int>> placed;
    for (const auto& t : texts) placed.emplace_back(t.text, t.rect.left, t.rect.top);
    EXPECT_EQ(placed, (std::vector<std::tuple<std::string, int, int>>{
                          {"16.12.26, Mittwoch ", 15, 5},
                          {"Max: 9", 15, 41},
                          {"Min: 1", 105, 41},
                          {"Summe: 46", 195, 41},
                          {"Mittel: 4.60", 325, 41},
                      }));
    EXPECT_EQ(texts[1].font, SharedFont(FontArial15));
    EXPECT_EQ(texts[1].backgroundMode, platform::TRANSPARENT);
    EXPECT_EQ(texts[1].textColour, platform::RGB(0, 0, 0));
}

// Bars are limited to the scale although fields and statistics give the stored numbers: 200 and 12
// both end at 9 units, and 0 gives a bar without width whose right edge is its left edge, 135.
TEST_F(PointsDialogTest, BarsOfADamagedRecordStayOnTheScale) {
    storeRecord(Today, {200, 12, 0, 5, 5, 5, 5, 5, 5, 5});
    auto dialog = open();
    auto drawn = paint(*dialog);
    const int unit = ((*dialog)->GetClientRect().right - 120) / 10;
    std::vector<int> ends;
    for (const auto& p : drawn)
        if (p.kind == platform::Primitive::Kind::Rectangle && p.brush == SharedBrushes[BrushPointsBar])
            ends.push_back(p.rect.right);
    ASSERT_EQ(ends.size(), 10u);
    EXPECT_EQ(ends[0], 135 + 9 * unit);
    EXPECT_EQ(ends[1], 135 + 9 * unit);
    EXPECT_EQ(ends[2], 135);
    EXPECT_EQ(ends[3], 135 + 5 * unit);
}

} // namespace

namespace {

// A points file that is there but cannot be read (the seam fails its open as a missing read
// permission would) is never replaced by a file holding only the typed record, and the user is told.
TEST_F(PointsDialogTest, AMonthFileThatCannotBeReadIsNotReplacedAndTheSaveSaysSo) {
    storeRecord(DayDate{3, 12, 126}, Values(10, 4));
    const std::vector<Values> before = recordsOf(TodaysFile);
    // Names the one file whose opening fails. It is set before the dialog opens, so both the
    // reading on opening and the save meet the fault.
    platform::testing::setFileFaults({.unreadableName = TodaysFile});
    auto dialog = open();
    typeDigits(*dialog, "9876543211");
    click(*dialog, SaveButton);
    platform::testing::resetFileFaults();
    // The list reaches back to the opening of the dialog, so this also shows that opening on the
    // unreadable file brought up no box of its own.
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{platform::ansi("Punkteskalaeintrag konnte nicht gesichert werden!")});
    EXPECT_EQ(recordsOf(TodaysFile), before);
    // One directory entry is left, the month file itself, so the failed save left no temporary
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

} // namespace
