#include "setup/InstallationRun.h"
#include "RowName.h"

#include "ChildProcess.h"
#include "CommandLine.h"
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

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
    // The user deleted the menu entry: the reinstallation brings it back.
    for (const auto& entry : fs::directory_iterator(root / "data" / "applications")) fs::remove(entry.path());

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

namespace {

std::vector<unsigned char> settingsBlockOf(const fs::path& program) {
    auto bytes = platform::readFileBytes(program.string());
    if (!bytes) return {};
    auto at = settingsfile::findBlockPosition(*bytes);
    if (!at) return {};
    return std::vector<unsigned char>(bytes->begin() + std::ptrdiff_t(*at),
                                      bytes->begin() + std::ptrdiff_t(*at + SettingsBlockSize));
}

std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An installed diary: the program file with the user's settings, its help file and diary files.
class UpgradeTest : public InstallationRunTest {
protected:
    void SetUp() override {
        InstallationRunTest::SetUp();
        auto carrier = platform::readFileBytes(SETTINGS_CARRIER_PROGRAM);
        ASSERT_TRUE(carrier);
        carrierBytes.assign(carrier->begin(), carrier->end());
        installed = home / "KOLIBANT";
        write(installed / "KOLIBANT.EXE", carrierBytes);
        fs::permissions(installed / "KOLIBANT.EXE", fs::perms(0755));
        ASSERT_TRUE(settingsfile::writeBlockFields((installed / "KOLIBANT.EXE").string(),
                                                   {{settings::StoredPassword, {'G', 'E', 'H', 0}},
                                                    {settings::UserName, {'A', 'n', 'n', 'a', ' ', 'M', 0xFC, 0}}}));
        write(installed / "KOLIBANT.HLP", "alte Hilfe");
        write(installed / "DI1226.DI", "Tagebuch");
        write(installed / "A0000000.000", "Adressen");
        before = snapshot();
        // The new program differs from the installed one beyond its settings.
        std::string newer = carrierBytes + std::string(4096, 'N');
        write(disk(1) / "KOLIBANT.EXE", newer);
        fs::permissions(disk(1) / "KOLIBANT.EXE", fs::perms(0755));
        write(disk(1) / "KOLIBANT.HLP", "neue Hilfe");
    }

    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& name : namesIn(installed)) files[name] = contentOf(installed / name);
        return files;
    }

    std::string carrierBytes;
    fs::path installed;
    std::map<std::string, std::string> before;
};

} // namespace

// An upgrade that does not complete leaves the installation as it was, byte for byte, and leaves no
// temporary file: cancelled at the prompt for disk 2, or stopped by an entry of disk 2 that cannot
// be copied. One that completes brings the new program with the user's settings in it.
TEST_F(UpgradeTest, AnUpgradeThatDoesNotCompleteKeepsEverySettingAndFile) {
    struct Row {
        const char* name;
        std::function<void(ScriptedWindow&)> atDiskTwo;
    };
    const std::vector<Row> rows = {
        {"CancelledAtThePrompt", [](ScriptedWindow&) { pressCancel(); }},
        {"StoppedByAPipeOnDiskTwo",
         [this](ScriptedWindow& window) {
             insertDisk(2);
             ::mkfifo((disk(2) / "ROHR").c_str(), 0644);
             pressOk(window, std::string());
         }},
    };
    for (const auto& row : rows) {
        resetInstallationState();
        loadSetupConfig(builtInSetupRecord());
        parseProgramList();
        SourceDir = "A:";
        OwnFileName = "SETUP";
        insertDisk(1);
        DiskCount = 2;
        ScriptedWindow window;
        window.waits.push_back([&] { row.atDiskTwo(window); });
        EXPECT_EQ(install(window), RunResult::Aborted) << row.name;
        EXPECT_EQ(snapshot(), before) << row.name;
        EXPECT_FALSE(fs::exists(root / "windows" / "Lorimak.GRP")) << row.name;
    }

    resetInstallationState();
    loadSetupConfig(builtInSetupRecord());
    parseProgramList();
    SourceDir = "A:";
    OwnFileName = "SETUP";
    insertDisk(1);
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    auto expected = before;
    expected["KOLIBANT.HLP"] = "neue Hilfe";
    expected.erase("KOLIBANT.EXE");
    auto after = snapshot();
    std::string program = after["KOLIBANT.EXE"];
    after.erase("KOLIBANT.EXE");
    after.erase(SettingsVersionFileName);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(program.size(), carrierBytes.size() + 4096);
    auto installedBlock = settingsBlockOf(installed / "KOLIBANT.EXE");
    write(root / "old", before["KOLIBANT.EXE"]);
    EXPECT_EQ(installedBlock, settingsBlockOf(root / "old")) << "the settings are carried";
    EXPECT_TRUE((fs::status(installed / "KOLIBANT.EXE").permissions() & fs::perms::owner_exec) != fs::perms::none);
}

