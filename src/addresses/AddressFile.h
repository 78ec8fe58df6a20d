// The address book file: fixed records of 550 bytes, stored in the clear, numbered from 1 by their
// position. Window-free, so the dialogs, the tests, the benchmark and tools share it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

constexpr int AddressRecordSize = 550;
// Record numbers are 16-bit: no scan goes past this many records, and no record is added beyond it.
constexpr int MaxAddressRecords = 32767;
constexpr int EventRowCount = 5;

// A text field of a record: its offset and width in bytes.
struct AddressField {
    int offset;
    int width;
};

namespace AddressFields {
constexpr AddressField Anrede{0, 15};
constexpr AddressField Zusatz1{15, 25};
constexpr AddressField Name{40, 25};
constexpr AddressField Zusatz2{65, 25};
constexpr AddressField Strasse{90, 25};
constexpr AddressField Plz{115, 5};
constexpr AddressField Ort{120, 25};
constexpr AddressField Telefon{145, 20};
constexpr AddressField Telefax{165, 20};
constexpr AddressField Btx{185, 20};
constexpr AddressField Bemerkung{205, 200};
constexpr AddressField Land{405, 15};
// The text of event row k (1 to 5).
constexpr AddressField EventText(int row) { return {420 + 20 * (row - 1), 20}; }
} // namespace AddressFields

struct AddressRecord {
    std::array<unsigned char, AddressRecordSize> bytes{};

    // A text field up to its first zero byte, at most its width (a full field has no terminator).
    std::string text(AddressField field) const;
    // The text as every list shows it: control characters as blanks (BlankControlCharacters).
    std::string listText(AddressField field) const;
    // Writes a text cut to the field's width and fills the rest of the field with zeros.
    void setText(AddressField field, std::string_view text);

    // Day, month and year of event row k (1 to 5); the year counts from 1900.
    int16_t eventDay(int row) const { return number(520 + 2 * (row - 1)); }
    int16_t eventMonth(int row) const { return number(530 + 2 * (row - 1)); }
    int16_t eventYear(int row) const { return number(540 + 2 * (row - 1)); }
    void setEventDate(int row, int16_t day, int16_t month, int16_t year);
    // Whether event row k holds a date as the editor stores it: a day from 0 (none) to 31, a month from
    // 0 (none) to 12, a year from 1900 to 2049, and a day that its month has (29 February in any year:
    // the year may be unknown). A damaged date is never shown, least of all as another day.
    bool eventDateValid(int row) const;

    void clear() { bytes.fill(0); }
    bool operator==(const AddressRecord&) const = default;

private:
    int16_t number(int offset) const;
    void setNumber(int offset, int16_t value);
};

// The record the address editor edits and the address reports print, shared with the print driver.
extern AddressRecord AddressBuffer;
// The number of the record the address editor shows (count + 1: the new entry not yet stored).
extern int16_t CurrentAddress;

// The number of whole records; 0 when the file is missing or cannot be read.
int countAddresses(const std::string& path);

// Reads record n into `record`: 0 when read; -1 (record unchanged) when there is no such record.
int readAddress(const std::string& path, int n, AddressRecord& record);

// Stores record n over the stored one, or at the end when n > count (a new record; the file is
// created when missing). The file is replaced as a whole, so a crash leaves the old or the new
// content. 0 when written; -1 when nothing was written (no room for another record, or a write
// failure).
int writeAddress(const std::string& path, int n, int count, const AddressRecord& record);

// Both keep a trailing partial record at the end as it is stored, and a file that is a link stays a link
// whose target gets the new content.
// Removes record n; later records move down by one. Replaced as a whole like writeAddress.
// 0 when done, -1 when the record does not exist or the file could not be rewritten.
int deleteAddress(const std::string& path, int n);

// Gives every whole record with its number (1 for the first), at most MaxAddressRecords; a trailing
// partial record is left out. The visitor returns false to stop early. False when the file cannot
// be opened.
using AddressVisitor = std::function<bool(int number, const AddressRecord& record)>;
bool scanAddresses(const std::string& path, const AddressVisitor& visit);

// Whether a stored record has the same Name, Plz, Ort and Straße as `record`, byte for byte over the
// whole width of each field.
bool findDuplicateAddress(const std::string& path, const AddressRecord& record);

// What the address file is like: missing, there but unreadable (not a regular file, no permission,
// a read error), ending in a partial record (damaged, kept as stored by every change), or sound.
enum class AddressFileState { Missing, Unreadable, Damaged, Sound };
AddressFileState addressFileState(const std::string& path);
// The message for an address file that exists but cannot be read.
std::string AddressFileUnreadableText(const std::string& path);

// A text for a list or an export: every control character (TAB, the tag's character 5, line ends ...)
// becomes a blank, so that a stored name can never look like a column or a record tag.
std::string BlankControlCharacters(std::string text);

// The tag that ends every address list entry: TAB, the character 5 and the record number.
void appendRecordTag(std::string& entry, int n);
// The record number of an entry's last tag; nothing when there is no tag or no number from 1 to 32767.
std::optional<int> parseRecordTag(std::string_view entry);
