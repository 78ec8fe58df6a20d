/*
 * Gives tests control of the scripted mode and a look at what the windows did. Answers and dialog
 * scripts are queued in one shared state, which also holds the records that the getters return by
 * reference. OpenDialog builds and shows a dialog for a test to act on directly.
 */
#include "platform/Testing.h"

#include <QApplication>
#include <QDialog>

#include "TestingState.h"
#include "WindowImpl.h"
#include "platform/App.h"

namespace platform::qt {

ScriptedState& scripted() {
    static ScriptedState state;
    return state;
}

} // namespace platform::qt

namespace platform::testing {

void SetScriptedMode(bool on) { qt::scripted().on = on; }
bool ScriptedMode() { return qt::scripted().on; }
void QueueMessageBoxAnswer(int answer) { qt::scripted().messageBoxAnswers.push_back(answer); }
const std::vector<ShownMessageBox>& ShownMessageBoxes() { return qt::scripted().shownMessageBoxes; }

// Scripts for the same dialog name queue up in the order they were added.
void QueueDialogScript(std::string name, std::function<void(Window&)> script) {
    qt::scripted().dialogScripts[std::move(name)].push_back(std::move(script));
}

const std::vector<DialogRun>& DialogRuns() { return qt::scripted().dialogRuns; }
const std::vector<HelpRequest>& HelpRequests() { return qt::scripted().helpRequests; }

// Goes through the widget's close event, so the window can still refuse to close.
void PressCloseBox(Window& window) {
    if (QWidget* top = qt::implOf(&window)->top()) top->close();
}

std::vector<Primitive> OverlayPrimitives(Window& window) {
    const qt::OverlayWidget* overlay = qt::implOf(&window)->overlay();
    return overlay ? overlay->drawn : std::vector<Primitive>{};
}

Size OverlayImageSize(Window& window) {
    const qt::OverlayWidget* overlay = qt::implOf(&window)->overlay();
    return overlay ? overlay->imageSize() : Size{};
}

void Reset() {
    // The assignment below clears the whole state, the mode included, so the mode is carried over.
    // References from the getters then show empty lists.
    bool on = qt::scripted().on;
    qt::scripted() = {};
    qt::scripted().on = on;
}

struct OpenDialog::State {
    std::unique_ptr<qt::WindowImpl> impl;
};

OpenDialog::OpenDialog(std::string_view name, WindowProc proc, Window* owner) : state_(std::make_unique<State>()) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(name);
    state_->impl = std::make_unique<qt::WindowImpl>(qt::WindowImpl::Kind::Dialog, std::string(name), proc,
                                                    owner ? qt::implOf(owner) : nullptr);
    if (dialogTemplate) state_->impl->buildDialog(*dialogTemplate);
    // The controls must exist before Init reaches the window procedure. A dialog that ends itself
    // during Init is never shown.
    state_->impl->send({MessageKind::Init});
    if (state_->impl->top() && !state_->impl->ended()) state_->impl->top()->show();
    ProcessEvents();
}

// Defined here because State is complete only in this file, and the unique_ptr needs that to
// delete it.
OpenDialog::~OpenDialog() = default;
Window& OpenDialog::window() { return *state_->impl; }
bool OpenDialog::ended() const { return state_->impl->ended(); }
int OpenDialog::endCode() const { return state_->impl->endCode(); }

} // namespace platform::testing
