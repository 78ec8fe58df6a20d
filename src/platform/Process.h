// Starting programs: an argument vector, never a shell, so no character of a path or parameter
// is interpreted.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts `arguments[0]` (a host path) with the rest as its arguments, in `workingDirectory` when
// it is not empty. Returns 33 when the program was started, below 32 when not (2: not found,
// 5: not allowed to run, 8: no resources, 11: no program).
int WinExec(const std::vector<std::string>& arguments, const std::string& workingDirectory = std::string());
// The programs this program started that still run, plus itself.
int GetNumTasks();

} // namespace platform
