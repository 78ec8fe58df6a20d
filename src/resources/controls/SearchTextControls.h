// Control ids of "STRSUCH", the dialog that asks for a search text: its template, its procedure and
// the tests name them from here.
#pragma once

namespace SearchTextControl {
enum : int {
    SearchButton = 1, // the layer's IDOK
    BackButton = 2,   // the layer's IDCANCEL
    SearchLabel = 101,
    TopLeftMark = 102, // hidden, disabled statics at the dialog's corners
    SearchField = 103,
    BottomRightMark = 104,
    HelpButton = 109,
};
} // namespace SearchTextControl
