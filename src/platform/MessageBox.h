// Message boxes and the beep.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class Window;

enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100, // the second button (Nein, Abbrechen) is the default answer
    MB_SYSTEMMODAL = 0x1000,
};

enum MessageBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Texts and caption are ANSI. Returns the button chosen.
int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned flags);
void MessageBeep();

} // namespace platform
