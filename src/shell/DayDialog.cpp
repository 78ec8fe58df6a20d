#include "DayDialog.h"

#include <string>

#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/MessageBox.h"
#include "resources/controls/DayDialogControls.h"
#include "storage/Calendar.h"

namespace {

using namespace DayDialogControl;

// The radio buttons of the years stand for 1990 to 1999, stored years 90 to 99.
constexpr int YearOfFirstYearChoice = 90;

// A two-digit year typed into the dialog: 50 to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049.
int fullYearOfTyped(unsigned twoDigits) { return twoDigits < 50 ? 2000 + int(twoDigits) : 1900 + int(twoDigits); }

// The year field shows only two digits of the current day's year. While it still shows what was put
// in, it stands for that full year, so a day after 2049 or before 1950 keeps its century unless the
// user types another year or clicks a year button.
struct ShownYear {
    std::string text;
    int fullYear = 0;
    bool kept = false;
} shownYear;

void initialiseDayDialog(platform::Window& dialog) {
    shownYear = {};
    for (int field : {DayField, MonthField, YearField}) dialog.LimitText(field, 2);
    if (CurrentPrintKind != PrintKind::ChooseDay) return;
    dialog.SetDlgItemInt(DayField, unsigned(CurrentDay.day));
    dialog.SetDlgItemInt(MonthField, unsigned(CurrentDay.month));
    std::string year;
    AppendTwoDigitYear(CurrentDay.year, year);
    dialog.SetDlgItemText(YearField, year);
    shownYear = {year, 1900 + CurrentDay.year, true};
    dialog.CheckDlgButton(FirstDayChoice - 1 + CurrentDay.day, platform::BST_CHECKED);
    dialog.CheckDlgButton(FirstMonthChoice - 1 + CurrentDay.month, platform::BST_CHECKED);
    int yearChoice = FirstYearChoice + CurrentDay.year - YearOfFirstYearChoice;
    if (yearChoice >= FirstYearChoice && yearChoice <= LastYearChoice)
        dialog.CheckDlgButton(yearChoice, platform::BST_CHECKED);
}

void acceptTypedDay(platform::Window& dialog) {
    auto day = dialog.GetDlgItemInt(DayField);
    auto month = dialog.GetDlgItemInt(MonthField);
    auto year = dialog.GetDlgItemInt(YearField);
    if (CurrentPrintKind == PrintKind::ChooseDay && day && month && year && *year < 100) {
        bool untouched = shownYear.kept && dialog.GetDlgItemText(YearField) == shownYear.text;
        int fullYear = untouched ? shownYear.fullYear : fullYearOfTyped(*year);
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
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    int id = message.id;
    if (message.notification == platform::BN_CLICKED) {
        if (id >= FirstDayChoice && id <= LastDayChoice)
            dialog.SetDlgItemInt(DayField, unsigned(id - FirstDayChoice + 1));
        else if (id >= FirstMonthChoice && id <= LastMonthChoice)
            dialog.SetDlgItemInt(MonthField, unsigned(id - FirstMonthChoice + 1));
        else if (id >= FirstYearChoice && id <= LastYearChoice) {
            dialog.SetDlgItemInt(YearField, unsigned(id - FirstYearChoice + YearOfFirstYearChoice));
            shownYear.kept = false; // a year button names its year of the 1990s
        }
    }
    switch (id) {
    case SetButton:
        acceptTypedDay(dialog);
        break;
    case platform::IDCANCEL:
    case BackButton:
        dialog.EndDialog(0);
        break;
    case HelpButton:
        ShowHelpTopic(&dialog, 601);
        break;
    default:
        break;
    }
    return 1;
}
