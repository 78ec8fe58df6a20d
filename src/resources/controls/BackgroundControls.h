// Control ids of "HINGRUND", the dialog that chooses the main window's background picture: its
// template, its procedure and the tests name them from here.
#pragma once

namespace BackgroundControl {
enum : int {
    SetButton = 1,  // the layer's IDOK
    BackButton = 2, // the layer's IDCANCEL
    // One radio button per picture; the last one is the empty background (picture index 0), the
    // others are pictures 1 to 11.
    FirstPictureChoice = 101,
    LastPictureChoice = 112,
    HelpButton = 113,
};
} // namespace BackgroundControl
