// lorimak-autostart ein DIR REMINDER: puts the reminder program REMINDER beside the diary in DIR (as
// setup installs it) and writes the autostart entry that starts it at login.
// lorimak-autostart aus DIR: removes that entry; the reminder program stays.
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "platform/ProgramFile.h"
#include "platform/SafeRewrite.h"
#include "setup/Autostart.h"

namespace {

int usage() {
    std::fprintf(stderr, "Aufruf: lorimak-autostart ein PROGRAMMVERZEICHNIS ERINNERUNGSPROGRAMM\n"
                         "       lorimak-autostart aus PROGRAMMVERZEICHNIS\n");
    return 2;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    // The entry is read at login, from another working directory.
    std::error_code error;
    const std::string directory = std::filesystem::absolute(argv[2], error).lexically_normal().string();
    if (!isDirectory(directory)) {
        std::fprintf(stderr, "lorimak-autostart: %s ist kein Verzeichnis\n", directory.c_str());
        return 1;
    }
    if (command == "aus" && argc == 3) {
        if (!setup::removeReminderAutostart(directory)) {
            std::fprintf(stderr, "lorimak-autostart: %s kann nicht entfernt werden\n",
                         setup::reminderAutostartPath(directory).c_str());
            return 1;
        }
        std::printf("Die Erinnerung bei der Anmeldung ist ausgeschaltet.\n");
        return 0;
    }
    if (command != "ein" || argc != 4) return usage();
    const auto program = platform::readFileBytes(argv[3]);
    const std::string installed =
        setup::reminderProgramIn(directory).value_or(directory + "/" + setup::ReminderProgramFile);
    if (!program || !platform::replaceFileContent(installed, std::string(program->begin(), program->end()), 0755)) {
        std::fprintf(stderr, "lorimak-autostart: %s kann nicht nach %s kopiert werden\n", argv[3], installed.c_str());
        return 1;
    }
    if (!setup::installReminderAutostart(installed, directory)) {
        std::fprintf(stderr, "lorimak-autostart: %s kann nicht geschrieben werden\n",
                     setup::reminderAutostartPath(directory).c_str());
        return 1;
    }
    std::printf("Die Erinnerung bei der Anmeldung ist eingeschaltet: %s\n",
                setup::reminderAutostartPath(directory).c_str());
    return 0;
}
