// DOS drives on the host: drive letters name host directories, DOS paths ("A:\SUB\FILE.TXT")
// become host paths, and host directories are listed the way a DOS directory search sees them.
//
// The drive table is the file DRIVES.INI in the Windows directory:
//
//     [Drives]
//     A=/home/user/floppy-a
//     B=/media/user/STICK
//     [Labels]
//     A=INSTALL2
//
// C: is the home directory and Z: the file system root unless the table names them otherwise;
// every other letter exists only when the table names it. Lines starting with ";" are comments.
// [Labels] gives the volume label of a drive; without it a drive has no label.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DriveTable {
    std::string roots[26];  // host directory of each letter, empty when the drive does not exist
    std::string labels[26]; // volume labels (ANSI), empty when none
};

// Reads DRIVES.INI from the Windows directory (missing file: only the defaults).
DriveTable loadDriveTable();
DriveTable parseDriveTable(std::string_view text);

// The host directory of a drive letter (either case), or nothing.
std::optional<std::string> driveRoot(char letter, const DriveTable& table);
std::optional<std::string> driveRoot(char letter);

// The host path of a DOS path (ANSI). The path must begin with a drive letter and a colon;
// "\" and "/" both separate; "." is dropped and ".." never climbs above the drive's root. A name
// that does not exist with its given spelling takes the spelling of an existing entry that differs
// only in case, as DOS names are case-insensitive.
std::optional<std::string> hostPath(std::string_view dosPath, const DriveTable& table);
std::optional<std::string> hostPath(std::string_view dosPath);

// The DOS path (ANSI) of a host path: the drive whose root holds it most closely. Nothing when no
// drive holds it or a name cannot be written in Windows-1252.
std::optional<std::string> dosPath(std::string_view hostPath, const DriveTable& table);
std::optional<std::string> dosPath(std::string_view hostPath);

std::optional<std::string> volumeLabel(char letter);
std::optional<std::uint64_t> driveFreeSpace(char letter);
std::optional<std::uint64_t> driveTotalSize(char letter);

// DOS file attributes.
inline constexpr std::uint8_t AttributeReadOnly = 0x01;
inline constexpr std::uint8_t AttributeHidden = 0x02;
inline constexpr std::uint8_t AttributeDirectory = 0x10;
inline constexpr std::uint8_t AttributeArchive = 0x20;

struct DosDirectoryEntry {
    std::string name;     // DOS form: Windows-1252, letters a-z upper case
    std::string hostName; // the name on the host
    std::uint8_t attributes = 0;
    std::uint64_t size = 0;
};

// The entries of a host directory as a DOS search with all attributes finds them, sorted by name:
// directories (attribute exactly 0x10) and regular files (archive, read-only when the owner may not
// write, hidden when the name begins with "."). Left out: other kinds of entries, links to
// directories (they could make a walk endless), and names that a DOS path cannot carry (a "\",
// characters outside Windows-1252).
std::vector<DosDirectoryEntry> listDosDirectory(const std::string& hostDirectory);

} // namespace platform
