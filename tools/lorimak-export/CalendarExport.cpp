#include "CalendarExport.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "AddressExport.h"
#include "ContentLines.h"
#include "addresses/AddressFile.h"
#include "addresses/Reminders.h"
#include "platform/Ansi.h"

namespace lorimak_export {

namespace {

constexpr const char* AddressFileName = "A0000000.000";

// A TEXT value: backslash, semicolon and comma escaped; control characters, which a TEXT value
// cannot hold, become blanks.
std::string icsText(const std::string& ansi) {
    std::string escaped;
    for (char c : platform::ansiToUtf8(ansi)) {
        if (c == '\\' || c == ';' || c == ',') escaped += '\\';
        escaped += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    }
    return escaped;
}

std::string dateValue(const ReminderDate& date) {
    char text[40]; // room for any int, so no compiler sees a cut
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

// The person's part of a UID: a 64-bit FNV-1a hash over the fields by which the address book tells
// one person from another (Name, Plz, Ort, Straße, byte for byte over their whole width). It stays
// when records before it are added or removed, so a calendar that imports the file again updates
// its events instead of doubling them.
std::string personKey(const AddressRecord& record) {
    std::uint64_t hash = 14695981039346656037ull;
    using namespace AddressFields;
    for (AddressField field : {Name, Plz, Ort, Strasse})
        for (int i = 0; i < field.width; ++i) hash = (hash ^ record.bytes[size_t(field.offset + i)]) * 1099511628211ull;
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// When the address book was last changed, as DTSTAMP: the same file gives the same calendar.
std::string fileStamp(const std::string& path) {
    struct stat info {};
    std::time_t when = ::stat(path.c_str(), &info) == 0 ? info.st_mtime : std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

void addEvent(std::string& out, const AddressRecord& record, int row, const std::string& uid,
              const std::string& stamp) {
    const int day = record.eventDay(row), month = record.eventMonth(row), year = 1900 + record.eventYear(row);
    const bool leapDay = day == 29 && month == 2;
    // A 29 February starts on the last day of February of its year and recurs on the last day of
    // February, so that the years without a 29th show it on the 28th, as calendar programs do.
    const ReminderDate start = AnniversaryIn(day, month, year);
    addContentLine(out, "BEGIN:VEVENT");
    addContentLine(out, "UID:" + uid);
    addContentLine(out, "DTSTAMP:" + stamp);
    addContentLine(out, "DTSTART;VALUE=DATE:" + dateValue(start));
    addContentLine(out, "DTEND;VALUE=DATE:" + dateValue(AddDays(start, 1)));
    addContentLine(out, leapDay ? "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1" : "RRULE:FREQ=YEARLY");
    addContentLine(out, "SUMMARY:" + icsText(ReminderEventText(record, row, 0)));
    addContentLine(out, "DESCRIPTION:" + icsText(EventLabel(record, row)) + " am " + std::to_string(day) + "." +
                            std::to_string(month) + "." + std::to_string(year));
    addContentLine(out, "CATEGORIES:" + icsText(EventLabel(record, row)));
    addContentLine(out, "TRANSP:TRANSPARENT");
    addContentLine(out, "END:VEVENT");
}

} // namespace

Result exportAddressCalendar(const std::string& directory) {
    Result result;
    const std::string path = addressFileToExport(directory, result);
    if (path.empty()) return result;
    const std::string stamp = fileStamp(path);
    std::string events;
    std::set<std::string> used;
    const bool read = scanAddresses(path, [&](int number, const AddressRecord& record) {
        const std::string person = personKey(record);
        for (int row = 1; row <= EventRowCount; ++row) {
            if (!HasEventDate(record, row)) continue;
            if (!EventDateIsSound(record, row)) {
                result.problems.push_back(
                    std::string(AddressFileName) + ": record " + std::to_string(number) + ", event " +
                    std::to_string(row) + " (" + platform::ansiToUtf8(EventLabel(record, row)) +
                    "): " + std::to_string(record.eventDay(row)) + "." + std::to_string(record.eventMonth(row)) + "." +
                    std::to_string(1900 + record.eventYear(row)) + " is no date, left out");
                continue;
            }
            // Two records of the same person (the address book allows them after a question) keep
            // apart by their order.
            std::string uid = person + "-" + std::to_string(row);
            for (int copy = 2; used.count(uid); ++copy)
                uid = person + "-" + std::to_string(row) + "-" + std::to_string(copy);
            used.insert(uid);
            addEvent(events, record, row, uid + "@lorimak", stamp);
        }
        return true;
    });
    if (!read) {
        result.problems.push_back(std::string(AddressFileName) + ": cannot be read");
        return result;
    }
    addContentLine(result.output, "BEGIN:VCALENDAR");
    addContentLine(result.output, "VERSION:2.0");
    addContentLine(result.output, "PRODID:-//Lorimak//Besondere Tage//DE");
    addContentLine(result.output, "CALSCALE:GREGORIAN");
    addContentLine(result.output, "X-WR-CALNAME:Besondere Tage");
    result.output += events;
    addContentLine(result.output, "END:VCALENDAR");
    return result;
}

} // namespace lorimak_export
