// Help requests: topics of the help file by context number.
#pragma once
#include <cstdint>

namespace platform {
class Window;
}

extern uint32_t LastHelpContext;

// Back to the program start: no topic asked yet (tests).
void ResetHelpState();

// The contents (F1); from the main window a failure shows string 902.
void ShowHelpContents(platform::Window* window);
// A topic; `fromMainWindow` requests report a failure with string 902, dialogs ignore it.
void ShowHelpTopic(platform::Window* window, uint32_t context, bool fromMainWindow = false);
void QuitHelp(platform::Window* window);
// The topic of a "Über Menü ..." command of the main window's help menu; 0 for other commands.
uint32_t HelpContextOfMenuCommand(int command);
