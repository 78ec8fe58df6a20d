// Control ids of "DRUADAR", the address print selection, and "SERBRIEF", the mail-merge fields.
#pragma once

namespace AddressPrintControl {
enum : int {
    BackButton = 2, // the layer's IDCANCEL
    AddressList = 101,
    SelectAllButton = 102,
    DeselectAllButton = 103,
    LabelsButton = 104,
    EnvelopesButton = 105,
    TableButton = 106,
    HelpButton = 107,
    SheetsButton = 108,
    UnusedFirst = 109,
    PlzOrtCaption = 110,
    FieldsButton = 111,
    UnusedSecond = 112,
    MergeButton = 113,
    NameCaption = 114,
    TopLeftMark = 115, // hidden, disabled fields
    BottomRightMark = 116,
    CaptionBackground = 117,
};
} // namespace AddressPrintControl

namespace MergeFieldsControl {
enum : int {
    NameBox = 101,
    ZusatzOneBox = 102,
    ZusatzTwoBox = 103,
    PlzBox = 104,
    OrtBox = 105,
    StrasseBox = 106,
    TelefonBox = 107,
    TelefaxBox = 108,
    BtxBox = 109,
    LandBox = 110,
    SaveButton = 111,
    HelpButton = 112,
    BackButton = 113,
    AnredeBox = 114,
    Frame = 115,
};
} // namespace MergeFieldsControl
