// Copying an installation disk: the directory walk that measures (pass 1) and copies (pass 2),
// the copy of one file, and the expansion of files made by the compressor Pressling.
//
// Paths are DOS paths (Windows-1252, "C:\KOLIBANT\KOLIBANT.EXE"): they appear in the texts shown
// and in the program items. A mapper turns the walk's starting points into host paths; below them
// the walk opens each directory once and reaches files through it, so neither the depth of a tree
// nor the number of files in one directory makes a path longer than the host allows or a lookup
// slower.
#pragma once
#include "InstallationRun.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace setup {

inline constexpr std::size_t PlainCopyBufferSize = 16384;

// The drive table's mapping (read once, when this is called).
HostPathMapper driveTableMapper();

struct CopyContext {
    InstallationEvents& events;
    HostPathMapper toHost;
};

// An open host file, closed when it goes out of scope.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    OpenFile(OpenFile&& other) noexcept : descriptor_(other.release()) {}
    OpenFile& operator=(OpenFile&& other) noexcept;
    ~OpenFile() { close(); }
    int descriptor() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    int release();
    // Closes the file; false when the system reported an error (a delayed write that failed).
    bool close();

private:
    int descriptor_ = -1;
};

// What an expansion came to.
enum class Expansion {
    NotCompressed, // the name does not end in "#" or the header check fails: nothing was written
    Expanded,
    Damaged, // the header is valid, but the expanded name, the code tree or the codes are not
    ReadFailed,
    CreateFailed,
    WriteFailed,
    Cancelled, // the user cancelled between two blocks
};

// Creates the expanded file once its name is known (Windows-1252, a file name without directory)
// and returns its descriptor for writing, or -1 with errno set. The caller keeps the descriptor.
using ExpandedFileCreator = std::function<int(const std::string& expandedName)>;

// Expands `source` (open, at its start) whose stored file name is `storedName` when it is a
// compressed file: its name ends in "#" and its header check holds. NotCompressed leaves the source
// at its start for a plain copy. `error` receives errno for ReadFailed, CreateFailed, WriteFailed.
// Pumps messages between blocks and reports progress to the context.
Expansion expandFile(CopyContext& context, int source, std::string_view storedName, const ExpandedFileCreator& create,
                     int& error);

// The permission bits of an installed file: readable, writable by its owner, executable where the
// disk's file was executable, with the user's umask applied.
mode_t installedMode(mode_t diskMode);
// The process's umask.
mode_t currentUmask();

// Gives `destination` (open for writing) the times of `source` and the installed mode of its
// permission bits.
void keepTimesAndMode(int source, int destination);

// Copies or expands one file, keeping its times; the installed mode as above. False when the
// installation was aborted.
bool copyFile(CopyContext& context, const std::string& source, const std::string& destination);

// Pass 1 adds the size of every file to be copied to BytesNeeded; pass 2 copies them. An entry
// that cannot be copied (its name, its kind, an unreadable directory) is reported and stops the
// installation in either pass. False when the installation was aborted.
bool copyTree(CopyContext& context, const std::string& dir, int pass);

// ---- Replacing what an earlier installation left ----
//
// Every file is written under a temporary name of its own beside its destination and renamed onto
// the destination only when it is complete, so an existing entry is never opened, truncated or
// written through (a link found there is replaced, its target untouched). A file whose destination
// did not exist is renamed at once; one that replaces an existing entry waits under its temporary
// name until the whole run has succeeded, so a cancelled or failed run leaves the earlier
// installation as it was.

// The suffix of the temporary names: "<name>.setup-" and six letters or digits.
inline constexpr std::string_view SetupTemporarySuffix = ".setup-";

// Whether a replacement waits for `dosPath` (the destination path as the walk names it).
bool hasPendingReplacement(const std::string& dosPath);
// Runs `use` on the waiting file of `dosPath`: the open directory and the temporary name in it.
// False when nothing waits for that path or `use` returns false.
bool withPendingReplacement(const std::string& dosPath,
                            const std::function<bool(int directory, const std::string& temporaryName)>& use);
// Renames every waiting file onto its destination. Nothing when all succeed; else the DOS path of
// the first that failed (the files after it are discarded, those before it stay replaced).
std::optional<std::string> commitPendingReplacements();
// Removes every waiting file: the destinations keep what they held.
void discardPendingReplacements();
// Forgets which destinations this run created (a new run starts from what it finds).
void resetReplacements();

// Writes all `size` bytes, going on after interruptions; false with errno set when that fails (a
// write that takes nothing counts as a full disk).
bool writeAll(int descriptor, const std::uint8_t* data, std::size_t size);

} // namespace setup
