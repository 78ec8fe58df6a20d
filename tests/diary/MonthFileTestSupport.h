// Helpers of the month-file tests: stored pieces built by hand from the tag rule, and whole-file reads
// and writes. The program directory is a TempDir that the test enters.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "storage/Calendar.h"
#include "storage/RecordCodec.h"

namespace monthfiletest {

using Bytes = std::string;

// The stored form of one piece, written out from the rule: pair i is (i mod 20, byte + offset).
inline Bytes storedPiece(const Bytes& plain) {
    Bytes stored;
    for (size_t i = 0; i < plain.size(); ++i) {
        const int tag = int(i % 20);
        stored += char(tag);
        stored += char(uint8_t(uint8_t(plain[i]) + TagOffsetTable[tag]));
    }
    return stored;
}

// A plain entry: marker, day, zero, text, zero padding to whole 100-byte blocks.
inline Bytes plainEntry(int day, const Bytes& text) {
    Bytes entry = "*;*";
    entry += char(day);
    entry += '\0';
    entry += text;
    entry.append(100 - entry.size() % 100, '\0');
    return entry;
}

// An entry as appendDiaryEntry stores it: pieces of 3, 2 and the rest.
inline Bytes freshlyStoredEntry(int day, const Bytes& text) {
    const Bytes plain = plainEntry(day, text);
    return storedPiece(plain.substr(0, 3)) + storedPiece(plain.substr(3, 2)) + storedPiece(plain.substr(5));
}

// An entry as a rewrite stores it: every block one 100-byte piece.
inline Bytes rewrittenEntry(int day, const Bytes& text) {
    const Bytes plain = plainEntry(day, text);
    Bytes stored;
    for (size_t block = 0; block < plain.size(); block += 100) stored += storedPiece(plain.substr(block, 100));
    return stored;
}

inline Bytes readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& name, const Bytes& content) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << content;
}

inline bool fileExists(const std::string& name) { return std::filesystem::exists(name); }

// The names in the current directory that are not month files: temporary files left behind.
inline std::set<std::string> filesBesideMonthFiles() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        const auto dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        if (name.rfind("DI", 0) == 0 && (extension == ".DI" || extension == ".PS")) continue;
        names.insert(name);
    }
    return names;
}

inline void selectDay(int day, int month, int fullYear) {
    CurrentDay = {int16_t(day), int16_t(month), int16_t(fullYear - 1900)};
    BuildMonthFileNames();
}

} // namespace monthfiletest
