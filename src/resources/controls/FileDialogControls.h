// Control ids of "DATWAHL", the dialog that chooses a text file: its template, its procedure and the
// tests name them from here.
#pragma once

namespace FileDialogControl {
enum : int {
    FileCombo = 101,
    DirectoryList = 102,
    HelpButton = 103,
    DirectoryLabel = 104,
    TopLeftMark = 105, // hidden, disabled statics at the dialog's corners
    ChooseButton = 106,
    BackButton = 107,
    CurrentDirectoryText = 108,
    BottomRightMark = 109,
};
} // namespace FileDialogControl
