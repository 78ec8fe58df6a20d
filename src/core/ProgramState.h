// What every part of the diary program shares: the main window, the function code of the command
// under way, the text buffer with the string table, the paths, and the message boxes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/PrintKind.h"
#include "platform/Geometry.h"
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

// Loads a string-table text into TextBuffer and returns it.
const std::string& LoadText(int id);
// System-modal boxes with the information or exclamation icon and their captions.
void ShowInfoBox(platform::Window* owner, std::string_view text);
void ShowNoticeBox(platform::Window* owner, std::string_view text);

// Has the main window repainted (with erase) after a change that shows there.
void RepaintMainWindow();

// Back to no command under way: function codes none, text buffer and copy buffer empty; the main
// window and its copy buffer stay (tests).
void ResetCommandState();
// Back to the state before the main window exists (tests).
void ResetProgramState();
