// Windows and dialogs. A window procedure receives typed messages; a dialog offers its controls
// by id. Procedures keep module state of their own; the layer only routes messages.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Dc.h"
#include "platform/Geometry.h"
#include "platform/Resources.h"

namespace platform {

class Window;

enum class MessageKind {
    Create,   // main window: the window exists, before it is shown
    Init,     // dialog: controls exist, before it is shown
    Paint,    // dc: the window's surface, under the controls
    DrawItem, // owner-drawn button: id, dc on the button, itemRect
    Command,  // id and notification
    Timer,    // id
    Activate, // active: gained (true) or lost
    Close,    // the close box, Alt+F4 from the window manager
};

// Notification codes of a command.
enum Notification : int {
    BN_CLICKED = 0,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2, // simple combo boxes: an item of the always-shown list double-clicked
    EN_CHANGE = 0x300,
};

struct Message {
    MessageKind kind = MessageKind::Command;
    int id = 0;
    int notification = 0;
    Dc* dc = nullptr;
    Rect itemRect;
    bool active = false;
};

// Returns non-zero when the message was handled.
using WindowProc = intptr_t (*)(Window& window, const Message& message);

// Check states.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

class Window {
public:
    virtual ~Window() = default;

    virtual std::string_view templateName() const = 0;
    virtual Window* owner() const = 0;

    // The window
    virtual void SetCaption(std::string_view ansiText) = 0;
    virtual std::string GetCaption() const = 0;
    virtual Rect GetClientRect() const = 0;
    // The window's top left corner on the screen, in pixels.
    virtual Point GetWindowPosition() const = 0;
    virtual void SetWindowPosition(Point screen) = 0;
    virtual void InvalidateRect(bool erase = true) = 0; // also clears what was drawn outside a paint
    virtual void EndDialog(int code) = 0;               // dialogs only
    virtual void DestroyWindow() = 0;
    virtual void PostCommand(int id, int notification = BN_CLICKED) = 0;
    // Runs `task` from the message loop once the current message is handled (not after the window ends).
    virtual void PostTask(std::function<void()> task) = 0;
    virtual void SetTimer(int id, int milliseconds) = 0;
    virtual void KillTimer(int id) = 0;
    // A device context above the controls, outside a paint; what it draws stays until the next
    // invalidation of the window.
    virtual std::unique_ptr<Dc> GetDC() = 0;
    // A drawing that a control paints on itself after its own painting, whenever it repaints.
    // Ids 0 and below are drawings above the whole window, each kept under its own key.
    // Replaces the earlier decoration of the id; an empty function removes it.
    virtual void SetDecoration(int id, std::function<void(Dc&, Rect clientRect)> paint) = 0;

    // Controls by id
    virtual bool HasControl(int id) const = 0;
    virtual void SetDlgItemText(int id, std::string_view ansiText) = 0;
    virtual std::string GetDlgItemText(int id, size_t maxChars = 0) const = 0; // 0: no limit
    virtual void SetDlgItemInt(int id, unsigned value) = 0;
    virtual std::optional<unsigned> GetDlgItemInt(int id) const = 0;
    virtual void EnableWindow(int id, bool enable) = 0;
    virtual bool IsWindowEnabled(int id) const = 0;
    // An edit that shows its text in the normal colours and takes no input.
    virtual void SetReadOnly(int id, bool readOnly) = 0;
    virtual bool IsReadOnly(int id) const = 0;
    virtual void ShowWindow(int id, bool show) = 0;
    virtual bool IsWindowVisible(int id) const = 0;
    virtual void CheckDlgButton(int id, int state) = 0;
    virtual int IsDlgButtonChecked(int id) const = 0;
    virtual void CheckRadioButton(int firstId, int lastId, int checkId) = 0;
    virtual void SetFocus(int id) = 0;
    virtual int GetFocus() const = 0;                 // id of the focused control, -1 for none
    virtual void MoveWindow(int id, Rect pixels) = 0; // in client pixels
    virtual Rect GetControlRect(int id) const = 0;    // in client pixels
    virtual void SetControlFont(int id, const FontSpec& font) = 0;
    virtual void AddOwnerDrawButton(int id, Rect pixels) = 0;

    // Edit controls
    virtual void LimitText(int id, int limit) = 0;
    virtual void SetSel(int id, int start, int end) = 0; // end -1: to the end
    // A one-line edit whose whole text is selected when a click brings the focus to it, as the keyboard
    // does, so that a typed character replaces the value shown.
    virtual void SelectAllOnClick(int id) = 0;
    virtual std::pair<int, int> GetSel(int id) const = 0;
    virtual void ReplaceSel(int id, std::string_view ansiText) = 0;
    virtual void Undo(int id) = 0;
    virtual int GetLineCount(int id) const = 0;                               // displayed lines
    virtual std::string GetLine(int id, int line, size_t maxChars) const = 0; // a displayed line
    virtual int LineIndex(int id, int line) const = 0;      // offset of a displayed line, -1 past the end
    virtual int LineFromChar(int id, int offset) const = 0; // -1: the caret's line
    virtual bool GetModify(int id) const = 0;
    virtual void SetModify(int id, bool modified) = 0;
    virtual int GetTextLength(int id) const = 0;
    // Spell checking of a multi-line edit in German: misspelt words get a wavy red underline while
    // the user types, and the field's context menu offers corrections and the switch
    // "Rechtschreibprüfung", remembered as `profileKey` in section `profileSection` of WIN.INI (on
    // unless it says 0). Without a German dictionary the field stays as it was. Display only: the
    // text is never changed but by the user's choice.
    virtual void EnableSpellChecking(int id, std::string_view profileSection, std::string_view profileKey) = 0;

