// Upgrades keep what the user has: the diary keeps its settings inside its program file, so a new
// program file copied over an installed one would reset the password, the name and every option.
// Before a new program file replaces an installed one, the installed file's settings block is
// written into the new file while it still waits under its temporary name; only then is it renamed
// into place. The block's layout version is recorded beside the program in EINSTELL.VER, so that a
// later program with another layout can see which one it finds.
#pragma once
#include "FileCopy.h"
#include "InstallationRun.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace setup {

inline constexpr int SettingsLayoutVersion = 1;
inline constexpr const char* SettingsVersionFileName = "EINSTELL.VER";
// A program file is read whole; nothing larger is taken for one.
inline constexpr std::size_t ProgramFileReadLimit = std::size_t(256) << 20;

// The whole content of the regular file `name` in the open directory `directory` (AT_FDCWD: a path),
// at most `limit` bytes; nothing for a FIFO, device, directory, a larger file or a read error.
std::optional<std::vector<unsigned char>> readRegularFile(int directory, const std::string& name, std::size_t limit);

// The layout version recorded in the directory `hostDirectory`; 1 when nothing is recorded.
int recordedSettingsVersion(const std::string& hostDirectory);

// Writes EINSTELL.VER with this layout's version into `hostDirectory`, as a new file renamed over
// whatever entry had that name (a link there is replaced, never written through).
bool recordSettingsVersion(const std::string& hostDirectory);

// Writes `name` in `hostDirectory` as a complete new file renamed over the entry of that name.
bool replaceEntry(const std::string& hostDirectory, const std::string& name, const std::string& content,
                  mode_t mode = 0644);

// Copies the settings block of the installed program file `installedHostPath` into the program
// file that waits under `temporaryName` in `directory`. Nothing to do (true) when the installed file
// holds no block. An error text when the block cannot be carried.
std::optional<std::string> carryBlockInto(const std::string& installedHostPath, int directory,
                                          const std::string& temporaryName);

// For every copied program item that replaces an installed file: its settings go into the new
// file before it takes the old one's place. A program file installed new takes the settings of
// the program file an earlier lorimak-install left beside it (its name without extension, in lower
// case: "kolibant" for KOLIBANT.EXE), so the directory keeps one set of settings. A block of another layout version is
// not carried (the new program starts from its defaults) and said so. False when a block could not be carried: the run
// must then stop, so that the installed program keeps its settings.
bool carrySettingsIntoReplacements(InstallationEvents& events, const HostPathMapper& toHost);

// Records the layout version beside every copied program item that carries a settings block.
void recordSettingsVersions(const HostPathMapper& toHost);

} // namespace setup
