/*
 * Opens the help file at its index or at a topic, closes it again, and maps menu commands to help
 * topics.
 */
#include "Help.h"

#include "platform/Help.h"
#include "shell/MainWindow.h"

uint32_t LastHelpContext = 0;

namespace {

void reportFailure(platform::Window* window, int result) {
    if (result == 0) ShowNoticeBox(window, platform::LoadString(902));
}

} // namespace

void ShowHelpContents(platform::Window* window) {
    reportFailure(window, platform::WinHelp(window, HelpFilePath, platform::HELP_INDEX, 0));
}

void ShowHelpTopic(platform::Window* window, uint32_t context, bool fromMainWindow) {
    // Recorded before the call, so it holds the requested topic even when help fails to open.
    LastHelpContext = context;
    int result = platform::WinHelp(window, HelpFilePath, platform::HELP_CONTEXT, context);
    // Without the flag a failed call shows no notice.
    if (fromMainWindow) reportFailure(window, result);
}

void QuitHelp(platform::Window* window) { platform::WinHelp(window, HelpFilePath, platform::HELP_QUIT, 0); }

// 0 means that the command has no topic; dispatchCommand then does nothing.
uint32_t HelpContextOfMenuCommand(int command) {
    switch (command) {
    case 5300: return 2;
    case 5400: return 8;
    case 5450: return 9;
    case 5500: return 10;
    case 5510: return 11;
    case 5520: return 12;
    case 5550: return 13;
    case 5650: return 14;
    default: return 0;
    }
}
