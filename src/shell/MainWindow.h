// The diary's main window: start-up, painting, the command table and the end of the program.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ProgramState.h"
#include "platform/Window.h"

// The program entry and the pieces of it.
int WinMain(int argc, char** argv);
intptr_t WNDPROC(platform::Window& window, const platform::Message& message);
void ExitProcedure();
intptr_t ABOUTMSGPROC(platform::Window& dialog, const platform::Message& message);
// Registers the procedure of every dialog of the program under its template name.
void RegisterDialogProcedures();
// Creates the main window as start-up does (steps 1 to 6), without running the loop; null on failure.
platform::Window* CreateDiaryMainWindow();

// Texts of the three bands of the main window.
std::string TitleBandText();
std::string NameBandText();
std::string DayBandText();

// The background bitmap of an index ("leer" ... "vase").
std::string_view BackgroundBitmapName(int index);
