// Control ids of "ADRUEB", the address overview (the letter buttons are in AddressEditorControls.h).
#pragma once

namespace AddressOverviewControl {
enum : int {
    BackButton = 2, // the layer's IDCANCEL
    LabelButton = 101,
    HelpButton = 102,
    TopLeftMark = 103, // hidden, disabled fields
    SortByName = 104,
    ListPrintButton = 105,
    Table = 106,
    BottomRightMark = 107,
    CaptionFirst = 108,
    CaptionSecond = 109,
    CaptionThird = 110,
    SortByPlzOrt = 114,
    SortByStrasse = 115,
    SheetButton = 119,
    EnvelopeButton = 120,
    EditButton = 122,
    SearchButton = 123,
    ButtonBackground = 125,
};
} // namespace AddressOverviewControl
