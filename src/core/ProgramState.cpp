/*
 * Defines the state that the dialogs and the reports share, with small helpers for string-table
 * texts, message boxes and repainting. LoadText puts each text into the one TextBuffer, and its
 * result is usually handed straight to a box function.
 */
#include "core/ProgramState.h"

#include <algorithm>

#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

platform::Window* MainWindow = nullptr;
int16_t CurrentPrintKind = PrintKind::None;
int16_t SavedPrintKind = PrintKind::None;
std::string TextBuffer;
std::string ProgramDirectory;
std::string HelpFilePath;
std::string ProgramFilePath;
std::string AddressFileName;
std::unique_ptr<char[]> CopyBuffer;
bool ColourScreen = true;
platform::Rect ClientRectangle;

const std::string InfoCaption = platform::ansi("Information an den Benutzer von LORIMAK...");
const std::string QueryCaption = platform::ansi("Abfrage an den Benutzer von LORIMAK...");
const std::string NoticeCaption = platform::ansi("Meldung an den Benutzer von LORIMAK...");

const std::string& LoadText(int id) {
    // The caller gets a reference to this buffer, so the next LoadText changes the text it refers
    // to. Copy it if two texts are needed together.
    TextBuffer = platform::LoadString(id, 200);
    return TextBuffer;
}

void ShowInfoBox(platform::Window* owner, std::string_view text) {
    platform::MessageBox(owner, text, InfoCaption,
                         platform::MB_OK | platform::MB_ICONINFORMATION | platform::MB_SYSTEMMODAL);
}

void ShowNoticeBox(platform::Window* owner, std::string_view text) {
    platform::MessageBox(owner, text, NoticeCaption,
                         platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_SYSTEMMODAL);
}

void RepaintMainWindow() {
    // Does nothing while MainWindow is null, so settings code can call it at any time.
    if (MainWindow) MainWindow->InvalidateRect(true);
}

void ResetCommandState() {
    CurrentPrintKind = PrintKind::None;
    SavedPrintKind = PrintKind::None;
    TextBuffer.clear();
    if (CopyBuffer) std::fill_n(CopyBuffer.get(), CopyBufferSize, '\0');
}

// The copy buffer is freed here, but the window is only forgotten, not destroyed. The directory,
// path and address file strings keep their values.
void ResetProgramState() {
    ResetCommandState();
    MainWindow = nullptr;
    CopyBuffer.reset();
    ColourScreen = true;
    ClientRectangle = {};
}
