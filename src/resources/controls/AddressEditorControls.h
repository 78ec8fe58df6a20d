// Control ids of "ADRESS", the address editor: its template, its procedure and the tests name them
// from here. The letter buttons are shared with the address overview.
#pragma once

namespace AddressEditorControl {
enum : int {
    BackButton = 2, // the layer's IDCANCEL
    ZusatzOneField = 102,
    NameField = 103,
    LandField = 104,
    StrasseField = 105,
    PlzField = 106,
    OrtField = 107,
    TelefonField = 108,
    TelefaxField = 109,
    BtxField = 110,
    BemerkungField = 111,
    AnredeList = 112,
    AnredeCaption = 113,
    NameCaption = 116,
    ZusatzOneCaption = 117,
    ZusatzTwoCaption = 119,
    StrasseCaption = 120,
    LabelButton = 121,
    PlzOrtCaption = 122,
    LandCaption = 123,
    TelefonCaption = 124,
    SaveButton = 125,
    DeleteButton = 126,
    TelefaxCaption = 127,
    NextButton = 128,
    PreviousButton = 129,
    LastButton = 130,
    FirstButton = 131,
    NewButton = 132,
    ClearButton = 133,
    BtxCaption = 134,
    BemerkungCaption = 135,
    CopyButton = 136,
    PasteButton = 137,
    NameListCaption = 138,
    HelpButton = 139,
    SearchButton = 140,
    OrtListCaption = 142,
    TopLeftMark = 144, // hidden, disabled fields at the dialog's corners
    SeparatorOne = 145,
    SeparatorTwo = 146,
    BottomRightMark = 147,
    NameList = 148,
    OrtList = 150,
    SeparatorThree = 152,
    SeparatorFour = 153,
    EnvelopeButton = 155,
    ZusatzTwoField = 156,
    PrintButton = 159,
    EventTextFirst = 201, // 201 to 205: the texts of the five event rows
    EventDayFirst = 211,  // 211 to 215: their days
    EventMonthFirst = 221,
    EventYearFirst = 231,
};
} // namespace AddressEditorControl

// The "A" to "Z" buttons of the editor and the overview; "Q" is out of sequence.
namespace LetterButtons {
constexpr int idOf(char letter) {
    if (letter == 'Q') return 184;
    if (letter <= 'B') return 157 + (letter - 'A');
    return 160 + (letter - 'C');
}
constexpr bool isLetterButton(int id) { return (id >= 157 && id <= 158) || (id >= 160 && id <= 184 && id != 174); }
constexpr char letterOf(int id) {
    if (id == 184) return 'Q';
    if (id <= 158) return char('A' + (id - 157));
    return char('C' + (id - 160));
}
} // namespace LetterButtons
