// The compressor Pressling: a byte-wise Huffman code in the format the setup program expands.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pressling {

struct StoredName {
    std::string name;         // Windows-1252, upper case, the last character replaced by "#"
    std::uint8_t replacement; // the replaced character, r of the header
};

// The stored name of a file name (Windows-1252). Names are upper case, as on DOS disks: the setup
// program shows and matches them that way. Nothing for an empty name and for a name whose last
// character the setup program cannot restore (a separator, wildcard or control character).
std::optional<StoredName> storedNameFor(std::string_view name);

// The compressed form of `data`: header (n, c, r), code tree in pre-order, codes, fill bits.
// Expands to `data` exactly, with the setup program's decoder and with the plain one of the
// format, for every input including empty and one-byte files.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> data, std::uint8_t replacement);

} // namespace pressling
