// The search result list "ADRWAHL". Its mode is CurrentPrintKind when it opens; the diary text
// search (106) is built, the address searches (505, 511) end at once with 0.
#pragma once
#include <cstdint>

#include "platform/Window.h"

// Diary mode: the dialog examines the entries of list 102 of its owner (the entry list "TBLISTE").
// When the user chooses a match it ends with 1 and leaves the chosen line in TextBuffer.
intptr_t ADRWAHLMSGPROC(platform::Window& dialog, const platform::Message& message);
