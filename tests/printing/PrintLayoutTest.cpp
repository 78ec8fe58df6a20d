// The print layout and fonts dialog: the printer's fonts, the working font, the five text kinds and
// saving the layout.
#include <gtest/gtest.h>

#include <strings.h>

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <filesystem>

#include "DiaryTestSupport.h"
#include "PdfPrinterSetup.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Ansi.h"
#include "printing/PrintLayout.h"
#include "resources/controls/PrintLayoutControls.h"

using namespace PrintLayoutControl;
using platform::ansi;
using platform::testing::OpenDialog;
using platform::testing::ShownMessageBoxes;

namespace {

// Drives the font and layout dialog the way a user would and checks what it shows and what lands
// in the settings. A test first writes the settings it needs, since the dialog takes its starting
// values from them when it opens, then picks list entries and clicks buttons through the dialog's
// window. Results are read back as control texts, as setting values and as recorded message boxes.
// Font buttons change the stored fonts at once, while the layout lists reach the settings only
// through the save button. The printer directory member is constructed before SetUp runs and lasts
// for the whole test.
class PrintLayoutDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        // Entered again after the reset, because creating the main window moves the current
        // directory away from the one the printer member entered in its constructor.
        printer_.enter();
    }
    // Finds the entry by its exact text, so raster faces need their sizes and outline faces their
    // mark. A missing entry ends only this helper: the calling test records the failure and runs
    // on.
    void chooseFace(platform::Window& dialog, const std::string& entry) {
        int index = -1;
        for (int i = 0; i < dialog.ComboGetCount(FaceList); ++i)
            if (dialog.ComboGetText(FaceList, i) == entry) index = i;
        ASSERT_GE(index, 0) << entry << " is not listed";
        dialog.ComboSelectAsUser(FaceList, index);
    }
    // The text of the current entry; a list without a selection gives "(none)" instead of being
    // asked for entry -1.
    std::string selected(platform::Window& dialog, int id) {
        int index = dialog.ComboGetCurSel(id);
        return index < 0 ? "(none)" : dialog.ComboGetText(id, index);
    }
    // The font records lie one after another, so kind 1 starts FontRecord::Size past PrintFonts.
    // Only the face text is read; height and width are separate fields of the record.
    std::string storedFace(int kind) {
        return ReadSettingText(settings::PrintFonts + kind * FontRecord::Size, FontRecord::FaceSize);
    }
    PdfPrinterSetup printer_;
};

TEST_F(PrintLayoutDialog, OpensOnTheNormalTextFontAndTheStoredLayout) {
    WriteSettingInt(settings::LeftMargin, 25);
    WriteSettingInt(settings::LetterFormat, 1);
    OpenDialog dialog("DRUMENU", DRUMENUMSGPROC);
    EXPECT_EQ(selected(dialog.window(), FaceList), "Roman (TrueType)");
    EXPECT_EQ(selected(dialog.window(), SizeList), "16");
    EXPECT_TRUE(dialog->IsWindowEnabled(SizeList));
    for (int box : {BoldBox, ItalicBox, UnderlineBox}) EXPECT_EQ(dialog->IsDlgButtonChecked(box), 0) << box;
    // A description is the face, the size and then the style marks: F for bold, K for italic, U
    // for underlined.
    const std::pair<int, const char*> descriptions[] = {
        {NormalDescription, "Roman (TrueType),16"},       {HeadingDescription, "Roman (TrueType),25,F"},
        {SubheadingDescription, "Roman (TrueType),16,F"}, {CoordinatesDescription, "Roman (TrueType),14"},
        {LabelsDescription, "Roman (TrueType),17,F"},
    };
    for (const auto& [id, text] : descriptions) EXPECT_EQ(dialog->GetDlgItemText(id), text) << id;
    EXPECT_EQ(selected(dialog.window(), LinesPerPageList), "50");
    EXPECT_EQ(selected(dialog.window(), LeftMarginList), "25");
    EXPECT_EQ(selected(dialog.window(), LabelCountList), "5");
    EXPECT_EQ(dialog->ComboGetCount(LabelCountList), 500);
    EXPECT_EQ(selected(dialog.window(), LetterFormatList), "A5");
    // Raster faces are listed once per size, outline faces once with their mark.
    std::vector<std::string> faces;
    for (int i = 0; i < dialog->ComboGetCount(FaceList); ++i) faces.push_back(dialog->ComboGetText(FaceList, i));
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "Courier,13,8"), 1);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "Arial (TrueType)"), 1);
    // The order ignores case, as strcasecmp does, so a plain byte comparison would not be a valid
    // replacement.
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    dialog->RenderToPng(LORIMAK_SHOT_DIR "/print-layout-dialog.png");
}

