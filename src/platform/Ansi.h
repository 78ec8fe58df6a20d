// Windows-1252 ("ANSI") text, the encoding of every text inside the programs and their files.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of one ANSI byte; the five bytes Windows-1252 leaves undefined map to the
// C1 control with the same number, so every byte survives a round trip.
char32_t ansiToCodePoint(unsigned char byte);
// The ANSI byte of a code point, or nothing when Windows-1252 cannot hold it.
std::optional<unsigned char> codePointToAnsi(char32_t codePoint);

std::string ansiToUtf8(std::string_view ansi);
// Nothing when the text holds a character that Windows-1252 cannot hold, or is not UTF-8.
std::optional<std::string> utf8ToAnsi(std::string_view utf8);
// For texts written in the sources as UTF-8 that are known to be representable.
std::string ansi(std::string_view utf8);
// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view text);
// For showing a text that Windows-1252 cannot hold: each such character becomes "?"; bytes that
// are not UTF-8 are taken as Windows-1252.
std::string utf8ToAnsiShown(std::string_view utf8);

} // namespace platform
