#include "diary/DiaryMonthFiles.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The scans read a month file many blocks at a time: a month of daily entries takes one read.
constexpr int ChunkBlocks = 256;

// Calls `visit(stored, size)` with every whole block of the file (size 200), in order, and then with
// what follows the last whole block when the file ends inside a block (the rest of a write cut off from
// outside; size 1 to 199). A read error ends the file there; `visit` returning false ends the reading.
template <typename Visit> void forEachStoredBlock(std::FILE* file, Visit&& visit) {
    const auto chunk = std::make_unique_for_overwrite<uint8_t[]>(ChunkBlocks * BlockStored);
    int64_t blocksRead = 0;
    for (;;) {
        const size_t got = std::fread(chunk.get(), 1, ChunkBlocks * BlockStored, file);
        const size_t blocks = got / BlockStored;
        for (size_t block = 0; block < blocks; ++block) {
            reportScanProgress(blocksRead);
            if (!visit(chunk.get() + block * BlockStored, BlockStored)) return;
        }
        if (got < size_t(ChunkBlocks) * BlockStored) {
            if (got % BlockStored != 0) visit(chunk.get() + blocks * BlockStored, int(got % BlockStored));
            return;
        }
    }
}

// Every writer of month files encodes a piece with tags counting 0, 1, 2 ... from the piece's start, so
// the tags of a block follow one of few sequences: one cycle from some tag on (blocks inside a text, and
// blocks stored again whole), or the head of a fresh entry (pieces of 3 and 2, then the text). The
// stored bytes such a block is expected to hold: at 2j the tag, at 2j + 1 the offset under that tag.
struct ExpectedBlock {
    uint8_t stored[BlockStored] = {};
    constexpr void setTag(int pair, int tag) {
        stored[2 * pair] = uint8_t(tag);
        stored[2 * pair + 1] = TagOffsetTable[tag];
    }
};

struct ExpectedBlocks {
    ExpectedBlock cycleFrom[TagCycle]; // the tag of the first pair is the index
    ExpectedBlock freshHead;
    constexpr ExpectedBlocks() {
        for (int first = 0; first < TagCycle; ++first)
            for (int pair = 0; pair < DiaryBlockSize; ++pair) cycleFrom[first].setTag(pair, (first + pair) % TagCycle);
        for (int pair = 0; pair < DiaryBlockSize; ++pair)
            freshHead.setTag(pair, pair < 3                 ? pair
                                   : pair < DiaryHeaderSize ? pair - 3
                                                            : (pair - DiaryHeaderSize) % TagCycle);
    }
};
constexpr ExpectedBlocks Expected;

// The expected bytes for a block, chosen by the tags of its first and fourth pair, or null when its
// first tag is none of the cycle's.
const ExpectedBlock* expectedBlockFor(const uint8_t* stored) {
    if (stored[0] >= TagCycle) return nullptr;
    if (stored[0] == 0 && stored[6] == 0) return &Expected.freshHead;
    return &Expected.cycleFrom[stored[0]];
}

// Sixteen bytes handled as one by the processor (SSE2 and its kin).
using Bytes16 = uint8_t __attribute__((vector_size(16)));
constexpr int VectorBytes = 16;
constexpr Bytes16 EvenBytes = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
constexpr Bytes16 OddBytes = ~EvenBytes;
// The last 16 bytes of a block, of which the first 8 were handled before.
constexpr int TailStart = BlockStored - VectorBytes;
constexpr Bytes16 TailBytes = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

Bytes16 load16(const uint8_t* bytes) {
    Bytes16 vector;
    std::memcpy(&vector, bytes, sizeof vector);
    return vector;
}

// Stored minus expected, 16 bytes: zero at an even place whose tag is the expected one, the plain byte
// at every odd place whose tag is. Each odd place holding a counted character adds one to `counted`.
void subtractExpected(Bytes16 stored, Bytes16 expected, Bytes16 lanes, Bytes16& tagMismatch, Bytes16& counted) {
    const Bytes16 difference = stored - expected;
    tagMismatch |= difference & EvenBytes & lanes;
    const auto isCounted = (difference != 0) & (difference != '\r') & (difference != '\n');
    counted -= Bytes16(isCounted) & OddBytes & lanes;
}

