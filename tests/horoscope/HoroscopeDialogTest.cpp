// The daily horoscope in the points dialog: its ten scores are the dialog's content and read as such.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "DiaryTestSupport.h"
#include "core/PrintKind.h"
#include "core/ProgramState.h"
#include "horoscope/Horoscope.h"
#include "points/PointsDialog.h"
#include "points/PointsMonthFiles.h"
#include "resources/controls/PointsControls.h"

using platform::testing::OpenDialog;
using namespace PointsControl;

namespace {

class HoroscopeDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDiaryState(); }
    void TearDown() override { CurrentPrintKind = 0; }
};

// Shown in black on the field's white, not greyed as a disabled field; the user cannot type over them.
TEST_F(HoroscopeDialogTest, TheTenScoresAreReadOnlyAndNotGreyed) {
    CurrentPrintKind = PrintKind::DailyHoroscope;
    OpenDialog dialog("PUSKALA", PUSKALAMSGPROC, &DiaryMainWindow());
    HoroscopeScores();
    for (int field = FirstValueField; field <= LastValueField; ++field) {
        EXPECT_TRUE(dialog->IsReadOnly(field)) << field;
        EXPECT_EQ(dialog->GetDlgItemText(field), std::to_string(CurrentPointsEntry[field - FirstValueField])) << field;
    }
    // The picture of a score: its darkest pixel is black (a disabled field draws its digit in grey).
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    const std::string png = std::string(LORIMAK_SCREENSHOT_DIR) + "/horoscope-dialog.png";
    ASSERT_TRUE(dialog->RenderToPng(png));
    QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());
    // The second field: the first one holds the focus and shows its digit selected.
    const platform::Rect r = dialog->GetControlRect(FirstValueField + 1);
    int darkest = 255 * 3;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x) {
            QRgb p = picture.pixel(x, y);
            darkest = std::min(darkest, qRed(p) + qGreen(p) + qBlue(p));
        }
    EXPECT_LT(darkest, 3 * 40) << "the digit is drawn in black";
}

} // namespace
