// Control ids of "GRLAYOUT", the dialog that chooses how bar charts look: its template, its procedure
// and the tests name them from here.
#pragma once

namespace GraphLayoutControl {
enum : int {
    BackButton = 2, // the layer's IDCANCEL
    FlatChoice = 101,
    ThreeDChoice = 102,
    SetButton = 103,
    HelpButton = 104,
    GridLinesBox = 105,
    EllipseChoice = 108,
    ChoicesFrame = 109,
};
} // namespace GraphLayoutControl
