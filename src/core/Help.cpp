/*
 * Passes help requests to WinHelp with the file named by HelpFilePath, and translates help menu
 * commands into the context numbers that ShowHelpTopic takes.
 */
#include "Help.h"

#include "core/ProgramState.h"
#include "platform/Help.h"
#include "resources/Commands.h"

uint32_t LastHelpContext = 0;

void ResetHelpState() { LastHelpContext = 0; }

namespace {

// WinHelp returns 0 on failure. The box is shown only then.
void reportFailure(platform::Window* window, int result) {
    if (result == 0) ShowNoticeBox(window, platform::LoadString(902));
}

} // namespace

void ShowHelpContents(platform::Window* window) {
    reportFailure(window, platform::WinHelp(window, HelpFilePath, platform::HELP_INDEX, 0));
}

void ShowHelpTopic(platform::Window* window, uint32_t context, bool fromMainWindow) {
    // Stored before the call, so it names the topic last asked for even when WinHelp fails.
    LastHelpContext = context;
    int result = platform::WinHelp(window, HelpFilePath, platform::HELP_CONTEXT, context);
    if (fromMainWindow) reportFailure(window, result);
}

void QuitHelp(platform::Window* window) { platform::WinHelp(window, HelpFilePath, platform::HELP_QUIT, 0); }

// 0 stands for "no topic", so a caller must test for it before passing the number to
// ShowHelpTopic.
uint32_t HelpContextOfMenuCommand(int command) {
    switch (command) {
    case Command::HelpIntroduction:
        return 2;
    case Command::HelpDiaryMenu:
        return 8;
    case Command::HelpPointsMenu:
        return 9;
    case Command::HelpHoroscopeMenu:
        return 10;
    case Command::HelpAddressMenu:
        return 11;
    case Command::HelpArchiveMenu:
        return 12;
    case Command::HelpSettingsMenu:
        return 13;
    case Command::HelpHelpMenu:
        return 14;
    default:
        return 0;
    }
}
