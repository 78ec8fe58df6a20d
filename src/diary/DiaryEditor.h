// The diary entry editor "TBTEXT".
#pragma once
#include <cstdint>

#include "platform/Window.h"

intptr_t TBTEXTMSGPROC(platform::Window& dialog, const platform::Message& message);
