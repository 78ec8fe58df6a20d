/*
 * Maps drive letters to host directories and translates paths both ways. A table parsed from
 * DRIVES.INI over built-in defaults gives letters their roots; hostPath walks a DOS path down from
 * such a root, matching names without regard to ASCII case, while dosPath looks for the root
 * closest above a host path. The overloads without a table read the file again on each call, so a
 * caller with many lookups can load one table and pass it on. Directory listings work straight on
 * the host and do not use the table.
 */
#include "Drives.h"

#include "Ansi.h"
#include "Paths.h"
#include "Profile.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

int letterIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

std::string_view trimmed(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string upperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return upperAscii(c); });
    return text;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

// The entry of `directory` that is spelled `name` or, failing that, differs from it only in case.
// Names that are not UTF-8 are compared as the Windows-1252 names they stand for.
std::string existingSpelling(const std::filesystem::path& directory, const std::string& name) {
    std::error_code error;
    // The link itself is checked, so a dangling link counts as existing. Any answer but "not
    // found" keeps the name as given.
    if (std::filesystem::symlink_status(directory / name, error).type() != std::filesystem::file_type::not_found)
        return name;
    std::vector<std::string> candidates;
    std::filesystem::directory_iterator it(directory, error), end;
    for (; !error && it != end; it.increment(error)) {
        auto candidate = it->path().filename().string();
        auto spelled = isUtf8(candidate) ? candidate : ansiToUtf8(candidate);
        if (sameIgnoringCase(spelled, name)) candidates.push_back(candidate);
    }
    // With no match the given spelling is returned, which lets a path name a file yet to be
    // created.
    if (candidates.empty()) return name;
    // Directory order is arbitrary; sorting makes the choice repeatable, so for "BRIEF.TXT" the
    // entry "Brief.txt" wins over "brief.TXT".
    std::sort(candidates.begin(), candidates.end());
    return candidates.front();
}

std::optional<std::uint64_t> spaceOf(char letter, bool freeSpace) {
    auto root = driveRoot(letter);
    if (!root) return std::nullopt;
    struct statvfs info {};
    if (statvfs(root->c_str(), &info) != 0) return std::nullopt;
    // f_bavail counts only the blocks open to ordinary users. Widening before the multiplication
    // keeps large drives from overflowing a narrower block type.
    return std::uint64_t(freeSpace ? info.f_bavail : info.f_blocks) * info.f_frsize;
}

} // namespace

DriveTable parseDriveTable(std::string_view text) {
    DriveTable table;
    // Defaults come first so that the file can replace them; an empty value such as "Z=" removes
    // the drive, because an empty root means no drive.
    table.roots['C' - 'A'] = homeDirectory();
    table.roots['Z' - 'A'] = std::string(1, '/');
    // Lines before the first section header count as drives.
    std::string section = "DRIVES";
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        auto content = trimmed(line);
        if (content.empty() || content.front() == ';') continue;
        if (content.front() == '[') {
            section = upperAscii(std::string(trimmed(content.substr(1, content.find(']') - 1))));
            continue;
        }
        auto equals = content.find('=');
        if (equals == std::string_view::npos) continue;
        auto key = trimmed(content.substr(0, equals));
        auto value = std::string(trimmed(content.substr(equals + 1)));
        int index = key.size() == 1 ? letterIndex(key[0]) : -1;
        if (index < 0) continue;
        if (section == "DRIVES") {
            while (value.size() > 1 && value.back() == '/') value.pop_back();
            table.roots[index] = value;
        } else if (section == "LABELS") {
            // A label that Windows-1252 cannot hold is stored empty, which volumeLabel reports as
            // no label.
            table.labels[index] = utf8ToAnsi(value).value_or(std::string());
        }
    }
    return table;
}

DriveTable loadDriveTable() {
    std::string text;
    if (auto read = readProfileText(windowsDirectory() + "/DRIVES.INI")) text = std::move(*read);
    return parseDriveTable(text);
}

