// The help viewer: topics of a help file addressed by context number.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

class Window;

enum HelpCommand : int { HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_INDEX = 3 };

// Opens the viewer on a topic (HELP_CONTEXT), on the contents (HELP_INDEX) or closes it
// (HELP_QUIT). Returns 0 when the help file cannot be read.
int WinHelp(Window* window, const std::string& helpFile, int command, uint32_t data);

// A parsed help file: "@<context> <title>" starts a topic; "[[n]]" links to topic n.
struct HelpTopic {
    std::string title; // UTF-8
    std::string body;  // UTF-8, as written
};
std::optional<std::map<uint32_t, HelpTopic>> ReadHelpFile(const std::string& path);

} // namespace platform
