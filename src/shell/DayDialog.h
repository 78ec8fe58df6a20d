// The day selection dialog "ZEITRAUM".
#pragma once
#include <cstdint>

#include "platform/Window.h"

intptr_t ZEITRAUMMSGPROC(platform::Window& dialog, const platform::Message& message);
