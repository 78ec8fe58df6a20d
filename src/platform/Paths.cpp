#include "Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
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
    std::filesystem::create_directories(dir, error);
    return dir;
}

} // namespace platform
