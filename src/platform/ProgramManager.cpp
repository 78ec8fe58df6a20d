#include "ProgramManager.h"

#include "Ansi.h"
#include "Drives.h"
#include "Paths.h"
#include "SafeRewrite.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr int ConversationId = 1;
bool conversationOpen = false;
std::string currentGroup; // ANSI, the group of the last CreateGroup or ShowGroup

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return std::string();
    std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(begin, end - begin + 1));
}

// Control characters (a title may hold a line break) become blanks: every line of the group file
// and of a desktop entry holds one value.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return trimmed(line);
}

// Writes `content` over `target` through a temporary file of its own in the same directory.
bool writeFileSafely(const std::string& target, const std::string& content) {
    return replaceFileContent(target, content);
}

struct GroupItem {
    std::string path;  // ANSI, DOS form
    std::string title; // ANSI
};

struct GroupFile {
    std::string name;
    std::vector<GroupItem> items;
};

constexpr std::string_view GroupSection = "[Gruppe]";
constexpr std::string_view ItemSection = "[Programme]";
constexpr std::string_view NameKey = "Name=";
// Group files are read with a limit, as the setup program reads them.
constexpr std::size_t GroupFileLimit = 1 << 20;
constexpr std::size_t IconFileLimit = 4 << 20;

// What reading a group file came to: its groups, or why there is none.
enum class GroupRead { Read, Missing, Unreadable };

std::optional<GroupFile> readGroupFile(const std::string& path, GroupRead* outcome = nullptr) {
    if (outcome) *outcome = GroupRead::Unreadable;
    // Only a regular file: a FIFO or device of that name never blocks the reader.
    bool missing = false;
    std::FILE* in = openRegularFileForReading(path, &missing);
    if (!in) {
        if (outcome && missing) *outcome = GroupRead::Missing;
        return std::nullopt;
    }
    // One byte more than the limit tells a file that is too large: cut, it would lose items when it
    // is written back.
    std::string text(GroupFileLimit + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), in));
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed || text.size() > GroupFileLimit) return std::nullopt;
    if (outcome) *outcome = GroupRead::Read;
    GroupFile group;
    bool inItems = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == GroupSection || line == ItemSection) {
            inItems = line == ItemSection;
            continue;
        }
        if (!inItems) {
            if (line.starts_with(NameKey)) group.name = line.substr(NameKey.size());
            continue;
        }
        if (line.empty()) continue;
        auto comma = line.find(',');
        group.items.push_back(comma == std::string::npos ? GroupItem{line, std::string()}
                                                         : GroupItem{line.substr(0, comma), line.substr(comma + 1)});
    }
    return group;
}

bool writeGroupFile(const std::string& path, const GroupFile& group) {
    std::string text;
    text.append(GroupSection).append("\r\n");
    text.append(NameKey).append(oneLine(group.name)).append("\r\n");
    text.append(ItemSection).append("\r\n");
    for (const auto& item : group.items) text.append(item.path).append(",").append(item.title).append("\r\n");
    return writeFileSafely(path, text);
}

std::uint32_t pathHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

std::string lowerAlphanumeric(std::string_view text) {
    std::string result;
    for (char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) result += lower(c);
    return result;
}

// The name shared by the desktop entry and its icon: lorimak-<group>-<program>-<hash of the path>.
std::string desktopId(std::string_view groupName, const std::string& itemHostPath) {
    std::string group = lowerAlphanumeric(groupFileBaseName(groupName));
    std::string stem = fs::path(itemHostPath).stem().string();
    std::string program = lowerAlphanumeric(stem);
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", pathHash(itemHostPath));
    return "lorimak-" + (group.empty() ? std::string("gruppe") : group) + "-" +
           (program.empty() ? std::string("programm") : program) + "-" + hash;
}

// A value of the desktop entry's string type: "\" is written "\\".
std::string escapedString(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '\\') result += '\\';
        result += c;
    }
    return result;
}

// One argument of the Exec key, quoted: inside the quotes ", `, $ and \ take a backslash, and % is
// written %%; then the string escape of the whole value doubles every backslash.
std::string execArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return escapedString(quoted);
}

// An SVG file named like the program (any case) beside it.
std::optional<fs::path> iconBeside(const fs::path& program) {
    std::string wanted = program.stem().string() + ".svg";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(program.parent_path(), error)) {
        if (equalsIgnoringCase(entry.path().filename().string(), wanted) && entry.is_regular_file(error))
            return entry.path();
    }
    return std::nullopt;
}

// Copies the icon into the hicolor theme; the name under which the entry finds it.
std::string installIcon(const fs::path& program, const std::string& id) {
    auto icon = iconBeside(program);
    if (!icon) return "application-x-executable";
    fs::path directory = fs::path(xdgDataHome()) / "icons" / "hicolor" / "scalable" / "apps";
    std::error_code error;
    fs::create_directories(directory, error);
    std::FILE* in = openRegularFileForReading(icon->string());
    if (!in) return "application-x-executable";
    std::string content(IconFileLimit + 1, '\0');
    content.resize(std::fread(content.data(), 1, content.size(), in));
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed || content.size() > IconFileLimit) return "application-x-executable";
    if (!writeFileSafely((directory / (id + ".svg")).string(), content)) return "application-x-executable";
    return id;
}

