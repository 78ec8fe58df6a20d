#include "SettingsFile.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/SafeRewrite.h"

namespace settingsfile {
namespace {

uint64_t readLittleEndian(const std::vector<unsigned char>& file, uint64_t position, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | file[position + uint64_t(i)];
    return value;
}

} // namespace

std::optional<uint64_t> findBlockPosition(const std::vector<unsigned char>& file) {
    // 64-bit little-endian ELF only: the programs are built for it.
    if (file.size() < 64 || std::memcmp(file.data(), "\x7f" "ELF", 4) != 0 || file[4] != 2 || file[5] != 1)
        return std::nullopt;
    uint64_t sectionTable = readLittleEndian(file, 0x28, 8);
    uint64_t entrySize = readLittleEndian(file, 0x3A, 2);
    uint64_t count = readLittleEndian(file, 0x3C, 2);
    uint64_t namesIndex = readLittleEndian(file, 0x3E, 2);
    if (entrySize < 64 || count == 0 || namesIndex >= count || sectionTable > file.size() ||
        count * entrySize > file.size() - sectionTable)
        return std::nullopt;
    auto header = [&](uint64_t index) { return sectionTable + index * entrySize; };
    uint64_t namesOffset = readLittleEndian(file, header(namesIndex) + 0x18, 8);
    uint64_t namesSize = readLittleEndian(file, header(namesIndex) + 0x20, 8);
    if (namesOffset > file.size() || namesSize > file.size() - namesOffset) return std::nullopt;
    std::optional<uint64_t> found;
    size_t nameLength = std::strlen(SectionName);
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t name = readLittleEndian(file, header(i), 4);
        if (name >= namesSize || namesSize - name < nameLength + 1) continue;
        if (std::memcmp(file.data() + namesOffset + name, SectionName, nameLength + 1) != 0) continue;
        uint64_t type = readLittleEndian(file, header(i) + 4, 4);
        uint64_t offset = readLittleEndian(file, header(i) + 0x18, 8);
        uint64_t size = readLittleEndian(file, header(i) + 0x20, 8);
        // Exactly one section holding the whole block, stored in the file (not SHT_NOBITS).
        if (found || type == 8 || size != uint64_t(BlockSize) || offset > file.size() - BlockSize)
            return std::nullopt;
        found = offset;
    }
    return found;
}

std::optional<std::vector<unsigned char>> readFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<unsigned char> content;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) content.insert(content.end(), chunk, chunk + n);
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) return std::nullopt;
    return content;
}

bool replaceBytes(const std::string& path, const std::vector<Change>& changes) {
    struct stat info {};
    // A program file without write permission for its owner is write-protected, also for root.
    if (::stat(path.c_str(), &info) != 0 || !(info.st_mode & S_IWUSR) || ::access(path.c_str(), W_OK) != 0)
        return false;
    auto content = readFile(path);
    if (!content) return false;
    for (const auto& change : changes) {
        if (change.position > content->size() || change.bytes.size() > content->size() - change.position)
            return false;
        std::memcpy(content->data() + change.position, change.bytes.data(), change.bytes.size());
    }
    std::string temporary = path + ".neu";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(content->data(), 1, content->size(), f) == content->size();
    written = std::fclose(f) == 0 && written;
    if (!written || ::chmod(temporary.c_str(), info.st_mode & 07777) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return platform::commitReplacement(temporary, path);
}

const std::vector<Field>& fields() {
    static const std::vector<Field> all = {
        {"UserName", 0, 26, FieldKind::Text},
        {"StoredPassword", 26, 26, FieldKind::Text},
        {"BackgroundIndex", 52, 2, FieldKind::Int16},
        {"LinesPerPage", 54, 2, FieldKind::Int16},
        {"LabelCount", 56, 2, FieldKind::Int16},
        {"LabelLength", 58, 2, FieldKind::Int16},
        {"LeftMargin", 60, 2, FieldKind::Int16},
        {"TopMargin", 62, 2, FieldKind::Int16},
        {"LetterFormat", 64, 2, FieldKind::Int16},
        {"ZodiacSign", 66, 2, FieldKind::Int16},
        {"ShowConfirmations", 68, 2, FieldKind::Int16},
        {"EndQuery", 70, 2, FieldKind::Int16},
        {"ShowTitle", 72, 2, FieldKind::Int16},
        {"ColourBackground", 74, 2, FieldKind::Int16},
        {"GridLines", 76, 2, FieldKind::Int16},
        {"ChartStyle", 78, 2, FieldKind::Int16},
        {"ShowName", 80, 2, FieldKind::Int16},
        {"ShowCurrentDay", 82, 2, FieldKind::Int16},
        {"MergeAnrede", 84, 2, FieldKind::Int16},
        {"MergeName", 86, 2, FieldKind::Int16},
        {"MergeZusatz1", 88, 2, FieldKind::Int16},
        {"MergeZusatz2", 90, 2, FieldKind::Int16},
        {"MergePLZ", 92, 2, FieldKind::Int16},
        {"MergeOrt", 94, 2, FieldKind::Int16},
        {"MergeStrasse", 96, 2, FieldKind::Int16},
        {"MergeTelefon", 98, 2, FieldKind::Int16},
        {"MergeTelefax", 100, 2, FieldKind::Int16},
        {"MergeBTX", 102, 2, FieldKind::Int16},
        {"MergeLand", 104, 2, FieldKind::Int16},
        {"DiaryFont", 106, 50, FieldKind::Font},
        {"PrintFonts", 156, 250, FieldKind::Fonts},
    };
    return all;
}

} // namespace settingsfile

namespace settingsfile {

std::optional<uint64_t> writeBlockFields(const std::string& path, const std::vector<FieldBytes>& fields) {
    auto content = readFile(path);
    if (!content) return std::nullopt;
    auto position = findBlockPosition(*content);
    if (!position) return std::nullopt;
    std::vector<Change> changes;
    for (const auto& field : fields) {
        if (field.offset < 0 || field.offset + int(field.bytes.size()) > BlockSize) return std::nullopt;
        changes.push_back({*position + uint64_t(field.offset), field.bytes});
    }
    if (!replaceBytes(path, changes)) return std::nullopt;
    return position;
}

} // namespace settingsfile
