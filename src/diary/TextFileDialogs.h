// The text file dialog "DATWAHL" and the search text dialog "STRSUCH".
#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

// The last search text (at most 99 characters) and the text file chosen for an import.
extern std::string SearchText;
extern std::string ImportPath;

intptr_t DATWAHLMSGPROC(platform::Window& dialog, const platform::Message& message);
intptr_t STRSUCHMSGPROC(platform::Window& dialog, const platform::Message& message);
