// The special days of the address book after the password at start: the same reminder as the
// desktop's, once per run in the information box, when WIN.INI asks for it ([Lorimak] Erinnerung=1).
#pragma once
#include <string>

#include "platform/Window.h"

// Whether WIN.INI's section [Lorimak] has Erinnerung=1.
bool StartReminderWanted();

// The text of the box: a heading and one line per special day of StartDate and the next days from
// the address file; empty when there is none or the address file cannot be read whole (ANSI).
std::string StartReminderText();

// Shows the box the first time it is called in a run, when it is wanted and there is something to
// remind of.
void ShowStartReminder(platform::Window* owner);

// Back to the start of a run (tests).
void ResetStartReminder();
