/*
 * Lets dialogs browse directories by DOS path while the host's own current directory holds the
 * state. A listing splits the path into directory and pattern, resolves the directory through
 * fullDosPath and hostPath, makes it current and fills the box. The entry a user selects is turned
 * back into a path form that can start the next listing. Since the current directory belongs to
 * the whole process, a listing also changes what relative host paths mean elsewhere.
 */
#include "platform/DosDirectory.h"

#include <filesystem>
#include <system_error>

#include "platform/Drives.h"
#include "platform/FileSearch.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Only a to z change; bytes above ASCII, such as umlauts, stay as they are.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string upperAscii(std::string text) {
    for (char& c : text) c = upperAscii(c);
    return text;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string joined(std::string base, std::string_view rest) {
    if (rest.empty()) return base;
    if (base.empty() || !isSeparator(base.back())) base += '\\';
    base += rest;
    return base;
}

std::string hostCurrentDirectory() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

// DOS searches find a name without extension with a pattern like "*.*" as "NAME.".
bool matches(std::string_view pattern, const std::string& name) {
    if (matchesDosPattern(pattern, name)) return true;
    return name.find('.') == std::string::npos && matchesDosPattern(pattern, name + ".");
}

// Host names beginning with "." are hidden on the host; listings leave them out unless asked.
bool hiddenOnHost(const DosDirectoryEntry& entry) { return !entry.hostName.empty() && entry.hostName[0] == '.'; }

bool listInto(Window& dialog, std::string& pathSpec, int id, int staticId, unsigned flags, bool combo) {
    std::string directory, pattern;
    // "C:\TEXTE\*.TXT" splits into "C:\TEXTE\" and "*.TXT", "A:*.TXT" into "A:" and "*.TXT"; a
    // bare "*.TXT" has no directory and lists the current one.
    auto separator = pathSpec.find_last_of("\\/");
    if (separator != std::string::npos) {
        directory = pathSpec.substr(0, separator + 1);
        pattern = pathSpec.substr(separator + 1);
    } else if (pathSpec.size() >= 2 && pathSpec[1] == ':') {
        directory = pathSpec.substr(0, 2);
        pattern = pathSpec.substr(2);
    } else {
        pattern = pathSpec;
    }
    if (pattern.empty()) pattern = "*.*";

    std::string host = hostCurrentDirectory();
    if (!directory.empty()) {
        auto resolved = hostPathOfDosPath(directory);
        if (!resolved) return false;
        host = *resolved;
    }
    std::error_code error;
    if (host.empty() || !std::filesystem::is_directory(host, error)) return false;
    std::filesystem::current_path(host, error);
    if (error) return false;
    // Read back after the change, so the static shows the directory in its completed, upper-case
    // form even if the caller gave "..\".
    auto current = currentDosDirectory();
    if (!current) return false;

    if (id != 0) {
        auto add = [&](const std::string& text) {
            if (combo) dialog.ComboAddString(id, text);
            else dialog.ListAddString(id, text);
        };
        if (combo) dialog.ComboResetContent(id);
        else dialog.ListResetContent(id);
        bool showHidden = flags & DDL_HIDDEN;
        auto entries = listDosDirectory(host);
        if (!(flags & DDL_EXCLUSIVE))
            for (const auto& entry : entries)
                if (!(entry.attributes & AttributeDirectory) && (showHidden || !hiddenOnHost(entry)) &&
                    matches(pattern, entry.name))
                    add(entry.name);
        // The pattern applies to files only; directories are listed whatever their name matches,
        // so the user can still move about under "*.TXT".
        if (flags & DDL_DIRECTORY) {
            // A root such as "C:\" has three characters and no parent. listDosDirectory drops
            // "..", so the parent is added here.
            if (current->size() > 3) add("[..]");
            for (const auto& entry : entries)
                if ((entry.attributes & AttributeDirectory) && (showHidden || !hiddenOnHost(entry)))
                    add("[" + entry.name + "]");
        }
        if (flags & DDL_DRIVES) {
            DriveTable table = loadDriveTable();
            for (int index = 0; index < 26; ++index)
                if (!table.roots[index].empty()) add(std::string("[-") + char('a' + index) + "-]");
        }
    }
    if (staticId != 0) dialog.SetDlgItemText(staticId, *current);
    // Written last, so a failed listing leaves the caller's text untouched.
    pathSpec = pattern;
    return true;
}

} // namespace

