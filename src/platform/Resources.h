// Resource types: dialog templates, menus, accelerator tables and string tables are data that
// each program registers at start (written in the sources as UTF-8, converted to ANSI on load).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ControlKind {
    Static,     // text; style bits choose the alignment
    BlackFrame, // a black rectangle outline
    GreyRect,   // a filled grey rectangle
    GreyFrame,  // a grey rectangle outline
    Icon,       // an icon resource named by the text
    GroupBox,
    PushButton,
    DefPushButton, // default push button: receives Enter
    CheckBox,      // automatic check box
    RadioButton,   // automatic radio button
    Edit,
    ListBox,
    ComboDropDownList,
    ComboSimple,
    ComboDropDown,
    OwnerDrawButton,
};

// Style bits of a control in a template.
enum ControlStyle : uint32_t {
    Group = 1u << 0, // starts a new group (radio buttons until the next group)
    TabStop = 1u << 1,
    Disabled = 1u << 2,
    Hidden = 1u << 3,
    Sorted = 1u << 4,      // list and combo boxes
    MultipleSel = 1u << 5, // list boxes
    UseTabStops = 1u << 6, // list boxes
    Notify = 1u << 7,      // list boxes: send selection and double-click notifications
    Password = 1u << 8,    // edit: masked
    UpperCase = 1u << 9,   // edit
    MultiLine = 1u << 10,  // edit
    WordWrap = 1u << 11,   // multi-line edit without horizontal scrolling
    VScroll = 1u << 12,
    HScroll = 1u << 13,
    AutoHScroll = 1u << 14,
    ReadOnly = 1u << 15,
    Border = 1u << 16,
    Centre = 1u << 17,     // static text centred
    Right = 1u << 18,      // static text right-aligned
    NoPrefix = 1u << 19,   // static text: '&' shows as itself
    WantReturn = 1u << 20, // multi-line edit: Enter is a line break
};

struct ControlTemplate {
    int id = -1;
    ControlKind kind = ControlKind::Static;
    std::string_view text;                   // UTF-8
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    uint32_t style = 0;
    int textLimit = 0; // edit: 0 = no limit
};

enum DialogStyle : uint32_t {
    Caption = 1u << 0,    // a caption bar
    SystemMenu = 1u << 1, // a close box
    ModalFrame = 1u << 2,
    Positioned = 1u << 3, // placed at (x, y) of the owner instead of centred
};

struct DialogTemplate {
    std::string_view name;                   // "ZEITRAUM"
    std::string_view caption;                // UTF-8
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    uint32_t style = Caption | SystemMenu | ModalFrame;
    std::vector<ControlTemplate> controls;
};

struct MenuItemTemplate {
    int id = 0;            // 0: separator
    std::string_view text; // UTF-8; "\t" separates the shown accelerator
    bool checked = false;
};

struct MenuPopupTemplate {
    std::string_view text;
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    std::string_view name;
    std::vector<MenuPopupTemplate> popups;
};

// Virtual key codes used by accelerator tables.
enum VirtualKey : int {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_APPS = 0x5D, // the menu key
    VK_F1 = 0x70,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
};

struct Accelerator {
    enum class Kind { VirtualKey, Character };
    Kind kind = Kind::VirtualKey;
    int key = 0;        // virtual key, or the character code
    bool shift = false; // virtual keys only
    bool control = false;
    bool alt = false;
    int command = 0;
};

// A key as the keyboard delivered it: its virtual key and the character it types (0 for none).
struct KeyPress {
    int virtualKey = 0;
    int character = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The command of the first entry that the key fires, if any. A character entry fires on the
// character the key types, so character 13 is also the Enter key and 8 the Backspace key.
std::optional<int> TranslateAccelerator(std::span<const Accelerator> table, const KeyPress& key);

struct StringTemplate {
    int id = 0;
    std::string_view text; // UTF-8
};

// Registration, done once by each program (and by tests) before windows are created.
void RegisterDialogTemplates(std::span<const DialogTemplate> templates);
void UnregisterDialogTemplate(std::string_view name);
void RegisterMenu(const MenuTemplate& menu);
void RegisterStrings(std::span<const StringTemplate> strings);

const DialogTemplate* FindDialogTemplate(std::string_view name);
const MenuTemplate* FindMenu(std::string_view name);
// The ANSI text of a string-table entry, cut to `limit` characters; empty when there is none.
std::string LoadString(int id, size_t limit = 200);

} // namespace platform
