// The setup program's windows: the maximized main window with the title, and the modeless dialog
// "SETUP" in which the directory is entered and the installation shows its progress.
#pragma once
#include <string>
#include <vector>

namespace platform {
class Window;
}

namespace setup {

// Registers the template of "SETUP".
void registerSetupDialog();

// The whole program after the configuration was read: windows, installation, clean-up.
// Returns the exit code.
int runSetupProgram();

// The title font's height: from 50 down to 1, the first whose title width fits the screen width
// minus 25 (`widthAt` measures the title at a height).
template <typename Measure> int fittedTitleHeight(int screenWidth, Measure widthAt) {
    int height = 50;
    while (height > 1 && widthAt(height) > screenWidth - 25) --height;
    return height;
}

platform::Window* setupDialog();

} // namespace setup
