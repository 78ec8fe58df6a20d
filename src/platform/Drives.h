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
    std::uint64_t device = 0; // the entry's file system and inode (of the file a link names)
    std::uint64_t inode = 0;
};

// The Windows-1252 name of a host name, case kept. A name in UTF-8 is converted; a name that is
// not UTF-8 comes from old media, which wrote Windows-1252 (or its subset Latin-1), and is taken
// byte for byte. Nothing when the name holds a "\" or characters Windows-1252 cannot hold.
std::optional<std::string> ansiNameOfHostName(std::string_view hostName);

// Why a listing left an entry out.
enum class LeftOutReason {
    UnwritableName,  // a "\" or characters outside Windows-1252
    LinkToDirectory, // could make a walk endless
    NotAFile,        // a device, pipe, socket or a link that leads nowhere
    Unreadable,      // its kind could not be learned (error holds errno)
};

struct LeftOutEntry {
    std::string hostName;
    std::string shownName; // Windows-1252, "?" for each character it cannot hold
    LeftOutReason reason = LeftOutReason::NotAFile;
    bool isDirectory = false;
    int error = 0;
};

struct DosListing {
    std::vector<DosDirectoryEntry> entries; // sorted by host name
    std::vector<LeftOutEntry> leftOut;      // sorted by host name
    int error = 0;                          // errno when the directory could not be read to its end
};

// The entries of an open host directory as a DOS search with all attributes finds them:
// directories (attribute exactly 0x10) and regular files (archive, read-only when the owner may not
// write, hidden when the name begins with "."). Every other entry is named in leftOut with its
// reason. The descriptor stays open and is not moved.
DosListing listDosDirectoryAt(int directoryDescriptor);

// The entries of listDosDirectoryAt for a host directory, without those left out (nothing when
// it cannot be read).
std::vector<DosDirectoryEntry> listDosDirectory(const std::string& hostDirectory);

} // namespace platform
