/*
 * Lets the user pick one of twelve background bitmaps in a dialog and switches the six display
 * options from the menu. Two tables drive the work: one ties each radio button to its bitmap and
 * position, the other ties each menu command to its settings field and its stored entry. In both
 * cases the setting in memory is changed first, then PersistSetting is called for the entry, and
 * the main window is invalidated where its picture depends on the value.
 */
#include "Background.h"

#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/MessageBox.h"
#include "resources/Commands.h"
#include "resources/controls/BackgroundControls.h"

namespace {

using namespace BackgroundControl;

// The button coordinates are the top left corner of a 15 by 15 radio button, the picture
// coordinates that of a 32 by 32 bitmap.
struct PicturePlace {
    int radio;
    int buttonX, buttonY;
    const char* bitmap;
    int pictureX, pictureY;
};

// The order must match the bitmap table of the main window: FirstPictureChoice + 4 is "herz",
// which has index 5 there. "leer" comes last here but has index 0.
constexpr PicturePlace PicturePlaces[12] = {
    {FirstPictureChoice + 0, 20, 20, "buch", 40, 20},      {FirstPictureChoice + 1, 20, 70, "blume", 40, 70},
    {FirstPictureChoice + 2, 20, 120, "mann", 40, 120},    {FirstPictureChoice + 3, 20, 170, "frau", 40, 170},
    {FirstPictureChoice + 4, 100, 20, "herz", 120, 20},    {FirstPictureChoice + 5, 100, 70, "wiese", 120, 70},
    {FirstPictureChoice + 6, 100, 120, "paris", 120, 120}, {FirstPictureChoice + 7, 100, 170, "linie", 120, 170},
    {FirstPictureChoice + 8, 180, 20, "farben", 200, 20},  {FirstPictureChoice + 9, 180, 70, "himmel", 200, 70},
    {FirstPictureChoice + 10, 180, 120, "vase", 200, 120}, {LastPictureChoice, 180, 170, "leer", 200, 170},
};

// `setting` is the field in memory, `entry` its stored counterpart. `repaints` is true for the
// options that show or hide a band of the main window.
struct OptionCommand {
    int command;
    int setting;
    int entry;
    bool repaints;
};

constexpr OptionCommand OptionCommands[6] = {
    {Command::ShowCurrentDay, settings::ShowCurrentDay, EntryShowCurrentDay, true},
    {Command::ShowName, settings::ShowName, EntryShowName, true},
    {Command::ShowTitle, settings::ShowTitle, EntryShowTitle, true},
    {Command::ShowConfirmations, settings::ShowConfirmations, EntryShowConfirmations, false},
    {Command::ColourBackground, settings::ColourBackground, EntryColourBackground, false},
    {Command::EndQuery, settings::EndQuery, EntryEndQuery, false},
};

void paintPictures(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 3);
    for (const auto& place : PicturePlaces) {
        dc.DrawBitmap(place.bitmap, place.pictureX, place.pictureY, 32, 32);
        // The radio buttons are put into place on each paint, next to their pictures.
        dialog.MoveWindow(place.radio, {place.buttonX, place.buttonY, place.buttonX + 15, place.buttonY + 15});
    }
}

void acceptPicture(platform::Window& dialog) {
    for (int radio = FirstPictureChoice; radio <= LastPictureChoice; ++radio)
        if (dialog.IsDlgButtonChecked(radio)) {
            // The radio FirstPictureChoice + 5 stores 6, the last one stores 0.
            WriteSettingInt(settings::BackgroundIndex,
                            int16_t(radio == LastPictureChoice ? 0 : radio - FirstPictureChoice + 1));
            break;
        }
    // Two bytes, the size of the int16_t written above.
    PersistSetting(EntryBackgroundIndex, 2);
    if (MainWindow) MainWindow->InvalidateRect(true);
    dialog.EndDialog(1);
}

} // namespace

intptr_t HINGRUNDMSGPROC(platform::Window& dialog, const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
    case MessageKind::Init: {
        int index = BackgroundIndex();
        // Reverse of the mapping in acceptPicture: index 3 checks FirstPictureChoice + 2, index 0
        // the last radio.
        dialog.CheckDlgButton(index == 0 ? LastPictureChoice : FirstPictureChoice - 1 + index, platform::BST_CHECKED);
        return 1;
    }
    case MessageKind::Paint:
        if (message.dc) paintPictures(dialog, *message.dc);
        return 1;
    case MessageKind::Command:
        // The range test and CheckRadioButton both need the twelve radio ids to be consecutive.
        if (message.id >= FirstPictureChoice && message.id <= LastPictureChoice)
            dialog.CheckRadioButton(FirstPictureChoice, LastPictureChoice, message.id);
        else if (message.id == SetButton) acceptPicture(dialog);
        else if (message.id == BackButton) dialog.EndDialog(0);
        else if (message.id == HelpButton) ShowHelpTopic(&dialog, 608);
        return 1;
    default:
        return 0;
    }
}

// dispatchCommand uses the result to tell display options from other commands before it toggles
// one.
int DisplayOptionOfCommand(int command) {
    for (const auto& option : OptionCommands)
        if (option.command == command) return option.setting;
    return -1;
}

void ToggleDisplayOption(platform::Window& mainWindow, int command) {
    for (const auto& option : OptionCommands) {
        if (option.command != command) continue;
        // The new state comes from the menu's check mark, not from the setting, so the marks must
        // agree with the settings from window creation on; onCreate clears those of options that
        // are off.
        bool on = !mainWindow.IsMenuItemChecked(command);
        mainWindow.CheckMenuItem(command, on);
        SetDisplayOption(option.setting, on);
        PersistSetting(option.entry, 1);
        if (option.repaints) mainWindow.InvalidateRect(true);
        return;
    }
}
