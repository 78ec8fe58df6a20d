// Control ids of "ARCHIV", the dialog that archives and restores month files, and of "LAUFWERK", the
// dialog that chooses the archive drive: their templates, procedures and the tests name them from here.
#pragma once

namespace ArchiveControl {
enum : int {
    BackButton = 2, // the layer's IDCANCEL
    DeleteAfterArchiving = 101,
    ClearSelectionButton = 102,
    DiaryFileList = 103,
    DiaryListCaption = 104,
    PointsListCaption = 105,
    ProgressText = 106,
    RunButton = 107,
    ProgressFrame = 108,
    LabelButton = 109,
    HelpButton = 110,
    PointsFileList = 111,
    SelectAllDiaryButton = 112,
    SelectAllPointsButton = 113,
    TopLeftMark = 114, // hidden, disabled fields at the dialog's corners
    BottomRightMark = 115,
};
} // namespace ArchiveControl

namespace DriveControl {
enum : int {
    DriveCaption = 101,
    OkButton = 103,
    HelpButton = 104,
    BackButton = 105,
    WaitText = 106,
    DriveList = 107,
    WaitFrame = 108,
    TopLeftMark = 109, // hidden, disabled statics at the dialog's corners
    BottomRightMark = 110,
};
} // namespace DriveControl
