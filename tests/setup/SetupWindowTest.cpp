// The setup program's windows driven in the process: the SETUP dialog's place and first state, the
// messages of the directory check (the dialog stays for another try), and "Abbrechen", which ends the
// run as incomplete.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/Testing.h"
#include "platform/Window.h"
#include "setup/InstallationRun.h"
#include "setup/SetupConfig.h"
#include "setup/SetupControls.h"
#include "setup/SetupWindow.h"

namespace {

using platform::testing::ShownMessageBoxes;

struct ShownBox {
    std::string text;
    std::string caption;
};

ShownBox lastBox() {
    if (ShownMessageBoxes().empty()) return {};
    const auto& box = ShownMessageBoxes().back();
    return {platform::ansiToUtf8(box.text), platform::ansiToUtf8(box.caption)};
}

TEST(SetupWindow, TheDialogStandsAtItsPlaceChecksTheDirectoryAndCancelLeavesTheInstallationIncomplete) {
    TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("LORIMAK_WINDOWS_DIR", (home.path() + "/windows").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    platform::testing::Reset();
    setup::loadSetupConfig();

    // Each step runs from the setup program's own message loop once the dialog is open; a step that
    // returns false is tried again on the next tick.
    std::deque<std::function<bool(platform::Window&)>> steps;
    std::string sourceDrive;
    steps.push_back([&](platform::Window& dialog) {
        const platform::Size screen = platform::ScreenSize();
        const platform::Rect client = dialog.GetClientRect();
        EXPECT_EQ(dialog.GetWindowPosition(),
                  (platform::Point{(screen.cx - client.width() + 50) / 2, (screen.cy - client.height() + 20) / 2}));
        EXPECT_EQ(platform::ansiToUtf8(dialog.GetCaption()), "Lorimak V3.0 - Setup");
        EXPECT_EQ(platform::ansiToUtf8(dialog.GetDlgItemText(SetupControl::Text)),
                  "Bitte geben Sie das Installations-Directory ein.");
        EXPECT_EQ(dialog.GetDlgItemText(SetupControl::Directory), setup::InstallDir);
        EXPECT_FALSE(dialog.IsWindowVisible(SetupControl::Progress));
        EXPECT_TRUE(dialog.IsWindowVisible(SetupControl::Ok));
        EXPECT_TRUE(dialog.IsWindowVisible(SetupControl::Cancel));
        sourceDrive = setup::SourceDir.substr(0, 1);
        return true;
    });
    struct DirectoryCase {
        std::function<std::string()> entered;
        std::function<std::string()> message;
    };
    const std::string unmapped = "Q:\\ZIEL";
    const DirectoryCase cases[] = {
        {[] { return std::string("KOLIBANT"); }, [] { return std::string("Laufwerk-Angabe fehlt oder zu lang"); }},
        {[&] { return sourceDrive + ":\\ZIEL"; }, [] { return std::string("Bitte anderes Laufwerk angeben!"); }},
        {[&] { return unmapped; }, [&] { return "Fehler beim Anlegen " + unmapped; }},
    };
    for (const auto& c : cases) {
        steps.push_back([&](platform::Window& dialog) {
            dialog.SetDlgItemText(SetupControl::Directory, c.entered());
            dialog.PostCommand(SetupControl::Ok);
            return true;
        });
        steps.push_back([&](platform::Window& dialog) {
            if (ShownMessageBoxes().empty()) return false;
            EXPECT_EQ(lastBox().text, c.message()) << c.entered();
            EXPECT_EQ(lastBox().caption, "Fehler");
            EXPECT_EQ(setup::SetupState, 1) << "the dialog waits for another directory";
            EXPECT_EQ(dialog.GetFocus(), SetupControl::Directory);
            platform::testing::Reset();
            return true;
        });
    }
    steps.push_back([](platform::Window& dialog) {
        dialog.PostCommand(SetupControl::Cancel);
        return true;
    });

    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        platform::Window* dialog = setup::setupDialog();
        if (!dialog || steps.empty()) return;
        if (steps.front()(*dialog)) steps.pop_front();
    });
    driver.start(20);
    QTimer::singleShot(60000, [] {
        ADD_FAILURE() << "the setup program did not end";
        std::exit(1);
    });
    setup::runSetupProgram();

    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(lastBox().text, "Installation nicht vollständig.");
    EXPECT_EQ(lastBox().caption, "Lorimak V3.0 - Setup");
    EXPECT_EQ(ShownMessageBoxes().back().flags, unsigned(platform::MB_OK | platform::MB_ICONEXCLAMATION));
}

// The real program, with real message boxes closed by a hand: a refused directory, then
// "Abbrechen". It ends with exit status 0, not with a crash when its dialogs are destroyed.
TEST(SetupProgram, EndsWithExitStatusZeroAfterMessageBoxes) {
    TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("LORIMAK_WINDOWS_DIR", (home.path() + "/windows").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing_support::ChildLimits limits;
    limits.timeLimitSeconds = 60;
    auto result = testing_support::runProgram({SETUP_EXIT_PROBE}, limits);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("2 message boxes"), std::string::npos) << result.output;
}

} // namespace
