// The ten areas of the points scale and the points month files DImmyy.PS (DImmyyy.PS after 1999):
// one record of 11 plain bytes per day (the day, then the ten scores), stored through the record codec.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class Category : int { Beruf, Finanzen, Familie, Liebe, Hobby, Kultur, Sport, Essen, Trinken, Gesundheit };
inline constexpr int CategoryCount = 10;

struct CategoryDescription {
    const char* name;   // as menus, lists and charts show it
    const char* bitmap; // the picture of the points dialog
};
// In Category order; the index is the position of the score in a record.
inline constexpr CategoryDescription CategoryTable[CategoryCount] = {
    {"Beruf", "PS_BERUF"},   {"Finanzen", "PS_FINAN"},   {"Familie", "PS_FAMIL"}, {"Liebe", "PS_LIEBE"},
    {"Hobby", "PS_HOBBY"},   {"Kultur", "PS_KULTU"},     {"Sport", "PS_SPORT"},   {"Essen", "PS_ESSEN"},
    {"Trinken", "PS_TRINK"}, {"Gesundheit", "PS_GESUN"},
};

inline constexpr int PointsRecordSize = 1 + CategoryCount; // plain bytes; 22 stored

// The scores of the current day in Category order; all 1 for a day without record.
extern int8_t CurrentPointsEntry[CategoryCount];
// Back to the program start's scores: all zero (tests).
void ResetPointsEntry();
// Score `category` of CurrentPointsEntry as its byte is stored (0 to 255; 1 to 9 in a sound file).
inline int StoredScore(int category) { return uint8_t(CurrentPointsEntry[category]); }

// The operations on the current day (CurrentDay) in the current month's file (PointsFileName).
// 0 when the day's record was found and its scores are in CurrentPointsEntry; -1 otherwise (then all
// ten are 1).
int readPointsEntry();
// Adds a record of the current day with the scores of CurrentPointsEntry. 0 when done, -1 when the month
// file could not be changed (it is then unchanged).
int appendPointsEntry();
// Removes the current day's record. 0 when done (also when there is no month file), -1 when the month
// file could not be changed (it is then unchanged).
int deletePointsEntry();
// Makes `values` the current day's record: they are copied into CurrentPointsEntry, the day's old record
// is removed and the new one put at the end of the file, in one replacement of the file. 0 when done,
// -1 when the month file could not be changed (it is then unchanged).
int savePointsEntry(const int8_t (&values)[CategoryCount]);

// One record of a points month file, as the entry list and the overviews use it.
struct PointsListEntry {
    int day = 0;                        // 1 to 31
    int month = 0;                      // 1 to 12, from the file name
    int storedYear = 0;                 // calendar year - 1900, from the file name
    uint8_t values[CategoryCount] = {}; // as stored (1 to 9 in a sound file)
    int total() const;
};

// Adds the records of a points month file to `entries`, in file order; records with a day the month
// does not have (a damaged record, 30 February) are left out. -1 when the name is not a month file name
// or the file cannot be opened.
int scanPointsMonth(const std::string& fileName, std::vector<PointsListEntry>& entries);

// True when a points month file holds what the program never writes: a record with a foreign tag or a
// day the month does not have, or a partial record at its end. Such bytes are kept as stored by every
// change of the file.
bool pointsMonthDamaged(const std::string& fileName);
