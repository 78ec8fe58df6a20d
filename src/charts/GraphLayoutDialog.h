// The graph layout dialog "GRLAYOUT": flat, three-dimensional or elliptic bars, with or without grid
// lines. Both values are settings, written into the program file at once.
#pragma once
#include <cstdint>

#include "platform/Window.h"

intptr_t GraphLayoutProc(platform::Window& dialog, const platform::Message& message);
