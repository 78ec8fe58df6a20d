// The persistent settings: a 406-byte block of initialised data inside the program file.
// All numbers little-endian, 16-bit fields signed, texts ANSI, zero-terminated and zero-filled.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

constexpr int SettingsBlockSize = 406;
extern std::array<unsigned char, SettingsBlockSize> SettingsBlock;

namespace settings {
constexpr int UserName = 0;          // 26 bytes
constexpr int StoredPassword = 26;   // 26 bytes
constexpr int BackgroundIndex = 52;
constexpr int LinesPerPage = 54;
constexpr int LabelCount = 56;
constexpr int LabelLength = 58;
constexpr int LeftMargin = 60;
constexpr int TopMargin = 62;
constexpr int LetterFormat = 64;
constexpr int ZodiacSign = 66;
constexpr int ShowConfirmations = 68;
constexpr int EndQuery = 70;
constexpr int ShowTitle = 72;
constexpr int ColourBackground = 74;
constexpr int GridLines = 76;
constexpr int ChartStyle = 78;
constexpr int ShowName = 80;
constexpr int ShowCurrentDay = 82;
constexpr int MergeFields = 84;      // eleven 16-bit flags
constexpr int DiaryFont = 106;       // FontRecord, 50 bytes
constexpr int PrintFonts = 156;      // five FontRecords
constexpr int TextFieldSize = 26;
} // namespace settings

int16_t ReadSettingInt(int offset);
void WriteSettingInt(int offset, int16_t value);
// The text of a field of `size` bytes, up to its terminator (at most size - 1 characters).
std::string ReadSettingText(int offset, int size);
void WriteSettingText(int offset, int size, const std::string& text);

// Fields the main window reads, each checked against its range (an invalid stored value gives
// the field's default for this run).
std::string UserName();
int BackgroundIndex();
bool DisplayOption(int offset);
void SetDisplayOption(int offset, bool on);

// Restores every field to its default (tests).
void ResetSettingsToDefaults();

// The persisted fields in the order of the program file's offset table.
enum SettingEntry : int {
    EntryUserName = 0,
    EntryStoredPassword = 1,
    EntryBackgroundIndex = 2,
    EntryLinesPerPage = 3, // 3 to 8: the six print layout values
    EntryZodiacSign = 9,
    EntryShowConfirmations = 10,
    EntryEndQuery = 11,
    EntryShowTitle = 12,
    EntryColourBackground = 13,
    EntryGridLines = 14,
    EntryChartStyle = 15,
    EntryShowName = 16,
    EntryShowCurrentDay = 17,
    EntryMergeFields = 18, // 18 to 28: the eleven merge flags
    EntryDiaryFont = 29,
    EntryPrintFonts = 30,
    SettingEntryCount = 31,
};

// The file position of each entry's field in the program file, known after the first write.
extern std::array<uint32_t, SettingEntryCount> SettingsOffsetTable;

// Offset of an entry's field in the block.
int SettingFieldOffset(int entry);

struct SettingWrite {
    int entry;
    int byteCount;
};
// Writes the current bytes of the fields into the program file, in one replacement of the file.
// When the program file cannot be written: string 905 in a notice box, the values stay in memory
// for this run. 0 when written, -1 otherwise.
int PersistSettings(std::initializer_list<SettingWrite> writes);
inline int PersistSetting(int entry, int byteCount) { return PersistSettings({{entry, byteCount}}); }
