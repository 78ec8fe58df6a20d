// The setup program as it runs for a user, with a hand that answers it: enters a directory that is
// refused, confirms the message box, presses "Abbrechen" and confirms "Installation nicht
// vollständig.". Real message boxes are shown and closed. The test runs it as a child process and
// reads its exit status.
#include "platform/App.h"
#include "setup/SetupConfig.h"
#include "setup/SetupWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

QPushButton* buttonNamed(const QString& text) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (auto* button : top->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible()) return button;
    return nullptr;
}

// Clicked from the event loop, not from the hand's timer: a message box that the click opens runs a
// loop of its own, in which the timer must fire again.
void press(QAbstractButton* button) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char** argv) {
    setup::loadSetupConfig();
    platform::InitApplication(argc, argv);
    int step = 0;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&step] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            press(box->buttons().front());
            ++step;
            return;
        }
        if (step == 0) {
            QPushButton* ok = buttonNamed(QStringLiteral("&Ok"));
            if (!ok) return;
            for (QWidget* top : QApplication::topLevelWidgets())
                for (auto* edit : top->findChildren<QLineEdit*>()) edit->setText(QStringLiteral("OHNE-LAUFWERK"));
            press(ok);
        } else if (step == 1) {
            if (QPushButton* cancel = buttonNamed(QStringLiteral("&Abbrechen"))) press(cancel);
        }
    });
    hand.start(50);
    int code = setup::runSetupProgram();
    std::printf("%d message boxes\n", step);
    std::fflush(stdout);
    return code;
}
