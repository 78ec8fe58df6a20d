/*
 * Runs the Qt application object, its event pumping and the life of windows and dialogs.
 * InitApplication has to come first, since widgets need the application object and its event
 * filter feeds the main window's accelerators. Modeless dialogs stay in a list until FreeDialog
 * erases them, while DialogBox owns its dialog for the length of the call and returns its end
 * code. PostQuitMessage and RunMessageLoop share the quit flag and code. When scripted testing is
 * on, DialogBox takes the next queued script for the dialog's name and runs it inside the modal
 * loop.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <vector>

#include "Bridge.h"
#include "TestingState.h"
#include "Widgets.h"
#include "WindowImpl.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace platform {
namespace qt {
namespace {

// Nothing here resets it, so once a quit is posted a later RunMessageLoop returns quitCode at
// once.
bool quitRequested = false;
int quitCode = 0;

// The function keys are consecutive in both sets, so F3 becomes VK_F1 + 2. A result of 0 means the
// key has no virtual key here.
int virtualKeyOf(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        // Letters and digits have the same numbers in both sets: Key_A is 0x41 and passes
        // unchanged.
        return (qtKey >= 0x20 && qtKey < 0x7F) ? qtKey : 0;
    }
}

// The character a key types, as the keyboard driver would deliver it: Ctrl with a letter gives
// the control code, Enter 13, Backspace 8.
int characterOf(const QKeyEvent& event) {
    int key = event.key();
    bool control = event.modifiers() & Qt::ControlModifier;
    // Ctrl+C gives 67 - 65 + 1 = 3. Shift makes no difference, as Qt reports the same key for both
    // cases.
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return 13;
    if (key == Qt::Key_Backspace) return 8;
    if (key == Qt::Key_Escape) return 27;
    if (key == Qt::Key_Tab) return 9;
    QString text = event.text();
    // Ctrl with something other than a letter or the keys above types nothing and gives 0, as does
    // a text of several UTF-16 units.
    if (text.size() == 1 && text[0].isPrint() && !control) {
        auto byte = fromQString(text);
        // Going through unsigned char keeps the upper half of the code page positive: ä (0xE4)
        // gives 228, not -28.
        return byte.empty() ? 0 : static_cast<unsigned char>(byte[0]);
    }
    return 0;
}

// Accelerators of the main window act while no dialog is open; F1 in a dialog presses its help
// button.
class AcceleratorFilter : public QObject {
    static bool pressesHelpButton(QWidget* widget, const QKeyEvent& key) {
        // Only a bare F1 counts; Shift+F1 and the like go on to the widget.
        if (!widget || key.key() != Qt::Key_F1 || key.modifiers() != Qt::NoModifier) return false;
        auto* dialog = dynamic_cast<DialogWidget*>(widget->window());
        return dialog && dialog->impl() && dialog->impl()->pressHelpButton();
    }

    // Alt with a letter or digit reaches a dialog's control only when no mnemonic took it; the
    // character is not typed then, the dialog only beeps. Only plain ASCII letters and digits count:
    // what AltGr makes on German keyboards (@, €, µ, {, ...) is typed as always, however the window
    // system reports the key.
    static bool altLetterWithoutMnemonic(QWidget* widget, const QKeyEvent& key) {
        if (!widget || !dynamic_cast<DialogWidget*>(widget->window())) return false;
        // AltGr reported as Ctrl with Alt is let through here. When it is reported as Alt alone,
        // the range test below lets it through, since '@' lies in none of the three ranges.
        if (!(key.modifiers() & Qt::AltModifier) || (key.modifiers() & Qt::ControlModifier)) return false;
        if (key.text().size() != 1) return false;
        const char16_t c = key.text()[0].unicode();
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    }

protected:
    // Returning true swallows the key; false passes it on to the widget. The filter sits on the
    // application and sees the events of all its objects, so anything but a key press leaves at
    // once. The two dialog tests come before the main window's, because they must work while a
    // dialog is open and without a main window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        WindowImpl* main = mainWindow();
        // The watched object can be a QWindow rather than a widget; the cast then gives null,
        // which both helpers and the test below accept.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (pressesHelpButton(widget, *static_cast<QKeyEvent*>(event))) return true;
        if (altLetterWithoutMnemonic(widget, *static_cast<QKeyEvent*>(event))) {
            MessageBeep();
            return true;
        }
        if (!main || !widget || !main->top() || widget->window() != main->top()) return false;
        // modalRunning covers a DialogBox running with the main window as its owner;
        // activeModalWidget covers the modal widgets Qt knows of.
        if (QApplication::activeModalWidget() || main->modalRunning) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        KeyPress press;
        press.virtualKey = virtualKeyOf(key->key());
        press.character = characterOf(*key);
        press.shift = key->modifiers() & Qt::ShiftModifier;
        press.control = key->modifiers() & Qt::ControlModifier;
        press.alt = key->modifiers() & Qt::AltModifier;
        return main->handleAcceleratorKey(press);
    }
};

} // namespace
} // namespace qt

// An application object that already exists is kept as it is, without this style or filter.
// QApplication holds on to argc and argv, so both must outlive it.
void InitApplication(int& argc, char** argv) {
    if (QApplication::instance()) return;
    new QApplication(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    qApp->installEventFilter(new qt::AcceleratorFilter);
}

// Handles what is pending and returns. The 50 is a ceiling in milliseconds, not a wait;
// PumpMessages is the one that waits.
void ProcessEvents() {
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Meant for calls from inside long work: a tight loop may call it freely, as it pumps only when 50
// ms have passed since the last pumping ended. The timer is invalid before the first call, so that
// one pumps at once.
void KeepResponsive() {
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < 50) return;
    // User input stays queued, so a click or key cannot re-enter the code that is still working.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    sinceLast.start();
}

Window* CreateMainWindow(const MainWindowSpec& spec, WindowProc proc) {
    auto* impl = new qt::WindowImpl(qt::WindowImpl::Kind::Main, std::string(spec.className), proc, nullptr);
    impl->buildMain(spec);
    // A failed build shows as a missing top widget; the object is freed here and the caller gets
    // null.
    if (!impl->top()) {
        delete impl;
        return nullptr;
    }
    return impl;
}

void SetAcceleratorTable(Window& window, std::span<const Accelerator> table) {
    qt::implOf(&window)->accelerators.assign(table.begin(), table.end());
}

void ShowMainWindow(Window& window) {
    if (QWidget* top = qt::implOf(&window)->top()) top->show();
}

void ShowMainWindowMaximized(Window& window) {
    QWidget* top = qt::implOf(&window)->top();
    if (!top) return;
    // Without a window manager nothing maximizes the window: it takes the screen's free area itself.
    if (QScreen* screen = QGuiApplication::primaryScreen()) top->setGeometry(screen->availableGeometry());
    top->showMaximized();
}

namespace {
// Made at the first modeless dialog, after the application object: so it goes at exit before the
// window system's own objects do, which the dialogs still need when they are destroyed.
std::vector<std::unique_ptr<qt::WindowImpl>>& modelessDialogs() {
    static std::vector<std::unique_ptr<qt::WindowImpl>> dialogs;
    return dialogs;
}
} // namespace

// Returns null for an unknown template or a missing procedure. Otherwise the list keeps ownership,
// and the pointer is valid until FreeDialog.
Window* CreateDialog(std::string_view name, Window* owner, WindowProc proc) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(name);
    if (!dialogTemplate || !proc) return nullptr;
    auto impl = std::make_unique<qt::WindowImpl>(qt::WindowImpl::Kind::Dialog, std::string(name), proc,
                                                 owner ? qt::implOf(owner) : nullptr);
    impl->buildDialog(*dialogTemplate);
    // Init goes out before the dialog is shown, so the procedure sets up the controls unseen. If
    // it ends the dialog there, the window stays hidden but is still listed and returned.
    impl->send({MessageKind::Init});
    if (impl->top() && !impl->ended()) impl->top()->show();
    auto& modeless = modelessDialogs();
    // A growing vector moves only the unique_ptrs, not the windows, so pointers returned earlier
    // stay valid.
    modeless.push_back(std::move(impl));
    return modeless.back().get();
}

// Destroys the dialog at once, so the caller's pointer is dead afterwards. A pointer that is not
// in the list, null included, changes nothing.
void FreeDialog(Window* dialog) {
    std::erase_if(modelessDialogs(),
                  [dialog](const std::unique_ptr<qt::WindowImpl>& impl) { return impl.get() == dialog; });
}

void PumpMessages() {
    QApplication::sendPostedEvents();
    // The call below sleeps until an event arrives; this timer supplies one after about 50 ms, so
    // an idle program still gets control back.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(50);
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

int RunMessageLoop() {
    // Qt ignores an exit() made before exec() starts, so a quit posted during start-up has to be
    // caught through the flag.
    if (!qt::quitRequested) QApplication::exec();
    return qt::quitCode;
}

void PostQuitMessage(int code) {
    qt::quitRequested = true;
    qt::quitCode = code;
    QApplication::exit(code);
}

// The full screen, including what a task bar covers; 640 by 480 stands in when there is no screen.
Size ScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {640, 480};
    return {screen->size().width(), screen->size().height()};
}

// Blocks until the dialog ends and returns its end code, or -1 when the template or the procedure
// is missing. The dialog is destroyed on return.
int DialogBox(std::string_view name, Window* owner, WindowProc proc) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(name);
    if (!dialogTemplate || !proc) return -1;
    auto* ownerImpl = owner ? qt::implOf(owner) : nullptr;
    auto impl = std::make_unique<qt::WindowImpl>(qt::WindowImpl::Kind::Dialog, std::string(name), proc, ownerImpl);
    impl->buildDialog(*dialogTemplate);
    // Init may already end the dialog; the modal loop is then skipped and the end code returned
    // directly.
    impl->send({MessageKind::Init});
    auto& state = qt::scripted();
    std::function<void(Window&)> script;
    if (state.on) {
        auto& queue = state.dialogScripts[std::string(name)];
        // Each run takes one script, first in first out. It is taken even when Init has ended the
        // dialog, in which case it is dropped without running.
        if (!queue.empty()) {
            script = std::move(queue.front());
            queue.pop_front();
        }
    }
    // A dialog without an owner belongs to the main window.
    qt::WindowImpl* ownerOrMain = ownerImpl ? ownerImpl : qt::mainWindow();
    qt::KeyboardReturn keyboardReturn(ownerOrMain ? ownerOrMain->top() : nullptr);
    // The old value is saved for nesting: a second box with the same owner finds true and puts
    // true back, so the accelerators stay off until the first one closes too.
    bool ownerWasModal = ownerImpl ? std::exchange(ownerImpl->modalRunning, true) : false;
    if (!impl->ended()) {
        impl->modalRunning = true;
        auto* dialog = static_cast<QDialog*>(impl->top());
        // Modal to its owner's windows only: the help viewer, a window of its own, stays usable.
        dialog->setWindowModality(Qt::WindowModal);
        if (state.on) {
            qt::WindowImpl* raw = impl.get();
            // A zero timer fires only once exec() runs its loop, so the script meets a running
            // dialog. The raw pointer holds, because impl lives until this function returns.
            QTimer::singleShot(0, dialog, [raw, script] {
                if (script) script(*raw);
                // Without a script, or when the script leaves the dialog open, it ends with 0, so
                // a test run does not wait for a user.
                if (!raw->ended()) raw->EndDialog(0);
            });
        }
        dialog->exec();
        impl->modalRunning = false;
    }
    if (ownerImpl) ownerImpl->modalRunning = ownerWasModal;
    // The result comes from the window object, not from exec(), so a dialog ended during Init
    // reports its code the same way.
    int code = impl->endCode();
    if (state.on) state.dialogRuns.push_back({std::string(name), code});
    return code;
}

} // namespace platform
