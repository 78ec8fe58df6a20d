// The setup program's windows driven in the process: the SETUP dialog's place and first state, the
// messages of the directory check (the dialog stays for another try), "Abbrechen", which ends the
// run as incomplete, and the question about the reminder at login after an installation.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "CommandLine.h"
#include "FileContents.h"
#include "RowName.h"
#include "TempDir.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/Testing.h"
#include "platform/Window.h"
#include "setup/Autostart.h"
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

// The reminder question at the end of an installation through the window, from a disk that carries
// the reminder program: "Ja" writes an autostart entry the desktop accepts, "Nein" writes none and
// removes one an earlier installation left, and a run that stops asks nothing and changes nothing.
struct ReminderCase {
    const char* name;
    bool earlierInstallation; // the reminder and an (outdated) entry are there before the run
    bool diskBroken;          // a pipe on the disk stops the run while it is measured
    int answer;               // queued for the question
    bool entryAfter;
};

// One run of the setup program: its windows end the process's message loop for good, so each row
// runs in a process of its own.
void runReminderCase(const ReminderCase& row) {
    namespace fs = std::filesystem;
    TempDir temporary;
    const fs::path root = temporary.path();
    const fs::path home = root / "home", disk = root / "DISK1", installed = home / "KOLIBANT";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("LORIMAK_WINDOWS_DIR", (root / "windows").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    fs::create_directories(home);
    write(root / "windows" / "DRIVES.INI", "[Drives]\nA=" + disk.string() + "\nC=" + home.string() + "\n");
    write(disk / "KOLIBANT.EXE", "#!/bin/sh\necho Tagebuch\n");
    write(disk / "ERINNERN.EXE", "#!/bin/sh\necho Erinnerung\n");
    fs::permissions(disk / "KOLIBANT.EXE", fs::perms(0755));
    fs::permissions(disk / "ERINNERN.EXE", fs::perms(0755));
    if (row.diskBroken) {
        ASSERT_EQ(::mkfifo((disk / "ROHR").c_str(), 0644), 0);
    }
    const std::string entry = setup::reminderAutostartPath(installed.string());
    const std::string earlierEntry = "[Desktop Entry]\nExec=/weg/alt\n";
    if (row.earlierInstallation) {
        write(installed / "ERINNERN.EXE", "alte Erinnerung");
        write(entry, earlierEntry);
    }
    platform::testing::Reset();
    platform::testing::QueueMessageBoxAnswer(row.answer);
    setup::resetInstallationState();
    setup::loadSetupConfig();

    // The program takes its disk from its own place; here the disk is drive A:.
    bool entered = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        platform::Window* dialog = setup::setupDialog();
        if (!dialog) return;
        if (!entered) {
            entered = true;
            setup::SourceDir = "A:";
            setup::OwnFileName = "SETUP";
            dialog->SetDlgItemText(SetupControl::Directory, "C:\\KOLIBANT");
            dialog->PostCommand(SetupControl::Ok);
        } else if (setup::SetupState == 3) {
            dialog->PostCommand(SetupControl::Ok); // the final "Ok"
        }
    });
    driver.start(20);
    QTimer::singleShot(60000, [] {
        ADD_FAILURE() << "the setup program did not end";
        std::exit(1);
    });
    setup::runSetupProgram();
    driver.stop();

    int questions = 0;
    for (const auto& box : ShownMessageBoxes()) {
        if ((box.flags & platform::MB_YESNO) != platform::MB_YESNO) continue;
        ++questions;
        EXPECT_EQ(box.text, setup::reminderAutostartQuestion());
        EXPECT_EQ(platform::ansiToUtf8(box.caption), "Lorimak V3.0 - Setup");
        EXPECT_EQ(box.answer, row.answer);
    }
    EXPECT_EQ(questions, row.diskBroken ? 0 : 1);
    EXPECT_EQ(fs::exists(installed / "KOLIBANT.EXE"), !row.diskBroken) << "the run ends as the row expects";
    ASSERT_EQ(fs::exists(entry), row.entryAfter);
    if (!row.entryAfter) return;
    const std::string text = contentOf(entry);
    if (row.diskBroken) {
        EXPECT_EQ(text, earlierEntry) << "a stopped run leaves the earlier entry as it was";
        return;
    }
    EXPECT_EQ(contentOf(installed / "ERINNERN.EXE"), "#!/bin/sh\necho Erinnerung\n");
    EXPECT_NE(text.find("\nTryExec=" + (installed / "ERINNERN.EXE").string() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=\"" + (installed / "ERINNERN.EXE").string() + "\" \"" + installed.string() + "\"\n"),
              std::string::npos)
        << text;
    const CommandRun validate = RunCommand("desktop-file-validate '" + entry + "' 2>&1");
    EXPECT_EQ(validate.status, 0) << validate.output;
    EXPECT_EQ(validate.output, "");
}

class ReminderQuestion : public ::testing::TestWithParam<ReminderCase> {};

TEST_P(ReminderQuestion, IsAskedOnceAfterTheFilesAreInPlaceAndItsAnswerIsCarriedOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            runReminderCase(GetParam());
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, ReminderQuestion,
                         ::testing::Values(ReminderCase{"JaWritesTheEntry", false, false, platform::IDYES, true},
                                           ReminderCase{"JaRepairsAnEarlierEntry", true, false, platform::IDYES, true},
                                           ReminderCase{"NeinWritesNone", false, false, platform::IDNO, false},
                                           ReminderCase{"NeinRemovesAnEarlierEntry", true, false, platform::IDNO,
                                                        false},
                                           ReminderCase{"AStoppedRunAsksNothing", true, true, platform::IDNO, true}),
                         RowName());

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
