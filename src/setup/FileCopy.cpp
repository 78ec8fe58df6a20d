#include "FileCopy.h"

#include "CompressedFile.h"
#include "SetupConfig.h"
#include "platform/Ansi.h"
#include "platform/Drives.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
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

void OpenFile::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

HostPathMapper driveTableMapper() {
    return [table = platform::loadDriveTable()](const std::string& dosPath) {
        return platform::hostPath(dosPath, table);
    };
}

namespace {

std::string readErrorText(const std::string& source) {
    return "Die Datei " + source + " kann nicht gelesen werden.";
}
std::string createErrorText(const std::string& destination) {
    return "Die Datei " + destination + " kann nicht erstellt werden.";
}

bool stop(CopyContext& context, const std::string& message) {
    context.events.showError(message);
    context.events.abortInstallation();
    return false;
}

Expansion abortExpansion(CopyContext& context, const std::string& message) {
    stop(context, message);
    return Expansion::Aborted;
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
    // BytesNeeded is the percentage divisor by now; it is never 0 when the installation run set it.
    std::int64_t divisor = BytesNeeded > 0 ? BytesNeeded : 1;
    StatusText = std::to_string(BytesDone / divisor);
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

bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t count = ::write(descriptor, data, size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

// Clears the attributes of an existing destination (a read-only file is overwritten) and creates it.
OpenFile createDestination(const std::optional<std::string>& host) {
    if (!host) return OpenFile();
    struct stat info {};
    if (::stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(host->c_str(), (info.st_mode & 0777) | S_IWUSR | S_IRUSR);
    return OpenFile(::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool sameFile(int descriptor, const std::optional<std::string>& host) {
    struct stat a {
    }, b{};
    return host && ::fstat(descriptor, &a) == 0 && ::stat(host->c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The directory below InstallDir that mirrors `dir`: the drive and then the rest of SourceDir are
// removed from it. It is not cut to a capacity: a cut path would name another directory, for a long
// installation directory even one outside it.
std::string mirroredDirectory(const std::string& dir) {
    std::string rest = dir.substr(std::min<std::size_t>(2, dir.size()));
    std::size_t sourceRest = SourceDir.size() > 2 ? SourceDir.size() - 2 : 0;
    rest.erase(0, std::min(sourceRest, rest.size()));
    return InstallDir + rest;
}

} // namespace

void keepTimesAndAttributes(int sourceDescriptor, OpenFile& destinationFile,
                            const std::string& destinationHost) {
    struct stat info {};
    bool known = ::fstat(sourceDescriptor, &info) == 0;
    if (known) {
        const timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(destinationFile.descriptor(), times);
    }
    destinationFile.close();
    if (known) ::chmod(destinationHost.c_str(), info.st_mode & 0777);
}

Expansion expandFile(CopyContext& context, const std::string& source, OpenFile& sourceFile,
                     std::string& destination, OpenFile& destinationFile) {
    if (source.empty() || source.back() != '#') return Expansion::NotCompressed;

    // The header and the tree fit in the first block; the tree is checked before anything is
    // written, so a file whose tree is damaged is copied as it is.
    std::vector<std::uint8_t> input(ExpansionBufferSize);
    ssize_t headSize = readSome(sourceFile.descriptor(), input.data(), input.size());
    if (headSize < 0) return abortExpansion(context, readErrorText(source));
    auto head = static_cast<std::size_t>(headSize);
    auto rewind = [&] { return ::lseek(sourceFile.descriptor(), 0, SEEK_SET) == 0; };
    auto notCompressed = [&] {
        if (!rewind()) return abortExpansion(context, readErrorText(source));
        return Expansion::NotCompressed;
    };
    if (head < 2) return notCompressed();
    auto header = readCompressedHeader(input[0], input[1]);
    if (!header) return notCompressed();
    auto expanded = expandedPath(destination, header->replacement);
    if (!expanded) return notCompressed();
    CodeTree tree;
    if (readCodeTree(input.data() + 2, head - 2, tree) != TreeStatus::Complete) return notCompressed();
    // With r = "#" the expanded name is the stored one: expanding onto the source would destroy it.
    if (sameFile(sourceFile.descriptor(), context.toHost(*expanded))) return notCompressed();

    destination = *expanded;
    auto destinationHost = context.toHost(destination);
    destinationFile = createDestination(destinationHost);
    if (!destinationFile.isOpen()) return abortExpansion(context, createErrorText(destination));
    showCopyStatus(context, source, destination);

    int output = destinationFile.descriptor();
    CodeDecoder decoder(tree, header->lengthModulo8, [output](const std::uint8_t* data, std::size_t size) {
        return writeAll(output, data, size);
    });
    std::size_t treeEnd = 2 + tree.bytesUsed;
    if (tree.bitPosition != 0) decoder.takeTreeByte(input[treeEnd - 1], tree.bitPosition + 1);
    decoder.take(input.data() + treeEnd, head - treeEnd);
    BytesDone += headSize;
    showPercentage(context);

    while (!decoder.failed() && head == input.size()) {
        if (!pump(context)) return Expansion::Aborted;
        ssize_t count = readSome(sourceFile.descriptor(), input.data(), input.size());
        if (count < 0) return abortExpansion(context, readErrorText(source));
        head = static_cast<std::size_t>(count);
        BytesDone += count;
        showPercentage(context);
        decoder.take(input.data(), head);
    }
    if (!decoder.finish()) return abortExpansion(context, createErrorText(destination));
    return Expansion::Expanded;
}

bool copyFile(CopyContext& context, const std::string& source, const std::string& destinationPath) {
    std::string destination = destinationPath;
    showCopyStatus(context, source, destination);

    if (!FollowUpProgram.empty() && destination.find(FollowUpProgram) != std::string::npos) {
        FollowUpFound = true;
        // The whole path: a cut one would name a program that cannot be started.
        FollowUpProgram = destination.substr(0, CountedStringCapacity);
    }
    ++FilesCopied;

    // Opened for writing too, as the installation always did: a write-protected source is refused.
    auto sourceHost = context.toHost(source);
    OpenFile sourceFile(sourceHost ? ::open(sourceHost->c_str(), O_RDWR | O_CLOEXEC) : -1);
    int openError = sourceHost ? errno : ENOENT;
    if (!sourceFile.isOpen()) {
        std::string message = readErrorText(source);
        if (openError == EACCES || openError == EPERM || openError == EROFS)
            message += platform::ansi(" Mögliche Ursachen: Datei versteckt, schreibgeschützt, ...");
        return stop(context, message);
    }

    OpenFile destinationFile;
    switch (expandFile(context, source, sourceFile, destination, destinationFile)) {
    case Expansion::Aborted:
        return false;
    case Expansion::Expanded:
        break;
    case Expansion::NotCompressed: {
        auto destinationHost = context.toHost(destination);
        // Copying a file onto itself would truncate it before it is read.
        if (sameFile(sourceFile.descriptor(), destinationHost)) break;
        destinationFile = createDestination(destinationHost);
        if (!destinationFile.isOpen()) return stop(context, createErrorText(destination));
        std::vector<std::uint8_t> buffer(PlainCopyBufferSize);
        while (true) {
            ssize_t count = readSome(sourceFile.descriptor(), buffer.data(), buffer.size());
            if (count < 0) return stop(context, readErrorText(source));
            if (count == 0) break;
            BytesDone += count;
            showPercentage(context);
            if (!writeAll(destinationFile.descriptor(), buffer.data(), static_cast<std::size_t>(count)))
                return stop(context, createErrorText(destination));
            if (!pump(context)) return false;
        }
        break;
    }
    }

    if (destinationFile.isOpen()) {
        if (auto destinationHost = context.toHost(destination))
            keepTimesAndAttributes(sourceFile.descriptor(), destinationFile, *destinationHost);
    }
    sourceFile.close();

    for (auto& entry : ProgramList) {
        if (destination.find(entry.File) != std::string::npos) {
            entry.Copied = true;
            entry.File = destination.substr(0, CountedStringCapacity);
        }
    }
    return true;
}

bool copyTree(CopyContext& context, const std::string& dir, int pass) {
    auto hostDir = context.toHost(dir);
    if (!hostDir) return true;
    auto installHost = context.toHost(InstallDir);
    for (const auto& entry : platform::listDosDirectory(*hostDir)) {
        if (entry.attributes == 0x28) continue;
        if (entry.attributes == platform::AttributeDirectory) {
            if (entry.name == "." || entry.name == "..") continue;
            std::string subdirectory = dir + "\\" + entry.name;
            // The installation directory may lie on the disk being copied; it is not copied into itself.
            auto subdirectoryHost = context.toHost(subdirectory);
            std::error_code error;
            if (installHost && subdirectoryHost &&
                std::filesystem::equivalent(*installHost, *subdirectoryHost, error))
                continue;
            if (!copyTree(context, subdirectory, pass)) return false;
            continue;
        }
        if (equalsIgnoringCase(entry.name, OwnFileName)) continue;
        if (pass == 1) {
            BytesNeeded += static_cast<std::int64_t>(entry.size);
            continue;
        }
        std::string destinationDir = FlatCopy ? InstallDir : mirroredDirectory(dir);
        if (destinationDir != InstallDir) {
            if (auto host = context.toHost(destinationDir)) {
                std::error_code error;
                std::filesystem::create_directories(*host, error);
            }
        }
        if (!copyFile(context, dir + "\\" + entry.name, destinationDir + "\\" + entry.name)) return false;
    }
    return true;
}

} // namespace setup