std::optional<std::string> driveRoot(char letter, const DriveTable& table) {
    int index = letterIndex(letter);
    if (index < 0 || table.roots[index].empty()) return std::nullopt;
    return table.roots[index];
}

std::optional<std::string> driveRoot(char letter) { return driveRoot(letter, loadDriveTable()); }

std::optional<std::string> hostPath(std::string_view dosPath, const DriveTable& table) {
    if (dosPath.size() < 2 || dosPath[1] != ':') return std::nullopt;
    auto root = driveRoot(dosPath[0], table);
    if (!root) return std::nullopt;
    std::vector<std::string> names;
    std::string_view rest = dosPath.substr(2);
    while (!rest.empty()) {
        auto separator = rest.find_first_of("\\/");
        auto name = rest.substr(0, separator);
        rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
        // Empty names come from leading or doubled separators, so "C:\F.TXT" and "C:F.TXT" give
        // the same path here; fullDosPath is what brings in the current directory.
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // A ".." at the root is dropped: "C:\A\..\..\B" ends as just B under the root.
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(ansiToUtf8(name));
    }
    std::filesystem::path path(*root);
    // Each name is looked up in the directory found so far, so case is corrected level by level,
    // and parts that do not exist are appended as given.
    for (const auto& name : names) path /= existingSpelling(path, name);
    return path.string();
}

std::optional<std::string> hostPath(std::string_view dosPath) { return hostPath(dosPath, loadDriveTable()); }

std::optional<std::string> dosPath(std::string_view host, const DriveTable& table) {
    std::error_code error;
    // Symbolic links are resolved here and in the roots below so that the two can be compared;
    // parts that do not exist yet are allowed.
    auto absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(std::string(host), error), error);
    if (error) return std::nullopt;
    int bestDrive = -1;
    std::filesystem::path bestRest;
    std::size_t bestLength = 0;
    for (int index = 0; index < 26; ++index) {
        if (table.roots[index].empty()) continue;
        auto root = std::filesystem::weakly_canonical(table.roots[index], error);
        if (error) continue;
        auto relative = absolute.lexically_relative(root);
        // A first part ".." means the path lies outside this root; the root itself gives ".".
        if (relative.empty() || *relative.begin() == "..") continue;
        auto length = root.string().size();
        // The longest root wins: with the defaults a file in the home directory is on C, though Z
        // at "/" holds it too. Equal lengths go to the earlier letter.
        if (bestDrive < 0 || length > bestLength) {
            bestDrive = index;
            bestRest = relative;
            bestLength = length;
        }
    }
    if (bestDrive < 0) return std::nullopt;
    // A drive's root comes out as "C:" with no separator, which currentDosDirectory relies on.
    std::string result{char('A' + bestDrive), ':'};
    for (const auto& part : bestRest) {
        if (part == ".") continue;
        auto name = utf8ToAnsi(part.string());
        if (!name) return std::nullopt;
        result += '\\';
        result += *name;
    }
    return result;
}

std::optional<std::string> dosPath(std::string_view host) { return dosPath(host, loadDriveTable()); }

std::optional<std::string> volumeLabel(char letter) {
    int index = letterIndex(letter);
    if (index < 0) return std::nullopt;
    auto table = loadDriveTable();
    if (table.roots[index].empty() || table.labels[index].empty()) return std::nullopt;
    return table.labels[index];
}

std::optional<std::uint64_t> driveFreeSpace(char letter) { return spaceOf(letter, true); }
std::optional<std::uint64_t> driveTotalSize(char letter) { return spaceOf(letter, false); }

std::optional<std::string> ansiNameOfHostName(std::string_view hostName) {
    // A backslash is legal in a host name but would read as a separator in a DOS path.
    if (hostName.find('\\') != std::string_view::npos) return std::nullopt;
    // Bytes that are not UTF-8 are taken as Windows-1252 already, matching existingSpelling on the
    // way back.
    if (!isUtf8(hostName)) return std::string(hostName);
    return utf8ToAnsi(hostName);
}

