// Dialog templates of the overviews: the overview window and the graph layout (places in dialog units).
#include "DiaryDialogs.h"
#include "controls/GraphLayoutControls.h"
#include "controls/OverviewControls.h"

#include <vector>

namespace resources {

using namespace platform;
using K = ControlKind;

std::span<const DialogTemplate> ChartTemplates() {
    static const std::vector<DialogTemplate> all = {
        // No caption: the window is all chart; the buttons sit in the strip under the day numbers,
        // left of where the monthly list is drawn.
        {"TBMONJ",
         "",
         0,
         0,
         350,
         260,
         ModalFrame,
         {
             {OverviewControl::TextButton, K::PushButton, "Text ein", 4, 244, 38, 12, TabStop},
             {OverviewControl::PrintButton, K::PushButton, "&Drucken", 44, 244, 36, 12, TabStop},
             {OverviewControl::LayoutButton, K::PushButton, "&Layout", 82, 244, 34, 12, TabStop},
             {OverviewControl::TimeButton, K::PushButton, "&Zeit...", 118, 244, 34, 12, TabStop},
             {OverviewControl::HelpButton, K::PushButton, "&Hilfe", 154, 244, 30, 12, TabStop},
             {OverviewControl::BackButton, K::DefPushButton, "&Zurück", 186, 244, 34, 12, TabStop},
         }},
        {"GRLAYOUT",
         "Grafik-Layout einstellen...",
         0,
         0,
         165,
         125,
         Caption | SystemMenu | ModalFrame,
         {
             {GraphLayoutControl::ChoicesFrame, K::GroupBox, "", 8, 6, 149, 80},
             {GraphLayoutControl::FlatChoice, K::RadioButton, "&2D-Balkengrafik", 18, 18, 100, 10, Group | TabStop},
             {GraphLayoutControl::ThreeDChoice, K::RadioButton, "&3D-Balkengrafik", 18, 32, 100, 10},
             {GraphLayoutControl::EllipseChoice, K::RadioButton, "E&llipsengrafik", 18, 46, 100, 10},
             {-1, K::GreyRect, "", 18, 61, 129, 1},
             {GraphLayoutControl::GridLinesBox, K::CheckBox, "&Gitterlinien", 18, 68, 100, 10, Group | TabStop},
             {-1, K::GreyRect, "", 8, 93, 149, 1},
             {GraphLayoutControl::SetButton, K::DefPushButton, "&neu einstellen", 8, 102, 62, 16, Group | TabStop},
             {GraphLayoutControl::HelpButton, K::PushButton, "&Hilfe", 76, 102, 36, 16, TabStop},
             {GraphLayoutControl::BackButton, K::PushButton, "&Zurück", 117, 102, 40, 16, TabStop},
         }},
    };
    return all;
}

} // namespace resources
