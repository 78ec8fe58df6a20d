// The entries of diary and points month files together with what their stored bytes need beyond the
// text and the scores: the place of each entry in its file and where the tags of its pairs start again
// at 0. From these facts an entry is stored again byte for byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "points/PointsMonthFiles.h"

namespace lorimak_export {

struct MonthOfFile {
    int month = 0;      // 1 to 12
    int storedYear = 0; // calendar year - 1900
    std::string path;
    bool regular = true; // false: named like a month file but a directory, FIFO, device or dangling link
    bool operator<(const MonthOfFile& other) const {
        return storedYear != other.storedYear ? storedYear < other.storedYear : month < other.month;
    }
};

// The month files of one kind ("DI" or "PS") in `directory`, in date order; other names are left out.
// What is named like a month file but is no regular file is listed too, with `regular` false.
std::vector<MonthOfFile> monthFilesIn(const std::string& directory, const std::string& extension);

struct DiaryEntry {
    int day = 0;
    int month = 0;
    int storedYear = 0;
    std::string text;          // Windows-1252 as stored, lines ended by CR LF
    int position = 0;          // the entry's place among the entries of its file, from 0
    std::vector<int> restarts; // pair positions in the entry where the tags start again at 0
};

struct PointsEntry {
    int day = 0;
    int month = 0;
    int storedYear = 0;
    uint8_t values[CategoryCount] = {};
    int position = 0;
    std::vector<int> restarts;
};

// Reads every entry of a month file in file order. What is not a sound entry (a block outside an entry,
// a day outside 1 to 31, bytes after the end of a text, a cut-off block, tags that no writer makes) is
// left out and described in `problems`. False when the file cannot be read at all.
bool readDiaryEntries(const MonthOfFile& file, std::vector<DiaryEntry>& entries, std::vector<std::string>& problems);
bool readPointsEntries(const MonthOfFile& file, std::vector<PointsEntry>& entries, std::vector<std::string>& problems);

// The stored bytes of an entry; empty when its facts do not describe one (a text holding a zero byte,
// restarts out of order or outside the entry).
std::string storedDiaryEntry(const DiaryEntry& entry);
std::string storedPointsEntry(const PointsEntry& entry);

// No month file the diary writes comes near this size (a month of the longest texts is about 1.3 MB);
// a larger file is not read whole.
inline constexpr size_t MonthFileSizeLimit = 64u << 20;

// The whole content of a regular file of at most MonthFileSizeLimit bytes; false when it cannot be read
// (missing, no regular file, too large, a read error). A FIFO or device is never waited on.
bool readWhole(const std::string& path, std::string& bytes);

} // namespace lorimak_export
