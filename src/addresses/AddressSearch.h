// The search and selection dialog "ADRWAHL".
#pragma once
#include <cstdint>

#include "platform/Window.h"

intptr_t ADRWAHLMSGPROC(platform::Window& dialog, const platform::Message& message);
