/*
 * Fills the special-days dialog with the matching event rows of the address file and handles its
 * buttons. Two things decide what is listed: this file's mode and the shared CurrentDay. A button
 * changes one or both, then refill scans the address file again through fill, which filters rows
 * with matches and formats them with SpecialDayEntry. The title is worked out from the same mode
 * and day when the dialog paints, so both must be set before the repaint is requested.
 */
#include "SpecialDays.h"

#include "addresses/AddressLists.h"
#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "platform/Ansi.h"
#include "printing/PrintJob.h"
#include "resources/controls/SpecialDaysControls.h"
#include "storage/Calendar.h"

namespace {

using platform::ansi;
using platform::MessageKind;
using platform::RGB;
using namespace SpecialDaysControl;
namespace F = AddressFields;

// Outlives the dialog; initialise sets it back to Today at each opening.
SpecialDaysMode mode = SpecialDaysMode::Today;

// Only dates that exist are listed: a damaged one is never shown or moved to another day.
bool matches(const AddressRecord& record, int row) {
    if (!record.eventDateValid(row)) return false;
    switch (mode) {
    case SpecialDaysMode::Today:
        return record.eventDay(row) == CurrentDay.day && record.eventMonth(row) == CurrentDay.month;
    case SpecialDaysMode::All:
        // A day of 0 marks a row without a date, so such rows stay out of the full list too.
        return record.eventDay(row) != 0;
    case SpecialDaysMode::Month:
        return record.eventMonth(row) == CurrentDay.month;
    }
    return false;
}

void fill(platform::Window& dialog) {
    dialog.ListResetContent(EventList);
    std::vector<std::string> entries;
    bool opened = scanAddresses(AddressFileName, [&](int number, const AddressRecord& record) {
        for (int row = 1; row <= EventRowCount; ++row)
            if (matches(record, row)) entries.push_back(SpecialDayEntry(record, number, row, CurrentDay.year));
        return true;
    });
    // The number is taken before the entries are moved into the list, since a moved-from vector no
    // longer tells how many there were.
    const int count = int(entries.size());
    dialog.ListAddStrings(EventList, std::move(entries));
    // A scan that fails gives no count: the panel keeps its former text and the edit button is
    // switched off.
    if (!opened) {
        dialog.EnableWindow(EditButton, false);
        return;
    }
    dialog.SetDlgItemText(CountPanel, SpecialDaysCountText(count));
    DrawCaptionBar(dialog, CountPanel, SpecialDaysCountText(count), RGB(255, 255, 128), SharedBrushes[BrushGrey],
                   FontRoman19Bold);
    dialog.EnableWindow(EditButton, count != 0);
}

void refill(platform::Window& dialog) {
    fill(dialog);
    dialog.ListSetCurSel(EventList, 0);
    // The title band is drawn by paint, so a new mode or day shows there only after this repaint.
    dialog.InvalidateRect(false);
    RepaintMainWindow();
}

void initialise(platform::Window& dialog) {
    // The date column is wider than for two-digit years, so a full year such as 24.12.1950 fits.
    static const int tabStops[4] = {48, 84, 201, 1200};
    dialog.ListSetTabStops(EventList, tabStops);
    const std::pair<int, const char*> captions[] = {
        {DateCaption, " Datum"}, {CountCaption, " Anzahl"}, {NameCaption, " Name"}, {EventCaption, " Ereignis"}};
    for (auto [id, text] : captions)
        DrawCaptionBar(dialog, id, text, RGB(255, 255, 0), SharedBrushes[BrushBand], FontModern16Bold);
    mode = SpecialDaysMode::Today;
    fill(dialog);
    dialog.ListSetCurSel(EventList, 0);
    DrawListRules(dialog, EventList, CountCaption, NameCaption, EventCaption, 0, 0);
}

} // namespace

