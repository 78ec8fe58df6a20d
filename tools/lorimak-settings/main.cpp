// lorimak-settings: shows the settings block inside a diary program file, or resets it.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Ansi.h"
#include "storage/SettingsFile.h"

namespace {

const char* const Usage =
    "Usage: lorimak-settings show FILE    print every field of the settings block\n"
    "       lorimak-settings reset FILE   put every field back to its default\n"
    "FILE is a diary program file (kolibant). Exit status: 0 done, 1 failed, 2 wrong usage.\n";

int readInt(const unsigned char* block, int offset) { return int16_t(block[offset] | (block[offset + 1] << 8)); }

// A text field up to its terminator; a field without one is shown with its full size and marked.
std::string readText(const unsigned char* block, int offset, int size) {
    std::string text;
    int i = 0;
    for (; i < size && block[offset + i] != 0; ++i) text += char(block[offset + i]);
    std::string shown = "\"" + platform::ansiToUtf8(text) + "\"";
    return i == size ? shown + " (no terminator)" : shown;
}

std::string fontText(const unsigned char* block, int offset) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " height %d, width %d, weight %d, italic %d, underline %d",
                  readInt(block, offset + 40), readInt(block, offset + 42), readInt(block, offset + 44),
                  readInt(block, offset + 46), readInt(block, offset + 48));
    return readText(block, offset, 40) + numbers;
}

int show(const std::string& path) {
    auto file = settingsfile::readFile(path);
    if (!file) {
        std::fprintf(stderr, "lorimak-settings: cannot read %s\n", path.c_str());
        return 1;
    }
    auto position = settingsfile::findBlockPosition(*file);
    if (!position) {
        std::fprintf(stderr, "lorimak-settings: %s holds no settings block\n", path.c_str());
        return 1;
    }
    const unsigned char* block = file->data() + *position;
    std::printf("settings block at file position %llu\n", static_cast<unsigned long long>(*position));
    for (const auto& field : settingsfile::fields()) {
        std::string value;
        switch (field.kind) {
        case settingsfile::FieldKind::Text: value = readText(block, field.offset, field.size); break;
        case settingsfile::FieldKind::Int16: value = std::to_string(readInt(block, field.offset)); break;
        case settingsfile::FieldKind::Font: value = fontText(block, field.offset); break;
        case settingsfile::FieldKind::Fonts:
            for (int k = 0; k < 5; ++k) value += "\n  " + std::to_string(k) + ": " + fontText(block, field.offset + 50 * k);
            break;
        }
        std::printf("%-18s %s\n", field.name, value.c_str());
    }
    return 0;
}

int reset(const std::string& path) {
    auto defaults = settingsfile::defaultBlock();
    auto position = settingsfile::writeBlockFields(path, {{0, std::vector<unsigned char>(defaults.begin(), defaults.end())}});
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