    // List boxes
    virtual void ListResetContent(int id) = 0;
    virtual int ListAddString(int id, std::string_view ansiText) = 0; // index, sorted when the list sorts
    virtual int ListInsertString(int id, int index, std::string_view ansiText) = 0;
    // Adds many texts as ListAddString would one by one (sorted when the list sorts), in one step;
    // no entry stays selected.
    virtual void ListAddStrings(int id, std::vector<std::string> ansiTexts) = 0;
    virtual void ListDeleteString(int id, int index) = 0;
    virtual int ListGetCount(int id) const = 0;
    virtual std::string ListGetText(int id, int index) const = 0;
    virtual void ListSetTabStops(int id, std::span<const int> dialogUnits) = 0;
    virtual int ListGetCurSel(int id) const = 0; // -1 for none
    virtual void ListSetCurSel(int id, int index) = 0;
    virtual bool ListGetSel(int id, int index) const = 0;
    virtual void ListSetSel(int id, int index, bool selected) = 0; // index -1: all
    virtual void ListSelItemRange(int id, bool select, int first, int last) = 0;
    virtual int ListGetSelCount(int id) const = 0;
    virtual int ListGetTopIndex(int id) const = 0;
    virtual void ListSetTopIndex(int id, int index) = 0;
    virtual Rect ListGetItemRect(int id, int index) const = 0;             // in the list's client pixels
    virtual int ListFindString(int id, std::string_view prefix) const = 0; // case-insensitive prefix

    // Combo boxes
    virtual void ComboResetContent(int id) = 0;
    virtual int ComboAddString(int id, std::string_view ansiText) = 0;
    virtual int ComboGetCount(int id) const = 0;
    virtual std::string ComboGetText(int id, int index) const = 0;
    virtual int ComboGetCurSel(int id) const = 0;
    virtual void ComboSetCurSel(int id, int index) = 0;
    virtual int ComboSelectString(int id, std::string_view prefix) = 0; // -1 when nothing matches

    // Menu of a main window
    virtual void CheckMenuItem(int command, bool checked) = 0;
    virtual bool IsMenuItemChecked(int command) const = 0;

    // Acting on controls as a user would (tests and the dialog driver)
    virtual void ClickButton(int id) = 0;
    virtual void ClickInto(int id) = 0;                           // a mouse click into the middle of a control
    virtual void TypeText(int id, std::string_view ansiText) = 0; // as typed: limits and filters apply
    virtual void ListSelectAsUser(int id, int index, bool doubleClick = false) = 0;
    virtual void ComboSelectAsUser(int id, int index, bool doubleClick = false) = 0;
    virtual void PressKey(const KeyPress& key) = 0;
    // Renders the window as it is shown now into a PNG file.
    virtual bool RenderToPng(const std::string& path) = 0;
};

// Runs the dialog `name` modally over `owner` and returns the code it ended with
// (-1 when there is no such template).
int DialogBox(std::string_view name, Window* owner, WindowProc proc);

struct MainWindowSpec {
    std::string_view className;
    std::string_view title;
    int x = 0, y = 0, width = 640, height = 480;
    std::string_view menu;
    std::string_view icon;
    Colour background = RGB(127, 127, 127);
};

// The top-level window; nothing when it cannot be created.
Window* CreateMainWindow(const MainWindowSpec& spec, WindowProc proc);
void SetAcceleratorTable(Window& window, std::span<const Accelerator> table);
void ShowMainWindow(Window& window);
void ShowMainWindowMaximized(Window& window);
// Builds the dialog `name` over `owner` and shows it without a modal loop (a modeless dialog): the
// caller's own loop delivers its messages. It lives until the program ends; DestroyWindow hides it.
Window* CreateDialog(std::string_view name, Window* owner, WindowProc proc);
// Frees a dialog made with CreateDialog before the program ends (a dialog that lives only for one task,
// such as a print job, so neither it nor its owner outlives the other); the pointer is invalid then.
void FreeDialog(Window* dialog);
// Handles the messages that are waiting, or waits up to 50 ms for one.
void PumpMessages();
// Runs the message loop until PostQuitMessage; returns its code.
int RunMessageLoop();
void PostQuitMessage(int code);

// The screen the windows appear on, in pixels.
Size ScreenSize();

} // namespace platform
