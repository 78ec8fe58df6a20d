#include "Profile.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/Ansi.h"
#include "platform/FileSearch.h"
#include "platform/Paths.h"

namespace platform {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

} // namespace

std::string ProfileStringFrom(std::string_view iniText, std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
    bool inSection = false;
    while (!iniText.empty()) {
        size_t end = iniText.find('\n');
        std::string_view line = trimmed(iniText.substr(0, end));
        iniText.remove_prefix(end == std::string_view::npos ? iniText.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            inSection =
                close != std::string_view::npos && equalsIgnoringCase(trimmed(line.substr(1, close - 1)), section);
            continue;
        }
        size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || !equalsIgnoringCase(trimmed(line.substr(0, equals)), key))
            continue;
        std::string_view value = trimmed(line.substr(equals + 1));
        // The file is written as UTF-8 by today's editors; older files may hold ANSI bytes.
        auto converted = utf8ToAnsi(value);
        return converted ? *converted : std::string(value);
    }
    return std::string(defaultValue);
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue) {
    std::ifstream file(windowsDirectory() + "/WIN.INI", std::ios::binary);
    if (!file) return std::string(defaultValue);
    std::stringstream content;
    content << file.rdbuf();
    return ProfileStringFrom(content.str(), section, key, defaultValue);
}

} // namespace platform
