// Content lines of vCard and iCalendar files, which fold long lines the same way.
#pragma once
#include <string>

namespace lorimak_export {

// Adds one content line with its CRLF, folded after at most 75 octets without splitting a UTF-8
// character.
inline void addContentLine(std::string& out, const std::string& line) {
    size_t start = 0;
    size_t limit = 75;
    while (line.size() - start > limit) {
        size_t cut = start + limit;
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out += line.substr(start, cut - start) + "\r\n ";
        start = cut;
        limit = 74; // the blank that begins a continuation counts
    }
    out += line.substr(start) + "\r\n";
}

} // namespace lorimak_export
