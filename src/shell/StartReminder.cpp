/*
 * Collects the special days near the start date from the address file and shows them in one box,
 * at most once per run.
 */
#include "StartReminder.h"

#include "addresses/Reminders.h"
#include "core/ProgramState.h"
#include "platform/Ansi.h"
#include "platform/Profile.h"
#include "storage/Calendar.h"

namespace {

// More lines than this would make the box taller than the screen of the diary.
constexpr size_t MostLinesShown = 15;

bool shown = false;

} // namespace

bool StartReminderWanted() { return platform::GetProfileString("Lorimak", "Erinnerung", "0") == "1"; }

std::string StartReminderText() {
    const ReminderScan scan =
        FindSpecialDayReminders(AddressFileName, {StartDate.day, StartDate.month, StartDate.year}, DefaultReminderDays);
    if (!scan.fileProblem.empty() || scan.reminders.empty()) return {};
    std::string text = "Besondere Tage im Adressbuch:\n";
    // With 18 reminders, 15 lines are listed and the last line reads "... und 3 weitere".
    for (size_t i = 0; i < scan.reminders.size() && i < MostLinesShown; ++i) text += "\n" + scan.reminders[i].line;
    if (scan.reminders.size() > MostLinesShown) {
        const size_t more = scan.reminders.size() - MostLinesShown;
        text += "\n... und " + std::to_string(more) + (more == 1 ? " weiterer" : " weitere");
    }
    return text;
}

void ShowStartReminder(platform::Window* owner) {
    if (shown || !StartReminderWanted()) return;
    // Set before the scan, so an empty result also counts and the address file is not searched
    // again; a call while the reminder is unwanted leaves it unset.
    shown = true;
    const std::string text = StartReminderText();
    if (!text.empty()) ShowInfoBox(owner, text);
}

void ResetStartReminder() { shown = false; }
