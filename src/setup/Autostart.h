// The reminder at login: an XDG autostart entry that starts the reminder program of an installed
// diary (the special days of its address book as a desktop notification), offered after an
// installation and made only when the user agrees.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace setup {

// The reminder program as the installation disks carry it and as it lies beside the diary.
inline constexpr const char* ReminderProgramFile = "ERINNERN.EXE";

// The reminder program of the program directory, its name in any case; nothing when there is none
// (or only something else of that name, such as a directory).
std::optional<std::string> reminderProgramIn(const std::string& hostDirectory);

// Where the entry of the program directory `hostDirectory` lives: the autostart directory of
// $XDG_CONFIG_HOME (~/.config without it), one entry per program directory.
std::string reminderAutostartPath(const std::string& hostDirectory);

// The entry's text: starts `hostProgram` with `hostDirectory` at login.
std::string reminderAutostartEntry(const std::string& hostProgram, const std::string& hostDirectory);

// Writes the entry as a whole (old or new content after a crash); false when it could not be written.
bool installReminderAutostart(const std::string& hostProgram, const std::string& hostDirectory);
// Removes the entry; true when it is gone (or was never there).
bool removeReminderAutostart(const std::string& hostDirectory);

// The German question of the installer.
std::string reminderAutostartQuestion();

// After an installation into `hostDirectory`: when the reminder program was installed there, asks
// `ask` (true: yes) and writes the entry on yes, removes an earlier one on no, so that a reinstall
// repairs or removes it. Nothing is asked when the program is not there. Returns a message for the
// user when the entry could not be written or removed.
std::optional<std::string> offerReminderAutostart(const std::string& hostDirectory,
                                                  const std::function<bool(const std::string& question)>& ask);

} // namespace setup
