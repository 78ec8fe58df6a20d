// The setup program's windows driven without a display, each test in a copy of the test program of
// its own: the SETUP dialog's place and first state, the messages of the directory check (the dialog
// stays for another try), and "Abbrechen", which ends the run as incomplete.
#include <gtest/gtest.h>

#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TempDir.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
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

// A step runs from the setup program's own message loop once the dialog is open; a step that
// returns false is tried again on the next tick.
using Step = std::function<bool(platform::Window&)>;

constexpr const char* SecondCopyVariable = "LORIMAK_SETUP_WINDOW_SECOND_COPY";

class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("LORIMAK_WINDOWS_DIR", (home.path() + "/windows").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
        platform::testing::Reset();
        setup::loadSetupConfig();
    }

    // Runs the setup program until it ends, taking `steps` in turn.
    void runSetup(std::deque<Step> steps) {
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            platform::Window* dialog = setup::setupDialog();
            if (!dialog || steps.empty()) return;
            if (steps.front()(*dialog)) steps.pop_front();
        });
        driver.start(20);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] {
            ADD_FAILURE() << "the setup program did not end";
            std::exit(1);
        });
        deadline.start(60000);
        setup::runSetupProgram();
        EXPECT_TRUE(steps.empty());
    }

    // The setup program's message loop runs once in a process: each test runs it in a copy of this
    // test program of its own, started on that test alone. True in the test that started the copy
    // (its result is checked then), false in the copy, where the test goes on.
    bool ranInASecondCopy() {
        if (std::getenv(SecondCopyVariable)) return false;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string program = platform::programFilePath();
        const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
        const std::string outputPath = home.path() + "/second-copy-output";
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()), nullptr};
        std::vector<std::string> variables = {std::string(SecondCopyVariable) + "=1"};
        for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
        std::vector<char*> environment;
        for (auto& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t child = -1;
        const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        int status = -1;
        if (spawned == 0)
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        std::ifstream in(outputPath, std::ios::binary);
        const std::string output(std::istreambuf_iterator<char>(in), {});
        const bool passed =
            WIFEXITED(status) && WEXITSTATUS(status) == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos;
        EXPECT_TRUE(passed) << "the test in its own copy of the test program:\n" << output;
        return true;
    }

    static bool pressCancel(platform::Window& dialog) {
        dialog.PostCommand(SetupControl::Cancel);
        return true;
    }

    TempDir home;
};

TEST_F(SetupWindowTest, TheDialogStandsAtItsPlaceAndCancelLeavesTheInstallationIncomplete) {
    if (ranInASecondCopy()) return;
    std::deque<Step> steps;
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
        return true;
    });
    steps.push_back(pressCancel);
    runSetup(std::move(steps));

    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(lastBox().text, "Installation nicht vollständig.");
    EXPECT_EQ(lastBox().caption, "Lorimak V3.0 - Setup");
    EXPECT_EQ(ShownMessageBoxes().back().flags, unsigned(platform::MB_OK | platform::MB_ICONEXCLAMATION));
}

// A directory the setup program refuses: the entered text (from the drive the setup program runs
// from) and the message (from the entered text).
struct RefusedDirectory {
    const char* name;
    std::string (*entered)(const std::string& sourceDrive);
    std::string (*message)(const std::string& entered);
};

class RefusedDirectoryTest : public SetupWindowTest, public ::testing::WithParamInterface<RefusedDirectory> {};

TEST_P(RefusedDirectoryTest, TheDirectoryCheckShowsItsMessageAndTheDialogWaitsForAnotherTry) {
    if (ranInASecondCopy()) return;
    const RefusedDirectory& c = GetParam();
    std::string entered;
    std::deque<Step> steps;
    steps.push_back([&](platform::Window& dialog) {
        entered = c.entered(setup::SourceDir.substr(0, 1));
        dialog.SetDlgItemText(SetupControl::Directory, entered);
        dialog.PostCommand(SetupControl::Ok);
        return true;
    });
    steps.push_back([&](platform::Window& dialog) {
        if (ShownMessageBoxes().empty()) return false;
        EXPECT_EQ(lastBox().text, c.message(entered)) << entered;
        EXPECT_EQ(lastBox().caption, "Fehler");
        EXPECT_EQ(setup::SetupState, 1) << "the dialog waits for another directory";
        EXPECT_EQ(dialog.GetFocus(), SetupControl::Directory);
        platform::testing::Reset();
        return true;
    });
    steps.push_back(pressCancel);
    runSetup(std::move(steps));
}

const RefusedDirectory RefusedDirectories[] = {
    {"NoDrive", [](const std::string&) { return std::string("KOLIBANT"); },
     [](const std::string&) { return std::string("Laufwerk-Angabe fehlt oder zu lang"); }},
    {"TheSourceDrive", [](const std::string& sourceDrive) { return sourceDrive + ":\\ZIEL"; },
     [](const std::string&) { return std::string("Bitte anderes Laufwerk angeben!"); }},
    {"AnUnmappedDrive", [](const std::string&) { return std::string("Q:\\ZIEL"); },
     [](const std::string& entered) { return "Fehler beim Anlegen " + entered; }},
};

INSTANTIATE_TEST_SUITE_P(Rows, RefusedDirectoryTest, ::testing::ValuesIn(RefusedDirectories),
                         [](const ::testing::TestParamInfo<RefusedDirectory>& info) { return info.param.name; });

} // namespace
