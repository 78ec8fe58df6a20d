// Copying an installation disk: the directory walk that measures (pass 1) and copies (pass 2),
// the copy of one file, and the expansion of files made by the compressor Pressling.
//
// Paths are DOS paths (Windows-1252, "C:\KOLIBANT\KOLIBANT.EXE"): they appear in the texts shown
// and in the program items. A mapper turns them into host paths for the file operations.
#pragma once
#include "InstallationRun.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace setup {

inline constexpr std::size_t PlainCopyBufferSize = 16384;

using HostPathMapper = std::function<std::optional<std::string>(const std::string& dosPath)>;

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
    void close();

  private:
    int descriptor_ = -1;
};

enum class Expansion { NotCompressed, Expanded, Aborted };

// Expands `source` (open, at its start) when it is a compressed file: its name ends in "#", its
// header check holds and its code tree is whole. Then `destination` becomes the expanded name,
// `destinationFile` holds the written file and Expanded is returned; both files stay open.
// NotCompressed: nothing was written. Aborted: an error was shown and the installation stopped.
Expansion expandFile(CopyContext& context, const std::string& source, OpenFile& sourceFile,
                     std::string& destination, OpenFile& destinationFile);

// Copies or expands one file, keeping its times and permissions. False when the installation
// was aborted.
bool copyFile(CopyContext& context, const std::string& source, const std::string& destination);

// Pass 1 adds the size of every file to be copied to BytesNeeded; pass 2 copies them. False when
// the installation was aborted.
bool copyTree(CopyContext& context, const std::string& dir, int pass);

// Gives the destination the source's file times and permission bits (the host's attributes).
void keepTimesAndAttributes(int sourceDescriptor, OpenFile& destinationFile,
                            const std::string& destinationHost);

} // namespace setup
