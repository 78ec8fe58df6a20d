// Entries of WIN.INI in the layer's Windows directory.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The value of `key` in `[section]` of WIN.INI (names compared without regard to case), as ANSI
// text; `defaultValue` when the file, the section or the key is missing.
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue);
// The same from INI text.
std::string ProfileStringFrom(std::string_view iniText, std::string_view section, std::string_view key,
                              std::string_view defaultValue);

} // namespace platform
