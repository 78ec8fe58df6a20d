// The text file dialog "DATWAHL" and the search text dialog "STRSUCH".
#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

// The last search text of "STRSUCH" (at most 19 characters, letters A to Z in lower case); kept for
// the program run.
extern std::string SearchText;
// The DOS path of the text file chosen in "DATWAHL" ("\TEXTE\BRIEF.TXT", "A:\BRIEF.TXT"). A path
// without drive letter lies on the program's drive; platform::hostPathOfDosPath opens it while the
// current drive is still the one "DATWAHL" left (the root of the program's drive).
extern std::string ImportPath;

// Back to the program start: no search text, no chosen file, no listed directory (tests).
void ResetTextFileDialogsState();

intptr_t DATWAHLMSGPROC(platform::Window& dialog, const platform::Message& message);
intptr_t STRSUCHMSGPROC(platform::Window& dialog, const platform::Message& message);
