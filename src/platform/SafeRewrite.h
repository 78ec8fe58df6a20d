// Replacing a data file so that a crash at any moment leaves either its old or its new content, and
// reading data files only when they are regular files.
#pragma once
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// A file of its own beside a file being rewritten, created exclusively under a unique name, so that a
// leftover or a second copy of the program never collides with it.
struct TemporaryFile {
    int descriptor = -1;
    std::string path;
};
std::optional<TemporaryFile> createTemporaryBeside(const std::string& targetPath);

// Removes what rewrites in `directory` left behind when their process was killed: regular files named
// like the temporary files above ("<name>.neu-" and six letters or digits) whose <name> `isRewritten`
// accepts. Nothing else is touched. Only safe while no other process can be rewriting there (the
// program directory's lock is held). Returns the names removed.
std::vector<std::string> removeRewriteLeftovers(const std::string& directory,
                                                const std::function<bool(std::string_view name)>& isRewritten);

// Gives the temporary file the mode, owner and group of `targetPath` (a new file: the mode the user's
// file creation mask gives). False when the owner or group cannot be kept.
bool adoptTargetAttributes(int descriptor, const std::string& targetPath);

// A stdio stream writing into the temporary file (it takes over the descriptor); null on failure.
std::FILE* openTemporaryForWriting(TemporaryFile& temporary);

// Flushes `temporaryPath` to disk, renames it over `targetPath` and flushes the directory.
// Both must lie in the same directory. On failure the temporary file is removed and the target
// is untouched. Returns true on success.
bool commitReplacement(const std::string& temporaryPath, const std::string& targetPath);

// Writes `content` to a temporary file beside `targetPath` and commits it over `targetPath` as above.
// With `mode` the new file gets those permission bits instead of the target's attributes.
bool replaceFileContent(const std::string& targetPath, const std::string& content,
                        std::optional<mode_t> mode = std::nullopt);

// Where a rewrite of the data file `path` puts its new content: `path` itself, or, when `path` is a
// symbolic link (the user's own arrangement), the file the link finally names, so that the link stays
// and its target gets the new content. Links are followed up to 40 deep; the last name need not exist.
std::string dataFileRewriteTarget(const std::string& path);

// Opens a data file for reading in byte mode, only when it is a regular file (a FIFO or a device
// never blocks or floods the reader); null otherwise. `missing`, when given, is set to whether the
// failure was that the file does not exist.
std::FILE* openRegularFileForReading(const std::string& path, bool* missing = nullptr);

// A reading stream over the descriptor of a regular file that the caller opened and checked itself
// (with flags of its own); it carries the injected read faults as the streams above do. The stream
// owns the descriptor; null (and the descriptor closed) when none could be made.
std::FILE* readingStreamOf(int fd);

// Whether a data file is there but cannot be read (no read permission, or no regular file), as
// opposed to missing: such a file is never to be taken for an empty one.
bool existsButCannotBeRead(const std::string& path);

// The descriptor under a stream opened by the functions above, also under one that carries injected
// faults (for which fileno knows none); -1 when there is none.
int descriptorOf(std::FILE* file);

namespace testing {

// Faults injected into the reads and writes of data files and into the flushes to disk, so that the
// paths where data could be lost are tested. A negative byte count means no fault.
struct FileFaults {
    long readFailsAfterBytes = -1;  // reads through openRegularFileForReading fail from there on
    long writeFailsAfterBytes = -1; // writes through openTemporaryForWriting fail (disk full)
    bool syncFails = false;
    // Opens through openRegularFileForReading of an existing file of this name (the last part of the
    // path) fail as for a file without read permission, which root could still read.
    std::string unreadableName;
};
void setFileFaults(const FileFaults& faults);
void resetFileFaults();
// How many files have been flushed to disk before a rename since the last reset.
int fileSyncCount();

} // namespace testing
} // namespace platform
