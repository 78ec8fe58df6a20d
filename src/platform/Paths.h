// Where the programs and their configuration live on the host.
#pragma once
#include <string>

namespace platform {

// Full path of the running program file (whatever its name).
std::string programFilePath();
// Directory of the running program file, '/' as separator, no trailing separator.
std::string programDirectory();
// The layer's Windows directory: $LORIMAK_WINDOWS_DIR, else ~/.config/lorimak. Created on demand.
std::string windowsDirectory();
// The user's home directory ($HOME, else the password database).
std::string homeDirectory();

// Takes the advisory lock that lets one copy of the diary run per program directory, held until the
// process ends. False when another process holds it (or the directory cannot be opened).
bool LockProgramDirectory(const std::string& directory);

} // namespace platform
