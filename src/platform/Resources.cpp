/*
 * Keeps the registered dialogs, menus and strings in maps shared by the whole process, and matches
 * key presses against accelerator tables. A later registration under the same name or number
 * replaces the earlier one; looking up an unknown one gives null or an empty string. Dialogs and
 * menus are kept as pointers, so the registered templates must outlive their use.
 */
#include "Resources.h"

#include <map>

#include "platform/Ansi.h"

namespace platform {
namespace {

// The static map is built at the first call, so registering also works while other source files
// initialise their globals.
std::map<std::string, const DialogTemplate*, std::less<>>& dialogRegistry() {
    static std::map<std::string, const DialogTemplate*, std::less<>> registry;
    return registry;
}

std::map<std::string, const MenuTemplate*, std::less<>>& menuRegistry() {
    static std::map<std::string, const MenuTemplate*, std::less<>> registry;
    return registry;
}

std::map<int, std::string>& stringRegistry() {
    static std::map<int, std::string> registry;
    return registry;
}

} // namespace

// A character entry ignores Shift and Control but does not fire with Alt; a virtual-key entry
// needs all three to match exactly. Table order decides between entries that both match.
std::optional<int> TranslateAccelerator(std::span<const Accelerator> table, const KeyPress& key) {
    for (const auto& entry : table) {
        if (entry.kind == Accelerator::Kind::Character) {
            if (key.character != 0 && key.character == entry.key && !key.alt) return entry.command;
        } else if (entry.key == key.virtualKey && entry.shift == key.shift && entry.control == key.control &&
                   entry.alt == key.alt) {
            return entry.command;
        }
    }
    return std::nullopt;
}

void RegisterDialogTemplates(std::span<const DialogTemplate> templates) {
    for (const auto& t : templates) dialogRegistry()[std::string(t.name)] = &t;
}

void UnregisterDialogTemplate(std::string_view name) {
    if (auto it = dialogRegistry().find(name); it != dialogRegistry().end()) dialogRegistry().erase(it);
}

void RegisterMenu(const MenuTemplate& menu) { menuRegistry()[std::string(menu.name)] = &menu; }

void RegisterStrings(std::span<const StringTemplate> strings) {
    for (const auto& s : strings) stringRegistry()[s.id] = ansi(s.text);
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
    auto it = dialogRegistry().find(name);
    return it == dialogRegistry().end() ? nullptr : it->second;
}

const MenuTemplate* FindMenu(std::string_view name) {
    auto it = menuRegistry().find(name);
    return it == menuRegistry().end() ? nullptr : it->second;
}

std::string LoadString(int id, size_t limit) {
    auto it = stringRegistry().find(id);
    if (it == stringRegistry().end()) return {};
    return it->second.substr(0, limit);
}

} // namespace platform
