// The background picture of the main window and the six display options.
#pragma once
#include <cstdint>

#include "platform/Window.h"

intptr_t HINGRUNDMSGPROC(platform::Window& dialog, const platform::Message& message);

// The settings field of a display option's menu command, -1 for other commands.
int DisplayOptionOfCommand(int command);
// Switches the option of a menu command: check mark, setting, one-byte write, repaint of the bands.
void ToggleDisplayOption(platform::Window& mainWindow, int command);
