// The settings block as it lies in a program file: the section that holds it, and fields of it
// changed in one replacement of the file. Its layout is in SettingsLayout.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/SettingsLayout.h"

namespace settingsfile {

constexpr const char* SectionName = ".lorimak_settings";

// File position of the settings block in an ELF program file; nothing when the file has no
// section of that name and the block's size, or is not a well-formed ELF file.
std::optional<uint64_t> findBlockPosition(const std::vector<unsigned char>& file);

struct FieldBytes {
    int offset; // in the block
    std::vector<unsigned char> bytes;
};
// Writes fields into the settings block of the program file at `path` (one replacement of the
// file); returns the block's file position, or nothing when the file could not be changed.
std::optional<uint64_t> writeBlockFields(const std::string& path, const std::vector<FieldBytes>& fields);

} // namespace settingsfile
