// Control ids of "TBLISTE", the list of diary or points entries: its template, its procedure, the
// search result list that reads it and the tests name them from here.
#pragma once

namespace EntryListControl {
enum : int {
    EntryListBox = 102,
    EditButton = 103,
    BackButton = 104,
    PreviewButton = 105,
    PrintButton = 106,
    PreviewField = 107,
    HeaderCount = 108,
    HeaderText = 109,
    TopLeftMark = 110, // hidden, disabled statics at the dialog's corners
    HelpButton = 111,
    HeaderMean = 112,
    HeaderFrame = 115,
    BottomRightMark = 116,
    ListEndLine = 117,
    SearchButton = 123,
    HeaderDate = 124,
    HeaderWeekday = 125,
};
} // namespace EntryListControl
