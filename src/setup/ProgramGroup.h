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

// CreateGroup, ShowGroup and one AddItem per ProgramEntry not yet in the group. An entry that was
// not copied is reported (unless a follow-up program is configured, which may bring it); the run
// goes on.
void createProgramGroup(InstallationEvents& events);

} // namespace setup
