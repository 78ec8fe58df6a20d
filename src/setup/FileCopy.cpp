#include "FileCopy.h"

#include "CompressedFile.h"
#include "SetupConfig.h"
#include "platform/Ansi.h"
#include "platform/Drives.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace setup {

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = other.release();
    }
    return *this;
}

int OpenFile::release() {
    int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

bool OpenFile::close() {
    bool closed = true;
    if (descriptor_ >= 0) closed = ::close(descriptor_) == 0 || errno == EINTR;
    descriptor_ = -1;
    return closed;
}

HostPathMapper driveTableMapper() {
    return
        [table = platform::loadDriveTable()](const std::string& dosPath) { return platform::hostPath(dosPath, table); };
}

namespace {

constexpr int OpenForReading = O_RDONLY | O_CLOEXEC | O_NOCTTY;
constexpr int OpenDirectory = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

std::string readErrorText(const std::string& source) { return "Die Datei " + source + " kann nicht gelesen werden."; }
std::string createErrorText(const std::string& destination) {
    return "Die Datei " + destination + " kann nicht erstellt werden.";
}
// The diary that runs in the installation directory may be why: the message then says so.
std::string createErrorText(CopyContext& context, const std::string& destination) {
    std::string text = createErrorText(destination);
    auto host = context.toHost(InstallDir);
    if (host && diaryRunsIn(*host)) text += " " + diaryRunningText();
    return text;
}
std::string damagedText(const std::string& source) {
    return platform::ansi("Die Datei ") + source + platform::ansi(" ist beschädigt und kann nicht entpackt werden.");
}

// Why a host operation failed, as a short German phrase.
std::string reasonText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "Zugriff verweigert";
    case ENOENT:
        return "nicht gefunden";
    case ENOTDIR:
        return "kein Directory";
    case ENAMETOOLONG:
        return "Name zu lang";
    case ELOOP:
        return "zu viele Verweise";
    case EIO:
        return "Lesefehler";
    case EMFILE:
    case ENFILE:
        return "zu viele offene Dateien";
    case ENOMEM:
        return "zu wenig Speicher";
    case ESTALE:
        return platform::ansi("während der Installation verändert");
    default:
        return "Systemfehler " + std::to_string(error);
    }
}

std::string directoryErrorText(const std::string& directory, int error) {
    return "Das Directory " + directory + " kann nicht gelesen werden. Ursache: " + reasonText(error) + ".";
}

// Names an entry of the disk that the walk cannot copy, and why.
std::string leftOutText(const std::string& path, const platform::LeftOutEntry& entry) {
    using platform::LeftOutReason;
    switch (entry.reason) {
    case LeftOutReason::UnwritableName:
        return platform::ansi(entry.isDirectory ? "Das Directory " : "Die Datei ") + path +
               platform::ansi(entry.isDirectory ? " kann nicht kopiert werden, weil sein Name Zeichen enthält, "
                                                : " kann nicht kopiert werden, weil ihr Name Zeichen enthält, ") +
               "die Setup nicht schreiben kann.";
    case LeftOutReason::LinkToDirectory:
        return "Das Directory " + path + " kann nicht kopiert werden, weil es nur ein Verweis ist.";
    case LeftOutReason::NotAFile:
        return "Die Datei " + path +
               platform::ansi(" kann nicht kopiert werden, weil sie keine gewöhnliche Datei ist.");
    case LeftOutReason::Unreadable:
        break;
    }
    return readErrorText(path) + " Ursache: " + reasonText(entry.error) + ".";
}

bool stop(CopyContext& context, const std::string& message) {
    context.events.showError(message);
    context.events.abortInstallation();
    return false;
}

bool pump(CopyContext& context) {
    if (context.events.pumpMessages()) return true;
    context.events.abortInstallation();
    return false;
}

void showCopyStatus(CopyContext& context, const std::string& source, const std::string& destination) {
    StatusText = replacePlaceholder(replacePlaceholder(CopyProgressText, "&q", source), "&z", destination);
    context.events.showStatus(StatusText);
}

void showPercentage(CopyContext& context) {
    StatusText = std::to_string(progressPercentage());
    context.events.showProgress(StatusText);
}

