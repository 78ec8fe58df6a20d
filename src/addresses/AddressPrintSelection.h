// The print selection "DRUADAR", the mail-merge field choice "SERBRIEF" and the writing of the
// mail-merge control file.
#pragma once
#include <cstdint>

#include "addresses/MergeFile.h"
#include "platform/Window.h"

// The mail-merge flags of the settings block.
MergeFlags CurrentMergeFlags();

// Writes the merge file from every address in file order (main window command): 911 when there is
// no address file, else the file and its notice.
void WriteMergeFileOfAllAddresses(platform::Window* owner);

// Opened while CurrentPrintKind is 503; ends with 0.
intptr_t DRUADARMSGPROC(platform::Window& dialog, const platform::Message& message);
// Ends with 1 after "Sichern", 0 after "Zurück".
intptr_t SERBRIEFMSGPROC(platform::Window& dialog, const platform::Message& message);
