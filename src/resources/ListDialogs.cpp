// Templates of the entry list, the text file and search text dialogs and the search result list
// (places in dialog units).
#include "DiaryDialogs.h"
#include "controls/AddressSearchControls.h"
#include "controls/EntryListControls.h"
#include "controls/FileDialogControls.h"
#include "controls/SearchTextControls.h"

#include <vector>

namespace resources {

using namespace platform;
using K = ControlKind;

// Describes four dialogs in one table: the entry list, the text file chooser, the search text
// prompt and the address result list. Each element gives name, title, place, size and window
// styles, followed by its controls written in place. The first call builds the table, and later
// calls return a view of the same storage. Controls that code must reach carry ids from the four
// control headers, while pure decoration such as group boxes and the grey bar uses -1. That value
// is repeated, so it cannot identify a single control.
std::span<const DialogTemplate> DiaryListTemplates() {
    // Header cells must meet without gaps and match the list below: in TBLISTE they run from 6 to
    // 59, 111, 149, 275 and finally 275 + 66 = 341, which is also the list's right edge at 6 +
    // 335. The preview field starts hidden and covers much of the same area, from 50 to 342 and
    // down to 38 + 175 = 213, so showing it overlays the list. In ADRWAHL the grey bar spans 6 to
    // 253, exactly the two captions' 127 + 120 units. NoPrefix on the current directory keeps an
    // ampersand in a path from being taken as a shortcut mark.
    static const std::vector<DialogTemplate> all = {
        {"TBLISTE",
         "",
         0,
         0,
         351,
         243,
         Caption | SystemMenu | ModalFrame,
         // The list ends at the line under it (213), where a list of whole items of the given
         // height ends, so its column lines stay above the buttons.
         {
             {EntryListControl::HeaderFrame, K::BlackFrame, "", 5, 21, 337, 16},
             {EntryListControl::HeaderDate, K::Static, "", 6, 23, 53, 12},
             {EntryListControl::HeaderWeekday, K::Static, "", 59, 23, 52, 12},
             {EntryListControl::HeaderCount, K::Static, "", 111, 23, 38, 12},
             {EntryListControl::HeaderText, K::Static, "", 149, 23, 126, 12},
             {EntryListControl::HeaderMean, K::Static, "", 275, 23, 66, 12},
             {EntryListControl::EntryListBox, K::ListBox, "", 6, 36, 335, 177,
              Sorted | UseTabStops | Notify | VScroll | Border | TabStop},
             {EntryListControl::ListEndLine, K::BlackFrame, "", 6, 213, 335, 3},
             {EntryListControl::PreviewButton, K::PushButton, "An&zeigen", 5, 218, 44, 21, TabStop},
             {EntryListControl::EditButton, K::PushButton, "&Bearbeiten", 50, 218, 43, 21, TabStop},
             {EntryListControl::SearchButton, K::PushButton, "&Text suchen", 94, 218, 45, 21, TabStop},
             {EntryListControl::PrintButton, K::PushButton, "&Drucken", 140, 218, 44, 21, TabStop},
             {EntryListControl::HelpButton, K::PushButton, "&Hilfe", 191, 227, 26, 11, TabStop},
             {EntryListControl::BackButton, K::PushButton, "&Zurück", 219, 227, 29, 11, TabStop},
             {EntryListControl::PreviewField, K::Edit, "", 50, 38, 292, 175,
              MultiLine | AutoHScroll | VScroll | Border | Hidden},
             {EntryListControl::TopLeftMark, K::Static, "Text", 0, 0, 1, 2, Hidden | Disabled},
             {EntryListControl::BottomRightMark, K::Static, "Text", 350, 239, 1, 1, Hidden | Disabled},
         }},
        {"DATWAHL",
         "Text-Datei auswählen...",
         0,
         0,
         246,
         197,
         Caption | SystemMenu | ModalFrame,
         {
             {-1, K::GroupBox, "Verzeichnisse/ Laufwerke...", 125, 17, 112, 143},
             {-1, K::GroupBox, "Dateien...", 9, 18, 112, 142},
             {FileDialogControl::FileCombo, K::ComboSimple, "", 15, 42, 102, 108, Sorted | VScroll | TabStop},
             {FileDialogControl::DirectoryList, K::ListBox, "", 131, 54, 102, 98,
              Sorted | Notify | VScroll | Border | TabStop},
             {FileDialogControl::CurrentDirectoryText, K::Static, "", 131, 42, 101, 10, NoPrefix},
             {FileDialogControl::DirectoryLabel, K::Static, "", 131, 31, 103, 11},
             {FileDialogControl::ChooseButton, K::PushButton, "&Auswählen", 9, 166, 42, 23, TabStop},
             {FileDialogControl::HelpButton, K::PushButton, "&Hilfe", 60, 178, 27, 11, TabStop},
             {FileDialogControl::BackButton, K::PushButton, "&Zurück", 89, 178, 28, 11, TabStop},
             {FileDialogControl::TopLeftMark, K::Static, "Text", 0, 2, 1, 1, Hidden | Disabled},
             {FileDialogControl::BottomRightMark, K::Static, "Text", 245, 196, 1, 1, Hidden | Disabled},
         }},
        {"STRSUCH",
         "",
         182,
         166,
         179,
         69,
         ModalFrame | Positioned,
         {
             {SearchTextControl::SearchLabel, K::Static, "", 8, 9, 162, 12},
             {SearchTextControl::SearchField, K::Edit, "", 8, 21, 162, 12, AutoHScroll | Border | TabStop, 25},
             {SearchTextControl::SearchButton, K::DefPushButton, "S&uchen...", 8, 39, 45, 22, TabStop},
             {SearchTextControl::HelpButton, K::PushButton, "&Hilfe", 60, 49, 28, 11, TabStop},
             {SearchTextControl::BackButton, K::PushButton, "&Zurück", 89, 49, 29, 11, TabStop},
             {SearchTextControl::TopLeftMark, K::Static, "Text", 3, 0, 1, 1, Hidden | Disabled},
             {SearchTextControl::BottomRightMark, K::Static, "Text", 176, 64, 1, 1, Hidden | Disabled},
         }},
        {"ADRWAHL",
         "Suchen ...",
         0,
         0,
         259,
         256,
         Caption | SystemMenu | ModalFrame,
         {
             {-1, K::GreyRect, "", 6, 20, 247, 12},
             {AddressSearchControl::CaptionFirst, K::Static, "", 6, 20, 127, 12},
             {AddressSearchControl::CaptionSecond, K::Static, "", 133, 20, 120, 12},
             {AddressSearchControl::MatchList, K::ListBox, "", 6, 32, 247, 190,
              Sorted | UseTabStops | Notify | VScroll | Border | TabStop},
             {AddressSearchControl::ChooseButton, K::DefPushButton, "&Auswählen", 6, 228, 50, 21, TabStop},
             {AddressSearchControl::HelpButton, K::PushButton, "&Hilfe", 62, 237, 28, 11, TabStop},
             {AddressSearchControl::BackButton, K::PushButton, "&Zurück", 92, 237, 29, 11, TabStop},
             {AddressSearchControl::TopLeftMark, K::Edit, "", 0, 0, 1, 2, Disabled | Hidden},
             {AddressSearchControl::BottomRightMark, K::Edit, "", 258, 255, 1, 1, Disabled | Hidden},
         }},
    };
    // STRSUCH is the one element here with Positioned and with a place other than 0, 0, and it has
    // neither caption bar nor system menu, so its buttons are the visible way out. The span stays
    // usable after the return because the vector is static, and callers get read-only access to
    // its elements.
    return all;
}

} // namespace resources