// A link found in the target is replaced by the installed file; what it led to keeps its content
// and its mode.
TEST_F(InstallationRunTest, ALinkInTheTargetIsReplacedAndWhatItLedToIsUntouched) {
    write(disk(1) / "KOLIBANT.EXE", "Programm");
    write(disk(1) / "KOLIBANT.HLP", "Hilfe");
    write(root / "x.txt", "fremd");
    fs::permissions(root / "x.txt", fs::perms(0444));
    fs::create_directories(home / "KOLIBANT");
    fs::create_symlink(root / "x.txt", home / "KOLIBANT" / "KOLIBANT.HLP");
    fs::create_symlink(root / "fehlt", home / "KOLIBANT" / "KOLIBANT.EXE");
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    EXPECT_EQ(contentOf(root / "x.txt"), "fremd");
    EXPECT_EQ(fs::status(root / "x.txt").permissions(), fs::perms(0444));
    EXPECT_FALSE(fs::exists(root / "fehlt"));
    EXPECT_FALSE(fs::is_symlink(home / "KOLIBANT" / "KOLIBANT.HLP"));
    EXPECT_EQ(contentOf(home / "KOLIBANT" / "KOLIBANT.HLP"), "Hilfe");
    EXPECT_EQ(contentOf(home / "KOLIBANT" / "KOLIBANT.EXE"), "Programm");
}

// Temporary files that a killed run left go when the next run installs into their directory: only
// regular files named exactly "<name>.setup-" and six letters or digits, in the directories it
// installs into. A file waiting there for the end of the run (from disk 1) is not one of them.
TEST_F(InstallationRunTest, LeftoversOfAKilledRunGoWhereTheNextRunInstalls) {
    FlatCopy = false;
    const fs::path installed = home / "KOLIBANT";
    write(installed / "KOLIBANT.EXE", "altes Programm");
    write(disk(1) / "KOLIBANT.EXE", "neues Programm");
    write(root / "DISK2" / "KOLIBANT.HLP", "Hilfe");
    write(root / "DISK2" / "HILFE" / "TEXT.TXT", "Text");
    write(root / "fremd", "bleibt");

    struct Leftover {
        fs::path path;
        bool removed;
    };
    const std::vector<Leftover> leftovers = {
        {installed / "KOLIBANT.EXE.setup-a1B2c3", true},
        {installed / "X.setup-ZZZZZZ", true},
        {installed / "HILFE" / "TEXT.TXT.setup-000000", true},
        {installed / "KOLIBANT.EXE.setup-abc12", false},
        {installed / "KOLIBANT.EXE.setup-abc1234", false},
        {installed / "KOLIBANT.EXE.setup-abc12-", false},
        {installed / "KOLIBANT.EXE.setup-abc12\xE4", false},
        {installed / "KOLIBANT.EXE.SETUP-abc123", false},
        {installed / "KOLIBANT.EXE.neu-abc123", false},
        {installed / "KOLIBANT.EXE.setup-abc123.alt", false},
        {installed / ".setup-abc123", false},
        {installed / "ALT" / "X.setup-abc123", false}, // not installed into
        {home / "ANDERES" / "X.setup-abc123", false},
    };
    for (const auto& leftover : leftovers) write(leftover.path, "halb");
    fs::create_symlink(root / "fremd", installed / "LINK.setup-abc123");
    fs::create_directories(installed / "DIR.setup-abc123");
    write(installed / "DIR.setup-abc123" / "INNEN", "x");
    ASSERT_EQ(::mkfifo((installed / "ROHR.setup-abc123").c_str(), 0644), 0);

    DiskCount = 2;
    ScriptedWindow window;
    window.waits.push_back([&] {
        write(root / "windows" / "DRIVES.INI",
              "[Drives]\nA=" + (root / "DISK2").string() + "\nC=" + home.string() + "\n");
        pressOk(window, std::string());
    });
    ASSERT_EQ(install(window), RunResult::Finished);
    EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    EXPECT_EQ(contentOf(installed / "KOLIBANT.EXE"), "neues Programm");
    EXPECT_EQ(contentOf(installed / "HILFE" / "TEXT.TXT"), "Text");
    for (const auto& leftover : leftovers) EXPECT_EQ(fs::exists(leftover.path), !leftover.removed) << leftover.path;
    EXPECT_TRUE(fs::is_symlink(installed / "LINK.setup-abc123"));
    EXPECT_EQ(contentOf(root / "fremd"), "bleibt");
    EXPECT_EQ(contentOf(installed / "DIR.setup-abc123" / "INNEN"), "x");
    EXPECT_TRUE(fs::is_fifo(installed / "ROHR.setup-abc123"));
}

