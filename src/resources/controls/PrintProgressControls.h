// Control ids of the print progress dialog "DRUCKEN".
#pragma once

namespace PrintProgressControl {
enum : int {
    CancelButton = 2,
    ProgressText = 101,
    PrinterText = 102,
};
} // namespace PrintProgressControl
