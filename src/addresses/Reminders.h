// The special days of the address book that lie ahead: today's and those of the next days, as the
// reminder lines of the desktop notification, of its text output and of the diary's start. Window-free.
#pragma once
#include <string>
#include <vector>

#include "addresses/AddressFile.h"

constexpr int DefaultReminderDays = 3;
constexpr int MaxReminderDays = 366;

// A full calendar date.
struct ReminderDate {
    int day = 1;
    int month = 1;
    int year = 2000;
    bool operator==(const ReminderDate&) const = default;
};

struct SpecialDayReminder {
    int daysAhead = 0; // 0 today, 1 tomorrow ...
    int number = 0;    // the record
    int row = 0;       // its event row, 1 to 5
    std::string line;  // "Heute: Anna Müller hat Geburtstag (54 Jahre)" (ANSI)
};

struct ReminderScan {
    // Empty when the address file was read whole; otherwise what is wrong with it (ANSI), and no
    // reminders are given.
    std::string fileProblem;
    std::vector<SpecialDayReminder> reminders; // by day, then in file order
    std::vector<std::string> skippedEvents;    // dated event rows that hold no date (ANSI)
};

// The event label as the address book names it: the row's text (control characters as blanks, as
// every list shows them), or the editor's text for the row when it is empty.
std::string EventLabel(const AddressRecord& record, int row);

// Whether an event row holds a date at all (its day is not 0), and whether that date is one of the
// calendar (a year from 1900 to 2049; 29 February also of a year that had none).
bool HasEventDate(const AddressRecord& record, int row);
bool EventDateIsSound(const AddressRecord& record, int row);

// The day in `year` on which an event of day.month falls: the day itself, and 28 February for
// 29 February in a year without it.
ReminderDate AnniversaryIn(int day, int month, int year);

// The date `days` after `date`.
ReminderDate AddDays(ReminderDate date, int days);

// "Heute", "Morgen", "In 2 Tagen".
std::string ReminderDayText(int daysAhead);
// "1 Jahr", "54 Jahre".
std::string YearsText(int years);

// What the event is in words, without the day: "Anna Müller hat Geburtstag (54 Jahre)",
// "Namenstag von Anna Müller (3 Jahre)"; the years only when the event lies at least one whole year
// before the day it is remembered on. ANSI.
std::string ReminderEventText(const AddressRecord& record, int row, int yearsSince);

// The special days from `today` to `days` days after it, from the address file at `path`. Reads only.
ReminderScan FindSpecialDayReminders(const std::string& path, ReminderDate today, int days);
