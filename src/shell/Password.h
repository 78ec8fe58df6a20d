// The password asked at every start, its definition and change, and the owner's name.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

// 1 at start: the prompt is still due in this run.
extern int16_t PasswordPromptPending;

// The password that command 4300 and a declined first definition set: the WIN.INI entry
// "StandardPasswort" of section [Lorimak], "MIRKAS" when there is none.
std::string StandardPassword();

// Called at the end of each paint of the main window: asks for the first password or the start
// password once the paint is done, never while such a dialog is open.
void PasswordStartCheck(platform::Window& mainWindow);
// Command 4300.
void SetStandardPassword();

intptr_t PASSWORTMSGPROC(platform::Window& dialog, const platform::Message& message);
intptr_t PWABFRAGMSGPROC(platform::Window& dialog, const platform::Message& message);

// Forgets an open prompt (tests).
void ResetPasswordState();