DosListing listDosDirectoryAt(int directoryDescriptor) {
    DosListing listing;
    // A directory stream of its own, so the caller's descriptor keeps its position.
    int own = ::openat(directoryDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!stream) {
        // Saved before close, which may change errno. Once fdopendir succeeds, the stream owns the
        // descriptor and closedir releases it.
        listing.error = errno;
        if (own >= 0) ::close(own);
        return listing;
    }
    while (true) {
        // readdir returns null both at the end and on failure; only errno tells them apart, so it
        // is cleared before every call. After a failure the entries read so far are still
        // returned.
        errno = 0;
        const dirent* found = ::readdir(stream);
        if (!found) {
            listing.error = errno;
            break;
        }
        std::string hostName = found->d_name;
        if (hostName == "." || hostName == "..") continue;
        LeftOutEntry leftOut;
        leftOut.hostName = hostName;
        leftOut.shownName = utf8ToAnsiShown(hostName);
        struct stat info {};
        if (::fstatat(directoryDescriptor, hostName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            leftOut.reason = LeftOutReason::Unreadable;
            leftOut.error = errno;
            listing.leftOut.push_back(std::move(leftOut));
            continue;
        }
        bool isLink = S_ISLNK(info.st_mode);
        // The second call follows the link and overwrites info, so size, device and inode are
        // those of the target. A link that leads nowhere is left out here.
        if (isLink && ::fstatat(directoryDescriptor, hostName.c_str(), &info, 0) != 0) {
            leftOut.reason = LeftOutReason::NotAFile;
            listing.leftOut.push_back(std::move(leftOut));
            continue;
        }
        leftOut.isDirectory = S_ISDIR(info.st_mode);
        auto name = ansiNameOfHostName(hostName);
        if (!name) {
            leftOut.reason = LeftOutReason::UnwritableName;
            listing.leftOut.push_back(std::move(leftOut));
            continue;
        }
        DosDirectoryEntry entry;
        // Upper-casing can make two host files look alike, as with "a.txt" and "A.TXT"; hostName
        // keeps them apart.
        entry.name = upperAscii(*name);
        entry.hostName = hostName;
        entry.device = static_cast<std::uint64_t>(info.st_dev);
        entry.inode = static_cast<std::uint64_t>(info.st_ino);
        if (S_ISDIR(info.st_mode)) {
            if (isLink) {
                leftOut.reason = LeftOutReason::LinkToDirectory;
                listing.leftOut.push_back(std::move(leftOut));
                continue;
            }
            entry.attributes = AttributeDirectory;
        } else if (S_ISREG(info.st_mode)) {
            entry.attributes = AttributeArchive;
            // Goes by the owner's write bit, not by whether this process could write.
            if (!(info.st_mode & S_IWUSR)) entry.attributes |= AttributeReadOnly;
            if (hostName.front() == '.') entry.attributes |= AttributeHidden;
            entry.size = static_cast<std::uint64_t>(info.st_size);
        } else {
            leftOut.reason = LeftOutReason::NotAFile;
            listing.leftOut.push_back(std::move(leftOut));
            continue;
        }
        listing.entries.push_back(std::move(entry));
    }
    ::closedir(stream);
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const DosDirectoryEntry& a, const DosDirectoryEntry& b) { return a.hostName < b.hostName; });
    std::sort(listing.leftOut.begin(), listing.leftOut.end(),
              [](const LeftOutEntry& a, const LeftOutEntry& b) { return a.hostName < b.hostName; });
    return listing;
}

std::vector<DosDirectoryEntry> listDosDirectory(const std::string& hostDirectory) {
    int directory = ::open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened looks the same as an empty one here; callers that need the
    // error or the left-out names use listDosDirectoryAt.
    if (directory < 0) return {};
    auto listing = listDosDirectoryAt(directory);
    ::close(directory);
    return std::move(listing.entries);
}

} // namespace platform
