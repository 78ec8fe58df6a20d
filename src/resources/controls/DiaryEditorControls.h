// Control ids of "TBTEXT", the diary entry editor: its template, its procedure and the tests name them
// from here.
#pragma once

namespace DiaryEditorControl {
enum : int {
    HiddenDefault = 1, // the hidden default button: Enter in the text field
    TextField = 101,
    SaveButton = 102,
    DeleteButton = 103,
    NextDayButton = 104,
    PreviousDayButton = 105,
    CloseButton = 106,
    PrintButton = 107,
    FaceList = 108,
    JoinButton = 109,
    ChooseDayButton = 111,
    HelpButton = 112,
    PromptLine = 113,
    SizeList = 114,
    StoreFontButton = 115,
    KeyHelpButton = 116,
    TopLeftMark = 117, // hidden, disabled statics at the dialog's corners
    SearchButton = 118,
    SearchOnwardButton = 119,
    SearchField = 120,
    CopyButton = 121,
    InsertButton = 122,
    EndButton = 124,
    StartButton = 125,
    DeleteSelectionButton = 126,
    UndoButton = 127,
    ToolFrame = 128,
    TodayButton = 129,
    ImportButton = 130,
    BoldBox = 132,
    ItalicBox = 133,
    UnderlineBox = 134,
    BottomRightMark = 135,
};
} // namespace DiaryEditorControl
