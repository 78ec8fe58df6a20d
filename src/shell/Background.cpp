#include "Background.h"

#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "resources/Commands.h"
#include "core/Settings.h"

namespace {

struct PicturePlace {
    int radio;
    int buttonX, buttonY;
    const char* bitmap;
    int pictureX, pictureY;
};

constexpr PicturePlace PicturePlaces[12] = {
    {101, 20, 20, "buch", 40, 20},     {102, 20, 70, "blume", 40, 70},    {103, 20, 120, "mann", 40, 120},
    {104, 20, 170, "frau", 40, 170},   {105, 100, 20, "herz", 120, 20},   {106, 100, 70, "wiese", 120, 70},
    {107, 100, 120, "paris", 120, 120}, {108, 100, 170, "linie", 120, 170}, {109, 180, 20, "farben", 200, 20},
    {110, 180, 70, "himmel", 200, 70}, {111, 180, 120, "vase", 200, 120}, {112, 180, 170, "leer", 200, 170},
};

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
        dialog.MoveWindow(place.radio, {place.buttonX, place.buttonY, place.buttonX + 15, place.buttonY + 15});
    }
}

void acceptPicture(platform::Window& dialog) {
    for (int radio = 101; radio <= 112; ++radio)
        if (dialog.IsDlgButtonChecked(radio)) {
            WriteSettingInt(settings::BackgroundIndex, int16_t(radio == 112 ? 0 : radio - 100));
            break;
        }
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
        dialog.CheckDlgButton(index == 0 ? 112 : 100 + index, platform::BST_CHECKED);
        return 1;
    }
    case MessageKind::Paint:
        if (message.dc) paintPictures(dialog, *message.dc);
        return 1;
    case MessageKind::Close:
        dialog.PostCommand(2);
        return 1;
    case MessageKind::Command:
        if (message.id >= 101 && message.id <= 112) dialog.CheckRadioButton(101, 112, message.id);
        else if (message.id == 1) acceptPicture(dialog);
        else if (message.id == 2) dialog.EndDialog(0);
        else if (message.id == 113) ShowHelpTopic(&dialog, 608);
        return 1;
    default:
        return 0;
    }
}

int DisplayOptionOfCommand(int command) {
    for (const auto& option : OptionCommands)
        if (option.command == command) return option.setting;
    return -1;
}

void ToggleDisplayOption(platform::Window& mainWindow, int command) {
    for (const auto& option : OptionCommands) {
        if (option.command != command) continue;
        bool on = !mainWindow.IsMenuItemChecked(command);
        mainWindow.CheckMenuItem(command, on);
        SetDisplayOption(option.setting, on);
        PersistSetting(option.entry, 1);
        if (option.repaints) mainWindow.InvalidateRect(true);
        return;
    }
}