// A run killed while it copies over an earlier installation leaves its temporary files; the next run
// removes them and installs.
TEST_F(InstallationRunTest, TheTemporaryFilesOfAKilledRunGoWithTheNextRun) {
    const fs::path installed = home / "KOLIBANT";
    write(installed / "KOLIBANT.EXE", "altes Programm");
    write(installed / "KOLIBANT.HLP", "alte Hilfe");
    write(disk(1) / "KOLIBANT.EXE", "neues Programm");
    write(disk(1) / "KOLIBANT.HLP", "neue Hilfe");
    auto temporaryNames = [&] {
        std::vector<std::string> names;
        for (const auto& name : namesIn(installed))
            if (name.find(".setup-") != std::string::npos) names.push_back(name);
        return names;
    };

    // Killed once the first file waits under its temporary name.
    class KilledWindow : public ScriptedWindow {
    public:
        bool pumpMessages() override {
            if (SetupState == 2 && FilesCopied > 0) ::raise(SIGKILL);
            return ScriptedWindow::pumpMessages();
        }
    };
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        KilledWindow window;
        install(window);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(temporaryNames().size(), 1u);

    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    EXPECT_EQ(temporaryNames(), std::vector<std::string>());
    EXPECT_EQ(contentOf(installed / "KOLIBANT.EXE"), "neues Programm");
    EXPECT_EQ(contentOf(installed / "KOLIBANT.HLP"), "neue Hilfe");
}

// A program item whose name leads out of the installation directory reaches nothing there: no
// settings are read or written through it and no item or desktop entry is made for it.
TEST_F(InstallationRunTest, ProgramItemsStayBelowTheInstallationDirectory) {
    auto carrier = platform::readFileBytes(SETTINGS_CARRIER_PROGRAM);
    ASSERT_TRUE(carrier);
    write(disk(1) / "KOLIBANT.EXE", std::string(carrier->begin(), carrier->end()));
    write(home / "VICTIM" / "KOLIBANT.EXE", std::string(carrier->begin(), carrier->end()));
    ASSERT_TRUE(
        settingsfile::writeBlockFields((home / "VICTIM" / "KOLIBANT.EXE").string(), {{settings::UserName, {'V', 0}}}));
    struct stat victim {};
    ::stat((home / "VICTIM" / "KOLIBANT.EXE").c_str(), &victim);
    ProgramText = "kolibant.exe(Lorimak);..\\VICTIM\\KOLIBANT(V)";
    parseProgramList();
    for (bool followUp : {false, true}) {
        ScriptedWindow window;
        ASSERT_EQ(install(window), RunResult::Finished);
        if (followUp) {
            // With a follow-up program, an item missing from the disks is taken as one it brings.
            FollowUpProgram = "FOLGE.EXE";
            for (auto& entry : ProgramList)
                if (entry.Title == "V") entry.Copied = false;
            createProgramGroup(window);
            FollowUpProgram.clear();
        }
        ASSERT_FALSE(window.errors.empty());
        EXPECT_NE(window.errors.back().find("VICTIM"), std::string::npos) << window.errors.back();
        struct stat after {};
        ::stat((home / "VICTIM" / "KOLIBANT.EXE").c_str(), &after);
        EXPECT_EQ(after.st_ino, victim.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, victim.st_mtim.tv_nsec);
        EXPECT_EQ(contentOf(root / "windows" / "Lorimak.GRP").find("VICTIM"), std::string::npos);
        for (const auto& entry : fs::directory_iterator(root / "data" / "applications"))
            EXPECT_EQ(contentOf(entry.path()).find("VICTIM"), std::string::npos);
    }
}

