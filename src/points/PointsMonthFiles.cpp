#include "points/PointsMonthFiles.h"

#include <algorithm>
#include <cstring>

#include "storage/Calendar.h"
#include "storage/MonthFileRewrite.h"
#include "storage/RecordCodec.h"

int8_t CurrentPointsEntry[CategoryCount];

void ResetPointsEntry() { std::fill(std::begin(CurrentPointsEntry), std::end(CurrentPointsEntry), int8_t(0)); }

namespace {

constexpr int RecordStored = 2 * PointsRecordSize;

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
    DayDropped,   // the day's records dropped, every other record encoded again as one piece
};

// Copies the whole records of the month file into the new content; a trailing partial record (the rest
// of an interrupted write) is left behind.
bool copyOldRecords(std::FILE* file, MonthFileRewrite& rewrite, OldRecords mode, uint8_t day) {
    while (readMonthFileUnit(file, RecordBuffer, RecordStored)) {
        if (mode == OldRecords::DayDropped) {
            decodeRecord(RecordBuffer, RecordStored);
            if (RecordBuffer[0] == day) continue;
            encodeRecord(RecordBuffer, PointsRecordSize);
        }
        if (!rewrite.write(RecordBuffer, RecordStored)) return false;
    }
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
    if (old && !copyOldRecords(old.get(), rewrite, mode, currentDayByte())) return -1;
    old.reset();
    if (withNewRecord && !writeCurrentRecord(rewrite)) return -1;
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

int scanPointsMonth(const std::string& fileName, std::vector<PointsListEntry>& entries) {
    const auto name = ParseMonthFileName(baseName(fileName), "PS");
    if (!name) return -1;
    MonthFileHandle file = openMonthFileForReading(fileName);
    if (!file) return -1;
    uint8_t record[RecordStored];
    while (readMonthFileUnit(file.get(), record, RecordStored)) {
        decodeRecord(record, RecordStored);
        if (record[0] < 1 || record[0] > 31) continue;
        PointsListEntry entry;
        entry.day = record[0];
        entry.month = name->month;
        entry.storedYear = name->storedYear;
        std::memcpy(entry.values, record + 1, CategoryCount);
        entries.push_back(entry);
    }
    return 0;
}
