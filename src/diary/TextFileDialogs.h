// The text file dialog "DATWAHL" and the search text dialog "STRSUCH".
#pragma once
#include <cstdint>

#include "platform/Window.h"

intptr_t DATWAHLMSGPROC(platform::Window& dialog, const platform::Message& message);
intptr_t STRSUCHMSGPROC(platform::Window& dialog, const platform::Message& message);