bool writeDesktopEntry(std::string_view groupName, const GroupItem& item) {
    auto host = hostPath(item.path);
    if (!host) return false;
    fs::path program(*host);
    std::string id = desktopId(groupName, *host);
    std::string name = ansiToUtf8(oneLine(item.title));
    if (name.empty()) name = ansiToUtf8(program.stem().string());

    struct stat info {};
    bool executable = ::stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111);
    std::string exec = executable ? desktopExecValue(*host) : std::string("xdg-open ") + execArgument(program.string());

    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n";
    text += "Name=" + escapedString(name) + "\n";
    // The group as the comment, unless it says what the name says (the validator warns then).
    // The group and the program's directory: two installations in different directories are told
    // apart by it.
    std::string group = ansiToUtf8(oneLine(groupName));
    std::string where = program.parent_path().string();
    text += "Comment=" + escapedString((group.empty() ? name : group) + " in " + where) + "\n";
    text += "Exec=" + exec + "\n";
    text += "Path=" + escapedString(program.parent_path().string()) + "\n";
    text += "Icon=" + escapedString(installIcon(program, id)) + "\n";
    text += "Terminal=false\n"
            "Categories=Office;\n";

    fs::path directory = fs::path(xdgDataHome()) / "applications";
    std::error_code error;
    fs::create_directories(directory, error);
    return writeFileSafely(desktopEntryPath(groupName, *host), text);
}

// The arguments of a command: the text between its parentheses, split at commas. AddItem keeps
// everything after the path's comma as its title, which may hold commas itself.
std::vector<std::string> splitArguments(std::string_view text, std::size_t most) {
    std::vector<std::string> arguments;
    while (arguments.size() + 1 < most) {
        auto comma = text.find(',');
        if (comma == std::string_view::npos) break;
        arguments.emplace_back(text.substr(0, comma));
        text.remove_prefix(comma + 1);
    }
    arguments.emplace_back(text);
    return arguments;
}

bool createGroup(const std::string& name) {
    std::string path = groupFilePath(name);
    GroupRead outcome = GroupRead::Unreadable;
    if (auto existing = readGroupFile(path, &outcome)) {
        currentGroup = name;
        return true;
    }
    // A group file that exists but cannot be read is kept: an empty group must not replace it.
    if (outcome != GroupRead::Missing) return false;
    GroupFile group;
    group.name = name;
    if (!writeGroupFile(path, group)) return false;
    currentGroup = name;
    return true;
}

bool showGroup(const std::string& name) {
    if (!readGroupFile(groupFilePath(name))) return false;
    currentGroup = name;
    return true;
}

bool addItem(const std::string& path, const std::string& title) {
    if (path.empty()) return false;
    std::string file = groupFilePath(currentGroup);
    auto group = readGroupFile(file);
    if (!group) return false;
    GroupItem item{oneLine(path), oneLine(title)};
    bool known = false;
    for (auto& existing : group->items) {
        if (existing.path == item.path) {
            existing.title = item.title;
            known = true;
        }
    }
    if (!known) group->items.push_back(item);
    if (!writeGroupFile(file, *group)) return false;
    return writeDesktopEntry(currentGroup, item);
}

bool executeOne(std::string_view name, std::string_view argumentText) {
    if (equalsIgnoringCase(name, "CreateGroup")) return createGroup(splitArguments(argumentText, 2)[0]);
    if (equalsIgnoringCase(name, "ShowGroup")) return showGroup(splitArguments(argumentText, 2)[0]);
    if (equalsIgnoringCase(name, "AddItem")) {
        auto arguments = splitArguments(argumentText, 2);
        return addItem(arguments[0], arguments.size() > 1 ? arguments[1] : std::string());
    }
    return false;
}

} // namespace

int DdeInitiate(std::string_view application, std::string_view topic) {
    if (!equalsIgnoringCase(application, "PROGMAN") || !equalsIgnoringCase(topic, "PROGMAN")) return 0;
    conversationOpen = true;
    // Each conversation names its group before it adds items.
    currentGroup.clear();
    return ConversationId;
}

bool DdeExecute(int conversation, std::string_view commands) {
    if (conversation != ConversationId || !conversationOpen) return false;
    bool done = true;
    bool any = false;
    // Each command is "[Name(arguments)]"; its arguments end at the ")]" that closes it.
    while (!commands.empty()) {
        if (commands.front() != '[') return false;
        auto open = commands.find('(');
        auto close = commands.find(")]");
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
        done = executeOne(commands.substr(1, open - 1), commands.substr(open + 1, close - open - 1)) && done;
        any = true;
        commands.remove_prefix(close + 2);
    }
    return any && done;
}

void DdeTerminate(int conversation) {
    if (conversation == ConversationId) conversationOpen = false;
}

std::string groupFileBaseName(std::string_view groupName) {
    std::string base;
    for (char c : groupName) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) base += c;
        if (base.size() == 8) break;
    }
    return base;
}

std::string groupFilePath(std::string_view groupName) {
    return windowsDirectory() + "/" + groupFileBaseName(groupName) + ".GRP";
}

std::string xdgDataHome() {
    if (const char* configured = std::getenv("XDG_DATA_HOME"); configured && configured[0] == '/') return configured;
    return homeDirectory() + "/.local/share";
}

std::string desktopEntryPath(std::string_view groupName, const std::string& itemHostPath) {
    return xdgDataHome() + "/applications/" + desktopId(groupName, itemHostPath) + ".desktop";
}

std::string desktopExecValue(const std::string& hostPath, const std::string& arguments) {
    std::string value = execArgument(hostPath);
    if (!arguments.empty()) value += " " + execArgument(arguments);
    return value;
}

} // namespace platform
