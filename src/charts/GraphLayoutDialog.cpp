#include "GraphLayoutDialog.h"

#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/Settings.h"
#include "resources/controls/GraphLayoutControls.h"

namespace {

using namespace GraphLayoutControl;

// The radio button of each ChartStyle value, in the order the choice is read back.
constexpr int StyleChoices[3] = {FlatChoice, ThreeDChoice, EllipseChoice};

void initialise(platform::Window& dialog) {
    dialog.CheckDlgButton(GridLinesBox,
                          ReadSettingInt(settings::GridLines) == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    int16_t style = ReadSettingInt(settings::ChartStyle);
    if (style >= 0 && style <= 2) dialog.CheckDlgButton(StyleChoices[style], platform::BST_CHECKED);
}

void acceptLayout(platform::Window& dialog) {
    WriteSettingInt(settings::GridLines, dialog.IsDlgButtonChecked(GridLinesBox) ? 1 : 0);
    for (int16_t style = 0; style < 3; ++style)
        if (dialog.IsDlgButtonChecked(StyleChoices[style])) WriteSettingInt(settings::ChartStyle, style);
    // One replacement of the program file for both fields; a failure has been reported (905) and the
    // values hold for this run.
    PersistSettings({{EntryGridLines, 2}, {EntryChartStyle, 2}});
    dialog.EndDialog(1);
}

} // namespace

intptr_t GraphLayoutProc(platform::Window& dialog, const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
    case MessageKind::Init:
        initialise(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 3);
        return 1;
    case MessageKind::Command:
        if (message.id == SetButton) acceptLayout(dialog);
        else if (message.id == HelpButton) ShowHelpTopic(&dialog, 607);
        else if (message.id == BackButton) dialog.EndDialog(0);
        return 1;
    default:
        return 0;
    }
}
