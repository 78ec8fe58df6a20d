#include "platform/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "Bridge.h"
#include "TestingState.h"
#include "WindowImpl.h"
#include "platform/Ansi.h"

namespace platform {
namespace {

// A box without a cancel answer ignores Escape and offers no close box; Qt would pick "No" for
// both by itself.
class Box : public QMessageBox {
public:
    Box(QWidget* parent, bool cancellable) : QMessageBox(parent), cancellable_(cancellable) {
        if (!cancellable_) {
            setWindowFlag(Qt::CustomizeWindowHint, true);
            setWindowFlag(Qt::WindowCloseButtonHint, false);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!cancellable_ && event->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!cancellable_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool cancellable_;
};

} // namespace

namespace {

// The answer of the box's default button: the first one unless the flags name the second.
int defaultAnswer(unsigned buttons, unsigned flags) {
    bool second = (flags & MB_DEFBUTTON2) != 0;
    if (buttons == MB_YESNO) return second ? IDNO : IDYES;
    if (buttons == MB_OKCANCEL && second) return IDCANCEL;
    return IDOK;
}

} // namespace

int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned flags) {
    unsigned buttons = flags & 0x0F;
    auto& state = qt::scripted();
    if (state.on) {
        int answer = defaultAnswer(buttons, flags);
        if (!state.messageBoxAnswers.empty()) {
            answer = state.messageBoxAnswers.front();
            state.messageBoxAnswers.pop_front();
        }
        state.shownMessageBoxes.push_back({std::string(text), std::string(caption), flags, answer});
        return answer;
    }
    // The tests of the real program read each box from standard output, answered with its default
    // button, instead of a window that waits for a person.
    if (std::getenv("LORIMAK_REPORT_MESSAGE_BOXES")) {
        std::printf("message box: %s\n", ansiToUtf8(text).c_str());
        std::fflush(stdout);
        return defaultAnswer(buttons, flags);
    }
    QWidget* parent = owner ? qt::implOf(owner)->top() : QApplication::activeWindow();
    qt::KeyboardReturn keyboardReturn(parent);
    // Escape answers Cancel where there is one, OK in a box with OK alone, and nothing otherwise.
    Box box(parent, buttons != MB_YESNO);
    box.setWindowTitle(qt::toQString(caption));
    box.setText(qt::toQString(text));
    switch (flags & 0xF0) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    QPushButton* yes = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    if (buttons == MB_YESNO) {
        yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        auto* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(defaultAnswer(buttons, flags) == IDNO ? no : yes);
    } else {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        if (buttons == MB_OKCANCEL) {
            cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
            box.setEscapeButton(cancel);
            if (defaultAnswer(buttons, flags) == IDCANCEL) box.setDefaultButton(cancel);
        } else {
            box.setEscapeButton(ok);
        }
    }
    box.exec();
    auto* clicked = box.clickedButton();
    if (buttons == MB_YESNO) return clicked == yes ? IDYES : IDNO;
    if (buttons == MB_OKCANCEL) return clicked == ok ? IDOK : IDCANCEL;
    return IDOK;
}

void MessageBeep() { QApplication::beep(); }

} // namespace platform
