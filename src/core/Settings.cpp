/*
 * Gives typed access to the fields of SettingsBlock, the copy of the settings in memory. The write
 * functions change only this block; PersistSettings then copies the current bytes of the named
 * entries into the program file. A new value must therefore be written to the block before its
 * entry is persisted.
 */
#include "Settings.h"

#include "core/ProgramState.h"
#include "storage/SettingsFile.h"

#include <array>
#include <cstring>

namespace {

constexpr auto DefaultSettings = settings::defaultBlock();

} // namespace

// The block lives in a section of its own so that it can be found in the program file; constinit
// keeps it initialised data, as the program file carries it.
__attribute__((section(".lorimak_settings"), used)) constinit std::array<unsigned char, SettingsBlockSize>
    SettingsBlock = DefaultSettings;

// Integers are stored low byte first, so the bytes 44 and 1 give 300. An offset whose two bytes do
// not both lie in the block reads as 0.
int16_t ReadSettingInt(int offset) {
    if (offset < 0 || offset + 1 >= SettingsBlockSize) return 0;
    return int16_t(uint16_t(SettingsBlock[offset]) | uint16_t(SettingsBlock[offset + 1] << 8));
}

void WriteSettingInt(int offset, int16_t value) {
    if (offset < 0 || offset + 1 >= SettingsBlockSize) return;
    SettingsBlock[offset] = static_cast<unsigned char>(uint16_t(value) & 0xFF);
    SettingsBlock[offset + 1] = static_cast<unsigned char>(uint16_t(value) >> 8);
}

std::string ReadSettingText(int offset, int size) {
    std::string text;
    // Ends at a zero byte, after size - 1 characters or at the end of the block, so a field
    // without a terminator cannot run on.
    for (int i = 0; i < size - 1 && offset + i < SettingsBlockSize && SettingsBlock[offset + i] != 0; ++i)
        text += static_cast<char>(SettingsBlock[offset + i]);
    return text;
}

void WriteSettingText(int offset, int size, const std::string& text) {
    if (offset < 0 || offset + size > SettingsBlockSize) return;
    // Clearing the whole field first removes the rest of a longer old text and supplies the
    // terminator. A field of 10 bytes keeps at most 9 characters.
    std::memset(SettingsBlock.data() + offset, 0, size_t(size));
    std::memcpy(SettingsBlock.data() + offset, text.data(), std::min(text.size(), size_t(size - 1)));
}

std::string UserName() { return ReadSettingText(settings::UserName, settings::TextFieldSize); }

int BackgroundIndex() {
    int index = ReadSettingInt(settings::BackgroundIndex);
    // A stored 12 or -1 gives 1, and the block itself is left as it is.
    return index >= 0 && index <= 11 ? index : 1;
}

bool DisplayOption(int offset) { return ReadSettingInt(offset) != 0; }

void SetDisplayOption(int offset, bool on) { WriteSettingInt(offset, on ? 1 : 0); }

void ResetSettingsToDefaults() { SettingsBlock = DefaultSettings; }

int SettingFieldOffset(int entry) {
    return entry >= 0 && entry < SettingEntryCount ? settings::field(SettingEntry(entry)).offset : -1;
}

// All zeros until PersistSettings succeeds for the first time.
std::array<uint32_t, SettingEntryCount> SettingsOffsetTable{};

int PersistSettings(std::initializer_list<SettingWrite> writes) {
    std::vector<settingsfile::FieldBytes> fields;
    for (const auto& write : writes) {
        int offset = SettingFieldOffset(write.entry);
        // Unknown entries (offset -1), empty writes and ranges past the end of the block are
        // skipped silently; the other fields are still written.
        if (offset < 0 || write.byteCount <= 0 || offset + write.byteCount > SettingsBlockSize) continue;
        fields.push_back({offset, std::vector<unsigned char>(SettingsBlock.begin() + offset,
                                                             SettingsBlock.begin() + offset + write.byteCount)});
    }
    auto position = settingsfile::writeBlockFields(ProgramFilePath, fields);
    if (!position) {
        ShowNoticeBox(MainWindow, LoadText(905));
        return -1;
    }
    // `position` is where the block starts in the file, so the table is filled for every entry and
    // not just the written ones. With the block at 5000, a field at offset 20 gets 5020.
    for (int entry = 0; entry < SettingEntryCount; ++entry)
        SettingsOffsetTable[size_t(entry)] = uint32_t(*position + uint64_t(SettingFieldOffset(entry)));
    return 0;
}