// A FIFO or a link to /dev/zero in place of the installed program, and a FIFO in place of the group
// file: the run neither waits for ever nor reads without end. Run in a child with a time and
// memory limit.
TEST_F(InstallationRunTest, SpecialFilesInTheTargetNeitherBlockNorFloodTheRun) {
    struct Row {
        const char* name;
        std::function<void()> make;
        bool groupFails;
    };
    const fs::path program = home / "KOLIBANT" / "KOLIBANT.EXE";
    const std::vector<Row> rows = {
        {"FifoAsProgram", [&] { ::mkfifo(program.c_str(), 0644); }, false},
        {"DevZeroAsProgram", [&] { fs::create_symlink("/dev/zero", program); }, false},
        {"FifoAsGroupFile", [&] { ::mkfifo((root / "windows" / "Lorimak.GRP").c_str(), 0644); }, true},
    };
    write(disk(1) / "KOLIBANT.EXE", "Programm");
    for (const auto& row : rows) {
        fs::remove_all(home / "KOLIBANT");
        fs::create_directories(home / "KOLIBANT");
        fs::remove(root / "windows" / "Lorimak.GRP");
        row.make();
        testing_support::ChildLimits limits;
        limits.timeLimitSeconds = 30;
        auto result = testing_support::runInChild(limits, [&] {
            // Under the sanitizer (whose shadow memory takes terabytes of address space) the time
            // limit alone guards the child; the normal build checks the memory too.
            rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};
            if (AddressSpaceLimitsWork) ::setrlimit(RLIMIT_AS, &memory);
            ScriptedWindow window;
            RunResult run = install(window);
            std::string report = run == RunResult::Finished ? "Finished" : "Aborted";
            for (const auto& error : window.errors) report += "|" + error;
            return report;
        });
        EXPECT_EQ(result.status, 0) << row.name;
        ASSERT_EQ(result.output.rfind("Finished", 0), 0u) << row.name << ": " << result.output;
        if (row.groupFails) {
            EXPECT_NE(result.output.find("Die Gruppe Lorimak kann nicht angelegt werden."), std::string::npos)
                << result.output;
            EXPECT_TRUE(fs::is_fifo(root / "windows" / "Lorimak.GRP"));
        } else {
            EXPECT_EQ(contentOf(program), "Programm") << row.name;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(program))) << row.name;
        }
    }
}

// The progress bar over three disks whose first holds almost nothing: every value from 0 to 100,
// never falling, ending at 100.
TEST_F(InstallationRunTest, ProgressStaysWithinAHundredOverSeveralDisks) {
    DiskCount = 3;
    write(disk(1) / "KOLIBANT.EXE", "klein");
    write(disk(2) / "TEIL2.DAT", std::string(5 * PlainCopyBufferSize, 'b'));
    write(disk(3) / "TEIL3.DAT", std::string(7 * PlainCopyBufferSize, 'c'));
    ScriptedWindow window;
    for (int next : {2, 3})
        window.waits.push_back([&, next] {
            insertDisk(next);
            pressOk(window, std::string());
        });
    ASSERT_EQ(install(window), RunResult::Finished);
    ASSERT_FALSE(window.percentages.empty());
    long previous = 0;
    for (const auto& shown : window.percentages) {
        long value = std::stol(shown);
        EXPECT_GE(value, previous) << shown;
        EXPECT_LE(value, 100) << shown;
        previous = value;
    }
    EXPECT_EQ(window.percentages.back(), "100");
    EXPECT_NE(std::find(window.percentages.begin(), window.percentages.end(), "33"), window.percentages.end());
    EXPECT_NE(std::find(window.percentages.begin(), window.percentages.end(), "66"), window.percentages.end());
}

// A drive with exactly the space the disk's files need takes the installation; one byte less does not.
TEST_F(InstallationRunTest, ADriveWithExactlyTheSpaceNeededIsEnough) {
    write(disk(1) / "KOLIBANT.EXE", std::string(1000, 'x'));
    write(disk(1) / "KOLIBANT.HLP", std::string(24, 'h'));
    write(disk(1) / "SETUP", std::string(5000, 's')); // the setup program itself is not installed
    for (std::uint64_t free : {std::uint64_t(1024), std::uint64_t(1023)}) {
        resetInstallationState();
        loadSetupConfig(builtInSetupRecord());
        parseProgramList();
        SourceDir = "A:";
        OwnFileName = "SETUP";
        ScriptedWindow window;
        window.free = free;
        EXPECT_EQ(install(window), free == 1024 ? RunResult::Finished : RunResult::Aborted) << free;
    }
}

