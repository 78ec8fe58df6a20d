/*
 * Finds the events in the address file whose anniversary falls on today or one of the following
 * days, and words a German reminder for each. FindSpecialDayReminders reads the whole file into
 * memory and stops there if the file has a problem. It then goes through the records once to
 * report dates that cannot exist, and once per day ahead to collect the matches. Both passes rely
 * on HasEventDate and EventDateIsSound, so an event is either reported as skipped or considered
 * for a reminder, never both.
 */
#include "Reminders.h"

#include <cstdio>
#include <sys/stat.h>

#include "platform/Ansi.h"
#include "platform/SafeRewrite.h"

namespace {

constexpr int FirstYear = 1900;
// Stored years run from 0 to 149, which stands for 1900 to 2049.
constexpr int StoredYearCount = 150;
// The labels used when a row has no text of its own; row 1 is at index 0.
constexpr const char* RowTexts[EventRowCount] = {"Geburtstag", "Namenstag", "Hochzeitstag", "?", "?"};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, because it indexes the table unchecked. EventDateIsSound tests the
// month first, and AddDays wraps it before the next call.
int daysInMonth(int month, int year) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return days[month - 1];
}

// Text made up only of blanks and tabs comes back empty, which the callers use to choose their
// substitute text.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    return text.substr(start);
}

// Only A to Z are folded; umlauts and other bytes must match exactly.
bool equalsIgnoringAsciiCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both texts must end together, otherwise "Geburt" would pass as equal to "Geburtstag".
    return i == a.size() && !b[i];
}

std::string personName(const AddressRecord& record) {
    std::string name = trimmed(BlankControlCharacters(record.text(AddressFields::Name)));
    return name.empty() ? std::string("(ohne Namen)") : name;
}

// Prints the stored numbers unchecked, because it serves to show dates that do not exist, such as
// "31.2.1985".
std::string storedDateText(const AddressRecord& record, int row) {
    return std::to_string(record.eventDay(row)) + "." + std::to_string(record.eventMonth(row)) + "." +
           std::to_string(FirstYear + record.eventYear(row));
}

// The whole address file, or what is wrong with it (UTF-8). Only a regular file is opened, and only
// read.
std::string readAddressFileProblem(const std::string& path, std::vector<AddressRecord>& records) {
    const std::string named = "Die Adressdatei " + path;
    bool missing = false;
    std::FILE* file = platform::openRegularFileForReading(path, &missing);
    if (!file) {
        if (missing) return named + " gibt es nicht.";
        return named + " kann nicht gelesen werden (keine gewöhnliche Datei oder keine Leserechte).";
    }
    // The size is taken from the open file and not from the path, so it belongs to the same file
    // that is read below.
    struct stat info {};
    if (::fstat(fileno(file), &info) != 0) {
        std::fclose(file);
        return named + " kann nicht gelesen werden.";
    }
    const long long size = info.st_size;
    std::string problem;
    // A remainder means that the last record is incomplete. An empty file passes both tests and
    // yields no records and no problem.
    if (size % AddressRecordSize != 0) problem = named + " ist beschädigt: sie endet mitten in einem Eintrag.";
    else if (size / AddressRecordSize > MaxAddressRecords)
        problem = named + " ist beschädigt: sie ist größer, als ein Adressbuch sein kann.";
    AddressRecord record;
    for (long long n = 0; problem.empty() && n < size / AddressRecordSize; ++n) {
        if (std::fread(record.bytes.data(), 1, AddressRecordSize, file) != size_t(AddressRecordSize)) {
            problem = named + " kann nicht gelesen werden.";
            break;
        }
        records.push_back(record);
    }
    std::fclose(file);
    // The caller gets either every record or none, even when reading fails halfway.
    if (!problem.empty()) records.clear();
    return problem;
}

std::string readAddressFile(const std::string& path, std::vector<AddressRecord>& records) {
    return platform::ansi(readAddressFileProblem(path, records));
}

} // namespace

std::string EventLabel(const AddressRecord& record, int row) {
    std::string label = trimmed(BlankControlCharacters(record.text(AddressFields::EventText(row))));
    return label.empty() ? std::string(RowTexts[row - 1]) : label;
}

// The day alone decides: a row with day 0 counts as having no event, whatever its month and year
// hold, and is not reported as skipped either.
bool HasEventDate(const AddressRecord& record, int row) { return record.eventDay(row) != 0; }