TEST_F(PrintLayoutDialog, RasterFaceSetsItsOwnSizeAndGoesToTheTextKind) {
    OpenDialog dialog("DRUMENU", DRUMENUMSGPROC);
    chooseFace(dialog.window(), "Courier,13,8");
    // The entry already carries height 13 and width 8, so there is no size left to choose.
    EXPECT_FALSE(dialog->IsWindowEnabled(SizeList));
    dialog->ClickButton(SetNormalFontButton);
    EXPECT_EQ(dialog->GetDlgItemText(NormalDescription), "Courier,13,8");
    EXPECT_EQ(storedFace(0), "Courier,13,8");
    EXPECT_EQ(ReadSettingInt(settings::PrintFonts + FontRecord::Height), 13);
    EXPECT_EQ(ReadSettingInt(settings::PrintFonts + FontRecord::Width), 8);
    EXPECT_EQ(storedFace(1), "Roman (TrueType)") << "the other kinds keep theirs";
}

TEST_F(PrintLayoutDialog, OutlineFacesOfferEachSizeOnceAndTakeSizeAndStyle) {
    OpenDialog dialog("DRUMENU", DRUMENUMSGPROC);
    // The detour over a raster face and a second outline face makes the dialog deal with the size
    // list repeatedly; sizes added twice would push the count past 47, which is 4 to 50 inclusive.
    chooseFace(dialog.window(), "Courier,13,8");
    chooseFace(dialog.window(), "Arial (TrueType)");
    chooseFace(dialog.window(), "Roman (TrueType)");
    EXPECT_TRUE(dialog->IsWindowEnabled(SizeList));
    ASSERT_EQ(dialog->ComboGetCount(SizeList), 47);
    EXPECT_EQ(dialog->ComboGetText(SizeList, 0), "4");
    EXPECT_EQ(dialog->ComboGetText(SizeList, 46), "50");
    EXPECT_EQ(selected(dialog.window(), SizeList), "15");
    // The list starts at size 4, so the index is the size minus 4: entry 16 is "20".
    dialog->ComboSelectAsUser(SizeList, 20 - 4);
    dialog->ClickButton(BoldBox);
    dialog->ClickButton(UnderlineBox);
    dialog->ClickButton(SetLabelsFontButton);
    EXPECT_EQ(dialog->GetDlgItemText(LabelsDescription), "Roman (TrueType),20,F,U");
    dialog->ClickButton(ItalicBox);
    // The second click clears bold again, while underline stays set from before; with italic added
    // the marks become K,U.
    dialog->ClickButton(BoldBox);
    dialog->ClickButton(SetHeadingFontButton);
    EXPECT_EQ(dialog->GetDlgItemText(HeadingDescription), "Roman (TrueType),20,K,U");
}

// A long description stands on one line: its place is wider than its text in the dialog's font, and the
// five rows of label and description do not overlap.
TEST_F(PrintLayoutDialog, ALongFontDescriptionFitsOnOneLine) {
    const std::string face = "DejaVu Sans Mono (TrueType)";
    WriteSettingText(settings::PrintFonts + FontRecord::Size, FontRecord::FaceSize, face);
    OpenDialog dialog("DRUMENU", DRUMENUMSGPROC);
    chooseFace(dialog.window(), "Liberation Sans (TrueType)");
    dialog->ComboSelectAsUser(SizeList, 20 - 4);
    dialog->ClickButton(ItalicBox);
    dialog->ClickButton(UnderlineBox);
    dialog->ClickButton(SetHeadingFontButton);
    ASSERT_EQ(dialog->GetDlgItemText(HeadingDescription), "Liberation Sans (TrueType),20,K,U");
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const int descriptions[] = {NormalDescription, HeadingDescription, SubheadingDescription, CoordinatesDescription,
                                LabelsDescription};
    const int labels[] = {NormalLabel, HeadingLabel, SubheadingLabel, CoordinatesLabel, LabelsLabel};
    // The widest case is built by hand: a long face name, a two-digit size and all three style
    // marks, whatever the dialog shows at the moment.
    const int longest = metrics.horizontalAdvance(QStringLiteral("DejaVu Sans Mono (TrueType),50,F,K,U"));
    for (int row = 0; row < 5; ++row) {
        const platform::Rect place = dialog->GetControlRect(descriptions[row]);
        EXPECT_GE(place.width(), longest) << row;
        EXPECT_GE(place.height(), metrics.height()) << row;
        const platform::Rect label = dialog->GetControlRect(labels[row]);
        EXPECT_LE(label.bottom, place.top) << row;
        // The first row has no description above it to compare with.
        if (row > 0) {
            EXPECT_LE(dialog->GetControlRect(descriptions[row - 1]).bottom, label.top) << row;
        }
    }
    std::filesystem::create_directories(LORIMAK_SHOT_DIR);
    dialog->RenderToPng(std::string(LORIMAK_SHOT_DIR) + "/print-layout-dialog.png");
}

