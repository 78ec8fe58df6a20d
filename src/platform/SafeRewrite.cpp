#include "SafeRewrite.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

bool syncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool commitReplacement(const std::string& temporaryPath, const std::string& targetPath) {
    if (!syncPath(temporaryPath, O_RDONLY) || std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        std::remove(temporaryPath.c_str());
        return false;
    }
    syncPath(directoryOf(targetPath), O_RDONLY | O_DIRECTORY);
    return true;
}

bool replaceFileContent(const std::string& targetPath, const std::string& temporaryPath, const std::string& content) {
    std::FILE* file = std::fopen(temporaryPath.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::remove(temporaryPath.c_str());
        return false;
    }
    return commitReplacement(temporaryPath, targetPath);
}

} // namespace platform
