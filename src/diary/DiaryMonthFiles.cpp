#include "diary/DiaryMonthFiles.h"

#include <algorithm>
#include <cstring>

#include "storage/Calendar.h"
#include "storage/MonthFileRewrite.h"
#include "storage/RecordCodec.h"

char DiaryTextBuffer[DiaryTextBufferSize];

void ResetDiaryTextBuffer() { std::memset(DiaryTextBuffer, 0, sizeof DiaryTextBuffer); }

namespace {

constexpr int SearchUnitPlain = 5;                    // the entry head is exactly one search unit
constexpr int SearchUnitStored = 2 * SearchUnitPlain; // readDiaryEntry reads 10 stored bytes at a time
constexpr int BlockStored = 2 * DiaryBlockSize;
constexpr int PreviewLength = DiaryBlockSize - DiaryHeaderSize;

bool beginsWithMarker(const uint8_t* plain) { return plain[0] == '*' && plain[1] == ';' && plain[2] == '*'; }

bool isDayOfMonth(int day) { return day >= 1 && day <= 31; }

uint8_t currentDayByte() { return uint8_t(CurrentDay.day); }

// The characters the entry list counts: every byte but zero, CR and LF. A table, since every byte of
// every listed month file passes through here.
struct CountedCharacterTable {
    uint8_t counts[256] = {};
    constexpr CountedCharacterTable() {
        for (int byte = 0; byte < 256; ++byte) counts[byte] = byte != 0 && byte != '\r' && byte != '\n';
    }
};
constexpr CountedCharacterTable CountedCharacters;

int countedCharacters(const uint8_t* plain, int length) {
    int counted = 0;
    for (int i = 0; i < length; ++i) counted += CountedCharacters.counts[plain[i]];
    return counted;
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads search units from the current position until the head of `day`'s entry has been read.
bool findEntryHead(std::FILE* file, uint8_t day) {
    while (readMonthFileUnit(file, RecordBuffer, SearchUnitStored)) {
        decodeRecord(RecordBuffer, SearchUnitStored);
        if (beginsWithMarker(RecordBuffer) && RecordBuffer[3] == day) return true;
    }
    return false;
}

bool dayHasEntry(uint8_t day) {
    MonthFileHandle file = openMonthFileForReading(DiaryFileName);
    return file && findEntryHead(file.get(), day);
}

// What happens to the entries already in the file when it is rewritten.
enum class OldEntries {
    KeptAsStored, // every whole block copied unchanged
    DayDropped,   // the day's entries dropped, every other block stored again as one 100-byte piece
};

// Copies the blocks of the month file into the new content. A trailing partial block (the rest of a
// write cut off from outside) keeps its whole pairs, padded with zeros to a whole block, so that no
// readable text is lost and the new content consists of whole blocks again.
bool copyOldBlocks(std::FILE* file, MonthFileRewrite& rewrite, OldEntries mode, uint8_t day) {
    bool dropping = false;
    for (;;) {
        const size_t got = std::fread(RecordBuffer, 1, BlockStored, file);
        if (got < size_t(BlockStored)) {
            if (std::ferror(file)) return false;
            const int wholePairs = int(got / 2);
            if (wholePairs == 0) return true;
            decodeRecord(RecordBuffer, 2 * wholePairs);
            std::memset(RecordBuffer + wholePairs, 0, size_t(BlockStored - wholePairs));
            encodeRecord(RecordBuffer, DiaryBlockSize);
        }
        if (mode == OldEntries::KeptAsStored) {
            if (!rewrite.write(RecordBuffer, BlockStored)) return false;
        } else {
            decodeRecord(RecordBuffer, BlockStored);
            // A head block decides for itself and the blocks that follow it up to the next head.
            if (beginsWithMarker(RecordBuffer)) dropping = RecordBuffer[3] == day;
            if (!dropping) {
                encodeRecord(RecordBuffer, DiaryBlockSize);
                if (!rewrite.write(RecordBuffer, BlockStored)) return false;
            }
        }
        if (got < size_t(BlockStored)) return true;
    }
}

// Writes a fresh entry: the marker as a piece of 3 bytes, day and zero as a piece of 2, then text and
// padding as one piece. That piece is encoded 100 bytes at a time, which gives the same stored bytes as
// encoding it at once, since a block holds five whole cycles of tags.
bool writeNewEntry(MonthFileRewrite& rewrite, uint8_t day, const char* text, int length) {
    std::memcpy(RecordBuffer, "*;*", 3);
    encodeRecord(RecordBuffer, 3);
    if (!rewrite.write(RecordBuffer, 6)) return false;
    RecordBuffer[0] = day;
    RecordBuffer[1] = 0;
    encodeRecord(RecordBuffer, 2);
    if (!rewrite.write(RecordBuffer, 4)) return false;
    const int padded = paddedDiaryTextLength(length);
    for (int offset = 0; offset < padded; offset += DiaryBlockSize) {
        const int piece = std::min(DiaryBlockSize, padded - offset);
        const int textBytes = std::clamp(length - offset, 0, piece);
        std::memcpy(RecordBuffer, text + offset, size_t(textBytes));
        std::memset(RecordBuffer + textBytes, 0, size_t(piece - textBytes));
        encodeRecord(RecordBuffer, piece);
        if (!rewrite.write(RecordBuffer, size_t(2 * piece))) return false;
    }
    return true;
}

// Replaces the current month file by its old entries (as `mode` says) followed, when `length` is not
// negative, by a new entry of the current day holding the first `length` bytes of DiaryTextBuffer.
int rewriteDiaryMonth(OldEntries mode, int length) {
    bool missing = false;
    MonthFileHandle old = openMonthFileForReading(DiaryFileName, &missing);
    if (!old && !missing) return -1;  // there but unreadable: replacing it would lose its entries
    if (!old && length < 0) return 0; // nothing to delete from
    MonthFileRewrite rewrite(DiaryFileName);
    if (!rewrite.open()) return -1;
    if (old && !copyOldBlocks(old.get(), rewrite, mode, currentDayByte())) return -1;
    old.reset();
    if (length >= 0 && !writeNewEntry(rewrite, currentDayByte(), DiaryTextBuffer, length)) return -1;
    return rewrite.commit() ? 0 : -1;
}

void (*scanProgress)() = nullptr;

void reportScanProgress(int64_t& blocksRead) {
    if (++blocksRead % DiaryScanProgressBlocks == 0 && scanProgress) scanProgress();
}

int textLengthInBuffer(int length) { return std::clamp(length, 0, DiaryTextBufferSize); }

} // namespace

void setDiaryScanProgress(void (*progress)()) { scanProgress = progress; }

int paddedDiaryTextLength(int length) {
    return DiaryBlockSize * ((length + DiaryHeaderSize) / DiaryBlockSize + 1) - DiaryHeaderSize;
}

int readDiaryEntry() {
    std::memset(DiaryTextBuffer, 0, sizeof DiaryTextBuffer);
    MonthFileHandle file = openMonthFileForReading(DiaryFileName);
    if (!file || !findEntryHead(file.get(), currentDayByte())) return -1;
    int position = 0;
    while (readMonthFileUnit(file.get(), RecordBuffer, SearchUnitStored)) {
        decodeRecord(RecordBuffer, SearchUnitStored);
        if (beginsWithMarker(RecordBuffer)) break;
        if (position + SearchUnitPlain > DiaryReadTextLimit) break;
        std::memcpy(DiaryTextBuffer + position, RecordBuffer, SearchUnitPlain);
        position += SearchUnitPlain;
    }
    return 0;
}

int appendDiaryEntry(int length) { return rewriteDiaryMonth(OldEntries::KeptAsStored, textLengthInBuffer(length)); }

int deleteDiaryEntry() { return rewriteDiaryMonth(OldEntries::DayDropped, -1); }

int saveDiaryEntry(int length) {
    const OldEntries mode = dayHasEntry(currentDayByte()) ? OldEntries::DayDropped : OldEntries::KeptAsStored;
    return rewriteDiaryMonth(mode, textLengthInBuffer(length));
}

int scanDiaryMonthForList(const std::string& fileName, std::vector<DiaryListEntry>& entries) {
    const auto name = ParseMonthFileName(baseName(fileName), "DI");
    if (!name) return -1;
    MonthFileHandle file = openMonthFileForReading(fileName);
    if (!file) return -1;
    uint8_t block[BlockStored];
    int day = 0; // 0: no head seen since the last entry ended
    int64_t characterCount = 0;
    std::string preview;
    int64_t blocksRead = 0;
    while (readMonthFileUnit(file.get(), block, BlockStored)) {
        reportScanProgress(blocksRead);
        decodeRecord(block, BlockStored);
        int textStart = 0;
        if (beginsWithMarker(block)) {
            day = block[3];
            textStart = DiaryHeaderSize;
            preview.assign(reinterpret_cast<const char*>(block + DiaryHeaderSize),
                           strnlen(reinterpret_cast<const char*>(block + DiaryHeaderSize), PreviewLength));
            std::replace(preview.begin(), preview.end(), '\r', ' ');
            std::replace(preview.begin(), preview.end(), '\n', ' ');
        }
        characterCount += countedCharacters(block + textStart, DiaryBlockSize - textStart);
        if (block[DiaryBlockSize - 1] != 0) continue;
        // A day the month does not have (30 February) is damage, never shown as another day.
        if (isDayOfMonth(day) && day <= DaysInMonth(name->month, 1900 + name->storedYear)) {
            entries.push_back(
                {day, name->month, name->storedYear, int32_t(std::min<int64_t>(characterCount, INT32_MAX)), preview});
        }
        day = 0;
        characterCount = 0;
    }
    return 0;
}

void scanDiaryMonth(const std::string& fileName, int16_t (&yearMarks)[13][32], int16_t& entryCount) {
    std::vector<DiaryListEntry> entries;
    scanDiaryMonthForList(fileName, entries);
    for (const auto& entry : entries) {
        if (entryCount < INT16_MAX) ++entryCount;
        yearMarks[entry.month][entry.day] = 1;
    }
}

int forEachDiaryEntry(const std::string& fileName, const std::function<void(int day, std::string_view text)>& visit) {
    MonthFileHandle file = openMonthFileForReading(fileName);
    if (!file) return -1;
    bool seen[256] = {};
    int day = -1; // the day of the entry being collected, -1 while none is to be reported
    std::string text;
    text.reserve(2048);
    auto finishEntry = [&] {
        if (day >= 0) visit(day, std::string_view(text.data(), strnlen(text.data(), text.size())));
        day = -1;
        text.clear();
    };
    // Read a block at a time for speed, but decode every search unit by itself as readDiaryEntry does: a
    // pair with an unknown tag leaves the byte that the unit's own decoding left, so larger slices could
    // decode such a pair differently.
    uint8_t chunk[BlockStored];
    uint8_t unit[SearchUnitStored];
    int64_t blocksRead = 0;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        reportScanProgress(blocksRead);
        const int units = int(got / SearchUnitStored);
        for (int u = 0; u < units; ++u) {
            std::memcpy(unit, chunk + u * SearchUnitStored, SearchUnitStored);
            decodeRecord(unit, SearchUnitStored);
            if (beginsWithMarker(unit)) {
                finishEntry();
                // readDiaryEntry stops at the first head of a day, so later heads of that day are skipped.
                if (isDayOfMonth(unit[3]) && !seen[unit[3]]) {
                    seen[unit[3]] = true;
                    day = unit[3];
                }
            } else if (day >= 0 && int(text.size()) + SearchUnitPlain <= DiaryReadTextLimit) {
                text.append(reinterpret_cast<const char*>(unit), SearchUnitPlain);
            }
        }
        if (got < sizeof chunk) break;
    }
    finishEntry();
    return 0;
}
