/*
 * Replaces a file so that its name never leads to half-written content: the new content goes to a
 * temporary file in the same directory, which takes the target's attributes, is flushed and is
 * then renamed over the target. replaceFileContent runs these steps in order and removes the
 * temporary file when one fails after its creation. Reading accepts regular files only. The fault
 * settings and the sync counter are shared by the whole process and let tests make file operations
 * fail.
 */
#include "SafeRewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A temporary file is named after its target with this suffix and six characters that mkostemp
// chooses from letters and digits.
constexpr std::string_view TemporarySuffix = ".neu-";
// mkostemp requires the last six characters of its template to be X.
constexpr size_t TemporaryUniquePart = 6;

bool isUniquePart(std::string_view text) {
    return text.size() == TemporaryUniquePart && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

testing::FileFaults faults;
int syncCount = 0;

// The injected failure uses EIO because syncPath lets EINVAL pass as success.
int syncDescriptor(int fd) {
    ++syncCount;
    if (faults.syncFails) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

bool syncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    // fsync gives EINVAL for a file that does not support syncing, which is no reason to give up
    // the rewrite.
    bool ok = syncDescriptor(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Calls fsync directly, so directory syncs are neither counted nor failed by the injected fault.
bool syncDirectory(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The umask can only be read by setting it, so it is put back at once. With a umask of 022 the
// result is 0644.
mode_t modeOfNewFiles() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Compares the last path component only; an empty name turns the fault off.
bool isDeniedByFault(const std::string& path) {
    if (faults.unreadableName.empty()) return false;
    const auto slash = path.rfind('/');
    return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1) == faults.unreadableName;
}

// The streams of injected faults: plain reads and writes on the descriptor until the budget is spent.
struct FaultyDescriptor {
    int fd;
    // Bytes that may still pass before the stream fails.
    long budget;
    std::FILE* stream = nullptr;
};
// The streams with injected faults that are open, so that their descriptors can be found.
std::vector<FaultyDescriptor*> faultyStreams;

// With a budget of 10, a read of 4096 bytes delivers at most 10; once those are used up, the next
// read fails with EIO.
ssize_t readWithFault(void* cookie, char* buffer, size_t size) {
    auto* state = static_cast<FaultyDescriptor*>(cookie);
    if (state->budget <= 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t got = ::read(state->fd, buffer, std::min<size_t>(size, size_t(state->budget)));
    if (got > 0) state->budget -= got;
    return got;
}

ssize_t writeWithFault(void* cookie, const char* buffer, size_t size) {
    auto* state = static_cast<FaultyDescriptor*>(cookie);
    if (state->budget <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t put = ::write(state->fd, buffer, std::min<size_t>(size, size_t(state->budget)));
    if (put > 0) state->budget -= put;
    return put;
}

// Runs when the stream is closed. The state leaves the list before it is deleted, so descriptorOf
// never follows a dangling pointer.
int closeFaulty(void* cookie) {
    auto* state = static_cast<FaultyDescriptor*>(cookie);
    const int result = ::close(state->fd);
    std::erase(faultyStreams, state);
    delete state;
    return result;
}

// Takes over fd: it is closed with the stream, or here when no stream can be made.
std::FILE* streamWithFault(int fd, long budget, const char* mode) {
    cookie_io_functions_t functions{};
    if (mode[0] == 'r') functions.read = readWithFault;
    else functions.write = writeWithFault;
    functions.close = closeFaulty;
    auto* state = new FaultyDescriptor{fd, budget};
    std::FILE* file = ::fopencookie(state, mode, functions);
    if (!file) {
        ::close(fd);
        delete state;
        return nullptr;
    }
    state->stream = file;
    faultyStreams.push_back(state);
    return file;
}

} // namespace

// The same directory means the same file system, which rename needs. mkostemp writes the chosen
// characters into the path in place, so the returned path is the real name.
std::optional<TemporaryFile> createTemporaryBeside(const std::string& targetPath) {
    TemporaryFile temporary{-1, targetPath + std::string(TemporarySuffix) + std::string(TemporaryUniquePart, 'X')};
    temporary.descriptor = ::mkostemp(temporary.path.data(), O_CLOEXEC);
    if (temporary.descriptor < 0) return std::nullopt;
    return temporary;
}

std::vector<std::string> removeRewriteLeftovers(const std::string& directory,
                                                const std::function<bool(std::string_view name)>& isRewritten) {
    std::vector<std::string> removed;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return removed;
    const int directoryFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= TemporarySuffix.size() + TemporaryUniquePart) continue;
        // For "A.GRP.neu-a1B2c3", 16 characters long, this is 16 - 6 - 5 = 5, so isRewritten is
        // asked about "A.GRP". The length check above ensures that this name is not empty.
        const size_t suffixAt = name.size() - TemporaryUniquePart - TemporarySuffix.size();
        if (name.substr(suffixAt, TemporarySuffix.size()) != TemporarySuffix ||
            !isUniquePart(name.substr(name.size() - TemporaryUniquePart)) || !isRewritten(name.substr(0, suffixAt)))
            continue;
        // A link, directory or device of that name is not ours.
        struct stat info {};
        if (::fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        // The name points into the directory entry, which the next readdir may overwrite, so a
        // copy is stored.
        if (::unlinkat(directoryFd, entry->d_name, 0) == 0) removed.emplace_back(name);
    }
    ::closedir(listing);
    return removed;
}

bool adoptTargetAttributes(int descriptor, const std::string& targetPath) {
    struct stat target {};
    // Without a target the file gets the mode of an ordinary new file, since mkostemp creates it
    // as 0600. Any other stat error is a failure.
    if (::stat(targetPath.c_str(), &target) != 0) return errno == ENOENT && ::fchmod(descriptor, modeOfNewFiles()) == 0;
    struct stat copy {};
    if (::fstat(descriptor, &copy) != 0) return false;
    // The owner first: changing it may clear the set-id bits, which the mode then restores.
    if ((copy.st_uid != target.st_uid || copy.st_gid != target.st_gid) &&
        ::fchown(descriptor, target.st_uid, target.st_gid) != 0)
        return false;
    return ::fchmod(descriptor, target.st_mode & 07777) == 0;
}

// The stream takes over the descriptor, which is set to -1 even on failure so that the caller does
// not close it a second time.
std::FILE* openTemporaryForWriting(TemporaryFile& temporary) {
    const int fd = temporary.descriptor;
    temporary.descriptor = -1;
    if (faults.writeFailsAfterBytes >= 0) return streamWithFault(fd, faults.writeFailsAfterBytes, "wb");
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
}

bool commitReplacement(const std::string& temporaryPath, const std::string& targetPath) {
    // Flushed before the rename: otherwise a crash could leave the target's name on content that
    // never reached the disk.
    if (!syncPath(temporaryPath, O_RDONLY) || std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        std::remove(temporaryPath.c_str());
        return false;
    }
    // The rename has already taken effect, so the outcome of this sync does not change the result.
    syncDirectory(directoryOf(targetPath));
    return true;
}

// A given mode is set exactly as passed, and owner and group are then not taken from the target.
bool replaceFileContent(const std::string& targetPath, const std::string& content, std::optional<mode_t> mode) {
    auto temporary = createTemporaryBeside(targetPath);
    if (!temporary) return false;
    const std::string temporaryPath = temporary->path;
    const bool attributesSet =
        mode ? ::fchmod(temporary->descriptor, *mode) == 0 : adoptTargetAttributes(temporary->descriptor, targetPath);
    std::FILE* file = attributesSet ? openTemporaryForWriting(*temporary) : nullptr;
    if (!file) {
        // Still open only when setting the attributes failed, as openTemporaryForWriting takes the
        // descriptor over.
        if (temporary->descriptor >= 0) ::close(temporary->descriptor);
        std::remove(temporaryPath.c_str());
        return false;
    }
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // fclose comes first in the expression so that it runs even after a short write; it also
    // reports errors from flushing the buffer.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::remove(temporaryPath.c_str());
        return false;
    }
    return commitReplacement(temporaryPath, targetPath);
}

// Follows symbolic links to the file behind them, because a rename onto a link would replace the
// link itself. After 40 links it stops, so a cycle ends too.
std::string dataFileRewriteTarget(const std::string& path) {
    std::string target = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        // One byte of room beyond the expected length: a link text that fills the buffer may have
        // been cut and is not followed.
        std::string link(size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length <= 0 || size_t(length) >= link.size()) return target;
        link.resize(size_t(length));
        // A relative link counts from the directory of the link: "/a/b" pointing to "c/d" gives
        // "/a/c/d".
        target = link.front() == '/' || target.find('/') == std::string::npos ? link : directoryOf(target) + "/" + link;
    }
    return target;
}

// `missing` becomes true only for ENOENT; a directory, a FIFO or a denied file gives null with
// `missing` false.
std::FILE* openRegularFileForReading(const std::string& path, bool* missing) {
    if (missing) *missing = false;
    // Without blocking, so that opening a FIFO does not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && isDeniedByFault(path)) {
        ::close(fd);
        fd = -1;
        errno = EACCES;
    }
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        return nullptr;
    }
    struct stat info {};
    // The check uses the open descriptor, so it holds for the very file that will be read.
    // Clearing the flags then returns it to blocking reads.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    return readingStreamOf(fd);
}

// Owns fd from here on, also when it returns null.
std::FILE* readingStreamOf(int fd) {
    if (faults.readFailsAfterBytes >= 0) return streamWithFault(fd, faults.readFailsAfterBytes, "rb");
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

// A directory or other non-regular file of that name counts as unreadable too.
bool existsButCannotBeRead(const std::string& path) {
    bool missing = false;
    std::FILE* file = openRegularFileForReading(path, &missing);
    if (!file) return !missing;
    std::fclose(file);
    return false;
}

// A stream made by fopencookie has no descriptor for fileno to return, so it is looked up among
// the open faulty streams.
int descriptorOf(std::FILE* file) {
    if (const int fd = ::fileno(file); fd >= 0) return fd;
    for (const auto* state : faultyStreams)
        if (state->stream == file) return state->fd;
    return -1;
}

namespace testing {

void setFileFaults(const FileFaults& newFaults) { faults = newFaults; }

// Also restarts the sync count, which setFileFaults leaves as it is.
void resetFileFaults() {
    faults = FileFaults{};
    syncCount = 0;
}

int fileSyncCount() { return syncCount; }

} // namespace testing
} // namespace platform
