/*
 * Finds the directories the program works with and takes the lock on one of them. The Windows
 * directory is derived from the home directory unless the environment names another.
 */
#include "Paths.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace platform {

std::string programFilePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string programDirectory() {
    auto file = programFilePath();
    auto slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/prog" the slash is at 0, and cutting there would leave an empty string.
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::string windowsDirectory() {
    std::string dir;
    if (const char* configured = std::getenv("LORIMAK_WINDOWS_DIR"); configured && *configured) dir = configured;
    else dir = homeDirectory() + "/.config/lorimak";
    std::error_code error;
    // A failure is ignored, so the returned directory may not exist.
    std::filesystem::create_directories(dir, error);
    return dir;
}

bool LockProgramDirectory(const std::string& directory) {
    // The descriptor stays open for the life of the process: closing it would give up the lock.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // LOCK_NB makes a second copy fail at once instead of waiting for the first to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace platform
