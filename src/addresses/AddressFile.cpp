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

// The whole records of the file (a trailing partial record left out), or nothing when the file
// cannot be read. `missing` tells a missing file from an unreadable one.
std::optional<std::string> readWholeRecords(const std::string& path, bool& missing) {
    missing = false;
    std::FILE* file = platform::openRegularFileForReading(path, &missing);
    if (!file) return std::nullopt;
    std::string content;
    char chunk[AddressRecordSize * 64];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.append(chunk, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    content.resize(content.size() / AddressRecordSize * AddressRecordSize);
    return content;
}

} // namespace

std::string AddressRecord::text(AddressField field) const {
    const char* start = reinterpret_cast<const char*>(bytes.data()) + field.offset;
    return std::string(start, strnlen(start, size_t(field.width)));
}

void AddressRecord::setText(AddressField field, std::string_view text) {
    size_t length = std::min(text.size(), size_t(field.width));
    std::memset(bytes.data() + field.offset, 0, size_t(field.width));
    std::memcpy(bytes.data() + field.offset, text.data(), length);
}

int16_t AddressRecord::number(int offset) const { return int16_t(bytes[offset] | (bytes[offset + 1] << 8)); }

void AddressRecord::setNumber(int offset, int16_t value) {
    bytes[offset] = uint8_t(uint16_t(value) & 0xFF);
    bytes[offset + 1] = uint8_t(uint16_t(value) >> 8);
}

void AddressRecord::setEventDate(int row, int16_t day, int16_t month, int16_t year) {
    setNumber(520 + 2 * (row - 1), day);
    setNumber(530 + 2 * (row - 1), month);
    setNumber(540 + 2 * (row - 1), year);
}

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
    if (!content && !missing) return -1;
    std::string records = content ? *content : std::string();
    int stored = int(records.size() / AddressRecordSize);
    const char* bytes = reinterpret_cast<const char*>(record.bytes.data());
    if (n > count || n > stored) {
        if (stored >= MaxAddressRecords) return -1;
        records.append(bytes, AddressRecordSize);
    } else if (n >= 1) {
        records.replace(size_t(n - 1) * AddressRecordSize, AddressRecordSize, bytes, AddressRecordSize);
    } else {
        return -1;
    }
    return platform::replaceFileContent(path, records) ? 0 : -1;
}

int deleteAddress(const std::string& path, int n) {
    bool missing = false;
    auto content = readWholeRecords(path, missing);
    if (!content) return -1;
    int stored = int(content->size() / AddressRecordSize);
    if (n < 1 || n > stored) return -1;
    content->erase(size_t(n - 1) * AddressRecordSize, AddressRecordSize);
    return platform::replaceFileContent(path, *content) ? 0 : -1;
}

bool scanAddresses(const std::string& path, const AddressVisitor& visit) {
    bool missing = false;
    std::FILE* file = platform::openRegularFileForReading(path, &missing);
    if (!file) return false;
    // Records are read many at a time: a scan of a full book is one of the things users wait for.
    constexpr int RecordsPerRead = 256;
    std::vector<unsigned char> chunk(size_t(RecordsPerRead) * AddressRecordSize);
    AddressRecord record;
    int number = 0;
    bool going = true;
    while (going && number < MaxAddressRecords) {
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
    size_t tag = entry.find(std::string_view("\t\x05", 2));
    if (tag == std::string_view::npos) return std::nullopt;
    int number = 0;
    size_t digits = 0;
    for (size_t i = tag + 2; i < entry.size() && entry[i] >= '0' && entry[i] <= '9'; ++i, ++digits) {
        number = number * 10 + (entry[i] - '0');
        if (number > MaxAddressRecords) return std::nullopt;
    }
    if (digits == 0 || number < 1) return std::nullopt;
    return number;
}