// The counted characters of a whole block whose tags are all as expected; -1 when any tag is not.
int countExpectedBlock(const uint8_t* stored, const ExpectedBlock& expected) {
    Bytes16 tagMismatch = {}, counted = {};
    const Bytes16 allLanes = ~Bytes16{};
    for (int offset = 0; offset + VectorBytes <= TailStart + VectorBytes / 2; offset += VectorBytes)
        subtractExpected(load16(stored + offset), load16(expected.stored + offset), allLanes, tagMismatch, counted);
    subtractExpected(load16(stored + TailStart), load16(expected.stored + TailStart), TailBytes, tagMismatch, counted);
    using Words = uint64_t __attribute__((vector_size(16)));
    const Words mismatchWords = Words(tagMismatch), countWords = Words(counted);
    if ((mismatchWords[0] | mismatchWords[1]) != 0) return -1;
    // No lane counts more than 13, so the sum of a word's eight bytes fits its top byte.
    constexpr uint64_t ByteSum = 0x0101010101010101;
    return int((countWords[0] * ByteSum >> 56) + (countWords[1] * ByteSum >> 56));
}

// The plain bytes of a whole block whose tags are all the expected ones, into `plain` (100 bytes); false
// when any tag is not (then `plain` holds nothing of use).
bool decodeExpectedBlock(const uint8_t* stored, const ExpectedBlock& expected, uint8_t* plain) {
#if defined(__SSE2__)
    // 32 stored bytes at a time give 16 plain bytes: stored minus expected, the odd bytes packed. The last
    // step starts early, so that it ends with the block, and gives a few plain bytes again.
    const auto load = [](const uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); };
    const __m128i tagBytes = _mm_set1_epi16(0x00FF);
    __m128i mismatch = _mm_setzero_si128();
    for (int offset = 0;; offset += 2 * VectorBytes) {
        offset = std::min(offset, BlockStored - 2 * VectorBytes);
        const __m128i low = _mm_sub_epi8(load(stored + offset), load(expected.stored + offset));
        const __m128i high =
            _mm_sub_epi8(load(stored + offset + VectorBytes), load(expected.stored + offset + VectorBytes));
        mismatch = _mm_or_si128(mismatch, _mm_and_si128(_mm_or_si128(low, high), tagBytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plain + offset / 2),
                         _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)));
        if (offset == BlockStored - 2 * VectorBytes) break;
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(mismatch, _mm_setzero_si128())) == 0xFFFF;
#else
    uint8_t mismatch = 0;
    for (int pair = 0; pair < DiaryBlockSize; ++pair) {
        mismatch |= uint8_t(stored[2 * pair] - expected.stored[2 * pair]);
        plain[pair] = uint8_t(stored[2 * pair + 1] - expected.stored[2 * pair + 1]);
    }
    return mismatch == 0;
#endif
}

// One block of a month file as the entry list needs it: its plain bytes on demand, and the count of
// its characters.
class ListedBlock {
public:
    explicit ListedBlock(const uint8_t* stored) : stored_(stored) {
        const ExpectedBlock* expected = expectedBlockFor(stored);
        counted_ = expected ? countExpectedBlock(stored, *expected) : -1;
        if (counted_ >= 0) {
            expectedBlock_ = expected;
            expected_ = expected->stored;
        } else {
            // Tags off the expected sequence (or unknown ones): decoded pair by pair as before.
            std::memcpy(decoded_, stored, BlockStored);
            decodeRecord(decoded_, BlockStored);
            counted_ = countedCharacters(decoded_, DiaryBlockSize);
        }
    }
    uint8_t plain(int index) const {
        return expected_ ? uint8_t(stored_[2 * index + 1] - expected_[2 * index + 1]) : decoded_[index];
    }
    // All 100 plain bytes.
    const uint8_t* plainBytes() {
        if (expected_ && !decodedAll_) decodeExpectedBlock(stored_, *expectedBlock_, decoded_);
        decodedAll_ = true;
        return decoded_;
    }
    // Counted characters from `start` to the end of the block.
    int countedFrom(int start) const {
        int counted = counted_;
        for (int index = 0; index < start; ++index) counted -= CountedCharacters.counts[plain(index)];
        return counted;
    }

private:
    const uint8_t* stored_;
    const ExpectedBlock* expectedBlock_ = nullptr;
    const uint8_t* expected_ = nullptr;
    int counted_ = 0;
    bool decodedAll_ = false;
    uint8_t decoded_[BlockStored];
};

