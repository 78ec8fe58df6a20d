// lorimak-erinnerung: the birthdays, name days and other special days of the address book of today
// and the next days, as one desktop notification or, with --text, as lines on standard output.
// It only reads the address file: it never asks for the password and never writes.
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DesktopNotification.h"
#include "addresses/Reminders.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {

const char* const Usage = "Aufruf: lorimak-erinnerung [--tage N] [--text] [PROGRAMMVERZEICHNIS]\n"
                          "Erinnert an die besonderen Tage des Adressbuchs von heute und den nächsten N Tagen\n"
                          "(ohne --tage 3) mit einer Benachrichtigung auf dem Desktop; --text schreibt sie\n"
                          "stattdessen zeilenweise aus. Das Programmverzeichnis ist ohne Angabe ~/KOLIBANT.\n"
                          "Ende mit 0, wenn erinnert wurde oder nichts anstand; 1, wenn die Adressdatei fehlt\n"
                          "oder beschädigt ist oder die Benachrichtigung nicht ankam; 2 bei falschem Aufruf.\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "lorimak-erinnerung: %s\n%s", problem.c_str(), Usage);
    return 2;
}

void complain(const std::string& text) { std::fprintf(stderr, "lorimak-erinnerung: %s\n", text.c_str()); }

// The length is checked before atoi, so at most 999 is converted and nothing can overflow; a sign
// or blank fails the digit test. For a number above MaxReminderDays, days is already overwritten
// when false comes back, so the caller must not go on with it.
bool parseDays(const std::string& text, int& days) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    days = std::atoi(text.c_str());
    return days <= MaxReminderDays;
}

} // namespace

int main(int argc, char** argv) {
    int days = DefaultReminderDays;
    bool asText = false;
    std::string directory;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tage") {
            // The bound is tested first because --tage may be the last argument. ++i takes the
            // value along with the option, so that the loop does not read it as the directory.
            if (i + 1 >= argc || !parseDays(argv[++i], days))
                return usage("--tage nimmt eine Zahl von 0 bis " + std::to_string(MaxReminderDays));
        } else if (arg == "--text") {
            asText = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage("unbekannte Option " + arg);
        } else if (directory.empty()) {
            // A lone "-" is too short to count as an option and lands here as a directory name.
            directory = arg;
        } else {
            return usage("nur ein Programmverzeichnis");
        }
    }
    if (directory.empty()) directory = platform::homeDirectory() + "/KOLIBANT";

    // The date is read once, so that the whole scan counts from the same day.
    const platform::SystemDate today = platform::GetSystemDate();
    const ReminderScan scan =
        FindSpecialDayReminders(directory + "/A0000000.000", {today.day, today.month, today.year}, days);
    if (!scan.fileProblem.empty()) {
        complain(platform::ansiToUtf8(scan.fileProblem) + " Es wird an nichts erinnert.");
        return 1;
    }
    // A badly damaged file would otherwise fill the screen (or the login's log) with such lines.
    constexpr size_t MostSkippedNamed = 10;
    // With 13 skipped events the first 10 are named and the line below reports 3 more; with 11 it
    // reports 1 in the singular.
    for (size_t i = 0; i < scan.skippedEvents.size() && i < MostSkippedNamed; ++i)
        complain(platform::ansiToUtf8(scan.skippedEvents[i]));
    if (scan.skippedEvents.size() > MostSkippedNamed) {
        const size_t more = scan.skippedEvents.size() - MostSkippedNamed;
        complain("... und " + std::to_string(more) +
                 (more == 1 ? " weiteres Ereignis ohne gültiges Datum" : " weitere Ereignisse ohne gültiges Datum"));
    }
    // Skipped events alone do not change the exit code: they have been named on standard error,
    // and nothing is due.
    if (scan.reminders.empty()) return 0;

    std::string body;
    for (const auto& reminder : scan.reminders) body += platform::ansiToUtf8(reminder.line) + "\n";
    if (asText) {
        std::fputs(body.c_str(), stdout);
        // The text may still sit in the buffer; flushing it here lets a failed write become exit
        // code 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // At least one reminder is present here, so body ends in a line end that can be taken off.
    body.pop_back();
    // Qt's application object is made only for the bus call; --text has returned before it.
    QCoreApplication application(argc, argv);
    const std::string problem = SendDesktopNotification("Besondere Tage", body);
    if (!problem.empty()) {
        complain("Die Erinnerung konnte nicht gezeigt werden: " + problem + ".");
        return 1;
    }
    return 0;
}
