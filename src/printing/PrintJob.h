// The print job driver: prints what CurrentPrintKind names on the default printer.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {
class Window;
}

// Runs one print job for CurrentPrintKind with `parent` as the owner of its progress dialog.
// Returns 0 when done.
int RunPrintJob(platform::Window* parent);

// The function codes of the print jobs run so far (for tests), and forgetting them.
const std::vector<int16_t>& PrintJobLog();
void ResetPrintJobLog();
