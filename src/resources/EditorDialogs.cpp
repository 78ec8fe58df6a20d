// The diary entry editor "TBTEXT" (places in dialog units).
#include "DiaryDialogs.h"
#include "controls/DiaryEditorControls.h"

#include <vector>

namespace resources {
namespace {

using namespace platform;
using K = ControlKind;

// Builds the one dialog of the diary entry editor as plain data: a function returns the control
// list by value, and the accessor puts it into a template together with title, size and window
// styles. Ids come from the shared control header, so a control's place or caption can change here
// without touching code that finds it by id. The accessor hands out a view of a table built on the
// first call and kept afterwards. Nothing here opens a window or handles input.
std::vector<ControlTemplate> diaryEditorControls() {
    // Rows are laid edge to edge, so a new width means moving the neighbours. In the tool row Copy
    // starts at 9 and is 23 wide, Ins follows at 32, and the chain ends at 317 + 19 = 336, just
    // inside the frame's right edge at 8 + 329 = 337. The text field ends at 58 + 161 = 219, one
    // unit above the buttons at 220. The drop-downs' height of 135 reaches far below the tool
    // frame because, as in Windows templates, it includes the opened list.
    return {
        {DiaryEditorControl::PromptLine, K::Static, "", 9, 47, 327, 11},
        {DiaryEditorControl::ToolFrame, K::BlackFrame, "", 8, 16, 329, 31},
        {DiaryEditorControl::TextField, K::Edit, "", 9, 58, 327, 161,
         MultiLine | WordWrap | VScroll | Border | TabStop},
        {DiaryEditorControl::SaveButton, K::PushButton, "&Sichern", 9, 220, 43, 21, TabStop},
        {DiaryEditorControl::DeleteButton, K::PushButton, "&Löschen", 52, 220, 41, 21, TabStop},
        {DiaryEditorControl::PrintButton, K::PushButton, "&Drucken", 93, 220, 41, 21, TabStop},
        {DiaryEditorControl::SearchButton, K::PushButton, "Su&chen...", 136, 220, 66, 11, TabStop},
        {DiaryEditorControl::SearchOnwardButton, K::PushButton, "...ab &Position", 202, 220, 66, 11, TabStop},
        {DiaryEditorControl::SearchField, K::Edit, "", 136, 231, 132, 11, AutoHScroll | Border | TabStop},
        {DiaryEditorControl::HelpButton, K::PushButton, "&Hilfe", 275, 231, 30, 12, TabStop},
        {DiaryEditorControl::CloseButton, K::PushButton, "&Zurück", 306, 231, 30, 12, TabStop},
        {DiaryEditorControl::NextDayButton, K::PushButton, "&Morgen", 196, 0, 36, 15, TabStop},
        {DiaryEditorControl::TodayButton, K::PushButton, "He&ute", 232, 0, 34, 15, TabStop},
        {DiaryEditorControl::PreviousDayButton, K::PushButton, "&Gestern", 266, 0, 36, 15, TabStop},
        {DiaryEditorControl::ChooseDayButton, K::PushButton, "&Tag...", 302, 0, 35, 15, TabStop},
        {DiaryEditorControl::FaceList, K::ComboDropDownList, "", 9, 18, 154, 135, Sorted | VScroll | TabStop},
        {DiaryEditorControl::SizeList, K::ComboDropDownList, "", 169, 18, 35, 135, VScroll | TabStop},
        {DiaryEditorControl::BoldBox, K::CheckBox, "fett", 210, 18, 24, 10, TabStop},
        {DiaryEditorControl::ItalicBox, K::CheckBox, "kursiv", 240, 18, 32, 10, TabStop},
        {DiaryEditorControl::UnderlineBox, K::CheckBox, "unterstrichen", 279, 18, 55, 10, TabStop},
        {DiaryEditorControl::CopyButton, K::PushButton, "&Copy", 9, 31, 23, 14, TabStop},
        {DiaryEditorControl::InsertButton, K::PushButton, "&Ins", 32, 31, 24, 14, TabStop},
        {DiaryEditorControl::DeleteSelectionButton, K::PushButton, "Del", 56, 31, 25, 14, TabStop},
        {DiaryEditorControl::UndoButton, K::PushButton, "&Undo", 81, 31, 24, 14, TabStop},
        {DiaryEditorControl::EndButton, K::PushButton, ">>", 105, 31, 23, 14, TabStop},
        {DiaryEditorControl::StartButton, K::PushButton, "<<", 128, 31, 23, 14, TabStop},
        {DiaryEditorControl::JoinButton, K::PushButton, "&zusammmen", 151, 31, 53, 14, TabStop},
        {DiaryEditorControl::ImportButton, K::PushButton, "Datei l&esen...", 204, 31, 58, 14, TabStop},
        {DiaryEditorControl::StoreFontButton, K::PushButton, "&Font sichern", 262, 31, 55, 14, TabStop},
        {DiaryEditorControl::KeyHelpButton, K::PushButton, "&?", 317, 31, 19, 14, TabStop},
        {DiaryEditorControl::HiddenDefault, K::DefPushButton, "", 10, 0, 8, 14, Hidden},
        {DiaryEditorControl::TopLeftMark, K::Static, "Text", 0, 0, 2, 1, Hidden | Disabled},
        {DiaryEditorControl::BottomRightMark, K::Static, "Text", 342, 241, 2, 1, Hidden | Disabled},
    };
}

} // namespace

std::span<const DialogTemplate> DiaryEditorTemplates() {
    // The table must be static: the returned span only points into the vector, and a plain local
    // would be gone when the function returns. Initialisation runs once, on the first call.
    static const std::vector<DialogTemplate> all = {
        {"TBTEXT", "Ausgewählter Tagebuch-Eintrag ...", 0, 0, 344, 246, Caption | SystemMenu | ModalFrame,
         diaryEditorControls()},
    };
    return all;
}

} // namespace resources
