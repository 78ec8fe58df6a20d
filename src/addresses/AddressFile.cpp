/*
 * Keeps the address book as fixed 550-byte records that are found by their position alone. Each
 * call opens the file anew and closes it before returning, so a record number holds only until a
 * deletion moves the later records down. Readers seek to a record or scan in blocks. Changes load
 * the whole file, edit the whole records in memory and pass them, with any partial record at the
 * end, to one common rewrite. The other functions convert fields within a record's bytes and
 * handle the tag that ties a list entry to its record number.
 */
#include "AddressFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/SafeRewrite.h"

AddressRecord AddressBuffer;
int16_t CurrentAddress = 0;

namespace {

// Duplicates are looked for among the first this many stored records.
constexpr int DuplicateScanLimit = 32766;

// The stored bytes of the file, or nothing when the file cannot be read. `missing` tells a missing
// file from an unreadable one.
std::optional<std::string> readStoredBytes(const std::string& path, bool& missing) {
    missing = false;
    std::FILE* file = platform::openRegularFileForReading(path, &missing);
    if (!file) return std::nullopt;
    std::string content;
    char chunk[AddressRecordSize * 64];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
    // fread gives 0 both at the end and on an error, so the error flag must be asked before
    // fclose. Without it a rewrite would take a half-read file for the whole book and drop the
    // remaining records.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return content;
}

// The file's content as its whole records and the partial record after them (the rest of a write
// cut off from outside), which every rewrite keeps at the end as it is stored.
struct StoredRecords {
    std::string records;
    std::string tail;
};

std::optional<StoredRecords> readWholeRecords(const std::string& path, bool& missing) {
    auto content = readStoredBytes(path, missing);
    if (!content) return std::nullopt;
    // Integer division rounds down to a record boundary: 1200 bytes give 1100 bytes of whole
    // records and a tail of 100.
    const size_t whole = content->size() / AddressRecordSize * AddressRecordSize;
    return StoredRecords{content->substr(0, whole), content->substr(whole)};
}

// A rewrite of the address file; a link keeps its link and its target gets the new content.
int replaceAddressFile(const std::string& path, const StoredRecords& content) {
    return platform::replaceFileContent(platform::dataFileRewriteTarget(path), content.records + content.tail) ? 0 : -1;
}

} // namespace

// A full field has no zero byte, so the search for the end must stop at the width or it would run
// on into the next field.
std::string AddressRecord::text(AddressField field) const {
    const char* start = reinterpret_cast<const char*>(bytes.data()) + field.offset;
    return std::string(start, strnlen(start, size_t(field.width)));
}

std::string AddressRecord::listText(AddressField field) const { return BlankControlCharacters(text(field)); }

// The whole width is cleared first, so nothing of a longer earlier text stays behind the new one;
// findDuplicateAddress compares those bytes too. The cut is by bytes: 30 bytes written to Name
// lose the last 5.
void AddressRecord::setText(AddressField field, std::string_view text) {
    size_t length = std::min(text.size(), size_t(field.width));
    std::memset(bytes.data() + field.offset, 0, size_t(field.width));
    std::memcpy(bytes.data() + field.offset, text.data(), length);
}

// The low byte comes first whatever the machine's own byte order: the bytes 0x2C 0x01 give 300.
int16_t AddressRecord::number(int offset) const { return int16_t(bytes[offset] | (bytes[offset + 1] << 8)); }

// Going through uint16_t gives negative values a defined pair of bytes: -1 is stored as FF FF,
// which number() reads back as -1.
void AddressRecord::setNumber(int offset, int16_t value) {
    bytes[offset] = uint8_t(uint16_t(value) & 0xFF);
    bytes[offset + 1] = uint8_t(uint16_t(value) >> 8);
}

// Days, months and years lie in three separate runs of five 16-bit numbers. Row 2 uses offsets
// 522, 532 and 542; the year of row 5 fills bytes 548 and 549, the last of the record. The row
// must be 1 to 5.
void AddressRecord::setEventDate(int row, int16_t day, int16_t month, int16_t year) {
    setNumber(520 + 2 * (row - 1), day);
    setNumber(530 + 2 * (row - 1), month);
    setNumber(540 + 2 * (row - 1), year);
}

