#include "setup/InstallationRun.h"
#include "RowName.h"

#include "Compressor.h"
#include "FileContents.h"
#include "TempDir.h"
#include "platform/Ansi.h"
#include "platform/Drives.h"
#include "platform/ProgramFile.h"
#include "setup/FileCopy.h"
#include "setup/ProgramGroup.h"
#include "setup/SettingsCarryOver.h"
#include "setup/SetupConfig.h"
#include "storage/SettingsFile.h"
#include "storage/SettingsLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace setup;
namespace fs = std::filesystem;

namespace {

void writeCompressed(const fs::path& directory, const std::string& name, const std::string& content) {
    auto stored = pressling::storedNameFor(name);
    auto packed = pressling::compress(std::vector<std::uint8_t>(content.begin(), content.end()), stored->replacement);
    write(directory / stored->name, std::string(packed.begin(), packed.end()));
}

// The installation window without a window: what it was told, and a script of what the user does
// whenever the run waits for a button (state 4: the next disk, state 3: the final "Ok").
class ScriptedWindow : public InstallationWindow {
public:
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void showProgress(const std::string& percentage) override { percentages.push_back(percentage); }
    bool pumpMessages() override {
        if ((SetupState == 3 || SetupState == 4) && ProceedFlag) {
            if (waits.empty()) {
                pressOk(*this, std::string());
            } else {
                auto step = waits.front();
                waits.pop_front();
                step();
            }
        }
        return ProceedFlag;
    }
    void showError(const std::string& text) override { errors.push_back(platform::ansiToUtf8(text)); }
    void abortInstallation() override { ++aborts; }
    void showOkButton(bool show) override { okVisible = show; }
    void showCancelButton(bool show) override { cancelVisible = show; }
    void focusButton(int) override {}
    void enableDirectoryEdit(bool enable) override { editEnabled = enable; }
    void beep() override { ++beeps; }
    std::optional<std::string> sourceLabel() override { return platform::volumeLabel('A'); }
    std::optional<std::uint64_t> freeSpace() override { return free; }
    HostPathMapper mapper() override { return driveTableMapper(); }
    void showProgressFrame() override { progressShown = true; }

    std::deque<std::function<void()>> waits;
    std::vector<std::string> statuses, percentages, errors;
    int aborts = 0, beeps = 0;
    bool okVisible = true, cancelVisible = true, editEnabled = true, progressShown = false;
    std::optional<std::uint64_t> free = std::uint64_t(1) << 40;
};

// Disks in host directories, A: naming the one in the drive, the home drive C:, the Windows
// directory and the desktop's data directory of the test's own.
class InstallationRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = temporary.path();
        home = root / "home";
        fs::create_directories(home);
        fs::create_directories(root / "windows");
        ::setenv("LORIMAK_WINDOWS_DIR", (root / "windows").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        insertDisk(1);
        resetInstallationState();
        loadSetupConfig(builtInSetupRecord());
        parseProgramList();
        SourceDir = "A:";
        OwnFileName = "SETUP";
    }
    void TearDown() override {
        ::unsetenv("LORIMAK_WINDOWS_DIR");
        ::unsetenv("XDG_DATA_HOME");
    }

    fs::path disk(int number) const { return root / ("DISK" + std::to_string(number)); }

    void insertDisk(int number, const std::string& label = std::string()) {
        fs::create_directories(disk(number));
        write(root / "windows" / "DRIVES.INI",
              "[Drives]\nA=" + disk(number).string() + "\nC=" + home.string() + "\n[Labels]\nA=" + label + "\n");
    }

    // Enters the directory and runs the installation to its end, as the window does.
    RunResult install(ScriptedWindow& window, const std::string& directory = "C:\\KOLIBANT") {
        SetupState = 1;
        ProceedFlag = true;
        pressOk(window, directory);
        EXPECT_EQ(SetupState, 2) << (window.errors.empty() ? "" : window.errors.back());
        RunResult result = runInstallation(window);
        if (result == RunResult::Finished && !finishInstallation(window)) return RunResult::Aborted;
        return result;
    }

    TempDir temporary;
    fs::path root, home;
};

struct DirectoryCase {
    const char* name;
    const char* entered;
    bool sameDriveAllowed;
    const char* used; // the directory as used when accepted
    const char* message;
};

class DirectoryChecks : public InstallationRunTest, public ::testing::WithParamInterface<DirectoryCase> {};

} // namespace

