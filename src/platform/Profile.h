// Entries of WIN.INI in the layer's Windows directory.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Profiles are small text files; one larger than this is not read.
inline constexpr size_t ProfileSizeLimit = 1024 * 1024;
// The text of a profile file; nothing when it is not a regular file, cannot be read or is larger than
// the limit.
std::optional<std::string> readProfileText(const std::string& path);

// The value of `key` in `[section]` of WIN.INI (names compared without regard to case), as ANSI
// text; `defaultValue` when the file, the section or the key is missing or the value cannot be held
// in Windows-1252.
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue);
// The same from INI text.
std::string ProfileStringFrom(std::string_view iniText, std::string_view section, std::string_view key,
                              std::string_view defaultValue);

// Sets `key` in `[section]` of WIN.INI to the ANSI `value` (stored as UTF-8), keeping every other line
// of the file; the section is added at the end when it is missing. The file is replaced safely.
// False when it cannot be written (or the existing file cannot be read).
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
// The same on INI text: the new text.
std::string ProfileTextWith(std::string_view iniText, std::string_view section, std::string_view key,
                            std::string_view value);

} // namespace platform
