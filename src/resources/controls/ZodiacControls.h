// Control ids of "STERNZ", the dialog that chooses the user's zodiac sign: its template, its procedure
// and the tests name them from here.
#pragma once

namespace ZodiacControl {
enum : int {
    SetButton = 1,  // the layer's IDOK
    BackButton = 2, // the layer's IDCANCEL
    // One radio button per sign: 101 to 111 are the signs 1 to 11, 112 is sign 0.
    FirstSignChoice = 101,
    LastSignChoice = 112,
    HelpButton = 114,
};
} // namespace ZodiacControl