// With 16 December 2026 as the current day, Today mode ends in " am 16.12.26" and Month mode in "
// in Monat 12.26"; All mode has no date part.
std::string SpecialDaysTitle() {
    std::string title = ansi("Alle Persönlichen Daten");
    if (mode == SpecialDaysMode::All) return title;
    title += mode == SpecialDaysMode::Today ? " am " : " in Monat ";
    if (mode == SpecialDaysMode::Today) {
        AppendTwoDigits(CurrentDay.day, title);
        title += ".";
    }
    AppendTwoDigits(CurrentDay.month, title);
    title += ".";
    AppendTwoDigitYear(CurrentDay.year, title);
    return title;
}

namespace {

void paint(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 10);
    DrawTitleBand(dialog, dc, SpecialDaysTitle(), 10);
}

void chooseDay(platform::Window& dialog) {
    SavedPrintKind = CurrentPrintKind;
    CurrentPrintKind = PrintKind::ChooseDay;
    OpenDialogBox("ZEITRAUM", &dialog);
    CurrentPrintKind = SavedPrintKind;
}

void editSelected(platform::Window& dialog) {
    auto number = SelectedRecordNumber(dialog, EventList);
    if (!number) return;
    // Kept in a local, not in the shared SavedPrintKind as chooseDay does, so whatever runs inside
    // the address dialog cannot change the kind restored below.
    const int16_t ownKind = CurrentPrintKind;
    CurrentAddress = int16_t(*number);
    CurrentPrintKind = PrintKind::AddressTable;
    OpenDialogBox("ADRESS", &dialog);
    CurrentPrintKind = ownKind;
    // The edit may have changed or moved the event, so the list is built anew and the selection
    // returns to the first entry.
    fill(dialog);
    dialog.ListSetCurSel(EventList, 0);
}

// Cases that change the mode or the day break out to the refill at the end; the others return
// before it, and editing fills the list itself.
void command(platform::Window& dialog, int id) {
    switch (id) {
    case TomorrowButton:
        mode = SpecialDaysMode::Today;
        NextDay();
        break;
    case YesterdayButton:
        mode = SpecialDaysMode::Today;
        PreviousDay();
        break;
    case TodayButton:
        mode = SpecialDaysMode::Today;
        GoToToday();
        break;
    case DayButton:
        mode = SpecialDaysMode::Today;
        chooseDay(dialog);
        break;
    case AllButton:
        mode = SpecialDaysMode::All;
        break;
    case MonthButton:
        mode = SpecialDaysMode::Month;
        break;
    case EditButton:
        editSelected(dialog);
        return;
    case PrintButton:
        RunPrintJob(&dialog);
        return;
    case HelpButton:
        ShowHelpTopic(&dialog, 406);
        return;
    case BackButton:
        dialog.EndDialog(0);
        return;
    default:
        return;
    }
    refill(dialog);
}

} // namespace

std::string SpecialDayEntry(const AddressRecord& record, int number, int row, int currentYear) {
    std::string entry = std::to_string(record.eventDay(row)) + "." + std::to_string(record.eventMonth(row)) + "." +
                        std::to_string(FirstEventYear + record.eventYear(row));
    // Both numbers count from the same first year, so they subtract directly: 126 less 50 gives
    // 76. Day and month play no part, so a date still to come this year already shows the years it
    // will reach.
    entry += "\t " + std::to_string(currentYear - record.eventYear(row));
    entry += "\t " + record.listText(F::Name);
    entry += "\t " + record.listText(F::EventText(row));
    appendRecordTag(entry, number);
    return entry;
}

std::string SpecialDaysCountText(int count) {
    return " " + std::to_string(count) +
           (count == 1 ? " Besonderes Ereignis wurde gefunden" : " Besondere Ereignisse wurden gefunden");
}

intptr_t PERSDATMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialise(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) paint(dialog, *message.dc);
        return 1;
    case MessageKind::Command:
        command(dialog, message.id);
        // command does nothing for messages of the list itself; the column rules are drawn again
        // after them.
        if (message.id == EventList) DrawListRules(dialog, EventList, CountCaption, NameCaption, EventCaption, 0, 0);
        return 1;
    default:
        return 0;
    }
}