ssize_t readSome(int descriptor, std::uint8_t* buffer, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        ssize_t count = ::read(descriptor, buffer + total, size - total);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return -1;
        if (count == 0) break;
        total += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(total);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// The names of one destination directory, read once: DOS names are case-insensitive, so a file
// is written over an existing entry whose name differs from it only in case.
class NameIndex {
public:
    explicit NameIndex(int directory) {
        int own = ::openat(directory, ".", OpenDirectory);
        DIR* stream = own >= 0 ? ::fdopendir(own) : nullptr;
        if (!stream) {
            if (own >= 0) ::close(own);
            return;
        }
        while (const dirent* found = ::readdir(stream)) add(found->d_name);
        ::closedir(stream);
    }

    void add(const std::string& hostName) {
        exact_.insert(hostName);
        auto [at, inserted] = folded_.emplace(folded(hostName), hostName);
        if (!inserted && hostName < at->second) at->second = hostName;
    }

    // The host name under which `name` (UTF-8) is written here.
    std::string spellingOf(const std::string& name) const {
        if (exact_.count(name)) return name;
        auto at = folded_.find(folded(name));
        return at == folded_.end() ? name : at->second;
    }

private:
    static std::string folded(const std::string& hostName) {
        return upperAscii(platform::isUtf8(hostName) ? hostName : platform::ansiToUtf8(hostName));
    }

    std::unordered_set<std::string> exact_;
    std::unordered_map<std::string, std::string> folded_;
};

// A file to copy: its name in an open directory and its DOS path.
struct FileSource {
    int directory;
    std::string hostName;
    std::string dosPath;
};

// Where it goes: an open directory with its names, the DOS directory and the stored file name.
struct FileDestination {
    int directory;
    NameIndex& names;
    std::string dosDirectory;
    std::string name; // Windows-1252
};

// ---- Files written under a temporary name and renamed onto their destination ----

struct PendingReplacement {
    std::shared_ptr<OpenFile> directory;
    std::string temporaryName;
    std::string hostName;
    std::string dosPath;
};

std::vector<PendingReplacement> PendingReplacements;
// Destinations this run created: writing one of them again replaces nothing of the user's.
std::set<std::tuple<dev_t, ino_t, std::string>> CreatedThisRun;

std::string temporaryNameFor(const std::string& hostName) {
    static std::mt19937 random{std::random_device{}()};
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Room for the suffix within the host's name limit of 255 bytes.
    std::string name = hostName.substr(0, 240) + std::string(SetupTemporarySuffix);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    for (int i = 0; i < 6; ++i) name += Letters[pick(random)];
    return name;
}

bool syncDirectory(int directory) { return ::fsync(directory) == 0 || errno == EINVAL; }

// Whether `name` is a temporary name as temporaryNameFor makes them: a name, the suffix and six
// letters or digits.
bool isTemporaryName(std::string_view name) {
    constexpr std::size_t Unique = 6;
    if (name.size() <= SetupTemporarySuffix.size() + Unique) return false;
    const std::size_t suffixAt = name.size() - Unique - SetupTemporarySuffix.size();
    if (name.substr(suffixAt, SetupTemporarySuffix.size()) != SetupTemporarySuffix) return false;
    return std::all_of(name.end() - Unique, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Directories this run has cleared of leftovers, so that a later disk does not list them again.
std::set<std::pair<dev_t, ino_t>> ClearedThisRun;

// Removes the temporary files that a run killed before its end left in `directory` (a run that ends
// in any other way removes its own). Only regular files of exactly that name are removed, never
// what a link of that name leads to. Each directory is cleared once, before this run writes into it,
// so the files that wait in it for the end of this run (from an earlier disk) are not taken for
// leftovers.
void removeLeftovers(int directory) {
    struct stat here {};
    if (::fstat(directory, &here) != 0 || !ClearedThisRun.emplace(here.st_dev, here.st_ino).second) return;
    int own = ::openat(directory, ".", OpenDirectory);
    DIR* stream = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!stream) {
        if (own >= 0) ::close(own);
        return;
    }
    while (const dirent* found = ::readdir(stream)) {
        if (!isTemporaryName(found->d_name)) continue;
        struct stat info {};
        if (::fstatat(directory, found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        ::unlinkat(directory, found->d_name, 0);
    }
    ::closedir(stream);
}

// The new content of one destination, under its temporary name until it is complete.
class TemporaryDestination {
public:
    TemporaryDestination() = default;
    TemporaryDestination(const TemporaryDestination&) = delete;
    TemporaryDestination& operator=(const TemporaryDestination&) = delete;
    ~TemporaryDestination() {
        if (!temporaryName_.empty()) ::unlinkat(directory_, temporaryName_.c_str(), 0);
    }

    // Creates the temporary file for `hostName` in `directory`; its descriptor, or -1 with errno.
    // The existing entry of that name, whatever it is, is neither opened nor changed.
    int create(int directory, const std::string& hostName, bool replacing) {
        directory_ = directory;
        hostName_ = hostName;
        replacing_ = replacing;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = temporaryNameFor(hostName);
            int descriptor = ::openat(directory, name.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
            if (descriptor >= 0) {
                temporaryName_ = name;
                return descriptor;
            }
            if (errno != EEXIST) return -1;
        }
        return -1;
    }

    // The file is complete and closed: renamed onto its destination now, or, where it replaces an
    // entry that was there before the run, kept waiting for the end of the run.
    bool finish(const std::string& dosPath) {
        struct stat info {};
        if (::fstat(directory_, &info) != 0) return false;
        if (replacing_) {
            int own = ::fcntl(directory_, F_DUPFD_CLOEXEC, 0);
            if (own < 0) return false;
            auto directory = std::make_shared<OpenFile>(own);
            std::erase_if(PendingReplacements, [&](const PendingReplacement& waiting) {
                struct stat other {};
                bool same = waiting.hostName == hostName_ && ::fstat(waiting.directory->descriptor(), &other) == 0 &&
                            other.st_dev == info.st_dev && other.st_ino == info.st_ino;
                if (same) ::unlinkat(waiting.directory->descriptor(), waiting.temporaryName.c_str(), 0);
                return same;
            });
            PendingReplacements.push_back({directory, temporaryName_, hostName_, dosPath});
            temporaryName_.clear();
            return true;
        }
        if (::renameat(directory_, temporaryName_.c_str(), directory_, hostName_.c_str()) != 0) return false;
        temporaryName_.clear();
        CreatedThisRun.emplace(info.st_dev, info.st_ino, hostName_);
        return true;
    }

    bool replaces() const { return replacing_; }

private:
    int directory_ = -1;
    std::string hostName_;
    std::string temporaryName_;
    bool replacing_ = false;
};

void keepTimesAndMode(int source, int destination, mode_t umask) {
    struct stat info {};
    if (::fstat(source, &info) != 0) return;
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(destination, times);
    ::fchmod(destination, (0644 | (info.st_mode & 0111)) & ~umask & 0777);
}

bool copyFileAt(CopyContext& context, const FileSource& source, FileDestination& target, mode_t umask) {
    std::string destination = target.dosDirectory + "\\" + target.name;
    showCopyStatus(context, source.dosPath, destination);

    if (!FollowUpProgram.empty() && destination.find(FollowUpProgram) != std::string::npos) {
        FollowUpFound = true;
        // The whole path: a cut one would name a program that cannot be started.
        FollowUpProgram = destination.substr(0, CountedStringCapacity);
    }
    ++FilesCopied;

    // Read-only: installation media are write-protected. Not blocking, so that a pipe put in the
    // file's place cannot stop the installation; only regular files are read.
    OpenFile sourceFile(::openat(source.directory, source.hostName.c_str(), OpenForReading | O_NONBLOCK));
    int openError = errno;
    struct stat sourceInfo {};
    if (sourceFile.isOpen() && (::fstat(sourceFile.descriptor(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))) {
        openError = EINVAL;
        sourceFile.close();
    }
    if (!sourceFile.isOpen()) {
        std::string message = readErrorText(source.dosPath);
        if (openError == EACCES || openError == EPERM)
            message += platform::ansi(" Mögliche Ursachen: Datei versteckt, schreibgeschützt, ...");
        return stop(context, message);
    }

    OpenFile destinationFile;
    TemporaryDestination temporary;
    bool isSource = false; // the destination is the source itself: nothing to write
    auto create = [&](const std::string& name) -> int {
        destination = target.dosDirectory + "\\" + name;
        std::string host = target.names.spellingOf(platform::ansiToUtf8(name));
        struct stat existing {};
        bool replacing = false;
        // The entry itself, not what a link there leads to.
        if (target.directory >= 0 && ::fstatat(target.directory, host.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            if (existing.st_dev == sourceInfo.st_dev && existing.st_ino == sourceInfo.st_ino) {
                isSource = true;
                errno = EEXIST;
                return -1;
            }
            if (S_ISDIR(existing.st_mode)) {
                errno = EISDIR;
                return -1;
            }
            struct stat here {};
            replacing = ::fstat(target.directory, &here) != 0 ||
                        !CreatedThisRun.count(std::make_tuple(here.st_dev, here.st_ino, host));
        }
        int descriptor = target.directory >= 0 ? temporary.create(target.directory, host, replacing) : -1;
        if (target.directory < 0) errno = ENOENT;
        if (descriptor >= 0) target.names.add(host);
        return descriptor;
    };

    int error = 0;
    Expansion expansion = Expansion::NotCompressed;
    if (!source.dosPath.empty() && source.dosPath.back() == '#') {
        expansion = expandFile(
            context, sourceFile.descriptor(), target.name,
            [&](const std::string& name) {
                int descriptor = create(name);
                if (descriptor >= 0) {
                    destinationFile = OpenFile(descriptor);
                    showCopyStatus(context, source.dosPath, destination);
                }
                return descriptor;
            },
            error);
    }
    switch (expansion) {
    case Expansion::Expanded:
        break;
    case Expansion::Cancelled:
        return false;
    case Expansion::Damaged:
        return stop(context, damagedText(source.dosPath));
    case Expansion::ReadFailed:
        return stop(context, readErrorText(source.dosPath));
    case Expansion::CreateFailed:
        if (isSource) break;
        return stop(context, createErrorText(context, destination));
    case Expansion::WriteFailed:
        return stop(context, createErrorText(context, destination));
    case Expansion::NotCompressed: {
        destinationFile = OpenFile(create(target.name));
        if (isSource) break;
        if (!destinationFile.isOpen()) return stop(context, createErrorText(context, destination));
        std::vector<std::uint8_t> buffer(PlainCopyBufferSize);
        while (true) {
            ssize_t count = readSome(sourceFile.descriptor(), buffer.data(), buffer.size());
            if (count < 0) return stop(context, readErrorText(source.dosPath));
            if (count == 0) break;
            BytesDone += count;
            showPercentage(context);
            if (!writeAll(destinationFile.descriptor(), buffer.data(), static_cast<std::size_t>(count)))
                return stop(context, createErrorText(context, destination));
            if (!pump(context)) return false;
        }
        break;
    }
    }

    if (destinationFile.isOpen()) {
        keepTimesAndMode(sourceFile.descriptor(), destinationFile.descriptor(), umask);
        // What replaces an earlier file reaches the disk before it takes that file's place.
        bool synced = !temporary.replaces() || ::fsync(destinationFile.descriptor()) == 0 || errno == EINVAL;
        if (!destinationFile.close() || !synced || !temporary.finish(destination))
            return stop(context, createErrorText(context, destination));
    }
    sourceFile.close();

    for (auto& entry : ProgramList) {
        if (destination.find(entry.File) != std::string::npos) {
            entry.Copied = true;
            entry.File = destination.substr(0, CountedStringCapacity);
        }
    }
    // Between two files, so that the window stays responsive however small the files are.
    return pump(context);
}

// The DOS directory below InstallDir that mirrors `dir`: the drive and then the rest of SourceDir
// are removed from it. It is not cut to a capacity: a cut path would name another directory, for
// a long installation directory even one outside it.
std::string mirroredDirectory(const std::string& dir) {
    std::string rest = dir.substr(std::min<std::size_t>(2, dir.size()));
    std::size_t sourceRest = SourceDir.size() > 2 ? SourceDir.size() - 2 : 0;
    rest.erase(0, std::min(sourceRest, rest.size()));
    return InstallDir + rest;
}

bool sameIdentity(const struct stat& info, std::uint64_t device, std::uint64_t inode) {
    return static_cast<std::uint64_t>(info.st_dev) == device && static_cast<std::uint64_t>(info.st_ino) == inode;
}

// The walk over a disk's tree. Each directory is opened once, by name from its parent, and
// listed once; only the deepest directory of the source and of the destination is held open, and
// a walk back up reopens the parent through "..", checking that it is the one left. The memory
// and the open descriptors do not grow with the depth beyond one listing per level.
class TreeWalk {
public:
    TreeWalk(CopyContext& context, int pass) : context_(context), pass_(pass), umask_(currentUmask()) {}

    bool run(const std::string& dir) {
        auto host = context_.toHost(dir);
        if (!host) return true;
        OpenFile root(::open(host->c_str(), OpenDirectory));
        if (!root.isOpen()) return errno == ENOENT ? true : stop(context_, directoryErrorText(dir, errno));
        if (auto install = context_.toHost(InstallDir)) {
            struct stat info {};
            if (::stat(install->c_str(), &info) == 0) {
                installKnown_ = true;
                installDevice_ = info.st_dev;
                installInode_ = info.st_ino;
            }
        }
        destinationRoot_ = FlatCopy ? InstallDir : mirroredDirectory(dir);
        if (!enter(std::move(root), dir, std::string())) return false;

        while (!levels_.empty()) {
            Level& level = levels_.back();
            if (level.next == level.entries.size()) {
                if (!leave()) return false;
                continue;
            }
            const platform::DosDirectoryEntry entry = level.entries[level.next++];
            if (entry.attributes == 0x28) continue;
            if (entry.attributes == platform::AttributeDirectory) {
                // The installation directory may lie on the disk being copied; it is not copied into itself.
                if (installKnown_ && entry.device == installDevice_ && entry.inode == installInode_) continue;
                std::string path = sourcePath_ + "\\" + entry.name;
                OpenFile child(::openat(source_.descriptor(), entry.hostName.c_str(), OpenDirectory | O_NOFOLLOW));
                if (!child.isOpen()) return stop(context_, directoryErrorText(path, errno));
                if (!enter(std::move(child), path, entry.name)) return false;
                continue;
            }
            if (equalsIgnoringCase(entry.name, OwnFileName)) continue;
            if (pass_ == 1) {
                BytesNeeded += static_cast<std::int64_t>(entry.size);
                continue;
            }
            if (!copyEntry(entry)) return false;
        }
        return true;
    }

private:
    struct Level {
        std::string dosName; // the directory's name in its parent; empty for the walk's start
        std::vector<platform::DosDirectoryEntry> entries;
        std::size_t next = 0;
        std::size_t pathLength = 0; // of sourcePath_ while this level is the deepest
        std::uint64_t device = 0, inode = 0;
        std::optional<NameIndex> names; // of the destination directory, once it was opened
        std::uint64_t destinationDevice = 0, destinationInode = 0;
    };

    bool enter(OpenFile directory, const std::string& path, const std::string& dosName) {
        if (!pump(context_)) return false;
        platform::DosListing listing = platform::listDosDirectoryAt(directory.descriptor());
        if (listing.error != 0) return stop(context_, directoryErrorText(path, listing.error));
        if (!listing.leftOut.empty()) {
            const auto& first = listing.leftOut.front();
            return stop(context_, leftOutText(path + "\\" + first.shownName, first));
        }
        struct stat info {};
        if (::fstat(directory.descriptor(), &info) != 0) return stop(context_, directoryErrorText(path, errno));
        Level level;
        level.dosName = dosName;
        level.entries = std::move(listing.entries);
        level.pathLength = path.size();
        level.device = info.st_dev;
        level.inode = info.st_ino;
        levels_.push_back(std::move(level));
        sourcePath_ = path;
        source_ = std::move(directory);
        return true;
    }

    bool leave() {
        int left = int(levels_.size()) - 1;
        if (destinationLevel_ == left && left > 0) {
            OpenFile parent(::openat(destination_.descriptor(), "..", OpenDirectory));
            struct stat info {};
            const Level& above = levels_[left - 1];
            if (parent.isOpen() && ::fstat(parent.descriptor(), &info) == 0 &&
                sameIdentity(info, above.destinationDevice, above.destinationInode)) {
                destination_ = std::move(parent);
                --destinationLevel_;
            } else {
                // Moved meanwhile: the next file opens the destination again from its root.
                destination_.close();
                destinationLevel_ = -1;
            }
        }
        levels_.pop_back();
        if (levels_.empty()) return true;
        sourcePath_.resize(levels_.back().pathLength);
        OpenFile parent(::openat(source_.descriptor(), "..", OpenDirectory));
        int error = errno;
        struct stat info {};
        if (parent.isOpen() && (::fstat(parent.descriptor(), &info) != 0 ||
                                !sameIdentity(info, levels_.back().device, levels_.back().inode))) {
            error = ESTALE;
            parent.close();
        }
        if (!parent.isOpen()) return stop(context_, directoryErrorText(sourcePath_, error));
        source_ = std::move(parent);
        return true;
    }

    std::string destinationPath() const {
        if (FlatCopy) return destinationRoot_;
        return destinationRoot_ + sourcePath_.substr(levels_.front().pathLength);
    }

    // Opens the destination directory of level `target`, creating missing levels.
    bool openDestination(int target) {
        if (destinationLevel_ < 0) {
            auto host = context_.toHost(destinationRoot_);
            if (!host) return false;
            if (destinationRoot_ != InstallDir) {
                std::error_code error;
                std::filesystem::create_directories(*host, error);
            }
            OpenFile root(::open(host->c_str(), OpenDirectory));
            if (!root.isOpen() || !remember(levels_.front(), root)) return false;
            destination_ = std::move(root);
            destinationLevel_ = 0;
        }
        while (destinationLevel_ < target) {
            Level& here = levels_[std::size_t(destinationLevel_)];
            Level& next = levels_[std::size_t(destinationLevel_) + 1];
            std::string host = here.names->spellingOf(platform::ansiToUtf8(next.dosName));
            // A failure shows when the file is created in it.
            if (::mkdirat(destination_.descriptor(), host.c_str(), 0777) == 0) here.names->add(host);
            OpenFile child(::openat(destination_.descriptor(), host.c_str(), OpenDirectory));
            if (!child.isOpen() || !remember(next, child)) return false;
            destination_ = std::move(child);
            ++destinationLevel_;
        }
        return true;
    }

    static bool remember(Level& level, const OpenFile& directory) {
        struct stat info {};
        if (::fstat(directory.descriptor(), &info) != 0) return false;
        level.destinationDevice = info.st_dev;
        level.destinationInode = info.st_ino;
        if (!level.names) {
            // The first time this run installs into the directory.
            removeLeftovers(directory.descriptor());
            level.names.emplace(directory.descriptor());
        }
        return true;
    }

    bool copyEntry(const platform::DosDirectoryEntry& entry) {
        int target = FlatCopy ? 0 : int(levels_.size()) - 1;
        std::string directory = destinationPath();
        FileSource source{source_.descriptor(), entry.hostName, sourcePath_ + "\\" + entry.name};
        if (!openDestination(target)) {
            // Copied into nowhere: the file's creation fails and says so.
            destination_.close();
            destinationLevel_ = -1;
            NameIndex none(-1);
            FileDestination nowhere{-1, none, directory, entry.name};
            return copyFileAt(context_, source, nowhere, umask_);
        }
        FileDestination destination{destination_.descriptor(), *levels_[std::size_t(target)].names, directory,
                                    entry.name};
        return copyFileAt(context_, source, destination, umask_);
    }

    CopyContext& context_;
    int pass_;
    mode_t umask_;
    std::vector<Level> levels_;
    OpenFile source_;      // the deepest level's directory
    OpenFile destination_; // the destination of level destinationLevel_
    int destinationLevel_ = -1;
    std::string sourcePath_; // DOS path of the deepest level
    std::string destinationRoot_;
    bool installKnown_ = false;
    std::uint64_t installDevice_ = 0, installInode_ = 0;
};

} // namespace

mode_t currentUmask() {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

mode_t installedMode(mode_t diskMode) { return (0644 | (diskMode & 0111)) & ~currentUmask() & 0777; }

void keepTimesAndMode(int source, int destination) { keepTimesAndMode(source, destination, currentUmask()); }

Expansion expandFile(CopyContext& context, int source, std::string_view storedName, const ExpandedFileCreator& create,
                     int& error) {
    if (storedName.empty() || storedName.back() != '#') return Expansion::NotCompressed;

    // The header and the tree fit in the first block; both are checked before anything is written.
    std::vector<std::uint8_t> input(ExpansionBufferSize);
    ssize_t headSize = readSome(source, input.data(), input.size());
    if (headSize < 0) {
        error = errno;
        return Expansion::ReadFailed;
    }
    auto head = static_cast<std::size_t>(headSize);
    auto notCompressed = [&] {
        if (::lseek(source, 0, SEEK_SET) == 0) return Expansion::NotCompressed;
        error = errno;
        return Expansion::ReadFailed;
    };
    if (head < 2) return notCompressed();
    auto header = readCompressedHeader(input[0], input[1]);
    if (!header) return notCompressed();
    // From here on the file claims to be compressed: what cannot be expanded is damaged.
    auto expanded = expandedPath(storedName, header->replacement);
    if (!expanded || expanded->find_first_of("\\/") != std::string::npos) return Expansion::Damaged;
    CodeTree tree;
    if (readCodeTree(input.data() + 2, head - 2, tree) != TreeStatus::Complete) return Expansion::Damaged;

    int output = create(*expanded);
    if (output < 0) {
        error = errno;
        return Expansion::CreateFailed;
    }
    int writeError = 0;
    CodeDecoder decoder(tree, header->lengthModulo8, [output, &writeError](const std::uint8_t* data, std::size_t size) {
        if (writeAll(output, data, size)) return true;
        writeError = errno;
        return false;
    });
    std::size_t treeEnd = 2 + tree.bytesUsed;
    if (tree.bitPosition != 0) decoder.takeTreeByte(input[treeEnd - 1], tree.bitPosition + 1);
    decoder.take(input.data() + treeEnd, head - treeEnd);
    BytesDone += headSize;
    showPercentage(context);

    while (!decoder.failed() && head == input.size()) {
        if (!pump(context)) return Expansion::Cancelled;
        ssize_t count = readSome(source, input.data(), input.size());
        if (count < 0) {
            error = errno;
            return Expansion::ReadFailed;
        }
        head = static_cast<std::size_t>(count);
        BytesDone += count;
        showPercentage(context);
        decoder.take(input.data(), head);
    }
    if (!decoder.finish()) {
        error = writeError;
        return Expansion::WriteFailed;
    }
    // Every file the compressor writes expands to a length of n modulo 8; a file cut short or
    // altered almost never does.
    if (decoder.emitted() % 8 != header->lengthModulo8) return Expansion::Damaged;
    return Expansion::Expanded;
}

bool copyFile(CopyContext& context, const std::string& source, const std::string& destination) {
    auto sourceHost = context.toHost(source);
    auto split = destination.find_last_of('\\');
    std::string directory = split == std::string::npos ? std::string() : destination.substr(0, split);
    std::string name = split == std::string::npos ? destination : destination.substr(split + 1);
    auto directoryHost = context.toHost(directory);
    OpenFile destinationDirectory(directoryHost ? ::open(directoryHost->c_str(), OpenDirectory) : -1);
    NameIndex names(destinationDirectory.descriptor());
    // A source that has no host path is opened under an empty name, which fails as a missing file.
    FileSource from{AT_FDCWD, sourceHost.value_or(std::string()), source};
    FileDestination to{destinationDirectory.descriptor(), names, directory, name};
    return copyFileAt(context, from, to, currentUmask());
}

bool copyTree(CopyContext& context, const std::string& dir, int pass) {
    TreeWalk walk(context, pass);
    return walk.run(dir);
}

bool hasPendingReplacement(const std::string& dosPath) {
    return std::any_of(PendingReplacements.begin(), PendingReplacements.end(),
                       [&](const PendingReplacement& waiting) { return waiting.dosPath == dosPath; });
}

bool withPendingReplacement(const std::string& dosPath,
                            const std::function<bool(int directory, const std::string& temporaryName)>& use) {
    for (const auto& waiting : PendingReplacements)
        if (waiting.dosPath == dosPath) return use(waiting.directory->descriptor(), waiting.temporaryName);
    return false;
}

std::optional<std::string> commitPendingReplacements() {
    std::optional<std::string> failed;
    for (const auto& waiting : PendingReplacements) {
        int directory = waiting.directory->descriptor();
        if (!failed && ::renameat(directory, waiting.temporaryName.c_str(), directory, waiting.hostName.c_str()) == 0) {
            syncDirectory(directory);
            continue;
        }
        if (!failed) failed = waiting.dosPath;
        ::unlinkat(directory, waiting.temporaryName.c_str(), 0);
    }
    PendingReplacements.clear();
    return failed;
}

void discardPendingReplacements() {
    for (const auto& waiting : PendingReplacements)
        ::unlinkat(waiting.directory->descriptor(), waiting.temporaryName.c_str(), 0);
    PendingReplacements.clear();
}

void resetReplacements() {
    discardPendingReplacements();
    CreatedThisRun.clear();
    ClearedThisRun.clear();
}

bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t count = ::write(descriptor, data, size);
        if (count < 0 && errno == EINTR) continue;
        if (count == 0) errno = ENOSPC;
        if (count <= 0) return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace setup
