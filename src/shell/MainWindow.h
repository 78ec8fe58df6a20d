// The diary's main window: start-up, painting, the command table and the end of the program.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Dc.h"
#include "platform/Window.h"

extern platform::Window* MainWindow;
extern int16_t CurrentPrintKind;
extern int16_t SavedPrintKind;
extern std::string TextBuffer; // string-table texts and composed messages, at most 200 characters
extern std::string ProgramDirectory;
extern std::string HelpFilePath;
extern std::string ProgramFilePath;
extern std::string AddressFileName;
extern std::unique_ptr<char[]> CopyBuffer; // 10240 bytes while the main window exists
constexpr int CopyBufferSize = 10240;
extern bool ColourScreen;
extern platform::Rect ClientRectangle;

extern const std::string InfoCaption;
extern const std::string QueryCaption;
extern const std::string NoticeCaption;

constexpr int SharedBrushCount = 12;
extern std::array<platform::Brush, SharedBrushCount> SharedBrushes;
enum SharedPenIndex { PenBlue, PenGreen, PenRed, PenDotted, PenDashed, PenBlack1, PenBlack2, PenBlack3, SharedPenCount };
extern std::array<platform::Pen, SharedPenCount> SharedPens;
// The shared screen font of a FontSelector value (9 to 25); the temporary-font slot otherwise.
platform::FontSpec SharedFont(int selector);
extern platform::FontSpec TemporaryFont;

// Loads a string-table text into TextBuffer and returns it.
const std::string& LoadText(int id);
// System-modal boxes with the information or exclamation icon and their captions.
void ShowInfoBox(platform::Window* owner, std::string_view text);
void ShowNoticeBox(platform::Window* owner, std::string_view text);

// Dialog procedures by template name; a name without one opens nothing.
platform::WindowProc DialogProcedure(std::string_view name);
void SetDialogProcedure(std::string_view name, platform::WindowProc proc);
// DialogBox with the registered procedure; 0 when the dialog does not exist.
int OpenDialogBox(std::string_view name, platform::Window* owner);

// The program entry and the pieces of it.
int WinMain(int argc, char** argv);
intptr_t WNDPROC(platform::Window& window, const platform::Message& message);
void ExitProcedure();
intptr_t ABOUTMSGPROC(platform::Window& dialog, const platform::Message& message);
// Creates the main window as start-up does (steps 1 to 6), without running the loop; null on failure.
platform::Window* CreateDiaryMainWindow();

// Texts of the three bands of the main window.
std::string TitleBandText();
std::string NameBandText();
std::string DayBandText();

// The background bitmap of an index ("leer" ... "vase").
std::string_view BackgroundBitmapName(int index);
