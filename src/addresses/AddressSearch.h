// The search result list "ADRWAHL". Its mode is CurrentPrintKind when it opens; the diary text
// search (106) looks through the entries of the diary list, the address searches through the address
// file: 505 for the search text in the text fields, 511 for Names beginning with the letter.
#pragma once
#include <cstdint>

#include "platform/Window.h"

// Diary mode: the dialog examines the entries of list 102 of its owner (the entry list "TBLISTE").
// When the user chooses a match it ends with 1 and leaves the chosen line in TextBuffer; an address
// search sets CurrentAddress to the chosen record. Without a match it ends at once with 0.
intptr_t ADRWAHLMSGPROC(platform::Window& dialog, const platform::Message& message);
