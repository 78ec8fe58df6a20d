// Control ids of "PASSWORD", the dialog that changes the password or the user's name: its template,
// its procedure and the tests name them from here.
#pragma once

namespace PasswordControl {
enum : int {
    SetButton = 1, // the layer's IDOK
    HelpButton = 102,
    BackButton = 103,
    NewField = 104, // the new password or the new name
    OldLabel = 105,
    NewLabel = 106,
    OldField = 107, // the old password
    FieldFrame = 108,
};
} // namespace PasswordControl
