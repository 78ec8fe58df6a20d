#include "ProgramFile.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SafeRewrite.h"

namespace platform {
namespace {

constexpr uint64_t SectionWithoutFileBytes = 8; // SHT_NOBITS

uint64_t readLittleEndian(const std::vector<unsigned char>& file, uint64_t position, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | file[position + uint64_t(i)];
    return value;
}

} // namespace

std::optional<std::vector<unsigned char>> readFileBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<unsigned char> content;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) content.insert(content.end(), chunk, chunk + n);
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) return std::nullopt;
    return content;
}

std::optional<FileSection> findSection(const std::vector<unsigned char>& file, std::string_view name) {
    // 64-bit little-endian ELF only: the programs are built for it.
    if (file.size() < 64 ||
        std::memcmp(file.data(),
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        file[4] != 2 || file[5] != 1)
        return std::nullopt;
    uint64_t sectionTable = readLittleEndian(file, 0x28, 8);
    uint64_t entrySize = readLittleEndian(file, 0x3A, 2);
    uint64_t count = readLittleEndian(file, 0x3C, 2);
    uint64_t namesIndex = readLittleEndian(file, 0x3E, 2);
    if (entrySize < 64 || count == 0 || namesIndex >= count || sectionTable > file.size() ||
        count * entrySize > file.size() - sectionTable)
        return std::nullopt;
    auto header = [&](uint64_t index) { return sectionTable + index * entrySize; };
    uint64_t namesOffset = readLittleEndian(file, header(namesIndex) + 0x18, 8);
    uint64_t namesSize = readLittleEndian(file, header(namesIndex) + 0x20, 8);
    if (namesOffset > file.size() || namesSize > file.size() - namesOffset) return std::nullopt;
    std::optional<FileSection> found;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t nameAt = readLittleEndian(file, header(i), 4);
        if (nameAt >= namesSize || namesSize - nameAt < name.size() + 1) continue;
        const unsigned char* stored = file.data() + namesOffset + nameAt;
        if (std::memcmp(stored, name.data(), name.size()) != 0 || stored[name.size()] != 0) continue;
        uint64_t type = readLittleEndian(file, header(i) + 4, 4);
        uint64_t offset = readLittleEndian(file, header(i) + 0x18, 8);
        uint64_t size = readLittleEndian(file, header(i) + 0x20, 8);
        // Exactly one section of that name, its bytes stored in the file.
        if (found || type == SectionWithoutFileBytes || size > file.size() || offset > file.size() - size)
            return std::nullopt;
        found = FileSection{offset, size};
    }
    return found;
}

namespace {

// Holds an advisory lock on the file that `path` names at the moment the lock is granted; a rewrite by
// another process renames a new file over the path, so the lock is taken again on that one.
class ProgramFileLock {
public:
    explicit ProgramFileLock(const std::string& path) {
        // Each round that finds another file under the name follows a rewrite that another writer
        // finished, so the loop ends when the writers do.
        for (;;) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0) return;
            struct stat locked {};
            struct stat named {};
            if (::flock(fd_, LOCK_EX) != 0 || ::fstat(fd_, &locked) != 0) break;
            if (::stat(path.c_str(), &named) == 0 && locked.st_ino == named.st_ino && locked.st_dev == named.st_dev)
                return;
            ::close(fd_);
        }
        ::close(fd_);
        fd_ = -1;
    }
    ~ProgramFileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ProgramFileLock(const ProgramFileLock&) = delete;
    ProgramFileLock& operator=(const ProgramFileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

bool replaceFileBytes(const std::string& path, const std::vector<ByteChange>& changes) {
    // Two writers one after the other: the second reads what the first stored, so no change is lost.
    ProgramFileLock lock(path);
    struct stat info {};
    // A program file without write permission for its owner is write-protected, also for root.
    if (!lock.held() || ::stat(path.c_str(), &info) != 0 || !(info.st_mode & S_IWUSR) ||
        ::access(path.c_str(), W_OK) != 0)
        return false;
    auto content = readFileBytes(path);
    if (!content) return false;
    for (const auto& change : changes) {
        if (change.position > content->size() || change.bytes.size() > content->size() - change.position) return false;
        std::memcpy(content->data() + change.position, change.bytes.data(), change.bytes.size());
    }
    auto temporary = createTemporaryBeside(path);
    if (!temporary) return false;
    const std::string temporaryPath = temporary->path;
    std::FILE* f = adoptTargetAttributes(temporary->descriptor, path) ? openTemporaryForWriting(*temporary) : nullptr;
    if (!f) {
        if (temporary->descriptor >= 0) ::close(temporary->descriptor);
        std::remove(temporaryPath.c_str());
        return false;
    }
    bool written = std::fwrite(content->data(), 1, content->size(), f) == content->size();
    written = std::fclose(f) == 0 && written;
    if (!written) {
        std::remove(temporaryPath.c_str());
        return false;
    }
    return commitReplacement(temporaryPath, path);
}

} // namespace platform
