// The points entry dialog "PUSKALA" and the zodiac sign dialog "STERNZ" (places in dialog units).
#include "DiaryDialogs.h"
#include "controls/PointsControls.h"
#include "controls/ZodiacControls.h"

#include <vector>

namespace resources {
namespace {

using namespace platform;
using K = ControlKind;

// Assembles the points entry dialog and the zodiac sign dialog, whose repeated controls come from
// loops and whose buttons are written out. The loops rely on consecutive ids, so a control's id is
// its first id plus its position. Places given to the repeated controls are starting values that
// painting replaces. The accessor joins both lists with their window data in a table built once.
std::vector<ControlTemplate> puskalaControls() {
    // Multiplying before dividing spreads the rounding over the rows: row 1 is at 51 + 17 = 68,
    // row 3 at 51 + 52 = 103 and row 9 at 51 + 157 = 208. That last field ends at 225, above the
    // buttons at 228.
    std::vector<ControlTemplate> c;
    // The value fields are moved to their rows whenever the dialog paints.
    for (int i = 0; i < 10; ++i)
        c.push_back(
            {PointsControl::FirstValueField + i, K::Edit, "", 60, 51 + i * 157 / 9, 17, 17, Border | TabStop, 1});
    std::vector<ControlTemplate> buttons = {
        {PointsControl::SaveButton, K::PushButton, "&Sichern", 7, 228, 40, 21, TabStop},
        {PointsControl::PrintButton, K::PushButton, "&Drucken", 48, 228, 39, 21, TabStop},
        {PointsControl::DeleteButton, K::PushButton, "&Löschen", 88, 228, 38, 21, TabStop},
        {PointsControl::HelpButton, K::PushButton, "&Hilfe", 135, 238, 28, 11, TabStop},
        {PointsControl::CloseButton, K::PushButton, "&Zurück", 164, 238, 29, 11, TabStop},
        {PointsControl::NextDayButton, K::PushButton, "&Morgen", 157, 0, 32, 15, TabStop},
        {PointsControl::PreviousDayButton, K::PushButton, "&Gestern", 189, 0, 30, 15, TabStop},
        {PointsControl::TodayButton, K::PushButton, "He&ute", 219, 0, 30, 15, TabStop},
        {PointsControl::ChooseDayButton, K::PushButton, "&Tag...", 249, 0, 30, 15, TabStop},
    };
    c.insert(c.end(), buttons.begin(), buttons.end());
    return c;
}

std::vector<ControlTemplate> sternzControls() {
    std::vector<ControlTemplate> c;
    // The radio buttons are placed beside their pictures when the dialog paints.
    for (int id = ZodiacControl::FirstSignChoice; id <= ZodiacControl::LastSignChoice; ++id)
        c.push_back({id, K::RadioButton, "", 0, 0, 10, 9,
                     uint32_t(id == ZodiacControl::FirstSignChoice ? Group | TabStop : 0)});
    // Group starts a new group here, which ends the one opened by the first radio button. Without
    // it, this button would belong to the radio buttons' group.
    c.push_back({ZodiacControl::SetButton, K::DefPushButton, "&neu einstellen", 8, 150, 62, 16, Group | TabStop});
    c.push_back({ZodiacControl::HelpButton, K::PushButton, "&Hilfe", 76, 150, 38, 16, TabStop});
    c.push_back({ZodiacControl::BackButton, K::PushButton, "&Zurück", 118, 150, 40, 16, TabStop});
    return c;
}

} // namespace

std::span<const DialogTemplate> PointsTemplates() {
    static const std::vector<DialogTemplate> all = {
        {"PUSKALA", "", 0, 0, 279, 249, ModalFrame, puskalaControls()},
        {"STERNZ", "Sternzeichen auswählen...", 0, 0, 163, 173, Caption | SystemMenu | ModalFrame, sternzControls()},
    };
    return all;
}

} // namespace resources
