/*
 * Drives the chart layout dialog against a private copy of the test program and checks what it
 * shows, stores and reports. The fixture points ProgramFilePath at that copy before a dialog
 * opens, so the Set button writes there and not into the running binary. After Set the outcome is
 * looked up twice, through ReadSettingInt and as raw bytes of the file read again. The dialog ends
 * with code 1 after Set and with 0 after Back or the close box.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "DiaryTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "charts/GraphLayoutDialog.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"
#include "resources/controls/GraphLayoutControls.h"
#include "storage/SettingsFile.h"

using platform::testing::OpenDialog;
using platform::testing::ShownMessageBoxes;

namespace {

using namespace GraphLayoutControl;

// Joins two bytes, low byte first, into a signed number: 02 00 gives 2, FF FF gives -1. The caller
// must make sure that position + offset + 1 still lies inside the file.
int16_t storedNumber(const std::vector<unsigned char>& file, size_t position, int offset) {
    return int16_t(file[position + size_t(offset)] | file[position + size_t(offset) + 1] << 8);
}

class GraphLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        // This test program carries a settings block of its own: a copy of it is a program file.
        ProgramFilePath = directory.path() + "/kolibant";
        std::filesystem::copy_file(platform::programFilePath(), ProgramFilePath);
    }
    // Reads the file anew at each call, so a result taken before a dialog can be compared with one
    // taken after it. The file must be readable, because the optional is dereferenced at once.
    std::vector<unsigned char> programFile() const { return *platform::readFileBytes(ProgramFilePath); }
    TempDir directory;
};

TEST_F(GraphLayoutTest, OpensWithTheStoredLayoutChecked) {
    {
        OpenDialog dialog("GRLAYOUT", GraphLayoutProc);
        EXPECT_TRUE(dialog->IsDlgButtonChecked(ThreeDChoice));
        EXPECT_FALSE(dialog->IsDlgButtonChecked(FlatChoice) || dialog->IsDlgButtonChecked(EllipseChoice));
        EXPECT_TRUE(dialog->IsDlgButtonChecked(GridLinesBox));
        std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
        EXPECT_TRUE(dialog->RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/grlayout.png"));
    }
    // The dialog picks up the settings when it opens, so these writes come after the first
    // dialog's scope has closed and before the second one starts.
    WriteSettingInt(settings::ChartStyle, 2);
    WriteSettingInt(settings::GridLines, 0);
    OpenDialog dialog("GRLAYOUT", GraphLayoutProc);
    EXPECT_TRUE(dialog->IsDlgButtonChecked(EllipseChoice));
    EXPECT_FALSE(dialog->IsDlgButtonChecked(GridLinesBox));
}

struct LayoutCase {
    const char* name;
    int choice;
    bool grid;
    // The number stored for the choice: 0 for flat, 1 for 3D, 2 for the ellipse.
    int16_t style;
};

class GraphLayoutChoices : public GraphLayoutTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GraphLayoutChoices, NewSettingWritesBothFieldsIntoTheProgramFile) {
    // The settings constants serve both as keys for ReadSettingInt and as byte offsets from this
    // position. It is taken before the dialog writes and used again afterwards, so the block has
    // to stay where it was.
    const auto position = *settingsfile::findBlockPosition(programFile());
    OpenDialog dialog("GRLAYOUT", GraphLayoutProc);
    dialog->ClickButton(GetParam().choice);
    // A click toggles the box, so it is pressed only when its state differs from the row's. With
    // the grid stored as on, FlatWithGrid needs no click here.
    if (dialog->IsDlgButtonChecked(GridLinesBox) != GetParam().grid) dialog->ClickButton(GridLinesBox);
    dialog->ClickButton(SetButton);
    ASSERT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), 1);
    EXPECT_EQ(ReadSettingInt(settings::ChartStyle), GetParam().style);
    EXPECT_EQ(ReadSettingInt(settings::GridLines), GetParam().grid ? 1 : 0);
    const auto file = programFile();
    EXPECT_EQ(storedNumber(file, position, settings::ChartStyle), GetParam().style);
    EXPECT_EQ(storedNumber(file, position, settings::GridLines), GetParam().grid ? 1 : 0);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, GraphLayoutChoices,
                         ::testing::Values(LayoutCase{"EllipseWithoutGrid", EllipseChoice, false, 2},
                                           LayoutCase{"FlatWithGrid", FlatChoice, true, 0},
                                           LayoutCase{"ThreeDWithoutGrid", ThreeDChoice, false, 1}),
                         RowName());

TEST_F(GraphLayoutTest, BackAndCloseChangeNothing) {
    const auto before = programFile();
    // Two passes, first Back and then the close box. The second dialog opens on whatever the first
    // one left, and the checks after the loop cover both.
    for (bool closeBox : {false, true}) {
        OpenDialog dialog("GRLAYOUT", GraphLayoutProc);
        dialog->ClickButton(FlatChoice);
        dialog->ClickButton(GridLinesBox);
        if (closeBox) {
            platform::testing::PressCloseBox(dialog.window());
            platform::PumpMessages();
        } else {
            dialog->ClickButton(BackButton);
        }
        ASSERT_TRUE(dialog.ended());
        EXPECT_EQ(dialog.endCode(), 0);
    }
    EXPECT_EQ(ReadSettingInt(settings::ChartStyle), 1);
    EXPECT_EQ(ReadSettingInt(settings::GridLines), 1);
    EXPECT_EQ(programFile(), before);
}

TEST_F(GraphLayoutTest, AProgramFileThatCannotBeWrittenIsReportedOnceAndTheLayoutHoldsForThisRun) {
    // The directory "missing" is never created, so the file can't be opened for writing.
    // programFile() can't be used in this test for the same reason.
    ProgramFilePath = directory.path() + "/missing/kolibant";
    OpenDialog dialog("GRLAYOUT", GraphLayoutProc);
    dialog->ClickButton(EllipseChoice);
    dialog->ClickButton(GridLinesBox);
    dialog->ClickButton(SetButton);
    ASSERT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), 1);
    // Both fields go in one opening of the file: one failure, one message.
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, LoadText(905));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    EXPECT_EQ(ReadSettingInt(settings::ChartStyle), 2);
    EXPECT_EQ(ReadSettingInt(settings::GridLines), 0);
}

TEST_F(GraphLayoutTest, HelpAsksForItsTopic) {
    OpenDialog dialog("GRLAYOUT", GraphLayoutProc);
    dialog->ClickButton(HelpButton);
    EXPECT_EQ(LastHelpContext, 607u);
    EXPECT_FALSE(dialog.ended());
}

} // namespace