// Decodes a whole block into `plain` (100 bytes) and says whether that gave the same bytes as decoding each
// of its search units by itself: so it does when every tag is a known one.
bool decodeBlockAsUnits(const uint8_t* stored, uint8_t* plain) {
    const ExpectedBlock* expected = expectedBlockFor(stored);
    if (expected && decodeExpectedBlock(stored, *expected, plain)) return true;
    bool allKnown = true;
    for (int pair = 0; pair < DiaryBlockSize; ++pair) {
        const uint8_t tag = stored[2 * pair];
        allKnown &= tag < TagCycle || tag == UnshiftedTag;
        plain[pair] = uint8_t(stored[2 * pair + 1] - (tag < TagCycle ? TagOffsetTable[tag] : 0));
    }
    return allKnown;
}

// The plain bytes of the whole search units of a block (or of the cut-off rest of one), each decoded as
// if by itself, into `plain`; returns the number of units.
int decodeSearchUnits(const uint8_t* stored, int size, uint8_t* plain) {
    constexpr int UnitsPerBlock = DiaryBlockSize / SearchUnitPlain;
    const int units = size / SearchUnitStored;
    if (units == UnitsPerBlock && decodeBlockAsUnits(stored, plain)) return units;
    // A pair with an unknown tag leaves the byte that the unit's own decoding left, so such a block is
    // decoded a search unit at a time.
    std::memcpy(plain, stored, size_t(size));
    for (int unit = 0; unit < units; ++unit) {
        uint8_t* unitBytes = plain + unit * SearchUnitStored;
        decodeRecord(unitBytes, SearchUnitStored);
        std::memmove(plain + unit * SearchUnitPlain, unitBytes, SearchUnitPlain);
    }
    return units;
}

} // namespace

void setDiaryScanProgress(void (*progress)()) { scanProgress = progress; }

int paddedDiaryTextLength(int length) {
    return DiaryBlockSize * ((length + DiaryHeaderSize) / DiaryBlockSize + 1) - DiaryHeaderSize;
}

int readDiaryEntry() {
    std::memset(DiaryTextBuffer, 0, sizeof DiaryTextBuffer);
    MonthFileHandle file = openMonthFileForReading(DiaryFileName);
    if (!file) return -1;
    // Search units are read until the first head of the day; its text runs up to the next head or
    // until the buffer is full.
    const uint8_t day = currentDayByte();
    bool found = false;
    int position = 0;
    uint8_t plain[BlockStored];
    forEachStoredBlock(file.get(), [&](const uint8_t* stored, int size) {
        const int units = decodeSearchUnits(stored, size, plain);
        for (int unit = 0; unit < units; ++unit) {
            const uint8_t* unitPlain = plain + unit * SearchUnitPlain;
            if (!found) {
                found = beginsWithMarker(unitPlain) && unitPlain[3] == day;
                continue;
            }
            if (beginsWithMarker(unitPlain) || position + SearchUnitPlain > DiaryReadTextLimit) return false;
            std::memcpy(DiaryTextBuffer + position, unitPlain, SearchUnitPlain);
            position += SearchUnitPlain;
        }
        return true;
    });
    return found ? 0 : -1;
}

int appendDiaryEntry(int length) { return rewriteDiaryMonth(OldEntries::KeptAsStored, textLengthInBuffer(length)); }

int deleteDiaryEntry() { return rewriteDiaryMonth(OldEntries::DayDropped, -1); }

int saveDiaryEntry(int length) {
    const OldEntries mode = dayHasEntry(currentDayByte()) ? OldEntries::DayDropped : OldEntries::KeptAsStored;
    return rewriteDiaryMonth(mode, textLengthInBuffer(length));
}

