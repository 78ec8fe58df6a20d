// Templates of the entry list, the text file and search text dialogs and the search result list
// (places in dialog units).
#include "DiaryDialogs.h"

#include <vector>

namespace resources {

using namespace platform;
using K = ControlKind;

std::span<const DialogTemplate> DiaryListTemplates() {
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
             {115, K::BlackFrame, "", 5, 21, 337, 16},
             {124, K::Static, "", 6, 23, 53, 12},
             {125, K::Static, "", 59, 23, 52, 12},
             {108, K::Static, "", 111, 23, 38, 12},
             {109, K::Static, "", 149, 23, 126, 12},
             {112, K::Static, "", 275, 23, 66, 12},
             {102, K::ListBox, "", 6, 36, 335, 177, Sorted | UseTabStops | Notify | VScroll | Border | TabStop},
             {117, K::BlackFrame, "", 6, 213, 335, 3},
             {105, K::PushButton, "An&zeigen", 5, 218, 44, 21, TabStop},
             {103, K::PushButton, "&Bearbeiten", 50, 218, 43, 21, TabStop},
             {123, K::PushButton, "&Text suchen", 94, 218, 45, 21, TabStop},
             {106, K::PushButton, "&Drucken", 140, 218, 44, 21, TabStop},
             {111, K::PushButton, "&Hilfe", 191, 227, 26, 11, TabStop},
             {104, K::PushButton, "&Zurück", 219, 227, 29, 11, TabStop},
             {107, K::Edit, "", 50, 38, 292, 175, MultiLine | AutoHScroll | VScroll | Border | Hidden},
             {110, K::Static, "Text", 0, 0, 1, 2, Hidden | Disabled},
             {116, K::Static, "Text", 350, 239, 1, 1, Hidden | Disabled},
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
             {101, K::ComboSimple, "", 15, 42, 102, 108, Sorted | VScroll | TabStop},
             {102, K::ListBox, "", 131, 54, 102, 98, Sorted | Notify | VScroll | Border | TabStop},
             {108, K::Static, "", 131, 42, 101, 10, NoPrefix},
             {104, K::Static, "", 131, 31, 103, 11},
             {106, K::PushButton, "&Auswählen", 9, 166, 42, 23, TabStop},
             {103, K::PushButton, "&Hilfe", 60, 178, 27, 11, TabStop},
             {107, K::PushButton, "&Zurück", 89, 178, 28, 11, TabStop},
             {105, K::Static, "Text", 0, 2, 1, 1, Hidden | Disabled},
             {109, K::Static, "Text", 245, 196, 1, 1, Hidden | Disabled},
         }},
        {"STRSUCH",
         "",
         182,
         166,
         179,
         69,
         ModalFrame | Positioned,
         {
             {101, K::Static, "", 8, 9, 162, 12},
             {103, K::Edit, "", 8, 21, 162, 12, AutoHScroll | Border | TabStop, 25},
             {1, K::DefPushButton, "S&uchen...", 8, 39, 45, 22, TabStop},
             {109, K::PushButton, "&Hilfe", 60, 49, 28, 11, TabStop},
             {2, K::PushButton, "&Zurück", 89, 49, 29, 11, TabStop},
             {102, K::Static, "Text", 3, 0, 1, 1, Hidden | Disabled},
             {104, K::Static, "Text", 176, 64, 1, 1, Hidden | Disabled},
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
             {106, K::Static, "", 6, 20, 127, 12},
             {107, K::Static, "", 133, 20, 120, 12},
             {101, K::ListBox, "", 6, 32, 247, 190, Sorted | UseTabStops | Notify | VScroll | Border | TabStop},
             {102, K::DefPushButton, "&Auswählen", 6, 228, 50, 21, TabStop},
             {103, K::PushButton, "&Hilfe", 62, 237, 28, 11, TabStop},
             {2, K::PushButton, "&Zurück", 92, 237, 29, 11, TabStop},
             {104, K::Edit, "", 0, 0, 1, 2, Disabled | Hidden},
             {105, K::Edit, "", 258, 255, 1, 1, Disabled | Hidden},
         }},
    };
    return all;
}

} // namespace resources
