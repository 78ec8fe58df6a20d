/*
 * Turns the user's answer into a desktop entry that starts the diary's reminder program at login,
 * or into the removal of that entry. The offer first looks for the program in the installation
 * directory, then asks through the callback, and only after that touches the disk. Writing,
 * removing and the error messages each derive the entry's path anew from the directory, so nothing
 * about it is remembered between calls. A later run finds the same entry as long as the directory
 * and the configuration home resolve as before.
 */
#include "Autostart.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Ansi.h"
#include "platform/Paths.h"
#include "platform/ProgramManager.h"
#include "platform/SafeRewrite.h"

namespace setup {

namespace {

std::string configHome() {
    // The XDG rules allow only absolute paths here; a relative or empty value counts as unset, or
    // the entry would depend on the current directory.
    if (const char* configured = std::getenv("XDG_CONFIG_HOME"); configured && configured[0] == '/') return configured;
    return platform::homeDirectory() + "/.config";
}

// A value of the entry's string type: "\" is written "\\", and a line end cannot stand in it.
std::string entryString(const std::string& text) {
    std::string value;
    for (char c : text) {
        if (c == '\\') value += "\\\\";
        else if (c == '\n' || c == '\r') value += ' ';
        else value += c;
    }
    return value;
}

} // namespace

std::optional<std::string> reminderProgramIn(const std::string& hostDirectory) {
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty range, and the result
    // is nothing.
    for (const auto& entry : std::filesystem::directory_iterator(hostDirectory, error)) {
        const std::string name = entry.path().filename().string();
        // Equal lengths keep the index into the constant within bounds below.
        if (name.size() != std::strlen(ReminderProgramFile)) continue;
        bool same = true;
        // Only the found name is converted, so the constant itself must stay in upper case.
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(name[i])) == ReminderProgramFile[i];
        // A link to a regular file counts too; a directory of that name is passed over and the
        // search goes on.
        if (same && entry.is_regular_file(error)) return entry.path().string();
    }
    return std::nullopt;
}

std::string reminderAutostartPath(const std::string& hostDirectory) {
    // One directory reached by two spellings (a trailing slash, a link) has one entry.
    std::error_code error;
    // Resolves the part that exists and keeps the rest as text, so a directory already deleted
    // still has a path.
    std::string canonical = std::filesystem::weakly_canonical(hostDirectory, error).string();
    if (error || canonical.empty()) canonical = hostDirectory;
    while (canonical.size() > 1 && canonical.back() == '/') canonical.pop_back();
    // 32-bit FNV-1a with intended wrap-around. Changing it would rename the entries, and those
    // already installed would no longer be found.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : canonical) hash = (hash ^ c) * 16777619u;
    // The name takes 35 characters: 19 before the hash, 8 hex digits and 8 for the ending.
    char name[64];
    std::snprintf(name, sizeof name, "lorimak-erinnerung-%08x.desktop", hash);
    return configHome() + "/autostart/" + name;
}

std::string reminderAutostartEntry(const std::string& hostProgram, const std::string& hostDirectory) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.0\n"
           "Name=Lorimak-Erinnerung\n"
           "Comment=Erinnert bei der Anmeldung an Geburtstage und andere besondere Tage aus dem Adressbuch\n"
           // Without the program (a diary removed by hand) the desktop starts nothing.
           "TryExec=" +
           entryString(hostProgram) +
           "\n"
           "Exec=" +
           platform::desktopExecValue(hostProgram, hostDirectory) +
           "\n"
           "Path=" +
           entryString(hostDirectory) +
           "\n"
           "Icon=x-office-calendar\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           // The desktop's notification service may start a little after the login.
           "X-GNOME-Autostart-Delay=10\n";
}

bool installReminderAutostart(const std::string& hostProgram, const std::string& hostDirectory) {
    const std::filesystem::path path = reminderAutostartPath(hostDirectory);
    std::error_code error;
    // A failure here is not checked, as the write below then fails and reports it.
    std::filesystem::create_directories(path.parent_path(), error);
    return platform::replaceFileContent(path.string(), reminderAutostartEntry(hostProgram, hostDirectory), 0644);
}

bool removeReminderAutostart(const std::string& hostDirectory) {
    const std::string path = reminderAutostartPath(hostDirectory);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string reminderAutostartQuestion() {
    return platform::ansi("Soll Lorimak Sie bei jeder Anmeldung am Computer an die Geburtstage und anderen "
                          "besonderen Tage aus dem Adressbuch erinnern?\n\n"
                          "Die Erinnerung erscheint als Benachrichtigung auf dem Desktop, wenn heute oder "
                          "in den nächsten 3 Tagen ein besonderer Tag ist.");
}

std::optional<std::string> offerReminderAutostart(const std::string& hostDirectory,
                                                  const std::function<bool(const std::string& question)>& ask) {
    const auto found = reminderProgramIn(hostDirectory);
    if (!found) return std::nullopt;
    const std::string program = *found;
    // Both answers need a working path: no also deletes, so a message can follow either.
    if (ask(reminderAutostartQuestion())) {
        if (!installReminderAutostart(program, hostDirectory))
            return platform::ansi("Die Erinnerung bei der Anmeldung kann nicht eingerichtet werden, weil " +
                                  reminderAutostartPath(hostDirectory) + " nicht geschrieben werden kann.");
    } else if (!removeReminderAutostart(hostDirectory)) {
        return platform::ansi("Die bisherige Erinnerung bei der Anmeldung kann nicht entfernt werden: " +
                              reminderAutostartPath(hostDirectory));
    }
    return std::nullopt;
}

} // namespace setup