char currentDosDrive() {
    auto dos = dosPath(hostCurrentDirectory());
    return dos && !dos->empty() ? upperAscii((*dos)[0]) : 0;
}

std::optional<std::string> currentDosDirectory() {
    auto dos = dosPath(hostCurrentDirectory());
    if (!dos) return std::nullopt;
    std::string text = upperAscii(*dos);
    // dosPath gives a drive's root as "C:"; the added separator makes it "C:\", which listInto
    // counts on to recognise a root.
    if (text.size() == 2) text += '\\';
    return text;
}

// Completes the text only: ".." stays in the path and a named drive need not exist, both being
// left to hostPath. With C:\TEXTE current, "C:F.TXT" gives "C:\TEXTE\F.TXT" and "C:" alone gives
// "C:\TEXTE".
std::optional<std::string> fullDosPath(std::string_view path) {
    char current = currentDosDrive();
    if (path.size() >= 2 && path[1] == ':') {
        char drive = upperAscii(path[0]);
        std::string_view rest = path.substr(2);
        std::string prefix{drive, ':'};
        if (!rest.empty() && isSeparator(rest[0])) return prefix + std::string(rest);
        // Each drive's own current directory is not kept: another drive's relative path starts at its root.
        if (drive == current)
            if (auto directory = currentDosDirectory()) return joined(*directory, rest);
        return joined(prefix + "\\", rest);
    }
    if (current == 0) return std::nullopt;
    if (!path.empty() && isSeparator(path[0])) return std::string{current, ':'} + std::string(path);
    auto directory = currentDosDirectory();
    if (!directory) return std::nullopt;
    return joined(*directory, path);
}

std::optional<std::string> hostPathOfDosPath(std::string_view path) {
    auto full = fullDosPath(path);
    if (!full) return std::nullopt;
    return hostPath(*full);
}

bool DlgDirList(Window& dialog, std::string& pathSpec, int listId, int staticId, unsigned flags) {
    return listInto(dialog, pathSpec, listId, staticId, flags, false);
}

bool DlgDirListComboBox(Window& dialog, std::string& pathSpec, int comboId, int staticId, unsigned flags) {
    return listInto(dialog, pathSpec, comboId, staticId, flags, true);
}

bool directoryEntryPathForm(std::string_view entry, std::string& selected) {
    // Drives must be tested first, because "[-a-]" also fits the directory form and would come out
    // as "-a-\".
    if (entry.size() == 5 && entry.substr(0, 2) == "[-" && entry.substr(3) == "-]") {
        selected = std::string{upperAscii(entry[2]), ':'};
        return true;
    }
    if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']') {
        // The trailing separator makes the result a directory for DlgDirList; without it "TEXTE"
        // would be taken as a pattern.
        selected = std::string(entry.substr(1, entry.size() - 2)) + "\\";
        return true;
    }
    selected = std::string(entry);
    return false;
}

bool DlgDirSelect(Window& dialog, std::string& selected, int listId) {
    // Both a file and a missing selection return false; the text cleared here is what tells them
    // apart.
    selected.clear();
    int index = dialog.ListGetCurSel(listId);
    if (index < 0) return false;
    return directoryEntryPathForm(dialog.ListGetText(listId, index), selected);
}

bool DlgDirSelectComboBox(Window& dialog, std::string& selected, int comboId) {
    selected.clear();
    int index = dialog.ComboGetCurSel(comboId);
    if (index < 0) return false;
    return directoryEntryPathForm(dialog.ComboGetText(comboId, index), selected);
}

} // namespace platform
