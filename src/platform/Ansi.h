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

// The order of sorted list and combo boxes, as a German reader expects it: case does not count, a
// letter with an umlaut or accent stands with its base letter (Ä with A, Ö with O), ß counts as ss,
// Æ and Œ as AE and OE. Texts that are equal so are ordered by their letters with accents, the
// unaccented first ("Muller" before "Müller"); texts that differ only in case are equal.
// Below zero when a comes before b, zero when they are equal in that order, above zero after.
int compareForLists(std::string_view a, std::string_view b);

} // namespace platform
