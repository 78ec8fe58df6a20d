// The diary program's resources: dialog templates, menu, accelerators and string table.
#pragma once
#include <span>

#include "platform/Resources.h"

namespace resources {

// Registers the templates, the menu "KOLIBANT" and the string table with the platform layer.
void RegisterDiaryResources();

// The accelerator table "KOLIBANT".
std::span<const platform::Accelerator> DiaryAccelerators();

} // namespace resources