void AppendListDate(int fullYear, int month, int day, std::string& text) {
    if (fullYear < 0 || fullYear > 9999 || month < 0 || month > 99 || day < 0 || day > 99) {
        char date[48];
        std::snprintf(date, sizeof date, "%04d/%02d/%02d", fullYear, month, day);
        text += date;
        return;
    }
    const char date[10] = {char('0' + fullYear / 1000),
                           char('0' + fullYear / 100 % 10),
                           char('0' + fullYear / 10 % 10),
                           char('0' + fullYear % 10),
                           '/',
                           char('0' + month / 10),
                           char('0' + month % 10),
                           '/',
                           char('0' + day / 10),
                           char('0' + day % 10)};
    text.append(date, sizeof date);
}

std::string diaryListLine(const DiaryListEntry& entry) {
    std::string line;
    line.reserve(32 + entry.preview.size());
    AppendListDate(1900 + entry.storedYear, entry.month, entry.day, line);
    line += '\t';
    AppendWeekdayName(entry.day, entry.month, 1900 + entry.storedYear, line);
    line += '\t';
    char count[16];
    const auto end = std::to_chars(count, count + sizeof count, entry.characterCount).ptr;
    line.append(count, end);
    line += '\t';
    line += entry.preview;
    return line;
}

int scanDiaryMonthForList(const std::string& fileName, std::vector<DiaryListEntry>& entries) {
    const auto name = ParseMonthFileName(baseName(fileName), "DI");
    if (!name) return -1;
    MonthFileHandle file = openMonthFileForReading(fileName);
    if (!file) return -1;
    int day = 0; // 0: no head seen since the last entry ended
    int64_t characterCount = 0;
    std::string preview;
    forEachStoredBlock(file.get(), [&](const uint8_t* stored, int size) {
        if (size < BlockStored) return true; // a block cut off never ends an entry
        ListedBlock block(stored);
        int textStart = 0;
        if (block.plain(0) == '*' && block.plain(1) == ';' && block.plain(2) == '*') {
            day = block.plain(3);
            textStart = DiaryHeaderSize;
            const char* text = reinterpret_cast<const char*>(block.plainBytes() + DiaryHeaderSize);
            preview.assign(text, strnlen(text, PreviewLength));
            for (char& character : preview) character = character == '\r' || character == '\n' ? ' ' : character;
        }
        characterCount += block.countedFrom(textStart);
        if (block.plain(DiaryBlockSize - 1) != 0) return true;
        // A day the month does not have (30 February) is damage, never shown as another day.
        if (isDayOfMonth(day) && day <= DaysInMonth(name->month, 1900 + name->storedYear)) {
            entries.push_back(
                {day, name->month, name->storedYear, int32_t(std::min<int64_t>(characterCount, INT32_MAX)), preview});
        }
        day = 0;
        characterCount = 0;
        return true;
    });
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
    // Takes the plain bytes of search units, from `first` up to the next head; returns where it stopped.
    auto takeText = [&](const uint8_t* plain, int first, int units) {
        int unit = first;
        while (unit < units && !beginsWithMarker(plain + unit * SearchUnitPlain)) ++unit;
        if (day >= 0) {
            // readDiaryEntry takes whole units while the buffer has room for them.
            const int room = (DiaryReadTextLimit - int(text.size())) / SearchUnitPlain;
            const int taken = std::min(unit - first, std::max(room, 0));
            text.append(reinterpret_cast<const char*>(plain + first * SearchUnitPlain),
                        size_t(taken * SearchUnitPlain));
        }
        return unit;
    };
    auto takeHead = [&](const uint8_t* unitPlain) {
        finishEntry();
        // readDiaryEntry stops at the first head of a day, so later heads of that day are skipped.
        if (isDayOfMonth(unitPlain[3]) && !seen[unitPlain[3]]) {
            seen[unitPlain[3]] = true;
            day = unitPlain[3];
        }
    };
    uint8_t plain[BlockStored];
    forEachStoredBlock(file.get(), [&](const uint8_t* stored, int size) {
        const int units = decodeSearchUnits(stored, size, plain);
        for (int unit = 0; unit < units;) {
            unit = takeText(plain, unit, units);
            if (unit < units) takeHead(plain + unit++ * SearchUnitPlain);
        }
        return true;
    });
    finishEntry();
    return 0;
}
