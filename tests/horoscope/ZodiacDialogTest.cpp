/*
 * Checks the dialog in which the user picks a zodiac sign, from the button checked on opening to
 * the sign stored on closing. A chosen sign has two homes, the settings in memory and the settings
 * block inside the program file, and the tests read both to tell a stored sign from one that holds
 * just for this run. The fixture points ProgramFilePath at a private copy of the test program,
 * which must happen before a dialog is opened. Tests then set the old sign, open the dialog,
 * click, and look at the end code, the message boxes and whether the main window was invalidated.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "DiaryTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "horoscope/Horoscope.h"
#include "horoscope/ZodiacDialog.h"
#include "platform/App.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"
#include "points/PointsMonthFiles.h"
#include "resources/Commands.h"
#include "resources/controls/ZodiacControls.h"
#include "shell/MainWindow.h"
#include "storage/Calendar.h"
#include "storage/SettingsFile.h"

using platform::testing::OpenDialog;
using platform::testing::ShownMessageBoxes;
using namespace ZodiacControl;

namespace {

std::string screenshot(const char* name) {
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    return std::string(LORIMAK_SCREENSHOT_DIR) + "/" + name;
}

// Each test works on a copy of this test program, which carries a settings block.
class ZodiacDialogTest : public ::testing::Test {
protected:
    // The copy is what the dialog writes to, so the running test program stays as it is.
    // googletest builds a new fixture object for each test, which gives each one its own directory
    // and a fresh copy.
    void SetUp() override {
        ResetDiaryState();
        programFile = programDir.path() + "/kolibant";
        std::filesystem::copy_file(platform::programFilePath(), programFile);
        ProgramFilePath = programFile;
    }
    // Leaves a path that does not exist, so that code running after the test cannot write into the
    // copy.
    void TearDown() override { ProgramFilePath = "/nonexistent/kolibant"; }

    // The sign as the program file holds it.
    int storedSign() {
        // The optional is dereferenced without a check, so the copy must exist and be readable.
        auto bytes = *platform::readFileBytes(programFile);
        auto position = settingsfile::findBlockPosition(bytes);
        // -100 is not a sign that a test expects, so a missing block shows up as a failed
        // comparison.
        if (!position) return -100;
        // settings::ZodiacSign serves as the offset within the block as well as the key for
        // ReadSettingInt.
        size_t at = size_t(*position) + settings::ZodiacSign;
        // The low byte comes first: the bytes 0B 00 give 11. The cast to int16_t restores negative
        // values, so FF FF is -1 and not 65535.
        return int16_t(bytes[at] | bytes[at + 1] << 8);
    }
    std::vector<unsigned char> programBytes() { return *platform::readFileBytes(programFile); }

    // Draws something over the main window, which its next invalidation removes.
    void markMainWindow() {
        // This has to run before the action under test. Without a mark the overlay is empty from
        // the start, and mainWindowInvalidated() would be true whatever the dialog does.
        auto dc = DiaryMainWindow().GetDC();
        dc->Rectangle(0, 0, 5, 5);
    }
    bool mainWindowInvalidated() { return platform::testing::OverlayPrimitives(DiaryMainWindow()).empty(); }

    // The dialog checks its button while it opens, so the setting must be written before this
    // call. In the tests (*dialog)-> reaches the window and its controls, while dialog-> reaches
    // the state of the run, such as ended() and endCode().
    std::unique_ptr<OpenDialog> open() {
        return std::make_unique<OpenDialog>("STERNZ", STERNZMSGPROC, &DiaryMainWindow());
    }

    TempDir programDir;
    std::string programFile;
};

struct StoredSignCase {
    const char* name;
    int16_t stored;
    // The number of the control, not the sign. The loop over the sign buttons does not meet 0, so
    // every button is then expected to be unchecked.
    int checked; // 0: no button
};

// googletest finds this by its name and prints the row's name instead of the raw bytes of the
// struct.
void PrintTo(const StoredSignCase& c, std::ostream* out) { *out << c.name; }

class ZodiacStoredSignTest : public ZodiacDialogTest, public ::testing::WithParamInterface<StoredSignCase> {};

TEST_P(ZodiacStoredSignTest, OpensWithTheButtonOfTheStoredSignChecked) {
    WriteSettingInt(settings::ZodiacSign, GetParam().stored);
    auto dialog = open();
    for (int radio = FirstSignChoice; radio <= LastSignChoice; ++radio)
        EXPECT_EQ((*dialog)->IsDlgButtonChecked(radio), radio == GetParam().checked ? platform::BST_CHECKED : 0)
            << radio;
    // With nothing checked, "neu einstellen" keeps the sign.
    (*dialog)->ClickButton(SetButton);
    // For the valid signs this also shows that checking a button and reading it back are inverse:
    // a sign goes to its button and returns unchanged.
    EXPECT_EQ(ReadSettingInt(settings::ZodiacSign), GetParam().stored);
}

// The buttons follow the signs from 1, and the twelfth one wraps to 0: sign = (button -
// FirstSignChoice + 1) mod 12. FirstSignChoice + 10 gives 11, and LastSignChoice gives 12 mod 12 =
// 0. The values 12 and -1 lie just outside 0 to 11.
INSTANTIATE_TEST_SUITE_P(Rows, ZodiacStoredSignTest,
                         ::testing::Values(StoredSignCase{"GeminiIsZero", 0, LastSignChoice},
                                           StoredSignCase{"PiscesIsOne", 1, FirstSignChoice},
                                           StoredSignCase{"AriesIsEleven", 11, FirstSignChoice + 10},
                                           StoredSignCase{"TwelveChecksNone", 12, 0},
                                           StoredSignCase{"NegativeChecksNone", -1, 0}),
                         RowName());

TEST_F(ZodiacDialogTest, TheChosenSignIsStoredInTheProgramFileAndTheHoroscopeUsesItAtOnce) {
    struct Choice {
        int radio;
        int sign;
    };
    // The order matters: the last choice leaves sign 5 in the settings, and the scores at the end
    // of the test are computed with it.
    for (Choice choice : {Choice{FirstSignChoice, 1}, Choice{LastSignChoice, 0}, Choice{FirstSignChoice + 4, 5}}) {
        // Marked anew in each round, since the invalidation of the round before has removed the
        // mark.
        markMainWindow();
        auto dialog = open();
        (*dialog)->ClickButton(choice.radio);
        (*dialog)->ClickButton(SetButton);
        EXPECT_TRUE(dialog->ended());
        // The end code is 1 after "neu einstellen" and 0 when the dialog is left by the back
        // button or the close box.
        EXPECT_EQ(dialog->endCode(), 1);
        EXPECT_EQ(ReadSettingInt(settings::ZodiacSign), choice.sign);
        EXPECT_EQ(storedSign(), choice.sign);
        EXPECT_TRUE(mainWindowInvalidated());
    }
    EXPECT_TRUE(ShownMessageBoxes().empty());
    // Sagittarius (5) for 15.06.1994 with the default name and no password.
    WriteSettingText(settings::UserName, settings::TextFieldSize, "kein Name vergeben");
    WriteSettingText(settings::StoredPassword, settings::TextFieldSize, "");
    CurrentDay = DayDate{15, 6, 94};
    HoroscopeScores();
    EXPECT_EQ(std::vector<int>(std::begin(CurrentPointsEntry), std::end(CurrentPointsEntry)),
              (std::vector<int>{3, 7, 2, 6, 1, 3, 7, 8, 1, 2}));
}

TEST_F(ZodiacDialogTest, ShiftF4OpensTheDialogFromTheMainWindow) {
    // The script is queued first because the key press opens the dialog, and the clicks have to be
    // ready by then.
    platform::testing::QueueDialogScript("STERNZ", [](platform::Window& dialog) {
        dialog.ClickButton(FirstSignChoice + 10);
        dialog.ClickButton(SetButton);
    });
    DiaryMainWindow().PressKey(platform::KeyPress{platform::VK_F4, 0, true});
    platform::ProcessEvents();
    ASSERT_EQ(platform::testing::DialogRuns().size(), 1u);
    EXPECT_EQ(platform::testing::DialogRuns()[0].name, "STERNZ");
    EXPECT_EQ(platform::testing::DialogRuns()[0].endCode, 1);
    EXPECT_EQ(storedSign(), 11);
}

TEST_F(ZodiacDialogTest, BackAndTheCloseBoxChangeNothing) {
    WriteSettingInt(settings::ZodiacSign, 3);
    // Taken after the sign was set to 3, so any difference later comes from the dialog. The button
    // clicked in both rounds would stand for sign 8.
    auto before = programBytes();
    for (bool closeBox : {false, true}) {
        auto dialog = open();
        (*dialog)->ClickButton(FirstSignChoice + 7);
        if (closeBox) platform::testing::PressCloseBox(dialog->window());
        else (*dialog)->ClickButton(BackButton);
        platform::ProcessEvents();
        EXPECT_TRUE(dialog->ended());
        EXPECT_EQ(dialog->endCode(), 0);
    }
    EXPECT_EQ(ReadSettingInt(settings::ZodiacSign), 3);
    EXPECT_EQ(programBytes(), before);
}

TEST_F(ZodiacDialogTest, AWriteProtectedProgramFileShows905AndTheSignHoldsForThisRun) {
    ::chmod(programFile.c_str(), 0555);
    // With the write permission gone the bytes must stay the same, while the setting in memory
    // still takes the new sign 3 from the third button.
    auto before = programBytes();
    markMainWindow();
    auto dialog = open();
    (*dialog)->ClickButton(FirstSignChoice + 2);
    (*dialog)->ClickButton(SetButton);
    // Ends the test when there is no message box, because the next lines read the first one.
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(905));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    EXPECT_EQ(ReadSettingInt(settings::ZodiacSign), 3);
    EXPECT_EQ(programBytes(), before);
    EXPECT_TRUE(mainWindowInvalidated());
    // The failed write does not turn the end into a cancel: the code is 1 as after a successful
    // one.
    EXPECT_EQ(dialog->endCode(), 1);
}

TEST_F(ZodiacDialogTest, PaintPlacesTheTwelvePicturesWithTheirButtonsAndHelpAsksFor304) {
    auto dialog = open();
    auto dc = platform::CreateImageDc(300, 300);
    // Recording must be on before the paint message is sent, or the list of primitives stays
    // empty.
    dc->startRecording();
    platform::Message paint{platform::MessageKind::Paint};
    paint.dc = dc.get();
    STERNZMSGPROC(dialog->window(), paint);
    std::vector<std::pair<std::string, platform::Rect>> pictures;
    std::vector<platform::Brush> frames;
    for (const auto& p : dc->recorded()) {
        if (p.kind == platform::Primitive::Kind::Bitmap) pictures.emplace_back(p.text, p.rect);
        if (p.kind == platform::Primitive::Kind::Rectangle) frames.push_back(p.brush);
    }
    using Place = std::pair<std::string, platform::Rect>;
    // The pictures are 32 x 32 and fill three columns from top to bottom. Picture i, counted from
    // 0, stands at x = 40 + 80 x (i / 4) and y = 20 + 50 x (i mod 4): for SKOR, i = 5 gives 120
    // and 70. The comparison also fixes the drawing order.
    EXPECT_EQ(pictures, (std::vector<Place>{
                            {"FISH", {40, 20, 72, 52}},
                            {"JUNG", {40, 70, 72, 102}},
                            {"KREB", {40, 120, 72, 152}},
                            {"LOEW", {40, 170, 72, 202}},
                            {"SCHU", {120, 20, 152, 52}},
                            {"SKOR", {120, 70, 152, 102}},
                            {"STEI", {120, 120, 152, 152}},
                            {"STIE", {120, 170, 152, 202}},
                            {"WAAG", {200, 20, 232, 52}},
                            {"WASS", {200, 70, 232, 102}},
                            {"WIDD", {200, 120, 232, 152}},
                            {"ZWIL", {200, 170, 232, 202}},
                        }));
    EXPECT_EQ(frames, (std::vector<platform::Brush>{SharedBrushes[BrushGreen], SharedBrushes[BrushNavy]}));
    EXPECT_EQ((*dialog)->GetControlRect(FirstSignChoice), (platform::Rect{20, 20, 35, 35}));
    // Each button is 15 x 15 and starts 20 to the left of its picture, at the same height. Button
    // 6 belongs to STEI at 120, 120 and so starts at 100, 120.
    EXPECT_EQ((*dialog)->GetControlRect(FirstSignChoice + 6), (platform::Rect{100, 120, 115, 135}));
    EXPECT_EQ((*dialog)->GetControlRect(LastSignChoice), (platform::Rect{180, 170, 195, 185}));
    platform::ProcessEvents();
    (*dialog)->RenderToPng(screenshot("sternz.png"));
    (*dialog)->ClickButton(HelpButton);
    EXPECT_EQ(LastHelpContext, 304u);
    EXPECT_FALSE(dialog->ended());
}

} // namespace
