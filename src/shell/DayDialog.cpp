#include "DayDialog.h"

#include "storage/Calendar.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"

namespace {

constexpr int DayField = 104, MonthField = 105, YearField = 106;
constexpr int DayChoice = 406;

// A two-digit year typed into the dialog: 50 to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049.
int fullYearOfTyped(unsigned twoDigits) { return twoDigits < 50 ? 2000 + int(twoDigits) : 1900 + int(twoDigits); }

void initialiseDayDialog(platform::Window& dialog) {
    for (int field : {DayField, MonthField, YearField}) dialog.LimitText(field, 2);
    if (CurrentPrintKind != DayChoice) return;
    dialog.SetDlgItemInt(DayField, unsigned(CurrentDay.day));
    dialog.SetDlgItemInt(MonthField, unsigned(CurrentDay.month));
    std::string year;
    AppendTwoDigitYear(CurrentDay.year, year);
    dialog.SetDlgItemText(YearField, year);
    dialog.CheckDlgButton(CurrentDay.day + 200, platform::BST_CHECKED);
    dialog.CheckDlgButton(CurrentDay.month + 300, platform::BST_CHECKED);
    if (CurrentDay.year >= 90 && CurrentDay.year <= 99) dialog.CheckDlgButton(CurrentDay.year + 310, platform::BST_CHECKED);
}

void acceptTypedDay(platform::Window& dialog) {
    auto day = dialog.GetDlgItemInt(DayField);
    auto month = dialog.GetDlgItemInt(MonthField);
    auto year = dialog.GetDlgItemInt(YearField);
    if (CurrentPrintKind == DayChoice && day && month && year && *year < 100) {
        int fullYear = fullYearOfTyped(*year);
        if (ValidateDate(int(*day), int(*month), fullYear) == 0) {
            CurrentDay = {int16_t(*day), int16_t(*month), int16_t(fullYear - 1900)};
            if (DisplayOption(settings::ShowConfirmations)) ShowInfoBox(&dialog, LoadText(761));
            dialog.EndDialog(1);
            return;
        }
    }
    ShowNoticeBox(&dialog, LoadText(763));
    dialog.SetFocus(DayField);
}

} // namespace

intptr_t ZEITRAUMMSGPROC(platform::Window& dialog, const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
    case MessageKind::Init:
        initialiseDayDialog(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 3);
        return 1;
    case MessageKind::Close:
        dialog.PostCommand(2);
        return 1;
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    int id = message.id;
    if (message.notification == platform::BN_CLICKED) {
        if (id >= 201 && id <= 231) dialog.SetDlgItemInt(DayField, unsigned(id - 200));
        else if (id >= 301 && id <= 312) dialog.SetDlgItemInt(MonthField, unsigned(id - 300));
        else if (id >= 400 && id <= 409) dialog.SetDlgItemInt(YearField, unsigned(id - 310));
    }
    switch (id) {
    case 1:
        acceptTypedDay(dialog);
        break;
    case 2:
    case 107:
        dialog.EndDialog(0);
        break;
    case 111:
        ShowHelpTopic(&dialog, 601);
        break;
    default:
        break;
    }
    return 1;
}
