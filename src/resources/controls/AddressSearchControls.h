// Control ids of "ADRWAHL", the search result list: its template, its procedure and the tests name
// them from here.
#pragma once

namespace AddressSearchControl {
enum : int {
    BackButton = 2, // the layer's IDCANCEL
    MatchList = 101,
    ChooseButton = 102,
    HelpButton = 103,
    TopLeftMark = 104, // hidden, disabled fields at the dialog's corners
    BottomRightMark = 105,
    CaptionFirst = 106,
    CaptionSecond = 107,
};
} // namespace AddressSearchControl
