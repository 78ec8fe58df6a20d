/*
 * Keeps the user's settings across a reinstallation; they are a block of SettingsBlockSize bytes
 * inside the program file. carrySettingsIntoReplacements runs before the commit and copies the
 * block from the old file into the waiting new one, or from an earlier program file beside it into
 * one installed new. It does so only if the version recorded in the directory equals
 * SettingsLayoutVersion. After the commit recordSettingsVersions writes that record for the next
 * installation to compare with.
 */
#include "SettingsCarryOver.h"

#include "SetupConfig.h"
#include "platform/Ansi.h"
#include "storage/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace setup {
namespace {

std::string directoryOf(const std::string& hostPath) { return std::filesystem::path(hostPath).parent_path().string(); }

// pread may deliver less than asked, so the loop goes on from where it stopped. It takes the
// position as an argument and leaves the descriptor's own offset alone.
bool readAllAt(int descriptor, unsigned char* data, std::size_t size, off_t position) {
    while (size > 0) {
        ssize_t count = ::pread(descriptor, data, size, position);
        if (count < 0 && errno == EINTR) continue;
        // Zero means the file ended before `size` bytes, for instance because it shrank after its
        // size was taken; that is a failure too.
        if (count <= 0) return false;
        data += count;
        size -= std::size_t(count);
        position += count;
    }
    return true;
}

// Overwrites in place and never truncates, so the bytes around the written range stay as they are.
bool writeAllAt(int descriptor, const unsigned char* data, std::size_t size, off_t position) {
    while (size > 0) {
        ssize_t count = ::pwrite(descriptor, data, size, position);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        data += count;
        size -= std::size_t(count);
        position += count;
    }
    return true;
}

// The descriptor stays open and remains the caller's. Type and size are taken from the open file
// itself, and the limit is checked before memory is allocated; a file of exactly `limit` bytes is
// accepted.
std::optional<std::vector<unsigned char>> readOpenRegularFile(int descriptor, std::size_t limit) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        std::uint64_t(info.st_size) > limit)
        return std::nullopt;
    std::vector<unsigned char> content(std::size_t(info.st_size));
    // An empty file yields an empty vector, which callers can tell from the nullopt of a failure.
    if (!content.empty() && !readAllAt(descriptor, content.data(), content.size(), 0)) return std::nullopt;
    return content;
}

} // namespace

// `directory` may be AT_FDCWD with a full path in `name`. A missing, unreadable, special or too
// large file gives nullopt without distinction.
std::optional<std::vector<unsigned char>> readRegularFile(int directory, const std::string& name, std::size_t limit) {
    // Not blocking, so that a FIFO of that name cannot stop the reader; only regular files are read.
    int descriptor = ::openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return std::nullopt;
    auto content = readOpenRegularFile(descriptor, limit);
    ::close(descriptor);
    return content;
}

// Writes a temporary file in the same directory and renames it over `name`, so a reader finds
// either the old or the new content, never a part. On failure the old entry stays.
bool replaceEntry(const std::string& hostDirectory, const std::string& name, const std::string& content, mode_t mode) {
    int directory = ::open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    static std::mt19937 random{std::random_device{}()};
    std::string temporary;
    int descriptor = -1;
    // O_EXCL refuses a name that exists, and only then is another number tried. Other errors would
    // meet each name alike and end the loop.
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = name + std::string(SetupTemporarySuffix) + std::to_string(random() % 1000000);
        descriptor = ::openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    // The file is created with 0600 and gets its final mode only when its content is complete;
    // fchmod is not subject to the umask. fsync comes before the rename, so that the name does not
    // point to unwritten data after a crash.
    bool done = descriptor >= 0 &&
                writeAllAt(descriptor, reinterpret_cast<const unsigned char*>(content.data()), content.size(), 0) &&
                ::fchmod(descriptor, mode & 0777) == 0 && ::fsync(descriptor) == 0;
    // close stands first in the condition so that it runs even after an earlier failure.
    if (descriptor >= 0) done = ::close(descriptor) == 0 && done;
    done = done && ::renameat(directory, temporary.c_str(), directory, name.c_str()) == 0;
    // Only a file that this call created is removed; without a descriptor the name may belong to
    // someone else.
    if (!done && descriptor >= 0) ::unlinkat(directory, temporary.c_str(), 0);
    ::close(directory);
    return done;
}

