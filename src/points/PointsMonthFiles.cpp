#include "points/PointsMonthFiles.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "storage/Calendar.h"
#include "storage/MonthFileRewrite.h"
#include "storage/RecordCodec.h"

int8_t CurrentPointsEntry[CategoryCount];

void ResetPointsEntry() { std::fill(std::begin(CurrentPointsEntry), std::end(CurrentPointsEntry), int8_t(0)); }

namespace {

constexpr int RecordStored = 2 * PointsRecordSize;
constexpr int ScanChunkRecords = 256;

uint8_t currentDayByte() { return uint8_t(CurrentDay.day); }

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads records from the current position until one of `day` has been read into RecordBuffer.
bool findRecord(std::FILE* file, uint8_t day) {
    while (readMonthFileUnit(file, RecordBuffer, RecordStored)) {
        decodeRecord(RecordBuffer, RecordStored);
        if (RecordBuffer[0] == day) return true;
    }
    return false;
}

bool dayHasRecord(uint8_t day) {
    MonthFileHandle file = openMonthFileForReading(PointsFileName);
    return file && findRecord(file.get(), day);
}

enum class OldRecords {
    KeptAsStored, // every whole record copied unchanged
    DayDropped,   // every record that reads as the day dropped, every other record copied unchanged
};

// A stored record that the program wrote: every pair carries the tag of its place.
bool isSoundRecord(const uint8_t* stored) {
    for (int i = 0; i < PointsRecordSize; ++i)
        if (stored[2 * i] != i % TagCycle && stored[2 * i] != UnshiftedTag) return false;
    return true;
}

// Copies the whole records of the month file into the new content as they are stored: a record is
// decoded only to learn its day (as the readers decode it, so no record that reads as the day stays
// to hide the new one), and every other record keeps its bytes, a damaged one too. A trailing partial record (the
// rest of an interrupted write) is kept in `tail`, to stay at the end of the new content.
bool copyOldRecords(std::FILE* file, MonthFileRewrite& rewrite, OldRecords mode, uint8_t day, std::string& tail) {
    uint8_t plain[RecordStored];
    size_t got;
    while ((got = std::fread(RecordBuffer, 1, RecordStored, file)) == RecordStored) {
        if (mode == OldRecords::DayDropped) {
            std::memcpy(plain, RecordBuffer, RecordStored);
            decodeRecord(plain, RecordStored);
            if (plain[0] == day) continue;
        }
        if (!rewrite.write(RecordBuffer, RecordStored)) return false;
    }
    tail.assign(reinterpret_cast<const char*>(RecordBuffer), got);
    return !std::ferror(file);
}

bool writeCurrentRecord(MonthFileRewrite& rewrite) {
    RecordBuffer[0] = currentDayByte();
    for (int i = 0; i < CategoryCount; ++i) RecordBuffer[1 + i] = uint8_t(CurrentPointsEntry[i]);
    encodeRecord(RecordBuffer, PointsRecordSize);
    return rewrite.write(RecordBuffer, RecordStored);
}

// Replaces the current points file by its old records (as `mode` says) followed, when `withNewRecord`,
// by the current day's record with the scores of CurrentPointsEntry.
int rewritePointsMonth(OldRecords mode, bool withNewRecord) {
    bool missing = false;
    MonthFileHandle old = openMonthFileForReading(PointsFileName, &missing);
    if (!old && !missing) return -1;      // there but unreadable: replacing it would lose its records
    if (!old && !withNewRecord) return 0; // nothing to delete from
    MonthFileRewrite rewrite(PointsFileName);
    if (!rewrite.open()) return -1;
    std::string tail;
    if (old && !copyOldRecords(old.get(), rewrite, mode, currentDayByte(), tail)) return -1;
    old.reset();
    if (withNewRecord && !writeCurrentRecord(rewrite)) return -1;
    if (!tail.empty() && !rewrite.write(tail.data(), tail.size())) return -1;
    return rewrite.commit() ? 0 : -1;
}

} // namespace

int PointsListEntry::total() const {
    int sum = 0;
    for (uint8_t value : values) sum += value;
    return sum;
}

int readPointsEntry() {
    std::fill(std::begin(CurrentPointsEntry), std::end(CurrentPointsEntry), int8_t(1));
    MonthFileHandle file = openMonthFileForReading(PointsFileName);
    if (!file || !findRecord(file.get(), currentDayByte())) return -1;
    for (int i = 0; i < CategoryCount; ++i) CurrentPointsEntry[i] = int8_t(RecordBuffer[1 + i]);
    return 0;
}

int appendPointsEntry() { return rewritePointsMonth(OldRecords::KeptAsStored, true); }

int deletePointsEntry() { return rewritePointsMonth(OldRecords::DayDropped, false); }

int savePointsEntry(const int8_t (&values)[CategoryCount]) {
    int8_t newValues[CategoryCount]; // `values` may be CurrentPointsEntry itself
    std::copy(std::begin(values), std::end(values), newValues);
    const OldRecords mode = dayHasRecord(currentDayByte()) ? OldRecords::DayDropped : OldRecords::KeptAsStored;
    std::copy(std::begin(newValues), std::end(newValues), CurrentPointsEntry);
    return rewritePointsMonth(mode, true);
}

bool pointsMonthDamaged(const std::string& fileName) {
    const auto name = ParseMonthFileName(baseName(fileName), "PS");
    MonthFileHandle file = openMonthFileForReading(fileName);
    if (!name || !file) return false;
    const int days = DaysInMonth(name->month, 1900 + name->storedYear);
    uint8_t record[RecordStored];
    size_t got;
    while ((got = std::fread(record, 1, RecordStored, file.get())) == RecordStored) {
        if (!isSoundRecord(record)) return true;
        decodeRecord(record, RecordStored);
        if (record[0] < 1 || record[0] > days) return true;
    }
    return got != 0;
}

int scanPointsMonth(const std::string& fileName, std::vector<PointsListEntry>& entries) {
    const auto name = ParseMonthFileName(baseName(fileName), "PS");
    if (!name) return -1;
    MonthFileHandle file = openMonthFileForReading(fileName);
    if (!file) return -1;
    const int days = DaysInMonth(name->month, 1900 + name->storedYear);
    // Many records a read (a month of daily records takes one); a partial record at the end is left out.
    uint8_t chunk[ScanChunkRecords * RecordStored];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        const size_t records = got / RecordStored;
        for (size_t at = 0; at < records; ++at) {
            uint8_t* record = chunk + at * RecordStored;
            decodeRecord(record, RecordStored);
            if (record[0] < 1 || record[0] > days) continue;
            PointsListEntry& entry = entries.emplace_back();
            entry.day = record[0];
            entry.month = name->month;
            entry.storedYear = name->storedYear;
            std::memcpy(entry.values, record + 1, CategoryCount);
        }
        if (got < sizeof chunk) return 0;
    }
}
