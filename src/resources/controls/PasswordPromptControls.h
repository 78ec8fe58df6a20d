// Control ids of "PWABFRAG", the password prompt at start: its template, its procedure and the tests
// name them from here.
#pragma once

namespace PasswordPromptControl {
enum : int {
    OkButton = 1, // the layer's IDOK
    FieldFrame = 103,
    ProgramEndButton = 401,
    PasswordField = 402,
};
} // namespace PasswordPromptControl
