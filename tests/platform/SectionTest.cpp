// Sections of a program file found through its ELF section table, also in files made to mislead.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "RowName.h"
#include "platform/ProgramFile.h"

namespace {

constexpr uint32_t Stored = 1;  // SHT_PROGBITS
constexpr uint32_t NoBytes = 8; // SHT_NOBITS

struct Section {
    std::string name;
    uint32_t type;
    // Both in bytes, the position counted from the start of the file. They are written into the
    // table as given, even where they reach past the end.
    uint64_t position, size;
};

// Writes the lowest byte first: 64 in two bytes becomes 40 00 in hex. The caller makes sure that
// the file is long enough.
void put(std::vector<unsigned char>& file, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// A 64-bit little-endian ELF file of `size` bytes: the header, then the names, then the section table
// with a null section, the given sections and the names' section.
std::vector<unsigned char> elfFile(const std::vector<Section>& sections, size_t size) {
    // The leading zero byte makes offset 0 the empty name, which the null section refers to.
    std::string names(1, '\0');
    std::vector<uint64_t> nameAt;
    for (const auto& section : sections) {
        // The offset is noted before the name is added: the first name is at 1, and after
        // ".settings" with its zero byte the next is at 11.
        nameAt.push_back(names.size());
        names += section.name + '\0';
    }
    uint64_t namesName = names.size();
    // The zero byte is added on its own, because a literal plus a character would be pointer
    // arithmetic and lose it.
    names += ".shstrtab";
    names += '\0';
    // With ".settings" alone the names take 1 + 10 + 10 = 21 bytes, so the table starts at 85.
    size_t table = 64 + names.size();
    size_t count = sections.size() + 2;
    // The vector is filled with zeros, so the null section needs no writing.
    std::vector<unsigned char> file(std::max(size, table + count * 64));
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // escape.
    std::memcpy(file.data(),
                "\x7f"
                "ELF\x02\x01\x01",
                7);
    // Position of the section table, size of an entry, number of entries, and index of the names'
    // section, which is the last.
    put(file, 0x28, table, 8);
    put(file, 0x3A, 64, 2);
    put(file, 0x3C, count, 2);
    put(file, 0x3E, count - 1, 2);
    std::memcpy(file.data() + 64, names.data(), names.size());
    auto header = [&](size_t index, uint64_t name, uint32_t type, uint64_t position, uint64_t length) {
        size_t at = table + index * 64;
        put(file, at, name, 4);
        put(file, at + 4, type, 4);
        put(file, at + 0x18, position, 8);
        put(file, at + 0x20, length, 8);
    };
    for (size_t i = 0; i < sections.size(); ++i)
        header(i + 1, nameAt[i], sections[i].type, sections[i].position, sections[i].size);
    header(count - 1, namesName, 3, 64, names.size());
    return file;
}

struct Case {
    const char* name;
    std::vector<Section> sections;
    bool found;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FindSection : public ::testing::TestWithParam<Case> {};

TEST_P(FindSection, GivesTheSectionOnlyWhenItsBytesAreThere) {
    const Case& c = GetParam();
    auto file = elfFile(c.sections, 2048);
    auto section = platform::findSection(file, ".settings");
    ASSERT_EQ(section.has_value(), c.found);
    if (c.found) {
        // Compares with the first section, so a row that expects a find must list the wanted
        // section first.
        EXPECT_EQ(section->position, c.sections[0].position);
        EXPECT_EQ(section->size, c.sections[0].size);
    }
}

// The files are 2048 bytes long: 1600 + 406 = 2006 fits, 1642 + 406 ends exactly at the end, and
// 1700 + 406 = 2106 reaches past it. Two sections of the same name give none, though both would
// fit.
const Case Cases[] = {
    {"Found", {{".settings", Stored, 1600, 406}}, true},
    {"EndingAtTheFilesEnd", {{".settings", Stored, 2048 - 406, 406}}, true},
    {"AnotherName", {{".settingsX", Stored, 1600, 406}, {".setting", Stored, 1600, 406}}, false},
    {"ReachingPastTheEnd", {{".settings", Stored, 1700, 406}}, false},
    {"LargerThanTheFile", {{".settings", Stored, 0, 4096}}, false},
    {"NotStoredInTheFile", {{".settings", NoBytes, 1600, 406}}, false},
    {"NamedTwice", {{".settings", Stored, 1600, 16}, {".settings", Stored, 1700, 16}}, false},
};
INSTANTIATE_TEST_SUITE_P(Sections, FindSection, ::testing::ValuesIn(Cases), RowName());

} // namespace
