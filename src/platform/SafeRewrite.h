// Replacing a data file so that a crash at any moment leaves either its old or its new content.
#pragma once
#include <string>

namespace platform {

// Flushes `temporaryPath` to disk, renames it over `targetPath` and flushes the directory.
// Both must lie in the same directory. On failure the temporary file is removed and the target
// is untouched. Returns true on success.
bool commitReplacement(const std::string& temporaryPath, const std::string& targetPath);

// Writes `content` to `temporaryPath` and commits it over `targetPath` as above.
bool replaceFileContent(const std::string& targetPath, const std::string& temporaryPath, const std::string& content);

} // namespace platform
