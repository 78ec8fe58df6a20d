#include "horoscope/ZodiacDialog.h"

#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "resources/controls/ZodiacControls.h"

namespace {

using namespace ZodiacControl;

constexpr int HelpContext = 304;
constexpr int SignCount = 12;
constexpr int PictureSize = 32;
constexpr int ChoiceSize = 15;

struct SignPlace {
    int radio;
    const char* bitmap;
    int pictureX, pictureY;
};

// In the order of the radio buttons; a sign's value is its position in this list modulo 12.
constexpr SignPlace SignPlaces[SignCount] = {
    {FirstSignChoice + 0, "FISH", 40, 20},    {FirstSignChoice + 1, "JUNG", 40, 70},
    {FirstSignChoice + 2, "KREB", 40, 120},   {FirstSignChoice + 3, "LOEW", 40, 170},
    {FirstSignChoice + 4, "SCHU", 120, 20},   {FirstSignChoice + 5, "SKOR", 120, 70},
    {FirstSignChoice + 6, "STEI", 120, 120},  {FirstSignChoice + 7, "STIE", 120, 170},
    {FirstSignChoice + 8, "WAAG", 200, 20},   {FirstSignChoice + 9, "WASS", 200, 70},
    {FirstSignChoice + 10, "WIDD", 200, 120}, {LastSignChoice, "ZWIL", 200, 170},
};

void paintSigns(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 3);
    for (const auto& place : SignPlaces) {
        dc.DrawBitmap(place.bitmap, place.pictureX, place.pictureY, PictureSize, PictureSize);
        // Each button sits in a square left of its picture.
        int x = place.pictureX - 20, y = place.pictureY;
        dialog.MoveWindow(place.radio, {x, y, x + ChoiceSize, y + ChoiceSize});
    }
}

// The first checked button gives the new sign; with none checked the sign stays as it was.
void acceptSign(platform::Window& dialog) {
    for (int radio = FirstSignChoice; radio <= LastSignChoice; ++radio)
        if (dialog.IsDlgButtonChecked(radio) == platform::BST_CHECKED) {
            WriteSettingInt(settings::ZodiacSign, int16_t((radio - FirstSignChoice + 1) % SignCount));
            break;
        }
    // A program file that cannot be written is reported there (905); the sign holds for this run.
    PersistSetting(EntryZodiacSign, 2);
    if (MainWindow) MainWindow->InvalidateRect(true);
    dialog.EndDialog(1);
}

} // namespace

int ZodiacChoiceOfSign(int sign) {
    if (sign == 0) return LastSignChoice;
    if (sign >= 1 && sign < SignCount) return FirstSignChoice + sign - 1;
    return 0;
}

intptr_t STERNZMSGPROC(platform::Window& dialog, const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
    case MessageKind::Init:
        if (int choice = ZodiacChoiceOfSign(ReadSettingInt(settings::ZodiacSign)))
            dialog.CheckRadioButton(FirstSignChoice, LastSignChoice, choice);
        return 1;
    case MessageKind::Paint:
        if (message.dc) paintSigns(dialog, *message.dc);
        return 1;
    case MessageKind::Command:
        if (message.id >= FirstSignChoice && message.id <= LastSignChoice)
            dialog.CheckRadioButton(FirstSignChoice, LastSignChoice, message.id);
        else if (message.id == SetButton) acceptSign(dialog);
        else if (message.id == BackButton) dialog.EndDialog(0);
        else if (message.id == HelpButton) ShowHelpTopic(&dialog, HelpContext);
        return 1;
    default:
        return 0;
    }
}
