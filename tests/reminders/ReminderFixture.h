// The address book the reminder tests share, seen from Friday 26 February 2027 (2027 has no
// 29 February): events today, tomorrow, in 2 and 3 days, one just outside the default window, and a
// record whose dates are damaged.
#pragma once
#include <string>

#include "addresses/AddressFile.h"
#include "platform/Ansi.h"

struct FixtureEvent {
    const char* label; // UTF-8
    int16_t day, month, storedYear;
};

inline AddressRecord FixtureRecord(const char* name, std::initializer_list<FixtureEvent> events) {
    AddressRecord record;
    record.setText(AddressFields::Name, platform::ansi(name));
    int row = 0;
    for (const auto& event : events) {
        ++row;
        record.setText(AddressFields::EventText(row), platform::ansi(event.label));
        record.setEventDate(row, event.day, event.month, event.storedYear);
    }
    return record;
}

// Writes the fixture as the address file of `directory`; false when it could not be written.
inline bool WriteFixtureAddressBook(const std::string& directory) {
    const std::string file = directory + "/A0000000.000";
    const AddressRecord records[] = {
        FixtureRecord("Anna Müller",
                      {{"Geburtstag", 26, 2, 73}, {"Namenstag", 26, 7, 73}, {"Hochzeitstag", 2, 3, 100}}),
        FixtureRecord(
            "Jörg & <Söhne>",
            {{"Geburtstag", 28, 2, 126}, {"Namenstag", 28, 2, 50}, {"", 0, 0, 0}, {"Kennengelernt", 1, 3, 127}}),
        FixtureRecord("Kaputt", {{"Geburtstag", 45, 13, 80}, {"Namenstag", 26, 2, 300}, {"Hochzeitstag", 31, 4, 90}}),
        FixtureRecord("Lea", {{"Geburtstag", 29, 2, 96}, {"", 27, 2, 99}}),
    };
    int count = 0;
    for (const auto& record : records) {
        if (writeAddress(file, count + 1, count, record) != 0) return false;
        ++count;
    }
    return true;
}

// What the fixture reminds of on 26.02.2027 with the default window of 3 days (UTF-8).
inline const char* const FixtureReminderLines = "Heute: Anna Müller hat Geburtstag (54 Jahre)\n"
                                                "Morgen: Namenstag von Lea (28 Jahre)\n"
                                                "In 2 Tagen: Jörg & <Söhne> hat Geburtstag (1 Jahr)\n"
                                                "In 2 Tagen: Namenstag von Jörg & <Söhne> (77 Jahre)\n"
                                                "In 2 Tagen: Lea hat Geburtstag (31 Jahre)\n"
                                                "In 3 Tagen: Kennengelernt von Jörg & <Söhne>\n";
