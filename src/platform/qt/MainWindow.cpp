// The main window: menu bar with its check marks, the client surface and the overlay.
#include <QAction>
#include <QMenuBar>

#include "Bridge.h"
#include "Surfaces.h"
#include "Widgets.h"
#include "WindowImpl.h"

namespace platform::qt {
namespace {

WindowImpl* theMainWindow = nullptr;

} // namespace

WindowImpl* mainWindow() { return theMainWindow; }

void WindowImpl::forgetAsMainWindow() {
    if (theMainWindow == this) theMainWindow = nullptr;
}

void WindowImpl::buildMain(const MainWindowSpec& spec) {
    auto* main = new MainWidget(this);
    top_ = main;
    main->setWindowTitle(QString::fromUtf8(spec.title.data(), int(spec.title.size())));
    QPixmap icon = loadPicture(spec.icon);
    if (!icon.isNull()) main->setWindowIcon(QIcon(icon));
    auto* surface = new SurfaceWidget(this, main);
    surface_ = surface;
    main->setCentralWidget(surface);
    if (const MenuTemplate* menu = FindMenu(spec.menu)) {
        for (const auto& popup : menu->popups) {
            QMenu* qmenu = main->menuBar()->addMenu(QString::fromUtf8(popup.text.data(), int(popup.text.size())));
            // Every separator of the table is shown, a popup's leading one too.
            qmenu->setSeparatorsCollapsible(false);
            // A separator at the very top would draw its line into the popup's frame: it gets room below it.
            if (!popup.items.empty() && popup.items.front().id == 0) qmenu->setContentsMargins(0, 3, 0, 0);
            for (const auto& item : popup.items) {
                if (item.id == 0) {
                    qmenu->addSeparator();
                    continue;
                }
                QAction* action = qmenu->addAction(QString::fromUtf8(item.text.data(), int(item.text.size())));
                // Only an item that carries a check mark shows one; the others show no box at all.
                action->setCheckable(item.checked);
                action->setChecked(item.checked);
                menuActions_[item.id] = action;
                menuChecks_[item.id] = item.checked;
                // The program sets the check marks itself; a click only sends the command.
                QObject::connect(action, &QAction::triggered, action, [this, action, id = item.id] {
                    action->setChecked(menuChecks_[id]);
                    sendCommand(id, 0);
                });
            }
        }
    }
    // The outer size holds a caption and a border of the period's proportions.
    main->resize(spec.width - 8, spec.height - 28);
    main->move(spec.x, spec.y);
    overlay_ = new OverlayWidget(this, surface);
    overlay_->raise();
    theMainWindow = this;
    send({MessageKind::Create});
    overlay_->raise();
}

void WindowImpl::CheckMenuItem(int command, bool checked) {
    auto it = menuActions_.find(command);
    if (it == menuActions_.end()) return;
    menuChecks_[command] = checked;
    it->second->setCheckable(true);
    it->second->setChecked(checked);
}

bool WindowImpl::IsMenuItemChecked(int command) const {
    auto it = menuChecks_.find(command);
    return it != menuChecks_.end() && it->second;
}

} // namespace platform::qt
