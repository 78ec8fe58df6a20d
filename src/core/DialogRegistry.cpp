/*
 * Maps template names to window procedures, so that OpenDialogBox can look a name up and run the
 * modal box in one step.
 */
#include "core/DialogRegistry.h"

#include <map>
#include <string>

namespace {

// The local static is built on first use, so registering works however early it happens.
// std::less<> lets find take a string_view without building a string.
std::map<std::string, platform::WindowProc, std::less<>>& dialogProcedures() {
    static std::map<std::string, platform::WindowProc, std::less<>> table;
    return table;
}

} // namespace

platform::WindowProc DialogProcedure(std::string_view name) {
    auto it = dialogProcedures().find(name);
    return it == dialogProcedures().end() ? nullptr : it->second;
}

void SetDialogProcedure(std::string_view name, platform::WindowProc proc) {
    if (proc) dialogProcedures()[std::string(name)] = proc;
    else if (auto it = dialogProcedures().find(name); it != dialogProcedures().end()) dialogProcedures().erase(it);
}

int OpenDialogBox(std::string_view name, platform::Window* owner) {
    platform::WindowProc proc = DialogProcedure(name);
    if (!proc) return 0;
    int code = platform::DialogBox(name, owner, proc);
    // Negative results become 0, so a caller sees the same 0 as for an unregistered name.
    return code < 0 ? 0 : code;
}

void ClearDialogProcedures() { dialogProcedures().clear(); }