TEST_F(PrintLayoutDialog, StandardFontsHoldForTheRunWithoutBeingSaved) {
    for (bool confirmations : {true, false}) {
        // Starts the message box record afresh, so the second round can expect none.
        platform::testing::Reset();
        WriteSettingInt(settings::ShowConfirmations, confirmations);
        // A different face is stored first, so that the button has something to replace.
        WriteSettingText(settings::PrintFonts, FontRecord::FaceSize, "Courier,13,8");
        OpenDialog dialog("DRUMENU", DRUMENUMSGPROC);
        dialog->ClickButton(StandardFontsButton);
        EXPECT_EQ(dialog->GetDlgItemText(NormalDescription), "Roman (TrueType),16");
        EXPECT_EQ(storedFace(0), "Roman (TrueType)");
        ASSERT_EQ(ShownMessageBoxes().size(), confirmations ? 1u : 0u);
        if (confirmations) {
            EXPECT_EQ(ShownMessageBoxes()[0].text, ansi("Die Standard-Font-Einstellungen wurden eingestellt!"));
        }
        // Back ends the dialog with code 0 but does not bring Courier back: the button had already
        // changed the stored font.
        dialog->ClickButton(BackButton);
        EXPECT_TRUE(dialog.ended());
        EXPECT_EQ(dialog.endCode(), 0);
        EXPECT_EQ(storedFace(0), "Roman (TrueType)");
    }
}

TEST_F(PrintLayoutDialog, BackDropsLayoutChanges) {
    OpenDialog dialog("DRUMENU", DRUMENUMSGPROC);
    // Entry 0 is 20 lines, so the 50 read below can only be the old value.
    dialog->ComboSelectAsUser(LinesPerPageList, 0);
    dialog->ClickButton(BackButton);
    EXPECT_EQ(ReadSettingInt(settings::LinesPerPage), 50);
}

TEST_F(PrintLayoutDialog, SaveAllTakesTheListsAndReportsAProgramFileItCannotWrite) {
    OpenDialog dialog("DRUMENU", DRUMENUMSGPROC);
    dialog->ComboSelectAsUser(LetterFormatList, 1);
    // This list starts at 20, so entry 79 is "99".
    dialog->ComboSelectAsUser(LinesPerPageList, 99 - 20);
    dialog->ComboSelectAsUser(TopMarginList, 0);
    dialog->ComboSelectAsUser(LabelLengthList, 0);
    dialog->ClickButton(SaveAllButton);
    EXPECT_EQ(dialog.endCode(), 1);
    EXPECT_EQ(ReadSettingInt(settings::LetterFormat), 1);
    EXPECT_EQ(ReadSettingInt(settings::LinesPerPage), 99);
    EXPECT_EQ(ReadSettingInt(settings::TopMargin), 0);
    EXPECT_EQ(ReadSettingInt(settings::LabelLength), 5);
    // Its list was not touched, so saving writes back the value it opened with.
    EXPECT_EQ(ReadSettingInt(settings::LabelCount), 5);
    // The failed write does not undo the new settings or change the end code 1, and the closing
    // message still follows the error.
    ASSERT_EQ(ShownMessageBoxes().size(), 2u) << "the program file of the tests cannot be written";
    EXPECT_NE(ShownMessageBoxes()[0].text.find("konnte nicht gefunden werden"), std::string::npos);
    // This text holds an umlaut and is compared in the ANSI encoding; the fragment searched for
    // above is plain ASCII and needs no conversion.
    EXPECT_EQ(ShownMessageBoxes()[1].text, ansi("Die Druckereinstellungen wurden geändert!"));
}

} // namespace
