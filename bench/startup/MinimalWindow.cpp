// The yardstick of the start-up benchmark: a main window with a menu bar and a painted client,
// which reports its first paint on standard output as the diary does under the benchmark.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <cstdio>

namespace {

class Client : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(127, 127, 127));
        if (!reported_) {
            reported_ = true;
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
        }
    }

private:
    bool reported_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    for (const char* title : {"&Tagebuch", "&Punkteskala", "&Hilfe"})
        window.menuBar()->addMenu(title)->addAction("&Eintrag");
    window.setCentralWidget(new Client);
    window.resize(632, 452);
    window.show();
    return QApplication::exec();
}
