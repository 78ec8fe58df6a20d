// The persistent settings: a 406-byte block of initialised data inside the program file, laid out
// as storage/SettingsLayout.h lists its fields (offsets in `settings::`, entries in `SettingEntry`).
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "storage/SettingsLayout.h"

extern std::array<unsigned char, SettingsBlockSize> SettingsBlock;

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
