/*
 * Writes the records of an address file as vCards or as one CSV table. exportAddresses gets the
 * path from addressFileToExport, then scans the file and appends each record to the output in file
 * order. Field text passes through utf8 first and is then escaped for its place by vcardText,
 * quotedParameter or csvField; dates travel as YYYYMMDD, with an empty string for no date.
 * Problems are collected in the Result beside whatever output could be made.
 */
#include "AddressExport.h"

#include <cstdio>
#include <filesystem>

#include "ContentLines.h"
#include "addresses/AddressFile.h"
#include "platform/Ansi.h"

namespace lorimak_export {

namespace {

constexpr const char* AddressFileName = "A0000000.000";
constexpr int BirthdayRow = 1;
constexpr int WeddingRow = 3;

// A field's text for an export: control characters other than line ends (which the formats escape or
// quote) become blanks, so that no raw TAB, ESC or record tag reaches another program.
std::string utf8(const AddressRecord& record, AddressField field) {
    std::string text = record.text(field);
    // The cast matters: where char is signed, umlauts are negative and would otherwise count as
    // control characters. The test runs on the single-byte text, before it becomes UTF-8.
    for (char& c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') || c == 0x7F) c = ' ';
    return platform::ansiToUtf8(text);
}

// An event row's date as YYYYMMDD when its day and month make a date; the year counts from 1900.
std::string eventDate(const AddressRecord& record, int row) {
    // Day 5, month 6, year 94 gives "19940605". Years 0 to 149 are accepted, that is 1900 to 2049;
    // a row that fails a test gives an empty string, which the callers take as no date.
    const int day = record.eventDay(row), month = record.eventMonth(row), year = record.eventYear(row);
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 149 || !record.eventDateValid(row))
        return {};
    char text[40]; // room for any int, so no compiler sees a cut
    std::snprintf(text, sizeof text, "%04d%02d%02d", 1900 + year, month, day);
    return text;
}

// Rows count from 1, hence row - 1. The default names stand in only where the row has no text of
// its own.
std::string eventLabel(const AddressRecord& record, int row) {
    static const char* const defaults[EventRowCount] = {"Geburtstag", "Namenstag", "Hochzeitstag", "?", "?"};
    const std::string text = utf8(record, AddressFields::EventText(row));
    return text.empty() ? defaults[row - 1] : text;
}

// A text value of a vCard: backslash, comma, semicolon and line ends escaped.
std::string vcardText(const std::string& text) {
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // CR LF is one line end: its LF is skipped here, so that the pair gives one escaped line
        // end and not two.
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            escaped += "\\n";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\\' || c == ',' || c == ';') {
            escaped += '\\';
            escaped += c;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// A parameter value in double quotes: a double quote cannot stand in it, a line end is written ^n.
std::string quotedParameter(const std::string& text) {
    // A "B"^ becomes "A ^'B^'^^". The caret itself must be doubled, or a reader would take a caret
    // of the text as the start of an escape.
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' || c == '\r') quoted += "^n";
        else if (c == '"') quoted += "^'";
        else if (c == '^') quoted += "^^";
        else quoted += c;
    }
    return quoted + "\"";
}

std::string vcard(const AddressRecord& record) {
    using namespace AddressFields;
    std::string card;
    addContentLine(card, "BEGIN:VCARD");
    addContentLine(card, "VERSION:4.0");
    const std::string anrede = utf8(record, Anrede);
    const std::string name = utf8(record, Name);
    // Only these two exact spellings make a firm; it gets KIND and ORG lines, and its Anrede is
    // left out of N.
    const bool firm = anrede == "Firma" || anrede == "Fa.";
    if (firm) addContentLine(card, "KIND:org");
    addContentLine(card, "FN:" + vcardText(name));
    addContentLine(card, "N:" + vcardText(name) + ";;;" + (firm ? "" : vcardText(anrede)) + ";");
    if (firm) addContentLine(card, "ORG:" + vcardText(name));
    // The whole address as it is written on a letter, and its parts.
    std::string label;
    for (AddressField field : {Anrede, Zusatz1, Name, Zusatz2, Strasse})
        if (!record.text(field).empty()) label += utf8(record, field) + "\n";
    label += utf8(record, Plz) + " " + utf8(record, Ort);
    if (!record.text(Land).empty()) label += "\n" + utf8(record, Land);
    // The seven parts of an address are told apart by position alone, so the empty first one (post
    // office box) and fifth one (region) must keep their semicolons.
    addContentLine(card, "ADR;LABEL=" + quotedParameter(label) + ":;" + vcardText(utf8(record, Zusatz2)) + ";" +
                             vcardText(utf8(record, Strasse)) + ";" + vcardText(utf8(record, Ort)) + ";;" +
                             vcardText(utf8(record, Plz)) + ";" + vcardText(utf8(record, Land)));
    if (!record.text(Zusatz1).empty()) addContentLine(card, "X-LORIMAK-ZUSATZ1:" + vcardText(utf8(record, Zusatz1)));
    if (!record.text(Telefon).empty()) addContentLine(card, "TEL;TYPE=voice:" + vcardText(utf8(record, Telefon)));
    if (!record.text(Telefax).empty()) addContentLine(card, "TEL;TYPE=fax:" + vcardText(utf8(record, Telefax)));
    if (!record.text(Btx).empty()) addContentLine(card, "X-LORIMAK-BTX:" + vcardText(utf8(record, Btx)));
    if (!record.text(Bemerkung).empty()) addContentLine(card, "NOTE:" + vcardText(utf8(record, Bemerkung)));
    int item = 0;
    for (int row = 1; row <= EventRowCount; ++row) {
        const std::string date = eventDate(record, row);
        // A row without a valid date is left out of the card, text and all; the CSV export keeps
        // such a text.
        if (date.empty()) continue;
        if (row == BirthdayRow) {
            addContentLine(card, "BDAY:" + date);
        } else if (row == WeddingRow) {
            addContentLine(card, "ANNIVERSARY:" + date);
        } else {
            // Other dates as the address books of today keep them: a dated item with its label.
            const std::string group = "item" + std::to_string(++item);
            // The number counts written items and not rows: with rows 2 and 5 dated, they become
            // item1 and item2. The shared group name ties a date to its label.
            addContentLine(card,
                           group + ".X-ABDATE:" + date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6));
            addContentLine(card, group + ".X-ABLABEL:" + vcardText(eventLabel(record, row)));
        }
    }
    addContentLine(card, "END:VCARD");
    return card;
}

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csvDate(const std::string& date) {
    return date.empty() ? "" : date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6);
}

} // namespace

