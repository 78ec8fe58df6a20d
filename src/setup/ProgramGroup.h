// The program group of an installation: one conversation with the Program Manager of the layer,
// the group commands and one item per program entry.
#pragma once
#include "InstallationRun.h"

#include <string>

namespace setup {

inline constexpr std::size_t GroupFileReadLimit = 16384;

// True when the first 16384 bytes of the group file (GroupFileName + ".GRP" in the Windows
// directory) hold `path`, byte for byte.
bool groupHasItem(const std::string& path);

// CreateGroup, ShowGroup and one AddItem per ProgramEntry (the Program Manager keeps one item per
// path and writes its desktop entry again). An entry that was not copied is reported (unless a
// follow-up program is configured, which may bring it, and its name stays below the installation
// directory); so is a group or an item the Program Manager could not store. The run goes on.
void createProgramGroup(InstallationEvents& events);

} // namespace setup
