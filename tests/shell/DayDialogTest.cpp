/*
 * Drives the ZEITRAUM dialog, in which the user picks the current day, by typing, clicking and
 * sending messages to ZEITRAUMMSGPROC. The dialog fills its fields from CurrentDay when it opens,
 * buttons and typing change only the fields, and SetButton checks them and either stores the day
 * and ends with 1 or shows message 763 and stays open. Tests therefore set CurrentDay before they
 * open the dialog. CurrentDay, the settings and the recorded message boxes are shared by all
 * tests, and the fixture resets the state before each one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "DiaryTestSupport.h"
#include "RowName.h"
#include "core/Settings.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "resources/controls/DayDialogControls.h"
#include "shell/DayDialog.h"
#include "shell/MainWindow.h"
#include "storage/Calendar.h"

using platform::testing::OpenDialog;
using platform::testing::ShownMessageBoxes;

namespace {

using namespace DayDialogControl;

class DayDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests count on this leaving December 16, 2026 as the current day, confirmations and
        // the colour background switched on, and no message boxes recorded.
        ResetDiaryState();
        CurrentPrintKind = PrintKind::ChooseDay;
    }
    // Replaces all three fields. They are emptied first because they open filled with the current
    // day and hold two characters at most. An empty argument leaves its field empty, which the
    // NoDay row relies on.
    void type(OpenDialog& dialog, const char* day, const char* month, const char* year) {
        dialog->SetDlgItemText(DayField, "");
        dialog->SetDlgItemText(MonthField, "");
        dialog->SetDlgItemText(YearField, "");
        dialog->TypeText(DayField, day);
        dialog->TypeText(MonthField, month);
        dialog->TypeText(YearField, year);
    }
};

TEST_F(DayDialogTest, OpensOnTheCurrentDayWithItsButtons) {
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->GetCaption(), platform::ansi("Aktuellen Tag auswählen..."));
    EXPECT_EQ(dialog->GetDlgItemText(DayField), "16");
    EXPECT_EQ(dialog->GetDlgItemText(MonthField), "12");
    EXPECT_EQ(dialog->GetDlgItemText(YearField), "26");
    // The button ids of a group follow one another, starting with 1 for days and months, so
    // subtracting 1 and adding the number gives the button: day 16 is FirstDayChoice + 15.
    EXPECT_EQ(dialog->IsDlgButtonChecked(FirstDayChoice - 1 + 16), platform::BST_CHECKED);
    EXPECT_EQ(dialog->IsDlgButtonChecked(FirstMonthChoice - 1 + 12), platform::BST_CHECKED);
    // The current year 2026 has no button of its own, so none of the year buttons may be checked.
    for (int id = FirstYearChoice; id <= LastYearChoice; ++id)
        EXPECT_EQ(dialog->IsDlgButtonChecked(id), platform::BST_UNCHECKED);

    CurrentDay = {5, 3, 94};
    OpenDialog nineties("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    // The year buttons start at 1990, which puts 1994 at offset 4.
    EXPECT_EQ(nineties->IsDlgButtonChecked(FirstYearChoice + 4), platform::BST_CHECKED);
    EXPECT_EQ(nineties->GetDlgItemText(DayField), "5");
    CurrentDay = {1, 1, 105};
    OpenDialog noughties("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    // The year is padded to two digits, 105 giving 05, while the day above appears as a plain 5.
    EXPECT_EQ(noughties->GetDlgItemText(YearField), "05");
}

TEST_F(DayDialogTest, ButtonsFillOnlyTheirFieldAndStoreNothing) {
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    dialog->ClickButton(FirstMonthChoice - 1 + 3);
    EXPECT_EQ(dialog->GetDlgItemText(MonthField), "3");
    // Checking March must clear December, because the buttons of a group exclude each other.
    EXPECT_EQ(dialog->IsDlgButtonChecked(FirstMonthChoice - 1 + 12), platform::BST_UNCHECKED);
    dialog->ClickButton(FirstDayChoice - 1 + 5);
    EXPECT_EQ(dialog->GetDlgItemText(DayField), "5");
    EXPECT_EQ(dialog->GetDlgItemText(MonthField), "3");
    EXPECT_EQ(dialog->GetDlgItemText(YearField), "26");
    dialog->ClickButton(FirstYearChoice + 4);
    EXPECT_EQ(dialog->GetDlgItemText(YearField), "94");
    // The fields now read 5.3.94, yet the stored day is still the 16th: nothing is taken over
    // before SetButton.
    EXPECT_EQ(CurrentDay.day, 16);
    EXPECT_FALSE(dialog.ended());
}

TEST_F(DayDialogTest, AcceptsAValidDateAndConfirmsIt) {
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    type(dialog, "05", "03", "94");
    dialog->ClickButton(SetButton);
    // An ASSERT, because the end code means something only once the dialog has ended. The one on
    // the box count below likewise guards the access to element 0.
    ASSERT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), 1);
    EXPECT_EQ(CurrentDay.day, 5);
    EXPECT_EQ(CurrentDay.month, 3);
    EXPECT_EQ(CurrentDay.year, 94);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(761));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, InfoCaption);
    EXPECT_EQ(DayBandText(), platform::ansi(" Aktuell ausgewählter Tag:  05.03.94 - Wochentag: Samstag"));
}

struct TypedYear {
    const char* typed;
    int stored;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TwoDigitYearTest : public DayDialogTest, public ::testing::WithParamInterface<TypedYear> {};

TEST_P(TwoDigitYearTest, TwoDigitYearsBelow50AreThisCentury) {
    const TypedYear& c = GetParam();
    // Without the confirmation a successful choice shows no box at all, so the check for an empty
    // list also rules out an error message.
    WriteSettingInt(settings::ShowConfirmations, 0);
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    type(dialog, "1", "2", c.typed);
    dialog->ClickButton(SetButton);
    ASSERT_TRUE(dialog.ended()) << c.typed;
    EXPECT_EQ(CurrentDay.year, c.stored);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

// The rows sit on both sides of the split: 49 becomes 149, the year 2049, and 50 stays 50, the
// year 1950. Together with the earliest year 1950, typed years cover exactly 1950 to 2049.
INSTANTIATE_TEST_SUITE_P(Rows, TwoDigitYearTest,
                         ::testing::Values(TypedYear{"00", 100}, TypedYear{"26", 126}, TypedYear{"49", 149},
                                           TypedYear{"50", 50}, TypedYear{"99", 99}),
                         [](const ::testing::TestParamInfo<TypedYear>& info) {
                             return std::string("Typed") + info.param.typed;
                         });

// The year field shows two digits; a day outside 1950 to 2049 keeps its century unless the user
// chooses another year.
struct KeptYear {
    const char* name;
    DayDate from;
    const char* typedYear; // nothing: the field is left as it was filled
    int yearButton;        // 0: none clicked
    int expectedYear;      // stored year afterwards; -1: refused with 763
};

class KeptYearTest : public DayDialogTest, public ::testing::WithParamInterface<KeptYear> {};

TEST_P(KeptYearTest, AYearTheUserDidNotChooseNeverChanges) {
    const KeptYear& c = GetParam();
    WriteSettingInt(settings::ShowConfirmations, 0);
    // Has to come before the dialog is opened, since that is when the fields are filled from it.
    CurrentDay = c.from;
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    // Every row starts on the 1st, so a stored 5 proves that the choice was taken over and the
    // year was not merely left alone by a refusal.
    dialog->ClickButton(FirstDayChoice - 1 + 5); // only the day is chosen anew
    if (c.typedYear) {
        dialog->SetDlgItemText(YearField, "");
        dialog->TypeText(YearField, c.typedYear);
    }
    if (c.yearButton) dialog->ClickButton(c.yearButton);
    dialog->ClickButton(SetButton);
    // A refusal must leave the old day whole: the 5 chosen above may not reach CurrentDay when the
    // year fails.
    if (c.expectedYear < 0) {
        EXPECT_FALSE(dialog.ended());
        ASSERT_EQ(ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(763));
        EXPECT_EQ(CurrentDay.day, c.from.day);
        EXPECT_EQ(CurrentDay.year, c.from.year);
        return;
    }
    ASSERT_TRUE(dialog.ended());
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_EQ(CurrentDay.day, 5);
    EXPECT_EQ(CurrentDay.month, c.from.month);
    EXPECT_EQ(CurrentDay.year, c.expectedYear);
}

// Stored year 150 shows as 50, which the rule for typed years would turn into 1950; left untouched
// it must stay 2050. In the same way an untouched 49 must remain 1949 and be refused, not become
// 2049. Once the user types or clicks a year the usual rule applies: 51 gives 1951, 26 gives 2026,
// and the button for 1994 gives 94 although the field already showed those digits.
INSTANTIATE_TEST_SUITE_P(Rows, KeptYearTest,
                         ::testing::Values(KeptYear{"Year2050Untouched", {1, 6, 150}, nullptr, 0, 150},
                                           KeptYear{"Year2094Untouched", {1, 6, 194}, nullptr, 0, 194},
                                           KeptYear{"Year2026Untouched", {1, 6, 126}, nullptr, 0, 126},
                                           KeptYear{"Year1949UntouchedIsBeforeTheEarliest", {1, 6, 49}, nullptr, 0, -1},
                                           KeptYear{"Year2050Typed51", {1, 6, 150}, "51", 0, 51},
                                           KeptYear{"Year2050Typed26", {1, 6, 150}, "26", 0, 126},
                                           KeptYear{
                                               "Year2094Button1994", {1, 6, 194}, nullptr, FirstYearChoice + 4, 94},
                                           KeptYear{"Year1994Typed94", {1, 6, 94}, "94", 0, 94}),
                         RowName());

// The parts are texts, as typed, so that a row can hold an empty field or a letter.
struct InvalidDate {
    const char* name;
    const char* day;
    const char* month;
    const char* year;
};

class InvalidDateTest : public DayDialogTest, public ::testing::WithParamInterface<InvalidDate> {};

TEST_P(InvalidDateTest, RefusesInvalidDatesAndStaysOpen) {
    const InvalidDate& c = GetParam();
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    type(dialog, c.day, c.month, c.year);
    dialog->ClickButton(SetButton);
    EXPECT_FALSE(dialog.ended()) << c.day << "." << c.month << "." << c.year;
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(763));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    // No row uses day 16, so this value shows that nothing of the refused date was stored.
    EXPECT_EQ(CurrentDay.day, 16);
}

// The rows cover days their month doesn't have, numbers out of range, and fields that hold no
// number. The text 1a must be refused as a whole, not read as day 1 up to the letter.
INSTANTIATE_TEST_SUITE_P(Rows, InvalidDateTest,
                         ::testing::Values(InvalidDate{"ThirtyFirstOfApril", "31", "04", "94"},
                                           InvalidDate{"TwentyNinthOfFebruaryIn1995", "29", "02", "95"},
                                           InvalidDate{"NoDay", "", "3", "94"}, InvalidDate{"Month13", "1", "13", "94"},
                                           InvalidDate{"Day0", "0", "1", "94"},
                                           InvalidDate{"LetterInDay", "1a", "1", "94"}),
                         RowName());

TEST_F(DayDialogTest, FieldsTakeTwoCharacters) {
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    dialog->SetDlgItemText(YearField, "");
    // The third character is dropped and the first two stay, so a four-digit year can't be
    // entered.
    dialog->TypeText(YearField, "199");
    EXPECT_EQ(dialog->GetDlgItemText(YearField), "19");
}

TEST_F(DayDialogTest, BackCloseAndHelp) {
    {
        // The inner block destroys this dialog before the second one opens, so each way of leaving
        // is tried on a dialog of its own.
        OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
        dialog->ClickButton(HelpButton);
        ASSERT_EQ(platform::testing::HelpRequests().size(), 1u);
        EXPECT_EQ(platform::testing::HelpRequests()[0].data, 601u);
        EXPECT_FALSE(dialog.ended());
        dialog->ClickButton(BackButton);
        EXPECT_TRUE(dialog.ended());
        EXPECT_EQ(dialog.endCode(), 0);
    }
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    // The close box must end the dialog with 0 like BackButton. Events are processed before the
    // result is read.
    platform::testing::PressCloseBox(dialog.window());
    platform::ProcessEvents();
    EXPECT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), 0);
}

TEST_F(DayDialogTest, ShiftAChoosesADayFromTheMainWindow) {
    // The script is queued before the key is pressed, because here the main window opens the
    // dialog itself and the test holds no handle to it.
    platform::testing::QueueDialogScript("ZEITRAUM", [](platform::Window& dialog) {
        dialog.SetDlgItemText(DayField, "05");
        dialog.SetDlgItemText(MonthField, "03");
        dialog.SetDlgItemText(YearField, "94");
        // The folder may not exist yet when the picture is written; an existing one is no error.
        std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
        dialog.RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/zeitraum.png");
        // Ends the dialog, which gives the run its end code 1.
        dialog.ClickButton(SetButton);
    });
    // The fixture has set ChooseDay for dialogs opened directly. Starting from None lets the check
    // at the end show that choosing a day by key leaves no print kind behind.
    CurrentPrintKind = PrintKind::None;
    DiaryMainWindow().PressKey({'A', 'A', true});
    platform::ProcessEvents();
    ASSERT_EQ(platform::testing::DialogRuns().size(), 1u);
    EXPECT_EQ(platform::testing::DialogRuns()[0].endCode, 1);
    EXPECT_EQ(CurrentPrintKind, PrintKind::None);
    EXPECT_EQ(DayBandText(), platform::ansi(" Aktuell ausgewählter Tag:  05.03.94 - Wochentag: Samstag"));
}

TEST_F(DayDialogTest, FrameIsDrawnOnlyWithTheColourBackground) {
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    // Hands the procedure a paint message with a recording device context and returns the calls it
    // recorded. The image can be smaller than the dialog because the rectangles are compared, not
    // pixels.
    auto paint = [&] {
        auto dc = platform::CreateImageDc(10, 10);
        dc->startRecording();
        platform::Message message{platform::MessageKind::Paint};
        message.dc = dc.get();
        ZEITRAUMMSGPROC(dialog.window(), message);
        return dc->recorded();
    };
    auto client = dialog->GetClientRect();
    auto frame = paint();
    ASSERT_EQ(frame.size(), 2u);
    // Two nested rectangles, inset by 2 and 4 on every side: the green one lies outside, the dark
    // blue one inside. In a client area 200 wide they would run from 2 to 198 and from 4 to 196.
    EXPECT_EQ(frame[0].rect, (platform::Rect{2, 2, client.right - 2, client.bottom - 2}));
    EXPECT_EQ(frame[0].brush.colour, platform::RGB(0, 128, 0));
    EXPECT_EQ(frame[1].rect, (platform::Rect{4, 4, client.right - 4, client.bottom - 4}));
    EXPECT_EQ(frame[1].brush.colour, platform::RGB(0, 0, 127));
    // The dialog stays open while the setting changes, so the procedure has to read it at each
    // paint and not just once on opening.
    WriteSettingInt(settings::ColourBackground, 0);
    EXPECT_TRUE(paint().empty());
}

} // namespace
