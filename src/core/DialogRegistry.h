// Dialog procedures by template name. The main window registers every dialog's procedure at start;
// a dialog that opens another one does it by name, so no part needs to know where the other lives.
#pragma once
#include <string_view>

#include "platform/Window.h"

// The registered procedure of a template; null when the name has none.
platform::WindowProc DialogProcedure(std::string_view name);
// Registers (or with null removes) the procedure of a template.
void SetDialogProcedure(std::string_view name, platform::WindowProc proc);
// DialogBox with the registered procedure; 0 when the dialog does not exist.
int OpenDialogBox(std::string_view name, platform::Window* owner);
// Removes every registration (tests).
void ClearDialogProcedures();
