/*
 * Feeds arbitrary bytes to the diary and points month-file code and checks that its different
 * readers agree with each other. The first input byte selects the day, the month and whether the
 * files are also rewritten; the rest is written unchanged as both month files. The readers run
 * first, on the raw bytes, and the rewrite checks follow because they change the files. Every
 * check goes through require, which calls the handler installed at that moment. The selected day,
 * the file names and the text buffer are globals shared with the code under test.
 */
#include "DiaryFuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DiaryText.h"
#include "diary/DiaryMonthFiles.h"
#include "points/PointsMonthFiles.h"
#include "storage/Calendar.h"

namespace {

void abortOnBrokenPromise(const char* what) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

BrokenPromiseHandler brokenPromise = abortOnBrokenPromise;

void require(bool promise, const char* what) {
    if (!promise) brokenPromise(what);
}

// Mode "wb" empties a file left under the same name, and size 0 still creates an empty file, which
// is an input of its own.
void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    require(file != nullptr, "fixture file can be written");
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// A file that cannot be opened gives -1. The remainder checks below then fail as well, since -1 %
// 200 is -1 and not 0.
long fileLength(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    return length;
}

// Month and stored year of the file under test: sound names, one after 1999, and two names that
// match the search pattern without being a month.
constexpr int16_t Months[4][2] = {{3, 94}, {12, 126}, {13, 94}, {0, 94}};

void checkDiaryReaders(int day) {
    const int readResult = readDiaryEntry();
    require(readResult == 0 || readResult == -1, "read result");
    // Comes before the copy on the next line, because building the string relies on a zero inside
    // the buffer.
    require(DiaryTextBuffer[DiaryTextBufferSize - 1] == 0, "text buffer stays terminated");
    const std::string readText(DiaryTextBuffer);

    std::vector<DiaryListEntry> entries;
    scanDiaryMonthForList(DiaryFileName, entries);
    for (const auto& entry : entries) {
        require(entry.day >= 1 && entry.day <= 31, "listed day");
        require(entry.month >= 1 && entry.month <= 12, "listed month");
        require(entry.preview.size() <= 95, "preview length");
        require(entry.characterCount >= 0, "character count");
    }
    // Indexed directly by month and day, so row 0 and column 0 are spare.
    int16_t marks[13][32] = {};
    int16_t count = 0;
    scanDiaryMonth(DiaryFileName, marks, count);
    // Both sides are 16 bits wide, so they also agree if a count wraps. For the two names that are
    // no month, both scans have to find nothing.
    require(count == int16_t(entries.size()), "year scan counts what the list shows");

    bool visitedToday = false;
    forEachDiaryEntry(DiaryFileName, [&](int visitedDay, std::string_view text) {
        require(visitedDay >= 1 && visitedDay <= 31, "visited day");
        require(text.size() <= size_t(DiaryReadTextLimit), "visited text length");
        // A day may occur more than once in damaged content. Reading takes its first entry, so the
        // visit has to deliver that same text.
        if (visitedDay == day) {
            visitedToday = true;
            require(readResult == 0 && text == readText, "visit gives the text that reading gives");
        }
    });
    // Day 0 is left out because reading can find an entry with day 0 while the visit skips it.
    require(visitedToday == (readResult == 0 && day >= 1), "visit finds what reading finds");
}

void checkPointsReaders() {
    const int readResult = readPointsEntry();
    require(readResult == 0 || readResult == -1, "points read result");
    std::vector<PointsListEntry> entries;
    scanPointsMonth(PointsFileName, entries);
    for (const auto& entry : entries) require(entry.day >= 1 && entry.day <= 31, "points day");
}

// Deleting and saving over damaged content leaves a file of whole blocks whose last entry is the
// saved one, and a points file whose only record of the day is the saved one, its cut-off end kept.
void checkRewrites(int day, const uint8_t* data, size_t size) {
    require(deleteDiaryEntry() == 0, "delete succeeds");
    // The input serves a second time as the text to save. At 300 characters it still spans several
    // blocks: 5 for the head, 300 of text and a closing zero make 306, which is four blocks of 100
    // characters.
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 300));
    PutDiaryText(text);
    require(saveDiaryEntry(int(text.size())) == 0, "save succeeds");
    require(fileLength(DiaryFileName) % 200 == 0, "rewritten file holds whole blocks");
    require(readDiaryEntry() == 0, "saved entry is found");
    std::vector<DiaryListEntry> entries;
    scanDiaryMonthForList(DiaryFileName, entries);
    // A '*' could form an entry head inside the text, and a zero could close the entry early.
    // Either may change what is listed last, so such texts are exempt from that check, as are day
    // 0 and the names without a valid month.
    const bool plainText = text.find('*') == std::string::npos && text.find('\0') == std::string::npos;
    const bool soundMonth = CurrentDay.month >= 1 && CurrentDay.month <= 12;
    if (plainText && day >= 1 && soundMonth)
        require(!entries.empty() && entries.back().day == day, "saved entry is listed last");

    const int8_t scores[CategoryCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
    require(savePointsEntry(scores) == 0, "points save succeeds");
    // Points records are 22 bytes long. An input of 50 bytes is two records and 6 bytes over, and
    // after saving the length must still leave 6.
    require(fileLength(PointsFileName) % 22 == long(size % 22), "rewritten points file keeps its cut-off end");
    require(readPointsEntry() == 0 && std::memcmp(CurrentPointsEntry, scores, CategoryCount) == 0,
            "saved points read back");
}

} // namespace

void setBrokenPromiseHandler(BrokenPromiseHandler handler) { brokenPromise = handler ? handler : abortOnBrokenPromise; }

// Bits 0 to 4 of the first byte are the day, bit 5 asks for the rewrite and bits 6 and 7 index
// Months. 0x65, for example, gives day 5, a rewrite and index 1, which is month 12 of stored year
// 126. An empty input has no such byte and is skipped.
int fuzzMonthFileReaders(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    ++data;
    --size;
    const int day = choice & 0x1F;
    const auto& month = Months[(choice >> 6) & 3];
    CurrentDay = {int16_t(day), month[0], month[1]};
    // The names follow from CurrentDay, so it is set first.
    BuildMonthFileNames();
    writeFile(DiaryFileName, data, size);
    writeFile(PointsFileName, data, size);

    checkDiaryReaders(day);
    checkPointsReaders();
    if (choice & 0x20) checkRewrites(day, data, size);

    std::remove(DiaryFileName.c_str());
    std::remove(PointsFileName.c_str());
    return 0;
}
