/*
 * Reads and changes single entries of WIN.INI. ProfileStringFrom and ProfileTextWith work on text
 * alone, while GetProfileString and WriteProfileString add the file access around them. Both text
 * functions walk the lines with the same rules for trimming, section headers and case, so an entry
 * that one writes is found by the other. Values are UTF-8 in the file and ANSI towards the caller.
 */
#include "Profile.h"

#include <cctype>
#include <cstdio>

#include "platform/Ansi.h"
#include "platform/FileSearch.h"
#include "platform/Paths.h"
#include "platform/SafeRewrite.h"

namespace platform {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::string> readProfileText(const std::string& path) {
    std::FILE* file = openRegularFileForReading(path);
    if (!file) return std::nullopt;
    std::string content;
    char chunk[8192];
    size_t got;
    // Stops once the content has passed the limit, so a huge file costs at most the limit plus one
    // chunk of memory, and the size check below can still tell that it was too large.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && content.size() <= ProfileSizeLimit)
        content.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // A profile larger than any the programs write is not one: its entries are not used.
    if (failed || content.size() > ProfileSizeLimit) return std::nullopt;
    return content;
}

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
            // Each header sets this anew, so a section that appears twice is searched in both
            // places. A header without "]" ends the current section and matches none.
            inSection =
                close != std::string_view::npos && equalsIgnoringCase(trimmed(line.substr(1, close - 1)), section);
            continue;
        }
        size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || !equalsIgnoringCase(trimmed(line.substr(0, equals)), key))
            continue;
        std::string_view value = trimmed(line.substr(equals + 1));
        // The file is UTF-8 text of the user. A value that Windows-1252 cannot hold (or that is not
        // UTF-8 at all) could neither be shown nor typed, so the default stands in for it.
        auto converted = utf8ToAnsi(value);
        // The first matching key decides, even when its value cannot be converted; later
        // duplicates are not tried.
        return converted ? *converted : std::string(defaultValue);
    }
    return std::string(defaultValue);
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue) {
    auto content = readProfileText(windowsDirectory() + "/WIN.INI");
    if (!content) return std::string(defaultValue);
    return ProfileStringFrom(*content, section, key, defaultValue);
}

std::string ProfileTextWith(std::string_view iniText, std::string_view section, std::string_view key,
                            std::string_view value) {
    const std::string entry = std::string(key) + "=" + ansiToUtf8(value);
    std::string result;
    bool inSection = false, sectionSeen = false, written = false;
    size_t endOfSection = std::string::npos; // where a new key goes: after the section's last entry
    while (!iniText.empty()) {
        size_t end = iniText.find('\n');
        // The line keeps its newline here, unlike in ProfileStringFrom, so that untouched lines
        // are copied with their own line endings.
        std::string_view raw = iniText.substr(0, end == std::string_view::npos ? iniText.size() : end + 1);
        iniText.remove_prefix(raw.size());
        std::string_view line = trimmed(raw);
        if (!line.empty() && line.front() == '[') {
            size_t close = line.find(']');
            inSection =
                close != std::string_view::npos && equalsIgnoringCase(trimmed(line.substr(1, close - 1)), section);
            sectionSeen = sectionSeen || inSection;
        } else if (inSection && !written && !line.empty() && line.front() != ';') {
            size_t equals = line.find('=');
            if (equals != std::string_view::npos && equalsIgnoringCase(trimmed(line.substr(0, equals)), key)) {
                // The replaced line keeps its ending, so a file with "\r\n" is not mixed by this
                // change.
                bool crlf = raw.size() >= 2 && raw.substr(raw.size() - 2) == "\r\n";
                result += entry + (crlf ? "\r\n" : "\n");
                written = true;
                continue;
            }
        }
        // A last line without a newline gets one, otherwise an entry or section added after it
        // would run into it.
        if (raw.back() != '\n') result += std::string(raw) + "\n";
        else result += raw;
        // Blank lines do not move the mark, so a new key lands before the gap to the next section.
        // Adding y=2 to A in "[A]\nx=1\n\n[B]\n" inserts at 8, right behind "x=1\n".
        if (inSection && !line.empty()) endOfSection = result.size();
    }
    if (written) return result;
    if (sectionSeen && endOfSection != std::string::npos) return result.insert(endOfSection, entry + "\n");
    // Sets the new section off with one blank line, unless the text is empty or already ends with
    // one.
    if (!result.empty() && result.substr(result.size() - 1) == "\n" && result.size() >= 2 &&
        result.substr(result.size() - 2) != "\n\n")
        result += "\n";
    return result + "[" + std::string(section) + "]\n" + entry + "\n";
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string path = windowsDirectory() + "/WIN.INI";
    bool missing = false;
    std::string content;
    // The probe tells a missing file, which starts from empty content, from one that exists but
    // cannot be opened.
    if (std::FILE* probe = openRegularFileForReading(path, &missing)) {
        std::fclose(probe);
        auto text = readProfileText(path);
        // Going on with empty content would replace the user's whole file with this single entry.
        if (!text) return false;
        content = std::move(*text);
    } else if (!missing) {
        return false; // not a regular file, or unreadable: left as it is
    }
    return replaceFileContent(path, ProfileTextWith(content, section, key, value));
}

} // namespace platform
