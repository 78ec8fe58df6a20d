// A program file as bytes: its sections found through the ELF section table, and bytes of it changed
// in a copy that replaces the file, so a running program can change its own file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The whole content of a file; nothing when it cannot be read.
std::optional<std::vector<unsigned char>> readFileBytes(const std::string& path);

struct FileSection {
    uint64_t position; // in the file
    uint64_t size;
};
// The section called `name` in a 64-bit little-endian ELF file; nothing when the file is not
// well-formed, holds no or more than one section of that name, or the section's bytes are not all
// stored in the file.
std::optional<FileSection> findSection(const std::vector<unsigned char>& file, std::string_view name);

struct ByteChange {
    uint64_t position;                // absolute file position
    std::vector<unsigned char> bytes; // what to write there
};
// Writes a copy of the file with only the changed bytes different, keeps its mode bits, owner and
// group, flushes it and renames it over the original. Writers take turns on an advisory lock of the
// file, so each applies its change to what the one before stored. False when any step fails or the
// owner cannot be kept (the file is then as it was); a file without write permission for its owner
// counts as write-protected, also for root.
bool replaceFileBytes(const std::string& path, const std::vector<ByteChange>& changes);

} // namespace platform