// What the group file holds after an installation: the item's full path and its title as given,
// and a failure of the Program Manager to store them is reported, never taken for success.
TEST_F(InstallationRunTest, TheGroupHoldsTheItemAsStoredAndAFailedWriteIsReported) {
    write(disk(1) / "KOLIBANT.EXE", "Programm");
    write(disk(1) / "AB.EXE", "zwei");
    ProgramText = "kolibant.exe(Lorimak);ab.exe(AB)";
    parseProgramList();
    {
        ScriptedWindow window;
        ASSERT_EQ(install(window), RunResult::Finished);
        EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    }
    EXPECT_EQ(contentOf(root / "windows" / "Lorimak.GRP"),
              "[Gruppe]\r\nName=Lorimak\r\n[Programme]\r\nC:\\KOLIBANT\\KOLIBANT.EXE,Lorimak\r\n"
              "C:\\KOLIBANT\\AB.EXE,AB\r\n");

    // The Windows directory cannot be written by the user: the items are reported as not stored.
    std::string group = contentOf(root / "windows" / "Lorimak.GRP");
    fs::permissions(root / "windows", fs::perms(0755));
    fs::permissions(root, fs::perms(0755));
    fs::permissions(home, fs::perms(0777));
    fs::permissions(home / "KOLIBANT", fs::perms(0777));
    // Only the group file cannot be written: the desktop entries could be.
    for (const auto& entry : fs::recursive_directory_iterator(root / "data"))
        fs::permissions(entry.path(), fs::perms(0777));
    fs::permissions(root / "data", fs::perms(0777));
    testing_support::ChildLimits limits;
    limits.unprivileged = true;
    auto result = testing_support::runInChild(limits, [&] {
        resetInstallationState();
        loadSetupConfig(builtInSetupRecord());
        ProgramText = "kolibant.exe(Lorimak)";
        parseProgramList();
        SourceDir = "A:";
        OwnFileName = "SETUP";
        for (auto& entry : ProgramList) {
            entry.Copied = true;
            entry.File = "C:\\KOLIBANT\\KOLIBANT.EXE";
        }
        ScriptedWindow window;
        createProgramGroup(window);
        std::string report;
        for (const auto& error : window.errors) report += error + "\n";
        return report;
    });
    EXPECT_NE(result.output.find("Das Programm C:\\KOLIBANT\\KOLIBANT.EXE kann nicht in die Gruppe Lorimak "
                                 "eingetragen werden."),
              std::string::npos)
        << result.output;
    EXPECT_EQ(contentOf(root / "windows" / "Lorimak.GRP"), group);
}

// The diary still running in the directory is named when a file there cannot be replaced.
TEST_F(InstallationRunTest, AFailureWhileTheDiaryRunsSaysSo) {
    write(disk(1) / "KOLIBANT.EXE", "Programm");
    fs::create_directories(home / "KOLIBANT" / "KOLIBANT.EXE"); // cannot be replaced by a file
    int lock = ::open((home / "KOLIBANT").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    // The lock belongs to the diary's process, not to this one: a child holds it.
    pid_t holder = ::fork();
    if (holder == 0) {
        ::pause();
        ::_exit(0);
    }
    ::close(lock);
    ScriptedWindow window;
    EXPECT_EQ(install(window), RunResult::Aborted);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_NE(window.errors[0].find("Lorimak läuft noch im Directory C:\\KOLIBANT"), std::string::npos)
        << window.errors[0];
}

// A program file that an earlier version of lorimak-install put into the directory under the name
// "kolibant" gives its settings to the KOLIBANT.EXE that setup installs beside it.
TEST_F(InstallationRunTest, ANewProgramFileTakesTheSettingsOfTheEarlierOneBesideIt) {
    auto carrier = platform::readFileBytes(SETTINGS_CARRIER_PROGRAM);
    ASSERT_TRUE(carrier);
    write(disk(1) / "KOLIBANT.EXE", std::string(carrier->begin(), carrier->end()));
    write(home / "KOLIBANT" / "kolibant", std::string(carrier->begin(), carrier->end()));
    ASSERT_TRUE(settingsfile::writeBlockFields((home / "KOLIBANT" / "kolibant").string(),
                                               {{settings::StoredPassword, {'A', 'L', 'T', 0}}}));
    ScriptedWindow window;
    ASSERT_EQ(install(window), RunResult::Finished);
    EXPECT_TRUE(window.errors.empty()) << window.errors.front();
    EXPECT_EQ(settingsBlockOf(home / "KOLIBANT" / "KOLIBANT.EXE"), settingsBlockOf(home / "KOLIBANT" / "kolibant"));
}
