// lorimak-settings: shows the settings block inside a diary program file, or resets it.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Ansi.h"
#include "platform/ProgramFile.h"
#include "storage/SettingsFile.h"

namespace {

const char* const Usage = "Usage: lorimak-settings show FILE    print every field of the settings block\n"
                          "       lorimak-settings reset FILE   put every field back to its default\n"
                          "FILE is a diary program file (kolibant). Exit status: 0 done, 1 failed, 2 wrong usage.\n";

// The low byte comes first, and the cast to int16_t brings back the sign: the bytes F4 FF form
// 0xFFF4, which is shown as -12 and not as 65524.
int readInt(const unsigned char* block, int offset) { return int16_t(block[offset] | (block[offset + 1] << 8)); }

// A text field up to its terminator; a field without one is shown with its full size and marked.
std::string readText(const unsigned char* block, int offset, int size) {
    std::string text;
    int i = 0;
    for (; i < size && block[offset + i] != 0; ++i) text += char(block[offset + i]);
    std::string shown = "\"" + platform::ansiToUtf8(text) + "\"";
    // The loop reaches `size` only when it met no zero byte, so a field filled to its last byte is
    // marked, while an empty one is shown as a bare pair of quotes.
    return i == size ? shown + " (no terminator)" : shown;
}

// A FontRecord: its face, then each of its values by name.
std::string fontText(const unsigned char* block, int offset) {
    std::string text = readText(block, offset, FontRecord::FaceSize);
    const char* separator = " ";
    for (const auto& value : FontRecord::Values) {
        // The offsets in FontRecord::Values count from the start of the record, so the record's
        // own place in the block is added.
        int number = readInt(block, offset + value.offset);
        text += separator + std::string(value.name) + " " + std::to_string(number);
        separator = ", ";
    }
    return text;
}

std::string fieldText(const unsigned char* block, const settings::Field& field) {
    switch (field.kind) {
    case settings::FieldKind::Text:
        return readText(block, field.offset, field.size);
    case settings::FieldKind::Int16:
        return std::to_string(readInt(block, field.offset));
    case settings::FieldKind::Font:
        return fontText(block, field.offset);
    case settings::FieldKind::Fonts:
        // A field of several fonts leaves the switch here and is built below, one FontRecord after
        // another.
        break;
    }
    std::string text;
    // Each record starts a line of its own, so the list begins below the field's name; the
    // quotient counts whole records only.
    for (int k = 0; k < field.size / FontRecord::Size; ++k)
        text += "\n  " + std::to_string(k) + ": " + fontText(block, field.offset + FontRecord::Size * k);
    return text;
}

int show(const std::string& path) {
    auto file = platform::readFileBytes(path);
    if (!file) {
        std::fprintf(stderr, "lorimak-settings: cannot read %s\n", path.c_str());
        return 1;
    }
    auto position = settingsfile::findBlockPosition(*file);
    if (!position) {
        std::fprintf(stderr, "lorimak-settings: %s holds no settings block\n", path.c_str());
        return 1;
    }
    // This points into the bytes owned by `file`, which must outlive every use of `block`.
    const unsigned char* block = file->data() + *position;
    std::printf("settings block at file position %llu\n", static_cast<unsigned long long>(*position));
    // The table decides what is shown and in which order; a field of a new kind also needs a case
    // in fieldText.
    for (const auto& field : settings::Fields)
        std::printf("%-18s %s\n", std::string(field.name).c_str(), fieldText(block, field).c_str());
    return 0;
}

int reset(const std::string& path) {
    constexpr auto defaults = settings::defaultBlock();
    // A single entry at offset 0 carries the whole default block, so all fields are replaced in
    // one call.
    auto position =
        settingsfile::writeBlockFields(path, {{0, std::vector<unsigned char>(defaults.begin(), defaults.end())}});
    // The empty result doesn't tell the causes apart, so the message names them together.
    if (!position) {
        std::fprintf(stderr, "lorimak-settings: cannot change %s (missing, write-protected or no settings block)\n",
                     path.c_str());
        return 1;
    }
    std::printf("settings of %s reset to their defaults\n", path.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Help counts only as the sole argument; followed by a file name it is an unknown command and
    // ends with status 2.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "show") == 0) return show(argv[2]);
    if (std::strcmp(argv[1], "reset") == 0) return reset(argv[2]);
    std::fputs(Usage, stderr);
    return 2;
}
