// The list of a month's diary or points entries "TBLISTE".
#pragma once
#include <cstdint>

#include "platform/Window.h"

intptr_t TBLISTEMSGPROC(platform::Window& dialog, const platform::Message& message);
