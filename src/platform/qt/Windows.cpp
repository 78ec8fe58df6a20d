// A window of the layer: its life, the messages it sends to its procedure, closing and ending,
// posted commands and tasks, timers and caption.
#include <QAbstractButton>
#include <QDialog>
#include <QTimer>
#include <algorithm>

#include "Bridge.h"
#include "Widgets.h"
#include "WindowImpl.h"
#include "platform/MessageBox.h"

namespace platform::qt {

// The cast is unchecked, so the window passed in must be a WindowImpl; null stays null.
WindowImpl* implOf(Window* window) { return static_cast<WindowImpl*>(window); }

WindowImpl::WindowImpl(Kind kind, std::string name, WindowProc proc, WindowImpl* owner)
    : kind_(kind), name_(std::move(name)), proc_(proc), owner_(owner) {}

// The detach calls come before the deletion of the top widget, because that deletion destroys its
// child widgets too. If Qt has already deleted the top widget, top_ is null and the final delete
// does nothing.
WindowImpl::~WindowImpl() {
    forgetAsMainWindow();
    for (auto& [id, c] : controls_)
        if (auto* edit = dynamic_cast<MultiLineEdit*>(c.widget)) edit->detach();
        else if (auto* button = dynamic_cast<OwnerDrawButton*>(c.widget)) button->detach();
    if (auto* dialog = dynamic_cast<DialogWidget*>(top_.data())) dialog->detach();
    if (auto* main = dynamic_cast<MainWidget*>(top_.data())) main->detach();
    if (auto* surface = dynamic_cast<SurfaceWidget*>(surface_)) surface->detach();
    delete top_.data();
}

// Only destruction silences the procedure; an ended dialog still gets what is sent directly, while
// posted commands test ended_ themselves.
intptr_t WindowImpl::send(const Message& message) {
    if (destroyed_ || !proc_) return 0;
    return proc_(*this, message);
}

void WindowImpl::sendCommand(int id, int notification) {
    Message message{MessageKind::Command};
    message.id = id;
    message.notification = notification;
    send(message);
}

void WindowImpl::notifyUserChange(int id, int notification) {
    if (!programmatic_) sendCommand(id, notification);
}

// Posted, not sent, as the dialog manager did: the procedure has finished with Close before its
// cancel handling runs, and a dialog that ends meanwhile drops the command.
void WindowImpl::requestClose() {
    if (send({MessageKind::Close}) != 0 || kind_ != Kind::Dialog) return;
    PostCommand(IDCANCEL, BN_CLICKED);
}

void WindowImpl::defaultCommand() { sendCommand(defaultButton_, BN_CLICKED); }

bool WindowImpl::pressHelpButton() {
    for (auto& [id, c] : controls_) {
        bool pushButton = c.kind == ControlKind::PushButton || c.kind == ControlKind::DefPushButton;
        // The stored text is compared, with or without its ampersand. The first match in id order
        // decides, so a disabled or hidden one ends the search.
        if (!pushButton || (c.text != "&Hilfe" && c.text != "Hilfe")) continue;
        auto* button = qobject_cast<QAbstractButton*>(c.widget);
        if (!button || !button->isEnabled() || button->isHidden()) return false;
        button->click();
        return true;
    }
    return false;
}

// The owner may be any widget inside the window. The window remembers its focus widget even while
// it is inactive.
KeyboardReturn::KeyboardReturn(QWidget* owner) : owner_(owner ? owner->window() : nullptr) {
    if (owner_) focus_ = owner_->focusWidget();
}

KeyboardReturn::~KeyboardReturn() {
    if (!owner_ || !owner_->isVisible()) return;
    owner_->activateWindow();
    if (focus_ && focus_->window() == owner_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}

void WindowImpl::timerFired(int qtTimerId) {
    for (auto& [id, qtId] : timers_)
        if (qtId == qtTimerId) {
            // The return right after sending matters: the procedure may set or kill timers, which
            // changes the map being walked.
            Message message{MessageKind::Timer};
            message.id = id;
            send(message);
            return;
        }
}

bool WindowImpl::handleAcceleratorKey(const KeyPress& key) {
    auto command = TranslateAccelerator(accelerators, key);
    if (!command) return false;
    sendCommand(*command, 1);
    return true;
}

WindowImpl::Control* WindowImpl::control(int id) {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

const WindowImpl::Control* WindowImpl::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

void WindowImpl::SetCaption(std::string_view ansiText) {
    if (top_) top_->setWindowTitle(toQString(ansiText));
}

std::string WindowImpl::GetCaption() const { return top_ ? fromQString(top_->windowTitle()) : std::string(); }

Rect WindowImpl::GetClientRect() const {
    if (!surface_) return {};
    return {0, 0, surface_->width(), surface_->height()};
}

// The first code wins: EndDialog(1) followed by DestroyWindow, which passes 0, leaves endCode_ at
// 1. A modal dialog leaves its event loop through done; any other is only hidden, and the object
// lives on.
void WindowImpl::EndDialog(int code) {
    if (ended_) return;
    ended_ = true;
    endCode_ = code;
    for (auto& [id, qtId] : timers_)
        if (top_) top_->killTimer(qtId);
    timers_.clear();
    if (auto* dialog = qobject_cast<QDialog*>(top_.data())) {
        if (modalRunning) dialog->done(code);
        else dialog->hide();
    }
}

// A main window's Qt timers keep running here, but send drops their messages once destroyed_ is
// set.
void WindowImpl::DestroyWindow() {
    if (destroyed_) return;
    if (kind_ == Kind::Dialog) EndDialog(0);
    destroyed_ = true;
    if (top_) top_->hide();
}

void WindowImpl::PostCommand(int id, int notification) {
    if (!top_) return;
    QPointer<QWidget> guard = top_;
    QTimer::singleShot(0, top_.data(), [this, guard, id, notification] {
        // The guard is tested first: the destructor deletes the top widget, so a null guard means
        // that this object may be gone and ended_ must not be read.
        if (guard && !ended_) sendCommand(id, notification);
    });
}

void WindowImpl::PostTask(std::function<void()> task) {
    if (!top_) return;
    QPointer<QWidget> guard = top_;
    QTimer::singleShot(0, top_.data(), [this, guard, task = std::move(task)] {
        // A task does not pass through send, so it needs its own test of destroyed_; a destroyed
        // main window never sets ended_ there.
        if (guard && !ended_ && !destroyed_) task();
    });
}

void WindowImpl::SetTimer(int id, int milliseconds) {
    if (!top_) return;
    // Setting an id again replaces its timer, so one id never has two running.
    KillTimer(id);
    // Qt fires a timer of 0 on every pass of the event loop, so 0 or a negative time becomes 1
    // millisecond.
    timers_[id] = top_->startTimer(std::max(1, milliseconds));
}

void WindowImpl::KillTimer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    if (top_) top_->killTimer(it->second);
    timers_.erase(it);
}

} // namespace platform::qt
