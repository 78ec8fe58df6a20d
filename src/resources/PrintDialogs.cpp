// Templates of the printing dialogs (places in dialog units).
#include "DiaryDialogs.h"
#include "controls/PrintProgressControls.h"

#include <vector>

namespace resources {

using namespace platform;
using K = ControlKind;

std::span<const DialogTemplate> PrintTemplates() {
    static const std::vector<DialogTemplate> all = {
        {"DRUCKEN",
         "Drucken...",
         0,
         0,
         192,
         72,
         Caption | ModalFrame,
         {
             {PrintProgressControl::ProgressText, K::Static, "", 8, 10, 176, 10, Centre | NoPrefix},
             {PrintProgressControl::PrinterText, K::Static, "", 8, 24, 176, 10, Centre | NoPrefix},
             {PrintProgressControl::CancelButton, K::DefPushButton, "&Abbrechen", 71, 46, 50, 16, TabStop},
         }},
    };
    return all;
}

} // namespace resources
