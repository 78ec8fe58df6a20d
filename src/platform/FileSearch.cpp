/*
 * Matches names against DOS wildcard patterns and lists the files of one directory that fit.
 * anyFileMatches runs findFiles for each pattern until one gives a result, and findFiles puts each
 * regular file's name through matchesDosPattern. Case folding covers A to Z only, so bytes of
 * accented letters must be equal to match.
 */
#include "FileSearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i])) return false;
    return true;
}

bool matchesDosPattern(std::string_view pattern, std::string_view name) {
    // Iterative wildcard match with one backtracking point for the last '*'.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lowered(pattern[p]) == lowered(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Lets the last '*' take one more character and retries behind it. With "*AB" and
            // "AAB", B fails against the second A, so the star takes the first A and "AB" then
            // fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> findFiles(std::string_view pattern, const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error), end;
    // A directory that cannot be opened gives an empty list.
    for (; !error && it != end; it.increment(error)) {
        std::error_code statError;
        if (!it->is_regular_file(statError)) continue;
        auto name = it->path().filename().string();
        if (matchesDosPattern(pattern, name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool anyFileMatches(const std::vector<std::string>& patterns, const std::string& directory) {
    for (const auto& pattern : patterns)
        if (!findFiles(pattern, directory).empty()) return true;
    return false;
}

} // namespace platform
