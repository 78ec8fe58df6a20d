// The diary month files DImmyy.DI (DImmyyy.DI after 1999): every diary text of one month, stored
// as entries of whole 100-byte blocks through the record codec.
//
// Plain layout of one entry: "*;*", the day (1 to 31), a zero byte, the text (lines ended by CR LF),
// then at least one zero byte so that the entry is a whole number of 100-byte blocks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/MonthFileRewrite.h"

inline constexpr int DiaryTextBufferSize = 20400;

// The text of one entry as a zero-terminated string: what readDiaryEntry found, or what the
// editor collected for appendDiaryEntry and saveDiaryEntry.
extern char DiaryTextBuffer[DiaryTextBufferSize];
// Empties DiaryTextBuffer: all zero, as at program start (tests).
void ResetDiaryTextBuffer();

inline constexpr int DiaryBlockSize = 100; // plain bytes of one block (200 stored)
inline constexpr int DiaryHeaderSize = 5;  // "*;*", day, zero
// The largest a month file can be: twice what 31 entries of the longest text take when stored (a
// margin for entries a cut-off write left behind). A larger file named like a month file is none.
inline constexpr long MonthFileSizeLimit = 2L * 31 * 2 * (DiaryTextBufferSize + DiaryBlockSize);
// The longest text readDiaryEntry puts into DiaryTextBuffer; a longer (damaged) entry is cut here,
// so the buffer always keeps a terminating zero.
inline constexpr int DiaryReadTextLimit = DiaryTextBufferSize - DiaryHeaderSize;

// The operations on the current day (CurrentDay) in the current month's file (DiaryFileName).
// 0 when the day's entry was found and its text is in DiaryTextBuffer, -1 otherwise (then the buffer
// is all zero).
int readDiaryEntry();
// Adds an entry for the current day holding the first `length` bytes of DiaryTextBuffer. DiaryTextBuffer
// is left as it was. 0 when done, -1 when the month file could not be changed (it is then unchanged).
int appendDiaryEntry(int length);
// Removes the current day's entry. 0 when done (also when there is no month file), -1 when the month
// file could not be changed (it is then unchanged).
int deleteDiaryEntry();
// Makes the first `length` bytes of DiaryTextBuffer the current day's entry: the old entry of the day is
// removed and the new one is put at the end of the file, in one replacement of the file. DiaryTextBuffer
// is left as it was. 0 when done, -1 when the month file could not be changed (it is then unchanged).
int saveDiaryEntry(int length);

// The stored length of an entry's text with its padding: the whole entry (5 + the result) is the
// smallest multiple of 100 greater than length + 5.
int paddedDiaryTextLength(int length);

// One complete entry of a diary month file, as the entry list shows it.
struct DiaryListEntry {
    int day = 0;                // 1 to 31
    int month = 0;              // 1 to 12, from the file name
    int storedYear = 0;         // calendar year - 1900, from the file name
    int32_t characterCount = 0; // text bytes other than CR, LF and zero
    std::string preview;        // up to 95 characters of the first block, CR and LF as blanks
};

// The list line of an entry: its date as "YYYY/MM/DD", a tab, the weekday, a tab, the character count,
// a tab and the preview.
std::string diaryListLine(const DiaryListEntry& entry);
// Appends a date as the lists show it: the year in four digits, the month and the day in two, with "/".
void AppendListDate(int fullYear, int month, int day, std::string& text);

// Adds the complete entries of a diary month file to `entries`, in file order. An entry ends with a
// block whose last plain byte is zero; entries without a head of their own or with a day the month
// does not have (30 February) are left out. -1 when the name is not a month file name or the file cannot be opened.
int scanDiaryMonthForList(const std::string& fileName, std::vector<DiaryListEntry>& entries);

// The yearly overview's scan of one month file: every complete entry (as listed above) adds one to
// `entryCount` (up to 32767) and sets yearMarks[month][day] to 1.
void scanDiaryMonth(const std::string& fileName, int16_t (&yearMarks)[13][32], int16_t& entryCount);

// Calls `visit` with the day and the text of every day's entry of a diary month file, each day once and
// with the same text that readDiaryEntry gives for it. -1 when the file cannot be opened.
int forEachDiaryEntry(const std::string& fileName, const std::function<void(int day, std::string_view text)>& visit);

// Called by the scans above every DiaryScanProgressBlocks blocks read, so that the caller can keep
// its windows responsive during the scan of a large file. Null (the default): nothing is called.
inline constexpr int DiaryScanProgressBlocks = 2048;
void setDiaryScanProgress(void (*progress)());
