// File searches with DOS patterns ("DI????.DI": '?' is exactly one character, '*' any run),
// matched case-insensitively against the names in one directory.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

bool matchesDosPattern(std::string_view pattern, std::string_view name);

// Equality of names without regard to the case of ASCII letters, as DOS compares them.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Regular files of `directory` whose names match `pattern`, sorted by name.
std::vector<std::string> findFiles(std::string_view pattern, const std::string& directory = ".");

// True when at least one file in `directory` matches one of the patterns.
bool anyFileMatches(const std::vector<std::string>& patterns, const std::string& directory = ".");

} // namespace platform