// Entry 0 of Days serves month 0, so a day without a month may go up to 31. The month is checked
// before it is used as an index. 30 February fails because 30 is more than Days[2], which is 29.
bool AddressRecord::eventDateValid(int row) const {
    static constexpr int Days[13] = {31, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int day = eventDay(row), month = eventMonth(row), year = eventYear(row);
    if (month < 0 || month > 12 || day < 0 || year < 0 || year > 149) return false;
    return day <= Days[month];
}

// Works from the file length alone: 1199 bytes count as 2 records. The upper limit keeps the
// result within the 16 bits of a record number.
int countAddresses(const std::string& path) {
    bool missing = false;
    std::FILE* file = platform::openRegularFileForReading(path, &missing);
    if (!file) return 0;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    std::fclose(file);
    if (length <= 0) return 0;
    return int(std::min<long>(length / AddressRecordSize, MaxAddressRecords));
}

int readAddress(const std::string& path, int n, AddressRecord& record) {
    if (n < 1 || n > MaxAddressRecords) return -1;
    bool missing = false;
    std::FILE* file = platform::openRegularFileForReading(path, &missing);
    if (!file) return -1;
    // Reading into a local record keeps the caller's one unchanged when the read falls short, as
    // it does on a partial record at the end. Record 3 starts at byte 1100.
    AddressRecord read;
    bool found = std::fseek(file, long(n - 1) * AddressRecordSize, SEEK_SET) == 0 &&
                 std::fread(read.bytes.data(), 1, AddressRecordSize, file) == size_t(AddressRecordSize);
    std::fclose(file);
    if (!found) return -1;
    record = read;
    return 0;
}

int writeAddress(const std::string& path, int n, int count, const AddressRecord& record) {
    bool missing = false;
    auto content = readWholeRecords(path, missing);
    // Only a missing file may start as an empty book. An unreadable one must fail here, or it
    // would be replaced by a file holding just this record.
    if (!content && !missing) return -1;
    StoredRecords stored = content ? *content : StoredRecords{};
    std::string& records = stored.records;
    int storedCount = int(records.size() / AddressRecordSize);
    const char* bytes = reinterpret_cast<const char*>(record.bytes.data());
    // The records really stored count as well as the caller's `count`: with n and count both 4 but
    // 3 records in the file, the record is appended. It goes in before the tail, which keeps all
    // whole records on their 550-byte boundaries.
    if (n > count || n > storedCount) {
        if (storedCount >= MaxAddressRecords) return -1;
        records.append(bytes, AddressRecordSize);
    } else if (n >= 1) {
        records.replace(size_t(n - 1) * AddressRecordSize, AddressRecordSize, bytes, AddressRecordSize);
    } else {
        return -1;
    }
    return replaceAddressFile(path, stored);
}

int deleteAddress(const std::string& path, int n) {
    bool missing = false;
    auto content = readWholeRecords(path, missing);
    if (!content) return -1;
    int stored = int(content->records.size() / AddressRecordSize);
    if (n < 1 || n > stored) return -1;
    content->records.erase(size_t(n - 1) * AddressRecordSize, AddressRecordSize);
    return replaceAddressFile(path, *content);
}

// Judges by the length only: an empty file is sound, 1100 bytes are sound, 1150 are damaged.
AddressFileState addressFileState(const std::string& path) {
    bool missing = false;
    std::FILE* file = platform::openRegularFileForReading(path, &missing);
    if (!file) return missing ? AddressFileState::Missing : AddressFileState::Unreadable;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    std::fclose(file);
    if (length < 0) return AddressFileState::Unreadable;
    return length % AddressRecordSize != 0 ? AddressFileState::Damaged : AddressFileState::Sound;
}

std::string AddressFileUnreadableText(const std::string& path) {
    return "Die Adressdatei " + path + " kann nicht gelesen werden!";
}

std::string BlankControlCharacters(std::string text) {
    // The unsigned cast matters where char is signed: umlauts and other bytes from 0x80 up would
    // be negative there and be blanked as well.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

bool scanAddresses(const std::string& path, const AddressVisitor& visit) {
    bool missing = false;
    std::FILE* file = platform::openRegularFileForReading(path, &missing);
    if (!file) return false;
    // Records are read many at a time: a scan of a full book is one of the things users wait for.
    constexpr int RecordsPerRead = 256;
    std::vector<unsigned char> chunk(size_t(RecordsPerRead) * AddressRecordSize);
    // This one record is filled again for every call of the visitor, so a visitor must copy what
    // it wants to keep.
    AddressRecord record;
    int number = 0;
    bool going = true;
    while (going && number < MaxAddressRecords) {
        // fread counts whole records here, so a partial record at the end never reaches the
        // visitor. A count below 256 means that no further block follows.
        size_t got = std::fread(chunk.data(), AddressRecordSize, RecordsPerRead, file);
        for (size_t i = 0; i < got && going && number < MaxAddressRecords; ++i) {
            std::memcpy(record.bytes.data(), chunk.data() + i * AddressRecordSize, AddressRecordSize);
            going = visit(++number, record);
        }
        if (got < size_t(RecordsPerRead)) break;
    }
    std::fclose(file);
    return true;
}

// A record that is already stored can match itself, so this check suits a record not yet in the
// file.
bool findDuplicateAddress(const std::string& path, const AddressRecord& record) {
    using namespace AddressFields;
    auto same = [&](const AddressRecord& stored, AddressField field) {
        return std::memcmp(stored.bytes.data() + field.offset, record.bytes.data() + field.offset,
                           size_t(field.width)) == 0;
    };
    bool found = false;
    scanAddresses(path, [&](int number, const AddressRecord& stored) {
        if (number > DuplicateScanLimit) return false;
        found = same(stored, Name) && same(stored, Plz) && same(stored, Ort) && same(stored, Strasse);
        return !found;
    });
    return found;
}

void appendRecordTag(std::string& entry, int n) {
    entry += '\t';
    entry += char(5);
    entry += std::to_string(n);
}

std::optional<int> parseRecordTag(std::string_view entry) {
    // The last tag is the one the program put there: a name may hold the tag's characters itself.
    size_t tag = entry.rfind(std::string_view("\t\x05", 2));
    if (tag == std::string_view::npos) return std::nullopt;
    int number = 0;
    size_t digits = 0;
    for (size_t i = tag + 2; i < entry.size() && entry[i] >= '0' && entry[i] <= '9'; ++i, ++digits) {
        number = number * 10 + (entry[i] - '0');
        // Checking after each digit also keeps the number from overflowing: it never exceeds
        // 327679 before the test. Characters after the digits are ignored.
        if (number > MaxAddressRecords) return std::nullopt;
    }
    if (digits == 0 || number < 1) return std::nullopt;
    return number;
}