TEST_P(DirectoryChecks, EnteredDirectoryIsCheckedInOrder) {
    const auto& row = GetParam();
    fs::create_directories(home / "DA");
    SameDriveAllowed = row.sameDriveAllowed;
    std::string dir = row.entered;
    auto check = checkInstallDir(dir, false, driveTableMapper());
    EXPECT_EQ(check.accepted, row.message[0] == '\0');
    EXPECT_EQ(check.message, row.message);
    if (check.accepted) {
        EXPECT_EQ(dir, row.used);
        EXPECT_TRUE(fs::is_directory(*driveTableMapper()(dir)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DirectoryChecks,
    ::testing::Values(DirectoryCase{"DriveOnly", "C:", false, "C:", ""},
                      DirectoryCase{"BackslashInserted", "C:NEU", false, "C:\\NEU", ""},
                      DirectoryCase{"RootLosesBackslash", "C:\\", false, "C:", ""},
                      DirectoryCase{"ExistingDirectory", "C:\\DA", false, "C:\\DA", ""},
                      DirectoryCase{"NoDrive", "DIR", false, "", "Laufwerk-Angabe fehlt oder zu lang"},
                      DirectoryCase{"Empty", "", false, "", "Laufwerk-Angabe fehlt oder zu lang"},
                      DirectoryCase{"SourceDrive", "a:\\X", false, "", "Bitte anderes Laufwerk angeben!"},
                      DirectoryCase{"SourceDriveWithT", "A:\\X", true, "A:\\X", ""},
                      DirectoryCase{"UnknownDrive", "Q:\\X", false, "", "Fehler beim Anlegen Q:\\X"},
                      DirectoryCase{"OnlyOneLevelIsMade", "C:\\NEU\\TIEF", false, "",
                                    "Fehler beim Anlegen C:\\NEU\\TIEF"}),
    RowName());

TEST_F(InstallationRunTest, RejectedDirectoryKeepsTheDialogWaiting) {
    ScriptedWindow window;
    SetupState = 1;
    pressOk(window, "KOLIBANT");
    EXPECT_EQ(SetupState, 1);
    EXPECT_FALSE(window.progressShown);
    ASSERT_EQ(window.errors.size(), 1u);
    pressOk(window, "C:\\KOLIBANT");
    EXPECT_EQ(SetupState, 2);
    EXPECT_EQ(InstallDir, "C:\\KOLIBANT");
    EXPECT_TRUE(window.progressShown);
}

TEST(DiskLabels, PlaceholderAndNinthCharacter) {
    resetInstallationState();
    DiskLabel = "INSTALL&n";
    EXPECT_EQ(expectedDiskLabel(2), "INSTALL2");
    DiskLabel = "PROGRAMMDIS";
    EXPECT_EQ(expectedDiskLabel(2), "PROGRAMM.DIS");
    DiskLabel.clear();
    EXPECT_EQ(expectedDiskLabel(2), "");
}

TEST_F(InstallationRunTest, OneDiskInstallsProgramHelpGroupAndDesktopEntry) {
    writeCompressed(disk(1), "kolibant.exe", "#!/bin/sh\necho Tagebuch\n");
    fs::permissions(disk(1) / "KOLIBANT.EX#", fs::perms(0755));
    writeCompressed(disk(1), "KOLIBANT.HLP", "Hilfe");
    write(disk(1) / "SETUP", "das Setup selbst");
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    EXPECT_EQ(contentOf(home / "KOLIBANT" / "KOLIBANT.EXE"), "#!/bin/sh\necho Tagebuch\n");
    EXPECT_EQ(contentOf(home / "KOLIBANT" / "KOLIBANT.HLP"), "Hilfe");
    EXPECT_FALSE(fs::exists(home / "KOLIBANT" / "SETUP"));
    EXPECT_EQ(window.percentages.back(), "100");
    EXPECT_EQ(window.statuses.back(), EndText);
    EXPECT_FALSE(window.cancelVisible);
    EXPECT_TRUE(window.okVisible);
    EXPECT_FALSE(window.editEnabled);
    EXPECT_TRUE(groupHasItem("C:\\KOLIBANT\\KOLIBANT.EXE"));
    EXPECT_EQ(window.aborts, 0);
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root / "data" / "applications")) {
        ++entries;
        EXPECT_NE(contentOf(entry.path()).find("Exec=\"" + (home / "KOLIBANT" / "KOLIBANT.EXE").string() + "\""),
                  std::string::npos);
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(InstallationRunTest, ProgramNotOnTheDisksIsReportedAndTheRunGoesOn) {
    write(disk(1) / "README.TXT", "x");
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], "Das Programm KOLIBANT.EXE kann nicht eingerichtet werden, weil es nicht auf den "
                                "Installations-Disketten ist.");
}

TEST_F(InstallationRunTest, EmptyDiskAndTooLittleSpaceAbort) {
    {
        ScriptedWindow window;
        EXPECT_EQ(install(window), RunResult::Aborted);
        EXPECT_EQ(window.errors, std::vector<std::string>{"Die Installations-Diskette ist leer."});
        EXPECT_EQ(window.aborts, 1);
    }
    write(disk(1) / "KOLIBANT.EXE", std::string(1000, 'x'));
    ScriptedWindow window;
    window.free = 999;
    EXPECT_EQ(install(window), RunResult::Aborted);
    EXPECT_EQ(window.errors, std::vector<std::string>{"Platz im Laufwerk C reicht nicht für die Installation."});
    EXPECT_FALSE(fs::exists(home / "KOLIBANT" / "KOLIBANT.EXE"));
}

// Two disks: a disk with the wrong label is refused with the prompt again; the second one's files
// are copied once the right disk is in the drive; its own size is checked against the free space.
TEST_F(InstallationRunTest, WrongDiskLabelPromptsAgain) {
    DiskCount = 2;
    DiskLabel = "LORIMAK&n";
    write(disk(1) / "KOLIBANT.EXE", "eins");
    write(disk(2) / "KOLIBANT.HLP", "zwei");
    ScriptedWindow window;
    window.waits.push_back([&] { pressOk(window, std::string()); }); // disk 1, without a label, still in the drive
    window.waits.push_back([&] {
        insertDisk(2, "LORIMAK3");
        pressOk(window, std::string());
    });
    window.waits.push_back([&] {
        insertDisk(2, "LORIMAK2");
        pressOk(window, std::string());
    });
    ASSERT_EQ(install(window), RunResult::Finished);
    const std::string prompt = "Bitte legen Sie die Diskette Nummer 2 ein ...";
    auto wrong = std::find(window.statuses.begin(), window.statuses.end(),
                           "Sie haben eine falsche Diskette eingelegt. " + prompt);
    ASSERT_NE(wrong, window.statuses.end());
    EXPECT_EQ(std::count(window.statuses.begin(), wrong, prompt), 1);
    EXPECT_EQ(std::count(window.statuses.begin(), window.statuses.end(), *wrong), 2);
    EXPECT_EQ(contentOf(home / "KOLIBANT" / "KOLIBANT.HLP"), "zwei");
    EXPECT_GE(window.beeps, 2);
}

TEST_F(InstallationRunTest, CancelWhileWaitingForADiskLeavesTheRunIncomplete) {
    DiskCount = 2;
    write(disk(1) / "KOLIBANT.EXE", "eins");
    ScriptedWindow window;
    window.waits.push_back([] { pressCancel(); });
    EXPECT_EQ(install(window), RunResult::Aborted);
    EXPECT_EQ(window.aborts, 1);
    EXPECT_FALSE(fs::exists(root / "windows" / "Lorimak.GRP"));
}

// The follow-up program gets its parameters and the installation directory as arguments of their
// own: nothing in them is read by a shell.
TEST_F(InstallationRunTest, FollowUpProgramStartsWithoutAShell) {
    FollowUpProgram = "FOLGE.SH";
    FollowUpParameters = "$(touch${IFS}geknackt) ;x";
    write(disk(1) / "FOLGE.SH", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$(dirname \"$0\")/ARGS\"\n");
    fs::permissions(disk(1) / "FOLGE.SH", fs::perms(0755));
    write(disk(1) / "KOLIBANT.EXE", "eins");
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::FollowUpStarted);
    EXPECT_EQ(FollowUpProgram, "C:\\KOLIBANT\\FOLGE.SH");
    for (int i = 0; i < 200 && !taskCountChanged(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(taskCountChanged());
    EXPECT_EQ(contentOf(home / "KOLIBANT" / "ARGS"), "[$(touch${IFS}geknackt)]\n[;x]\n[C:\\KOLIBANT]\n");
    EXPECT_FALSE(fs::exists(home / "KOLIBANT" / "geknackt"));
    EXPECT_FALSE(fs::exists("geknackt"));
}

// An upgrade: the settings the user changed after the first installation stay in the program file,
// the group gets no second item, and the month and address files are not touched.
TEST_F(InstallationRunTest, SecondRunKeepsSettingsAndAddsNoSecondItem) {
    auto carrier = platform::readFileBytes(SETTINGS_CARRIER_PROGRAM);
    ASSERT_TRUE(carrier);
    write(disk(1) / "KOLIBANT.EXE", std::string(carrier->begin(), carrier->end()));
    fs::permissions(disk(1) / "KOLIBANT.EXE", fs::perms(0755));
    {
        ScriptedWindow window;
        ASSERT_EQ(install(window), RunResult::Finished);
    }
    fs::path program = home / "KOLIBANT" / "KOLIBANT.EXE";
    const std::vector<unsigned char> changed = {'G', 'e', 'h', 'e', 'i', 'm', 0};
    ASSERT_TRUE(settingsfile::writeBlockFields(program.string(), {{200, changed}}));
    write(home / "KOLIBANT" / "DI1226.DI", "Tagebuch");
    write(home / "KOLIBANT" / "A0000000.000", "Adressen");
    auto before = platform::readFileBytes(program.string());

    resetInstallationState();
    loadSetupConfig(builtInSetupRecord());
    parseProgramList();
    SourceDir = "A:";
    OwnFileName = "SETUP";
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    EXPECT_EQ(platform::readFileBytes(program.string()), before);
    EXPECT_TRUE(fs::status(program).permissions() != fs::perms::none);
    EXPECT_EQ(contentOf(home / "KOLIBANT" / "DI1226.DI"), "Tagebuch");
    EXPECT_EQ(contentOf(home / "KOLIBANT" / "A0000000.000"), "Adressen");
    EXPECT_NE(contentOf(home / "KOLIBANT" / SettingsVersionFileName).find("Einstellungen-Version=1"),
              std::string::npos);
    std::string group = contentOf(root / "windows" / "Lorimak.GRP");
    EXPECT_EQ(group.find("KOLIBANT.EXE"), group.rfind("KOLIBANT.EXE"));
}

TEST_F(InstallationRunTest, SettingsOfAnotherLayoutAreNotCarried) {
    auto carrier = platform::readFileBytes(SETTINGS_CARRIER_PROGRAM);
    ASSERT_TRUE(carrier);
    write(disk(1) / "KOLIBANT.EXE", std::string(carrier->begin(), carrier->end()));
    write(home / "KOLIBANT" / "KOLIBANT.EXE", std::string(carrier->begin(), carrier->end()));
    ASSERT_TRUE(settingsfile::writeBlockFields((home / "KOLIBANT" / "KOLIBANT.EXE").string(), {{0, {9}}}));
    write(home / "KOLIBANT" / SettingsVersionFileName, "Einstellungen-Version=7\r\n");
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_NE(window.errors[0].find("anderes Format"), std::string::npos);
    EXPECT_EQ(platform::readFileBytes((home / "KOLIBANT" / "KOLIBANT.EXE").string()), carrier);
}

TEST_F(InstallationRunTest, TemporarySourceIsRemovedWithoutFollowingLinks) {
    PreRunProgram = "VORLAUF.EXE";
    TempSourceDir = "C:\\###SETUP.###";
    write(home / "###SETUP.###" / "DATEI", "x");
    write(root / "draussen", "bleibt");
    fs::create_symlink(root / "draussen", home / "###SETUP.###" / "VERWEIS");
    ASSERT_TRUE(tempSourceExists(driveTableMapper()));
    removeTemporarySource(driveTableMapper());
    EXPECT_FALSE(fs::exists(home / "###SETUP.###"));
    EXPECT_EQ(contentOf(root / "draussen"), "bleibt");
}

// The disks the build makes: the configured setup's record, the diary program, its help file and
// icon. Installed twice; what the user changed after the first installation (password, name, an
// option) is still in the program file after the second, and the group holds one item.
TEST_F(InstallationRunTest, BuiltDisksInstallTheDiaryAndAnUpgradeKeepsItsSettings) {
    const fs::path disks = LORIMAK_DISKS_DIR;
    auto image = platform::readFileBytes((disks / "DISK1" / "setup").string());
    ASSERT_TRUE(image);
    auto located = locateSetupFields(*image);
    ASSERT_TRUE(located.locations);
    write(root / "windows" / "DRIVES.INI", "[Drives]\nA=" + (disks / "DISK1").string() + "\nC=" + home.string() + "\n");
    auto configure = [&] {
        resetInstallationState();
        loadSetupConfig(readSetupRecord(*image, *located.locations));
        parseProgramList();
        SourceDir = "A:";
        OwnFileName = "SETUP";
    };
    configure();
    {
        ScriptedWindow window;
        ASSERT_EQ(install(window), RunResult::Finished);
        EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    }
    fs::path program = home / "KOLIBANT" / "KOLIBANT.EXE";
    EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(platform::readFileBytes((home / "KOLIBANT" / "KOLIBANT.HLP").string()),
              platform::readFileBytes(LORIMAK_HELP_FILE));
    ASSERT_TRUE(settingsfile::writeBlockFields(program.string(), {{settings::StoredPassword, {'G', 'E', 'H', 0}},
                                                                  {settings::UserName, {'A', 'n', 'n', 'a', 0}},
                                                                  {settings::ShowConfirmations, {0, 0}}}));
    auto changed = platform::readFileBytes(program.string());

    configure();
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    EXPECT_EQ(platform::readFileBytes(program.string()), changed);
    std::string group = contentOf(root / "windows" / "Lorimak.GRP");
    EXPECT_EQ(group.find("C:\\KOLIBANT\\KOLIBANT.EXE"), group.rfind("C:\\KOLIBANT\\KOLIBANT.EXE")) << group;
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root / "data" / "applications"))
        entries += entry.path().extension() == ".desktop";
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "data" / "icons" / "hicolor" / "scalable" / "apps"),
                            fs::directory_iterator()),
              1);
}
