/*
 * Keeps the settings in one block of bytes, where each value is found by its offset. The defaults
 * are built at compile time and copied into the block, both initially and by
 * ResetSettingsToDefaults. Numbers take two bytes, low byte first, and texts lie in fixed fields
 * ended by a zero byte. The read and write functions work on the block in memory alone.
 */
#include "Settings.h"

#include <array>
#include <cstring>

namespace {

// Must match the byte order of ReadSettingInt: 400 is 0x0190 and is stored as 0x90, 0x01.
constexpr void putInt(std::array<unsigned char, SettingsBlockSize>& block, int offset, int value) {
    block[size_t(offset)] = static_cast<unsigned char>(value & 0xFF);
    block[size_t(offset) + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// Writes no end mark and knows no field size: it relies on the block being zeroed beforehand and
// on the text being shorter than its field.
constexpr void putText(std::array<unsigned char, SettingsBlockSize>& block, int offset, const char* text) {
    for (int i = 0; text[i] != 0; ++i) block[size_t(offset + i)] = static_cast<unsigned char>(text[i]);
}

// A font record holds the face name in its first 40 bytes, then height, width and weight with two
// bytes each, so a face name may have 39 characters at most.
constexpr void putFont(std::array<unsigned char, SettingsBlockSize>& block, int offset, const char* face, int height,
                       int width, int weight) {
    putText(block, offset, face);
    putInt(block, offset + 40, height);
    putInt(block, offset + 42, width);
    putInt(block, offset + 44, weight);
}

constexpr std::array<unsigned char, SettingsBlockSize> defaultBlock() {
    // Zeroing gives every setting not named below the value 0 or an empty text. The stored
    // password is one of them, which makes the first start ask for a definition.
    std::array<unsigned char, SettingsBlockSize> block{};
    using namespace settings;
    putText(block, settings::UserName, "kein Name vergeben");
    putInt(block, settings::BackgroundIndex, 1);
    putInt(block, LinesPerPage, 50);
    putInt(block, LabelCount, 5);
    putInt(block, LabelLength, 40);
    putInt(block, LeftMargin, 15);
    putInt(block, TopMargin, 15);
    for (int offset : {ShowConfirmations, EndQuery, ShowTitle, ColourBackground, GridLines, ChartStyle, ShowName,
                       ShowCurrentDay})
        putInt(block, offset, 1);
    constexpr int merge[11] = {1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    // Eleven flags of two bytes each: index 4, for example, lands at MergeFields + 8 and is on.
    for (int i = 0; i < 11; ++i) putInt(block, MergeFields + 2 * i, merge[i]);
    putFont(block, DiaryFont, "System,16,7", 16, 7, 400);
    // The five print fonts follow each other at steps of 50 bytes, so the fourth begins at
    // PrintFonts + 150.
    putFont(block, PrintFonts + 0 * 50, "Roman (TrueType)", 16, 0, 400);
    putFont(block, PrintFonts + 1 * 50, "Roman (TrueType)", 25, 0, 700);
    putFont(block, PrintFonts + 2 * 50, "Roman (TrueType)", 16, 0, 700);
    putFont(block, PrintFonts + 3 * 50, "Roman (TrueType)", 14, 0, 400);
    putFont(block, PrintFonts + 4 * 50, "Roman (TrueType)", 17, 0, 700);
    return block;
}

constexpr auto DefaultSettings = defaultBlock();

} // namespace

// The block lives in a section of its own so that it can be found in the program file.
__attribute__((section(".lorimak_settings"), used)) std::array<unsigned char, SettingsBlockSize> SettingsBlock =
    DefaultSettings;

int16_t ReadSettingInt(int offset) {
    // Both bytes must lie inside the block; otherwise the result is 0, which callers cannot tell
    // from a stored 0.
    if (offset < 0 || offset + 1 >= SettingsBlockSize) return 0;
    // The conversion to int16_t restores the sign: 0xFF, 0xFF reads as -1.
    return int16_t(uint16_t(SettingsBlock[offset]) | uint16_t(SettingsBlock[offset + 1] << 8));
}

void WriteSettingInt(int offset, int16_t value) {
    if (offset < 0 || offset + 1 >= SettingsBlockSize) return;
    SettingsBlock[offset] = static_cast<unsigned char>(uint16_t(value) & 0xFF);
    SettingsBlock[offset + 1] = static_cast<unsigned char>(uint16_t(value) >> 8);
}

// Stops at the zero byte, after size - 1 characters or at the end of the block, so a field without
// an end mark does not run into the next one.
std::string ReadSettingText(int offset, int size) {
    std::string text;
    for (int i = 0; i < size - 1 && offset + i < SettingsBlockSize && SettingsBlock[offset + i] != 0; ++i)
        text += static_cast<char>(SettingsBlock[offset + i]);
    return text;
}

void WriteSettingText(int offset, int size, const std::string& text) {
    if (offset < 0 || offset + size > SettingsBlockSize) return;
    // Clears the whole field first: without this, "Rom" written over "Berlin" would read back as
    // "Romlin".
    std::memset(SettingsBlock.data() + offset, 0, size_t(size));
    // Longer texts are cut without notice, which keeps the last byte of the field zero.
    std::memcpy(SettingsBlock.data() + offset, text.data(), std::min(text.size(), size_t(size - 1)));
}

std::string UserName() { return ReadSettingText(settings::UserName, settings::TextFieldSize); }

int BackgroundIndex() {
    int index = ReadSettingInt(settings::BackgroundIndex);
    // An index outside 0 to 11 falls back to 1, the value of the defaults.
    return index >= 0 && index <= 11 ? index : 1;
}

bool DisplayOption(int offset) { return ReadSettingInt(offset) != 0; }

void SetDisplayOption(int offset, bool on) { WriteSettingInt(offset, on ? 1 : 0); }

// Replaces the user name and the password too; with the password empty again, PasswordStartCheck
// will ask for a new one.
void ResetSettingsToDefaults() { SettingsBlock = DefaultSettings; }

int SettingFieldOffset(int entry) {
    // The position in this table is the entry number, so its order must agree with the Entry
    // constants. An unknown entry yields -1, an offset that ReadSettingInt and WriteSettingInt
    // reject.
    static constexpr int Offsets[SettingEntryCount] = {
        settings::UserName,         settings::StoredPassword, settings::BackgroundIndex, settings::LinesPerPage,
        settings::LabelCount,       settings::LabelLength,    settings::LeftMargin,      settings::TopMargin,
        settings::LetterFormat,     settings::ZodiacSign,     settings::ShowConfirmations, settings::EndQuery,
        settings::ShowTitle,        settings::ColourBackground, settings::GridLines,     settings::ChartStyle,
        settings::ShowName,         settings::ShowCurrentDay, settings::MergeFields + 0, settings::MergeFields + 2,
        settings::MergeFields + 4,  settings::MergeFields + 6, settings::MergeFields + 8, settings::MergeFields + 10,
        settings::MergeFields + 12, settings::MergeFields + 14, settings::MergeFields + 16, settings::MergeFields + 18,
        settings::MergeFields + 20, settings::DiaryFont,      settings::PrintFonts,
    };
    return entry >= 0 && entry < SettingEntryCount ? Offsets[entry] : -1;
}

int PersistSettings(std::initializer_list<SettingWrite>) { return 0; }