bool EventDateIsSound(const AddressRecord& record, int row) {
    const int day = record.eventDay(row), month = record.eventMonth(row), year = record.eventYear(row);
    // The month has to be checked before daysInMonth uses it as an index. For example, 31.4.1985
    // passes here but fails below, as April has 30 days.
    if (year < 0 || year >= StoredYearCount || month < 1 || month > 12 || day < 1) return false;
    // 29 February of a year without it is kept as the address book stores it: its anniversaries
    // fall like every other 29 February.
    return day <= (month == 2 ? 29 : daysInMonth(month, FirstYear + year));
}

// An event of 29 February falls on 28.2. in 2023 and on 29.2. in 2024; every other date only takes
// on the new year.
ReminderDate AnniversaryIn(int day, int month, int year) {
    if (month == 2 && day == 29 && !isLeapYear(year)) return {28, 2, year};
    return {day, month, year};
}

// Steps one day at a time so that month ends, leap days and the turn of the year carry over:
// 31.12.2023 plus 1 is 1.1.2024, and 28.2.2024 plus 2 is 1.3.2024. The start must be a real date;
// zero or negative days return it unchanged.
ReminderDate AddDays(ReminderDate date, int days) {
    for (int i = 0; i < days; ++i) {
        if (++date.day > daysInMonth(date.month, date.year)) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
    return date;
}

std::string ReminderDayText(int daysAhead) {
    if (daysAhead == 0) return "Heute";
    if (daysAhead == 1) return "Morgen";
    return "In " + std::to_string(daysAhead) + " Tagen";
}

std::string YearsText(int years) { return std::to_string(years) + (years == 1 ? " Jahr" : " Jahre"); }

std::string ReminderEventText(const AddressRecord& record, int row, int yearsSince) {
    const std::string label = EventLabel(record, row);
    // A birthday reads "Anna hat Geburtstag (40 Jahre)", any other event "Hochzeitstag von Anna
    // (25 Jahre)". The label keeps the spelling stored in the record.
    std::string text = equalsIgnoringAsciiCase(label, "Geburtstag") ? personName(record) + " hat " + label
                                                                    : label + " von " + personName(record);
    // The bracket is left out in the event's own year, when no full year has passed.
    if (yearsSince >= 1) text += " (" + YearsText(yearsSince) + ")";
    return text;
}

ReminderScan FindSpecialDayReminders(const std::string& path, ReminderDate today, int days) {
    ReminderScan scan;
    std::vector<AddressRecord> records;
    scan.fileProblem = readAddressFile(path, records);
    if (!scan.fileProblem.empty()) return scan;
    if (days < 0) days = 0;
    if (days > MaxReminderDays) days = MaxReminderDays;
    for (size_t index = 0; index < records.size(); ++index) {
        const AddressRecord& record = records[index];
        for (int row = 1; row <= EventRowCount; ++row) {
            // Only rows that have a day but no possible date get through to the report; records
            // are counted from 1 in its text.
            if (!HasEventDate(record, row) || EventDateIsSound(record, row)) continue;
            scan.skippedEvents.push_back(platform::ansi("Eintrag ") + std::to_string(index + 1) + " (" +
                                         personName(record) + "), " + EventLabel(record, row) + ": " +
                                         storedDateText(record, row) +
                                         platform::ansi(" ist kein Datum und wird übergangen."));
        }
    }
    // The days form the outer loop, so the reminders come out nearest first, then in file order,
    // then by row. Both ends are included: 7 days examine 8 dates, and 0 days examine today alone.
    for (int ahead = 0; ahead <= days; ++ahead) {
        const ReminderDate date = AddDays(today, ahead);
        for (size_t index = 0; index < records.size(); ++index) {
            const AddressRecord& record = records[index];
            for (int row = 1; row <= EventRowCount; ++row) {
                if (!HasEventDate(record, row) || !EventDateIsSound(record, row)) continue;
                // The anniversary is placed in the year of the examined day and not of today, so
                // the search works across the turn of the year. From 30.12.2024, three days ahead
                // is 2.1.2025, which matches an event of 2.1.1980 and gives 45 years.
                if (!(AnniversaryIn(record.eventDay(row), record.eventMonth(row), date.year) == date)) continue;
                const int years = date.year - (FirstYear + record.eventYear(row));
                scan.reminders.push_back({ahead, int(index + 1), row,
                                          ReminderDayText(ahead) + ": " + ReminderEventText(record, row, years)});
            }
        }
    }
    return scan;
}
