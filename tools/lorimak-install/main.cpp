// lorimak-install FROM TO: installs the diary program and its help file from the build directory
// FROM into the program directory TO (made when missing), as setup does: the program file is
// KOLIBANT.EXE, the one program file of the directory. When TO holds a program already, its
// settings block is carried into the new program file before that replaces the installed one, so
// nothing is lost if the installation stops half-way. A program file `kolibant` that an earlier
// version of this tool installed is taken as the installed program when there is no KOLIBANT.EXE;
// it then becomes a link to KOLIBANT.EXE, so that no second copy keeps settings of its own. Every
// other file of TO (the month files, the address file) is left as it is.
#include "setup/SettingsCarryOver.h"
#include "storage/SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* ProgramName = "KOLIBANT.EXE";
constexpr const char* EarlierProgramName = "kolibant";
constexpr const char* HelpName = "KOLIBANT.HLP";

// The settings block of the installed program file `path`: nothing when it is no regular program
// file with a block.
std::optional<std::vector<unsigned char>> installedBlock(const fs::path& path) {
    auto content = setup::readRegularFile(AT_FDCWD, path.string(), setup::ProgramFileReadLimit);
    if (!content) return std::nullopt;
    auto position = settingsfile::findBlockPosition(*content);
    if (!position) return std::nullopt;
    return std::vector<unsigned char>(content->begin() + std::ptrdiff_t(*position),
                                      content->begin() + std::ptrdiff_t(*position + SettingsBlockSize));
}

bool isRegularFile(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Replaces the earlier program file by a link to KOLIBANT.EXE (a new link renamed over it).
bool linkEarlierProgram(const fs::path& to) {
    fs::path link = to / (std::string(EarlierProgramName) + setup::SetupTemporarySuffix.data() + "link");
    ::unlink(link.c_str());
    if (::symlink(ProgramName, link.c_str()) != 0) return false;
    if (::rename(link.c_str(), (to / EarlierProgramName).c_str()) == 0) return true;
    ::unlink(link.c_str());
    return false;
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
    fs::path program = to / ProgramName;
    fs::path earlier = to / EarlierProgramName;

    auto built = setup::readRegularFile(AT_FDCWD, (from / "kolibant").string(), setup::ProgramFileReadLimit);
    auto help = setup::readRegularFile(AT_FDCWD, (from / HelpName).string(), setup::ProgramFileReadLimit);
    struct stat builtInfo {};
    if (!built || !help || ::stat((from / "kolibant").c_str(), &builtInfo) != 0) {
        std::fprintf(stderr, "lorimak-install: cannot read the program or its help file in %s\n", from.c_str());
        return 1;
    }

    // The settings of whichever program file is installed; KOLIBANT.EXE first, as setup installs it.
    bool earlierIsProgram = isRegularFile(earlier);
    auto kept = installedBlock(program);
    bool fromEarlier = false;
    if (!kept && earlierIsProgram) {
        kept = installedBlock(earlier);
        fromEarlier = kept.has_value();
    }
    if (kept && setup::recordedSettingsVersion(to.string()) != setup::SettingsLayoutVersion) {
        std::fprintf(stderr, "lorimak-install: the settings in %s have another layout and are not kept\n", to.c_str());
        kept.reset();
    }
    if (kept) {
        auto position = settingsfile::findBlockPosition(*built);
        if (!position) {
            std::fprintf(stderr, "lorimak-install: %s/kolibant has no settings block; nothing installed\n",
                         from.c_str());
            return 1;
        }
        std::memcpy(built->data() + *position, kept->data(), SettingsBlockSize);
    }
    // The program with the settings already in it takes the installed one's place in one rename.
    if (!setup::replaceEntry(to.string(), ProgramName, std::string(built->begin(), built->end()),
                             builtInfo.st_mode & 0777) ||
        !setup::replaceEntry(to.string(), HelpName, std::string(help->begin(), help->end()))) {
        std::fprintf(stderr, "lorimak-install: cannot install into %s\n", to.c_str());
        return 1;
    }
    setup::recordSettingsVersion(to.string());
    if (earlierIsProgram) {
        // An earlier program whose settings were not the ones carried is kept beside, never lost.
        if (!fromEarlier && installedBlock(earlier)) {
            fs::path aside = to / (std::string(EarlierProgramName) + ".vorher");
            if (fs::exists(fs::symlink_status(aside)) || ::rename(earlier.c_str(), aside.c_str()) != 0) {
                std::fprintf(stderr, "lorimak-install: %s is left as it is; the diary is %s\n", earlier.c_str(),
                             program.c_str());
                return 0;
            }
            std::fprintf(stderr, "lorimak-install: the earlier program file %s is kept as %s\n", earlier.c_str(),
                         aside.c_str());
        }
        if (!linkEarlierProgram(to))
            std::fprintf(stderr, "lorimak-install: %s could not be made a link to %s\n", earlier.c_str(), ProgramName);
    }
    return 0;
}
