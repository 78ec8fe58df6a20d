// The address editor "ADRESS": the one dialog that writes the address file.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

// The number of stored records while the editor is open.
extern int16_t AddressCount;

// Opened with CurrentPrintKind 502 it shows CurrentAddress; otherwise a new, empty entry.
intptr_t ADRESSMSGPROC(platform::Window& dialog, const platform::Message& message);

// The title of the shown record: "Nr. 5 von 4 - Neueintrag".
const std::string& AddressEditorTitle();

// Back to the program start: empty clipboard record, no current address (tests).
void ResetAddressEditorState();
