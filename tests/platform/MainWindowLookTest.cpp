// The main window as the user sees it: which menu items carry a check box, the popups' leading
// separators, and the overlay that holds drawing outside a paint.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <set>
#include <string>

#include "platform/App.h"
#include "platform/Testing.h"
#include "platform/Window.h"
#include "resources/Commands.h"
#include "resources/DiaryResources.h"

using namespace platform;

namespace {

// Answers 0 to every message, so the window shows only what the platform does without help from
// its procedure.
intptr_t quietProc(Window&, const Message&) { return 0; }

class MainWindowLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The menu is asked for by name in the specification, so the resources are registered
        // before the window is created.
        resources::RegisterDiaryResources();
        MainWindowSpec spec;
        spec.className = "LookTestMain";
        spec.title = "Hauptfenster";
        spec.menu = "KOLIBANT";
        main.reset(CreateMainWindow(spec, quietProc));
        ASSERT_TRUE(main);
        ShowMainWindow(*main);
        ProcessEvents();
        // The platform window does not give out its Qt window, so the visible QMainWindow is
        // searched for. With several visible the last one found would win, which is why no window
        // may be left over from an earlier test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(widget); window && window->isVisible()) top = window;
        ASSERT_NE(top, nullptr);
    }
    // Destroys the window at the end of each test, so the next SetUp finds only its own. After
    // this, top must not be used.
    void TearDown() override { main.reset(); }

    // Gives the menus that hang directly on the menu bar, in its order. Entries without a menu are
    // left out, and submenus inside a popup are not followed.
    std::vector<QMenu*> popups() const {
        std::vector<QMenu*> menus;
        for (QAction* action : top->menuBar()->actions())
            if (action->menu()) menus.push_back(action->menu());
        return menus;
    }

    std::unique_ptr<Window> main;
    QMainWindow* top = nullptr;
};

// Compares whole sets, so a missing check box fails as well as one too many. The texts contain the
// ampersands that mark the mnemonics.
TEST_F(MainWindowLookTest, OnlyTheSixDisplayOptionsCarryACheckBox) {
    std::set<std::string> checkable;
    for (QMenu* menu : popups())
        for (QAction* action : menu->actions())
            if (action->isCheckable()) checkable.insert(action->text().toStdString());
    std::set<std::string> displayOptions = {"&Farbhintergrund anzeigen", "Bestätigungs&meldungen anzeigen",
                                            "&Ende-Abfrage anzeigen",    "&Lorimak anzeigen",
                                            "&Aktuellen Tag anzeigen",   "Name an&zeigen"};
    EXPECT_EQ(checkable, displayOptions);
}

// Qt keeps two separate states: checkable gives the item its box, checked gives it the mark.
// Switching an option off may change only the second.
TEST_F(MainWindowLookTest, AnOptionSwitchedOffKeepsItsBoxAndLosesItsMark) {
    QAction* option = nullptr;
    for (QMenu* menu : popups())
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Name an&zeigen")) option = action;
    ASSERT_NE(option, nullptr);
    main->CheckMenuItem(Command::ShowName, false);
    EXPECT_TRUE(option->isCheckable());
    EXPECT_FALSE(option->isChecked());
    main->CheckMenuItem(Command::ShowName, true);
    EXPECT_TRUE(option->isChecked());
}

TEST_F(MainWindowLookTest, EveryPopupShowsItsLeadingSeparator) {
    auto menus = popups();
    // The fixed number also keeps the loop below from passing on an empty menu bar.
    ASSERT_EQ(menus.size(), 7u);
    for (QMenu* menu : menus) {
        SCOPED_TRACE(menu->title().toStdString());
        ASSERT_FALSE(menu->actions().isEmpty());
        QAction* first = menu->actions().first();
        EXPECT_TRUE(first->isSeparator());
        // QMenu by default collapses a separator at the top of a menu, so being in the list of
        // actions is not enough; it must also take up height.
        EXPECT_GT(menu->actionGeometry(first).height(), 0);
    }
}

// The leading separator draws the same line as the others, with the popup's background between it
// and the frame, so the user sees a line and not only a gap.
TEST_F(MainWindowLookTest, ThePopupsLeadingSeparatorDrawsALineBelowTheFrame) {
    // Kept across the popups: the colour is taken once, from a separator inside the first popup,
    // and then serves for popups that have only the leading one.
    QRgb line = 0;
    bool lineKnown = false;
    for (QMenu* menu : popups()) {
        SCOPED_TRACE(menu->title().toStdString());
        // The popup is really shown before it is grabbed, so its items have been laid out and
        // their geometry fits the image.
        menu->popup(QPoint(0, 0));
        ProcessEvents();
        const QImage image = menu->grab().toImage();
        menu->hide();
        const auto actions = menu->actions();
        // The second action supplies the background colour, so one item is not enough.
        ASSERT_GE(actions.size(), 2);
        // Left of the item texts, where the separators' lines run too.
        const int x = 8;
        auto centre = [&](QAction* action) { return menu->actionGeometry(action).center().y(); };
        const QRgb background = image.pixel(x, centre(actions[1]));
        if (!lineKnown)
            for (int i = 1; i < actions.size(); ++i)
                if (actions[i]->isSeparator()) {
                    line = image.pixel(x, centre(actions[i]));
                    lineKnown = true;
                    break;
                }
        ASSERT_TRUE(lineKnown) << "the first popup has a separator after its first item";
        // If the two colours were equal, the comparisons below could not tell a line from a gap.
        EXPECT_NE(line, background);
        const int leading = centre(actions[0]);
        EXPECT_EQ(image.pixel(x, leading), line) << "row " << leading;
        // The row just above the line must be plain background; a line lying directly against the
        // frame would look like part of it.
        EXPECT_EQ(image.pixel(x, leading - 1), background) << "row " << leading - 1;
    }
}

TEST_F(MainWindowLookTest, TheOverlayImageExistsOnlyWhileDrawnAndHasTheClientsSize) {
    // A width of 0 stands for no image at all.
    EXPECT_EQ(platform::testing::OverlayImageSize(*main).cx, 0);
    // Drawing through GetDC outside a paint goes to the overlay, and this first rectangle brings
    // its image into being.
    main->GetDC()->Rectangle(10, 10, 50, 40);
    Rect client = main->GetClientRect();
    EXPECT_EQ(platform::testing::OverlayImageSize(*main).cx, client.width());
    EXPECT_EQ(platform::testing::OverlayImageSize(*main).cy, client.height());

    main->InvalidateRect(true);
    EXPECT_EQ(platform::testing::OverlayImageSize(*main).cx, 0);

    // After the resize the next drawing must get an image of the new client size, not one of the
    // old.
    top->resize(top->width() + 200, top->height() + 100);
    ProcessEvents();
    main->GetDC()->Rectangle(10, 10, 50, 40);
    Rect larger = main->GetClientRect();
    EXPECT_GT(larger.width(), client.width());
    EXPECT_EQ(platform::testing::OverlayImageSize(*main).cx, larger.width());
    EXPECT_EQ(platform::testing::OverlayImageSize(*main).cy, larger.height());
    // Only the rectangle drawn since the invalidation is left; the first one went with the old
    // image. Were it kept, there would be 2.
    EXPECT_EQ(platform::testing::OverlayPrimitives(*main).size(), 1u);
}

} // namespace
