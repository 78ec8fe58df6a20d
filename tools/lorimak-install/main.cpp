// lorimak-install FROM TO: copies the diary program and its help file from the directory FROM into
// the program directory TO (made when missing). When TO holds a program already, its settings
// block is carried into the new program file, as setup does on an upgrade; every other file of TO
// (the month files, the address file) is left as it is.
#include "platform/ProgramFile.h"
#include "platform/SafeRewrite.h"
#include "setup/SettingsCarryOver.h"
#include "storage/SettingsFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Copies `from` over `to` through a temporary file beside it, with `from`'s permission bits.
bool copyOver(const fs::path& from, const fs::path& to) {
    auto content = platform::readFileBytes(from.string());
    if (!content) return false;
    const mode_t mode = static_cast<mode_t>(fs::status(from).permissions() & fs::perms::all);
    return platform::replaceFileContent(to.string(), std::string(content->begin(), content->end()), mode);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lorimak-install FROM TO\n");
        return 2;
    }
    fs::path from = argv[1], to = argv[2];
    std::error_code error;
    fs::create_directories(to, error);
    fs::path program = to / "kolibant";

    std::optional<std::vector<unsigned char>> kept;
    if (auto installed = platform::readFileBytes(program.string())) {
        if (auto position = settingsfile::findBlockPosition(*installed)) {
            if (setup::recordedSettingsVersion(to.string()) == setup::SettingsLayoutVersion) {
                kept.emplace(installed->begin() + std::ptrdiff_t(*position),
                             installed->begin() + std::ptrdiff_t(*position + SettingsBlockSize));
            } else {
                std::fprintf(stderr, "lorimak-install: the settings of %s have another layout and are not kept\n",
                             program.c_str());
            }
        }
    }
    if (!copyOver(from / "kolibant", program) || !copyOver(from / "KOLIBANT.HLP", to / "KOLIBANT.HLP")) {
        std::fprintf(stderr, "lorimak-install: cannot install into %s\n", to.c_str());
        return 1;
    }
    if (kept && !settingsfile::writeBlockFields(program.string(), {{0, *kept}})) {
        std::fprintf(stderr, "lorimak-install: the settings could not be carried into %s\n", program.c_str());
        return 1;
    }
    setup::recordSettingsVersion(to.string());
    return 0;
}
