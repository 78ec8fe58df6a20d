// The diary entry editor "TBTEXT" (places in dialog units).
#include "DiaryDialogs.h"

#include <vector>

namespace resources {
namespace {

using namespace platform;
using K = ControlKind;

std::vector<ControlTemplate> diaryEditorControls() {
    return {
        {113, K::Static, "", 9, 47, 327, 11},
        {128, K::BlackFrame, "", 8, 16, 329, 31},
        {101, K::Edit, "", 9, 58, 327, 161, MultiLine | WordWrap | VScroll | Border | TabStop},
        {102, K::PushButton, "&Sichern", 9, 220, 43, 21, TabStop},
        {103, K::PushButton, "&Löschen", 52, 220, 41, 21, TabStop},
        {107, K::PushButton, "&Drucken", 93, 220, 41, 21, TabStop},
        {118, K::PushButton, "Su&chen...", 136, 220, 66, 11, TabStop},
        {119, K::PushButton, "...ab &Position", 202, 220, 66, 11, TabStop},
        {120, K::Edit, "", 136, 231, 132, 11, AutoHScroll | Border | TabStop},
        {112, K::PushButton, "&Hilfe", 275, 231, 30, 12, TabStop},
        {106, K::PushButton, "&Zurück", 306, 231, 30, 12, TabStop},
        {104, K::PushButton, "&Morgen", 196, 0, 36, 15, TabStop},
        {129, K::PushButton, "He&ute", 232, 0, 34, 15, TabStop},
        {105, K::PushButton, "&Gestern", 266, 0, 36, 15, TabStop},
        {111, K::PushButton, "&Tag...", 302, 0, 35, 15, TabStop},
        {108, K::ComboDropDownList, "", 9, 18, 154, 135, Sorted | VScroll | TabStop},
        {114, K::ComboDropDownList, "", 169, 18, 35, 135, VScroll | TabStop},
        {132, K::CheckBox, "fett", 210, 18, 24, 10, TabStop},
        {133, K::CheckBox, "kursiv", 240, 18, 32, 10, TabStop},
        {134, K::CheckBox, "unterstrichen", 279, 18, 55, 10, TabStop},
        {121, K::PushButton, "&Copy", 9, 31, 23, 14, TabStop},
        {122, K::PushButton, "&Ins", 32, 31, 24, 14, TabStop},
        {126, K::PushButton, "Del", 56, 31, 25, 14, TabStop},
        {127, K::PushButton, "&Undo", 81, 31, 24, 14, TabStop},
        {124, K::PushButton, ">>", 105, 31, 23, 14, TabStop},
        {125, K::PushButton, "<<", 128, 31, 23, 14, TabStop},
        {109, K::PushButton, "&zusammmen", 151, 31, 53, 14, TabStop},
        {130, K::PushButton, "Datei l&esen...", 204, 31, 58, 14, TabStop},
        {115, K::PushButton, "&Font sichern", 262, 31, 55, 14, TabStop},
        {116, K::PushButton, "&?", 317, 31, 19, 14, TabStop},
        {1, K::DefPushButton, "", 10, 0, 8, 14, Hidden},
        {117, K::Static, "Text", 0, 0, 2, 1, Hidden | Disabled},
        {135, K::Static, "Text", 342, 241, 2, 1, Hidden | Disabled},
    };
}

} // namespace

std::span<const DialogTemplate> DiaryEditorTemplates() {
    static const std::vector<DialogTemplate> all = {
        {"TBTEXT", "Ausgewählter Tagebuch-Eintrag ...", 0, 0, 344, 246, Caption | SystemMenu | ModalFrame,
         diaryEditorControls()},
    };
    return all;
}

} // namespace resources