std::string addressFileToExport(const std::string& directory, Result& result) {
    const std::string path = (std::filesystem::path(directory) / AddressFileName).string();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        result.problems.push_back(std::string(AddressFileName) + ": no address file in " + directory);
        return {};
    }
    const auto size = std::filesystem::file_size(path, error);
    // The whole records can still be exported, so a remainder is only reported and the path is
    // returned all the same. If the size cannot be read, the check is skipped.
    if (!error && size % AddressRecordSize != 0)
        result.problems.push_back(std::string(AddressFileName) + ": ends in a cut-off record, left out");
    return path;
}

Result exportAddresses(const std::string& directory, AddressFormat format) {
    using namespace AddressFields;
    Result result;
    const std::string path = addressFileToExport(directory, result);
    if (path.empty()) return result;
    if (format == AddressFormat::Csv) {
        // The literal is split after \x9f because the e that follows is a hex digit and would be
        // read as part of the escape.
        std::string header = "Anrede,Zusatz 1,Name,Zusatz 2,Stra\xc3\x9f"
                             "e,PLZ,Ort,Land,Telefon,Telefax,BTX,Bemerkung";
        for (int row = 1; row <= EventRowCount; ++row)
            header += ",Ereignis " + std::to_string(row) + ",Datum " + std::to_string(row);
        result.output = header + "\r\n";
    }
    const bool read = scanAddresses(path, [&](int, const AddressRecord& record) {
        if (format == AddressFormat::VCard) {
            result.output += vcard(record);
            return true;
        }
        std::string line;
        for (AddressField field :
             {Anrede, Zusatz1, Name, Zusatz2, Strasse, Plz, Ort, Land, Telefon, Telefax, Btx, Bemerkung})
            line += csvField(utf8(record, field)) + ",";
        for (int row = 1; row <= EventRowCount; ++row) {
            const std::string date = eventDate(record, row);
            // Without a date the cell shows only the row's own text, so an unused row stays empty;
            // with a date, a missing text gets its default name. The last row ends without a
            // comma.
            line += csvField(date.empty() ? utf8(record, EventText(row)) : eventLabel(record, row)) + "," +
                    csvDate(date) + (row < EventRowCount ? "," : "");
        }
        result.output += line + "\r\n";
        return true;
    });
    // The output is not cleared: what was collected before the failure stays in it.
    if (!read) result.problems.push_back(std::string(AddressFileName) + ": cannot be read");
    return result;
}

} // namespace lorimak_export
