// The headless test driver: dialogs opened by template and acted on by id, message boxes and
// nested dialogs answered from a script, and a record of what was shown.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace platform::testing {

// In scripted mode no window waits for a person: message boxes take queued answers (else their
// first button) and every dialog opened with DialogBox runs its queued script (else it ends with 0).
void SetScriptedMode(bool on);
bool ScriptedMode();

struct ShownMessageBox {
    std::string text;    // ANSI
    std::string caption; // ANSI
    unsigned flags = 0;
    int answer = 0;
};
void QueueMessageBoxAnswer(int answer);
const std::vector<ShownMessageBox>& ShownMessageBoxes();

// The next DialogBox of `name` runs `script` after its initialisation; when the script returns
// and the dialog is still open, it ends with 0.
void QueueDialogScript(std::string name, std::function<void(Window&)> script);

struct DialogRun {
    std::string name;
    int endCode = 0;
};
// Every DialogBox run so far, with its end code.
const std::vector<DialogRun>& DialogRuns();

struct HelpRequest {
    std::string file;
    int command = 0;
    uint32_t data = 0;
    int result = 0;
};
const std::vector<HelpRequest>& HelpRequests();

// Asks the window to close as its close box or Alt+F4 would. A dialog whose procedure does not
// handle Close gets the cancel command (2) from the message loop (ProcessEvents).
void PressCloseBox(Window& window);

// What the window drew outside a paint (through GetDC) since it was last invalidated.
std::vector<Primitive> OverlayPrimitives(Window& window);
// The size of the image that holds that drawing; empty while nothing is drawn.
Size OverlayImageSize(Window& window);

// Spell checking of edit fields. Waits until the dictionary is loaded; whether a German one is there.
bool WaitForSpellChecker();
// Acts as if no German dictionary were installed (true) or as it is (false).
void HideSpellDictionary(bool hidden);
// The words that edit `id` shows underlined as misspelt, in text order (ANSI).
std::vector<std::string> UnderlinedWords(Window& window, int id);
// A right click at the character offset of edit `id` (CR LF counting two, as GetSel counts).
void RightClickText(Window& window, int id, int offset);
// In scripted mode a context menu does not wait: it records its entries (separators as "-",
// without the "&" marks) and chooses the next queued entry, if it has that entry and it is enabled.
void QueueContextMenuChoice(std::string ansiEntry);
const std::vector<std::vector<std::string>>& ShownContextMenus();

// Forgets queued answers and scripts and clears the records.
void Reset();

// A dialog opened without a modal loop, so a test can act on it step by step.
class OpenDialog {
public:
    OpenDialog(std::string_view name, WindowProc proc, Window* owner = nullptr);
    ~OpenDialog();
    Window& window();
    Window* operator->() { return &window(); }
    bool ended() const;
    int endCode() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform::testing
