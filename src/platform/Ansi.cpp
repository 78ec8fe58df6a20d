#include "Ansi.h"

#include <algorithm>

namespace platform {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char32_t HighControlRange[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`; nothing when the bytes are not well-formed UTF-8.
std::optional<char32_t> nextCodePoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) return std::nullopt;
    char32_t cp = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char follow = byte(i + k);
        if ((follow & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (follow & 0x3F);
    }
    i += extra + 1;
    return cp;
}

} // namespace

char32_t ansiToCodePoint(unsigned char byte) {
    return (byte >= 0x80 && byte < 0xA0) ? HighControlRange[byte - 0x80] : char32_t(byte);
}

std::optional<unsigned char> codePointToAnsi(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
    for (int k = 0; k < 32; ++k)
        if (HighControlRange[k] == codePoint) return static_cast<unsigned char>(0x80 + k);
    return std::nullopt;
}

std::string ansiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 4);
    for (char c : ansi) appendUtf8(out, ansiToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        auto cp = nextCodePoint(utf8, i);
        if (!cp) return std::nullopt;
        auto byte = codePointToAnsi(*cp);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

bool isUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (!nextCodePoint(text, i)) return false;
    return true;
}

std::string utf8ToAnsiShown(std::string_view utf8) {
    if (!isUtf8(utf8)) return std::string(utf8);
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto byte = codePointToAnsi(*nextCodePoint(utf8, i));
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

std::string ansi(std::string_view utf8) {
    auto converted = utf8ToAnsi(utf8);
    return converted ? *converted : std::string(utf8);
}

namespace {

// The base letters of the Windows-1252 letters above 127, lower case; "" where a byte is no letter
// (it then counts as itself).
const char* baseLetters(unsigned char byte) {
    switch (byte) {
    case 0x8A:
    case 0x9A:
        return "s"; // Š š
    case 0x8C:
    case 0x9C:
        return "oe"; // Œ œ
    case 0x8E:
    case 0x9E:
        return "z"; // Ž ž
    case 0x9F:
    case 0xFF:
    case 0xDD:
    case 0xFD:
        return "y";
    case 0xC6:
    case 0xE6:
        return "ae";
    case 0xC7:
    case 0xE7:
        return "c";
    case 0xD0:
    case 0xF0:
        return "d";
    case 0xD1:
    case 0xF1:
        return "n";
    case 0xD7:
    case 0xF7:
        return ""; // × ÷
    case 0xDE:
    case 0xFE:
        return "th";
    case 0xDF:
        return "ss";
    default:
        break;
    }
    if ((byte >= 0xC0 && byte <= 0xC5) || (byte >= 0xE0 && byte <= 0xE5)) return "a";
    if ((byte >= 0xC8 && byte <= 0xCB) || (byte >= 0xE8 && byte <= 0xEB)) return "e";
    if ((byte >= 0xCC && byte <= 0xCF) || (byte >= 0xEC && byte <= 0xEF)) return "i";
    if ((byte >= 0xD2 && byte <= 0xD6) || byte == 0xD8 || (byte >= 0xF2 && byte <= 0xF6) || byte == 0xF8) return "o";
    if ((byte >= 0xD9 && byte <= 0xDC) || (byte >= 0xF9 && byte <= 0xFC)) return "u";
    return "";
}

// Lower case of a Windows-1252 byte: A-Z, the accented capitals from À to Þ (but ×), Š, Œ, Ž, Ÿ.
unsigned char lowerAnsi(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 32);
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<unsigned char>(byte + 32);
    if (byte == 0x8A || byte == 0x8C || byte == 0x8E) return static_cast<unsigned char>(byte + 16);
    if (byte == 0x9F) return 0xFF;
    return byte;
}

} // namespace

namespace {

// The primary letters of every byte, made once: up to two letters each.
struct PrimaryTable {
    char letters[256][3] = {};
    unsigned char lower[256] = {};
    PrimaryTable() {
        for (int b = 0; b < 256; ++b) {
            lower[b] = lowerAnsi(static_cast<unsigned char>(b));
            const char* base = lower[b] >= 0x80 ? baseLetters(lower[b]) : "";
            if (*base) {
                letters[b][0] = base[0];
                letters[b][1] = base[1];
            } else {
                letters[b][0] = static_cast<char>(lower[b]);
            }
        }
    }
};

const PrimaryTable& primaryTable() {
    static const PrimaryTable table;
    return table;
}

// Walks the primary letters of a text one by one; a byte with two letters gives both in turn.
class PrimaryLetters {
public:
    PrimaryLetters(std::string_view text, const PrimaryTable& table) : text_(text), table_(table) {}
    bool done() const { return at_ == text_.size(); }
    unsigned char next() {
        const char* letters = table_.letters[static_cast<unsigned char>(text_[at_])];
        const unsigned char letter = static_cast<unsigned char>(letters[second_ ? 1 : 0]);
        if (!second_ && letters[1]) second_ = true;
        else second_ = false, ++at_;
        return letter;
    }

private:
    std::string_view text_;
    const PrimaryTable& table_;
    size_t at_ = 0;
    bool second_ = false;
};

} // namespace

// The order of listOrderKey, without building the keys: sorting thousands of list entries compares
// them many times.
int compareForLists(std::string_view a, std::string_view b) {
    const PrimaryTable& table = primaryTable();
    // Plain ASCII is compared byte by byte; from the first byte above 127 on, letters are expanded.
    size_t same = 0;
    const size_t shorter = std::min(a.size(), b.size());
    while (same < shorter) {
        const auto x = static_cast<unsigned char>(a[same]), y = static_cast<unsigned char>(b[same]);
        if (x >= 0x80 || y >= 0x80) break;
        if (table.lower[x] != table.lower[y]) return table.lower[x] < table.lower[y] ? -1 : 1;
        ++same;
    }
    PrimaryLetters pa(a.substr(same), table), pb(b.substr(same), table);
    while (!pa.done() && !pb.done()) {
        const unsigned char x = pa.next(), y = pb.next();
        if (x != y) return x < y ? -1 : 1;
    }
    if (!pa.done() || !pb.done()) return pa.done() ? -1 : 1;
    for (size_t i = same; i < shorter; ++i) {
        const unsigned char x = table.lower[static_cast<unsigned char>(a[i])];
        const unsigned char y = table.lower[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace platform
