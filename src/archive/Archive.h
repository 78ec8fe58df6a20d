// Archiving month files to floppy disks, across several disks when one is full, and restoring them:
// the archive dialog "ARCHIV", the drive dialog "LAUFWERK" and the file copy between them.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Window.h"

// The archive drive as the drive list shows it, lower case with a colon ("a:"); set by "LAUFWERK",
// used by both directions.
extern std::string ArchiveDrive;

// The size of the buffer of one file copy.
constexpr int ArchiveCopyBufferSize = 16184;

// Copies one file whole. Names are DOS names: a bare name lies in the current (program) directory,
// "a:NAME" in the current directory of that drive. While archiving (CurrentPrintKind 351) the user
// is asked for a follow-on disk until the destination's drive has room for the source. A month file
// is never its own copy's destination, and a copy that fails leaves the destination as it was.
// Returns 0 when copied, -1 on failure or cancel; `owner` owns the message boxes.
int CopyArchiveFile(std::string_view source, std::string_view destination, platform::Window* owner = nullptr);

// Where the free space of a drive comes from (the host file system of the drive's directory unless
// set); tests give a drive a disk of their own. An empty function restores the host's.
using DriveFreeSpaceSource = std::function<std::optional<std::uint64_t>(char driveLetter)>;
void SetDriveFreeSpaceSource(DriveFreeSpaceSource source);

// Back to the program start: no archive drive, free space from the host (tests).
void ResetArchiveState();

intptr_t ARCHIVMSGPROC(platform::Window& dialog, const platform::Message& message);
intptr_t LAUFWERKMSGPROC(platform::Window& dialog, const platform::Message& message);