bool recordSettingsVersion(const std::string& hostDirectory) {
    std::string text = "Einstellungen-Version=" + std::to_string(SettingsLayoutVersion) +
                       "\r\nBlockgroesse=" + std::to_string(SettingsBlockSize) + "\r\n";
    return replaceEntry(hostDirectory, SettingsVersionFileName, text);
}

// A directory without a readable record, or with one that lacks the key, counts as version 1.
int recordedSettingsVersion(const std::string& hostDirectory) {
    auto content = readRegularFile(AT_FDCWD, hostDirectory + "/" + SettingsVersionFileName, 4096);
    if (!content) return 1;
    std::string text(content->begin(), content->end());
    constexpr std::string_view Key = "Einstellungen-Version=";
    auto at = text.find(Key);
    // The key must begin a line. Only its first occurrence is looked at.
    if (at == std::string::npos || (at != 0 && text[at - 1] != '\n')) return 1;
    // atoi stops at the line end, so "3\r\n" gives 3; text without a number gives 0.
    return std::atoi(text.c_str() + at + Key.size());
}

// Returns a message only on failure. nullopt means either that the block was carried or that there
// was none to carry.
std::optional<std::string> carryBlockInto(const std::string& installedHostPath, int directory,
                                          const std::string& temporaryName) {
    // A FIFO, a device or a file too large for a program file holds no settings to carry.
    struct stat info {};
    if (::stat(installedHostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        std::uint64_t(info.st_size) > ProgramFileReadLimit)
        return std::nullopt;
    auto installed = readRegularFile(AT_FDCWD, installedHostPath, ProgramFileReadLimit);
    // A regular file of acceptable size that cannot be read may hold settings, so this is a
    // failure and not "nothing to carry".
    if (!installed) return std::string("Die bisherige Programmdatei kann nicht gelesen werden.");
    auto from = settingsfile::findBlockPosition(*installed);
    if (!from) return std::nullopt;
    // Open for both, since the new file is first read to find its block and then written through
    // the same descriptor.
    int descriptor = ::openat(directory, temporaryName.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return std::string("Die neue Programmdatei kann nicht geschrieben werden.");
    std::optional<std::string> failure;
    auto fresh = readOpenRegularFile(descriptor, ProgramFileReadLimit);
    auto to = fresh ? settingsfile::findBlockPosition(*fresh) : std::nullopt;
    // The positions may differ: a block at 1000 in the old file and at 1200 in the new one is
    // copied from 1000 to 1200. A new file without a block has nowhere to put it, and the settings
    // would be lost.
    if (!to) failure = platform::ansi("Die neue Programmdatei hat keinen Platz für die Einstellungen.");
    else if (!writeAllAt(descriptor, installed->data() + *from, SettingsBlockSize, off_t(*to)) ||
             ::fsync(descriptor) != 0)
        failure = std::string("Die neue Programmdatei kann nicht geschrieben werden.");
    // The close runs in either case, but its error does not displace an earlier message.
    if (::close(descriptor) != 0 && !failure)
        failure = std::string("Die neue Programmdatei kann nicht geschrieben werden.");
    return failure;
}

namespace {

// The program file that lorimak-install of earlier versions put beside: the item's name without
// its extension, in lower case ("kolibant" for KOLIBANT.EXE).
std::string earlierProgramName(const std::string& hostName) {
    std::string stem = std::filesystem::path(hostName).stem().string();
    for (char& c : stem)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return stem;
}

// A program file installed new, beside an earlier program file that holds settings: the new one
// takes them, so that the directory's diary keeps one set of settings whichever file started it.
std::optional<std::string> carryFromEarlierProgram(const std::string& hostPath) {
    std::filesystem::path installed(hostPath);
    std::string earlier = (installed.parent_path() / earlierProgramName(installed.filename().string())).string();
    // A name already in lower case and without extension leads back to the new file itself.
    if (earlier == hostPath) return std::nullopt;
    struct stat info {};
    // lstat, so that a link of that name is not taken for an earlier program file.
    if (::lstat(earlier.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    auto earlierBytes = readRegularFile(AT_FDCWD, earlier, ProgramFileReadLimit);
    auto from = earlierBytes ? settingsfile::findBlockPosition(*earlierBytes) : std::nullopt;
    if (!from) return std::nullopt;
    auto fresh = readRegularFile(AT_FDCWD, hostPath, ProgramFileReadLimit);
    auto to = fresh ? settingsfile::findBlockPosition(*fresh) : std::nullopt;
    // `info` now describes the new file; its permission bits are needed for the replacement below.
    if (!to || ::stat(hostPath.c_str(), &info) != 0) return std::nullopt;
    // The block is exchanged in memory and the whole file then replaced, because this file is
    // already in place under its final name.
    std::copy_n(earlierBytes->begin() + std::ptrdiff_t(*from), SettingsBlockSize, fresh->begin() + std::ptrdiff_t(*to));
    if (!replaceEntry(installed.parent_path().string(), installed.filename().string(),
                      std::string(fresh->begin(), fresh->end()), info.st_mode & 0777))
        return std::string("Die neue Programmdatei kann nicht geschrieben werden.");
    return std::nullopt;
}

} // namespace

// False stops the run before the commit, so the waiting files are discarded. Other problems are
// shown at most, and the loop goes on.
bool carrySettingsIntoReplacements(InstallationEvents& events, const HostPathMapper& toHost) {
    for (const auto& entry : ProgramList) {
        if (!entry.Copied) continue;
        // Nothing waiting means that the file is already under its final name, so there is no
        // replaced file to read from; only an earlier program beside it can supply settings.
        if (!hasPendingReplacement(entry.File)) {
            auto host = toHost(entry.File);
            auto failure = host && recordedSettingsVersion(directoryOf(*host)) == SettingsLayoutVersion
                               ? carryFromEarlierProgram(*host)
                               : std::nullopt;
            // Only shown: the new program is in place and keeps the settings block it came with.
            if (failure)
                events.showError(platform::ansi("Die Einstellungen von ") + entry.File +
                                 platform::ansi(" können nicht übernommen werden. ") + *failure);
            continue;
        }
        auto host = toHost(entry.File);
        if (!host) continue;
        std::string shown = entry.File;
        // A block of another layout would be misread by the new program. It is left behind with a
        // message, and the installation continues.
        if (recordedSettingsVersion(directoryOf(*host)) != SettingsLayoutVersion) {
            events.showError(platform::ansi("Die Einstellungen von ") + shown +
                             platform::ansi(" haben ein anderes Format und werden nicht übernommen."));
            continue;
        }
        std::optional<std::string> failure;
        // The outcome travels through `failure`; the return value would only say whether a file
        // waited, which is known by now.
        withPendingReplacement(entry.File, [&](int directory, const std::string& temporaryName) {
            failure = carryBlockInto(*host, directory, temporaryName);
            return true;
        });
        if (failure) {
            events.showError(platform::ansi("Die Einstellungen von ") + shown +
                             platform::ansi(" können nicht übernommen werden. ") + *failure +
                             platform::ansi(" Die bisherige Installation bleibt unverändert."));
            return false;
        }
    }
    return true;
}

// Must run after the commit, since it reads the files under their final names.
void recordSettingsVersions(const HostPathMapper& toHost) {
    for (const auto& entry : ProgramList) {
        if (!entry.Copied) continue;
        auto host = toHost(entry.File);
        if (!host) continue;
        auto content = readRegularFile(AT_FDCWD, *host, ProgramFileReadLimit);
        // Only a directory whose program file holds a block gets a record. If writing it fails,
        // the run goes on, and the next installation goes by what it finds there.
        if (content && settingsfile::findBlockPosition(*content)) recordSettingsVersion(directoryOf(*host));
    }
}

} // namespace setup
