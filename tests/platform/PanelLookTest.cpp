// Controls on a panel that the dialog paints: a label with a text sits on the dialog's light face, so
// its black text is readable on a dark panel too, an empty label lets the panel show through, and
// group box frames stand out from dark and light panels alike.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <ostream>
#include <string>

#include "RowName.h"
#include "TempDir.h"
#include "platform/App.h"
#include "platform/Testing.h"
#include "platform/Window.h"

using namespace platform;
using K = ControlKind;

namespace {

constexpr int LabelId = 10, GroupId = 11, EmptyLabelId = 12;

const DialogTemplate PanelTemplate = {
    "PANEL",
    "Tafel",
    0,
    0,
    160,
    100,
    Caption | ModalFrame,
    {
        {LabelId, K::Static, "Kurz", 10, 10, 120, 10},
        {GroupId, K::GroupBox, "", 10, 30, 140, 60},
        {EmptyLabelId, K::Static, "", 20, 45, 60, 10},
    },
};

Colour panelColour = 0;

intptr_t panelProc(Window&, const Message& message) {
    if (message.kind != MessageKind::Paint) return 0;
    message.dc->SelectBrush(Brush::solid(panelColour));
    message.dc->SelectPen(Pen{Pen::Style::Null});
    message.dc->Rectangle(0, 0, 1000, 1000);
    return 1;
}

struct PanelCase {
    std::string name;
    Colour panel;
};

void PrintTo(const PanelCase& row, std::ostream* out) { *out << row.name; }

class PanelLookTest : public ::testing::TestWithParam<PanelCase> {
protected:
    void SetUp() override { RegisterDialogTemplates(std::span(&PanelTemplate, 1)); }
    TempDir dir;
};

int distance(QRgb a, Colour b) {
    return std::abs(qRed(a) - int(b & 0xFF)) + std::abs(qGreen(a) - int((b >> 8) & 0xFF)) +
           std::abs(qBlue(a) - int((b >> 16) & 0xFF));
}

TEST_P(PanelLookTest, LabelsAreReadableEmptyLabelsTransparentAndGroupFramesStandOut) {
    panelColour = GetParam().panel;
    platform::testing::OpenDialog dialog("PANEL", panelProc);
    std::string png = dir.path() + "/panel.png";
    ASSERT_TRUE(dialog->RenderToPng(png));
    QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());

    // The label's right part holds no text: the light face its black text stands on shows there.
    Rect label = dialog->GetControlRect(LabelId);
    EXPECT_GE(distance(picture.pixel(label.right - 3, label.top + 2), RGB(0, 0, 0)), 3 * 192);
    // Where an empty label lies, the panel shows.
    Rect empty = dialog->GetControlRect(EmptyLabelId);
    EXPECT_LT(distance(picture.pixel((empty.left + empty.right) / 2, (empty.top + empty.bottom) / 2), panelColour), 30);

    // Along the group box's left edge some pixel differs clearly from the panel.
    Rect group = dialog->GetControlRect(GroupId);
    int strongest = 0;
    for (int x = group.left; x < group.left + 4; ++x)
        strongest = std::max(strongest, distance(picture.pixel(x, (group.top + group.bottom) / 2), panelColour));
    EXPECT_GT(strongest, 136); // black on dark blue gives 128
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelLookTest,
                         ::testing::Values(PanelCase{"DarkBlue", RGB(0, 0, 128)}, PanelCase{"Grey", RGB(192, 192, 192)},
                                           PanelCase{"White", RGB(255, 255, 255)}),
                         RowName());

// The focused push button shows a dotted focus frame inside its edge; the others show none. (A
// mnemonic that several buttons share moves the focus between them, so the mark is all the user sees.)
constexpr int FirstButton = 20, SecondButton = 21;

const DialogTemplate ButtonsTemplate = {
    "KNOEPFE",
    "Knöpfe",
    0,
    0,
    160,
    60,
    Caption | ModalFrame,
    {
        {FirstButton, K::PushButton, "&Zurück", 10, 10, 60, 16, TabStop},
        {SecondButton, K::PushButton, "&Zeit...", 80, 10, 60, 16, TabStop},
    },
};

intptr_t buttonsProc(Window&, const Message&) { return 0; }

// Dark pixels along the row four pixels inside the button's top edge.
int markPixels(const QImage& picture, const Rect& button) {
    int dark = 0;
    for (int x = button.left + 8; x < button.right - 8; ++x) {
        QRgb p = picture.pixel(x, button.top + 4);
        if (qRed(p) + qGreen(p) + qBlue(p) < 3 * 100) ++dark;
    }
    return dark;
}

TEST(FocusMark, TheFocusedPushButtonShowsADottedFrame) {
    RegisterDialogTemplates(std::span(&ButtonsTemplate, 1));
    TempDir dir;
    platform::testing::OpenDialog dialog("KNOEPFE", buttonsProc);
    for (int focused : {FirstButton, SecondButton}) {
        dialog->SetFocus(focused);
        std::string png = dir.path() + "/buttons.png";
        ASSERT_TRUE(dialog->RenderToPng(png));
        QImage picture(QString::fromStdString(png));
        ASSERT_FALSE(picture.isNull());
        const int other = focused == FirstButton ? SecondButton : FirstButton;
        const int width = dialog->GetControlRect(focused).width();
        EXPECT_GT(markPixels(picture, dialog->GetControlRect(focused)), width / 4) << focused;
        EXPECT_EQ(markPixels(picture, dialog->GetControlRect(other)), 0) << other;
    }
}

} // namespace
