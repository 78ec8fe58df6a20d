// The settings block as it lies in a program file: found through the executable's section table,
// read, and changed field by field in a copy that replaces the file.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace settingsfile {

constexpr const char* SectionName = ".lorimak_settings";
constexpr int BlockSize = 406;

inline constexpr void putInt(std::array<unsigned char, BlockSize>& block, int offset, int value) {
    block[size_t(offset)] = static_cast<unsigned char>(value & 0xFF);
    block[size_t(offset) + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

inline constexpr void putText(std::array<unsigned char, BlockSize>& block, int offset, const char* text) {
    for (int i = 0; text[i] != 0; ++i) block[size_t(offset + i)] = static_cast<unsigned char>(text[i]);
}

inline constexpr void putFont(std::array<unsigned char, BlockSize>& block, int offset, const char* face, int height,
                       int width, int weight) {
    putText(block, offset, face);
    putInt(block, offset + 40, height);
    putInt(block, offset + 42, width);
    putInt(block, offset + 44, weight);
}

// The block as a new program file carries it.
inline constexpr std::array<unsigned char, BlockSize> defaultBlock() {
    std::array<unsigned char, BlockSize> block{};
        putText(block, 0, "kein Name vergeben");
    putInt(block, 52, 1);
    putInt(block, 54, 50);
    putInt(block, 56, 5);
    putInt(block, 58, 40);
    putInt(block, 60, 15);
    putInt(block, 62, 15);
    // The six display options, the grid lines and the chart style.
    for (int offset : {68, 70, 72, 74, 76, 78, 80, 82})
        putInt(block, offset, 1);
    constexpr int merge[11] = {1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 11; ++i) putInt(block, 84 + 2 * i, merge[i]);
    putFont(block, 106, "System,16,7", 16, 7, 400);
    putFont(block, 156 + 0 * 50, "Roman (TrueType)", 16, 0, 400);
    putFont(block, 156 + 1 * 50, "Roman (TrueType)", 25, 0, 700);
    putFont(block, 156 + 2 * 50, "Roman (TrueType)", 16, 0, 700);
    putFont(block, 156 + 3 * 50, "Roman (TrueType)", 14, 0, 400);
    putFont(block, 156 + 4 * 50, "Roman (TrueType)", 17, 0, 700);
    return block;
}

// File position of the settings block in an ELF program file; nothing when the file has no
// section of that name and size, or is not a well-formed ELF file.
std::optional<uint64_t> findBlockPosition(const std::vector<unsigned char>& file);
std::optional<std::vector<unsigned char>> readFile(const std::string& path);

struct Change {
    uint64_t position;                // absolute file position
    std::vector<unsigned char> bytes; // what to write there
};
// Writes a copy of the program file with only the changed bytes different, keeps its mode bits,
// flushes it and renames it over the original. False when any step fails (the file is then as
// it was).
bool replaceBytes(const std::string& path, const std::vector<Change>& changes);

struct FieldBytes {
    int offset; // in the block
    std::vector<unsigned char> bytes;
};
// Writes fields into the settings block of the program file at `path` (one replacement of the
// file); returns the block's file position, or nothing when the file could not be changed.
std::optional<uint64_t> writeBlockFields(const std::string& path, const std::vector<FieldBytes>& fields);

enum class FieldKind { Text, Int16, Font, Fonts };
struct Field {
    const char* name;
    int offset;
    int size;
    FieldKind kind;
};
// Every field of the block by name, in block order.
const std::vector<Field>& fields();

} // namespace settingsfile
