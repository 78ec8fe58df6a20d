// The reminder at login: the autostart entry as the desktop reads it (checked with
// desktop-file-validate), written only on yes, repaired or removed by the next installation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "CommandLine.h"
#include "TempDir.h"
#include "setup/Autostart.h"

using namespace setup;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a
// missing entry shows up as a failed comparison and not as an exception.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a temporary home and points XDG_CONFIG_HOME into it, so the entries land there
// and not among the autostart entries of whoever runs the tests. offer() plays the user: its
// callback stands in for the yes/no question.
class ReminderAutostart : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
        // Must follow setenv: the path is built from XDG_CONFIG_HOME.
        entry = reminderAutostartPath(program);
        std::filesystem::create_directories(program);
        std::ofstream(program + "/erinnern.exe") << "#!/bin/true\n";
    }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }
    // Answers the question with `answer` and counts how often it was asked.
    std::optional<std::string> offer(bool answer) {
        return offerReminderAutostart(program, [&](const std::string& question) {
            ++asked;
            lastQuestion = question;
            return answer;
        });
    }
    TempDir home;
    // Blank, dollar, percent, quotes and an umlaut in one directory name, because each of them can
    // go wrong in an Exec line. It is built from home, which therefore has to be declared before
    // it.
    std::string program = home.path() + "/Mein Tagebuch $HOME 100% \"ä\"";
    std::string entry;
    int asked = 0;
    std::string lastQuestion;
};

TEST_F(ReminderAutostart, YesWritesAnEntryTheDesktopAcceptsThatStartsTheReminder) {
    EXPECT_EQ(offer(true), std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_NE(lastQuestion.find("bei jeder Anmeldung"), std::string::npos);
    EXPECT_EQ(std::filesystem::path(entry).parent_path(), home.path() + "/config/autostart");
    const std::string text = fileText(entry);
    // Two layers of escaping meet here. The file holds \\$HOME: reading the value as a desktop
    // entry string turns that into \$HOME, and undoing the Exec quoting leaves $HOME. A percent
    // sign is doubled because a single one starts a field code. The second argument is the diary
    // directory.
    EXPECT_NE(text.find("Exec=\"" + home.path() + "/Mein Tagebuch \\\\$HOME 100%% \\\\\"ä\\\\\"/erinnern.exe\" \"" +
                        home.path() + "/Mein Tagebuch \\\\$HOME 100%% \\\\\"ä\\\\\"\"\n"),
              std::string::npos)
        << text;
    struct stat info {};
    ASSERT_EQ(::stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    const CommandRun validate = RunCommand("desktop-file-validate '" + entry + "' 2>&1");
    EXPECT_EQ(validate.status, 0) << validate.output;
    // The validator can print warnings and still end with 0, so its output has to be empty as
    // well.
    EXPECT_EQ(validate.output, "");
}

TEST_F(ReminderAutostart, NoWritesNothingAndRemovesAnEarlierEntry) {
    EXPECT_EQ(offer(false), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(offer(true), std::nullopt);
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_EQ(offer(false), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(entry));
    // The question comes up on all three calls: an existing entry does not count as an answer.
    EXPECT_EQ(asked, 3);
}

TEST_F(ReminderAutostart, AReinstallRepairsADamagedEntryAndKeepsOtherEntries) {
    std::filesystem::create_directories(home.path() + "/config/autostart");
    std::ofstream(entry) << "[Desktop Entry]\nExec=/weg/alt\n";
    const std::string other = home.path() + "/config/autostart/anderes.desktop";
    std::ofstream(other) << "[Desktop Entry]\nType=Application\nName=X\nExec=x\n";
    EXPECT_EQ(offer(true), std::nullopt);
    // The expected text comes from the generator itself, so this shows that the old content is
    // fully replaced; the wording is checked in the first test.
    EXPECT_EQ(fileText(entry), reminderAutostartEntry(program + "/erinnern.exe", program));
    EXPECT_EQ(fileText(other), "[Desktop Entry]\nType=Application\nName=X\nExec=x\n");
    // Exactly the two entries: no temporary or backup file stays beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() + "/config/autostart"), {}), 2);
}

TEST_F(ReminderAutostart, WithoutTheReminderProgramNothingIsAsked) {
    std::filesystem::remove(program + "/erinnern.exe");
    // A directory of the right name exists but is no program, so a mere existence test would not
    // be enough.
    std::filesystem::create_directory(program + "/erinnern.exe");
    EXPECT_EQ(offer(true), std::nullopt);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(ReminderAutostart, AnEntryThatCannotBeWrittenIsReported) {
    std::filesystem::create_directories(home.path() + "/config");
    // Blocks the creation of the directory even for root, whom missing write permission would not
    // stop.
    std::ofstream(home.path() + "/config/autostart") << "a file where the directory belongs";
    const auto problem = offer(true);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("kann nicht eingerichtet werden"), std::string::npos);
}

TEST_F(ReminderAutostart, EachProgramDirectoryHasItsOwnEntry) {
    EXPECT_NE(reminderAutostartPath(program), reminderAutostartPath(home.path() + "/KOLIBANT"));
    // A trailing slash or a symbolic link is another spelling of the same directory. It must lead
    // to the same entry, or a second installation would add one instead of replacing it.
    EXPECT_EQ(reminderAutostartPath(program), reminderAutostartPath(program + "/"));
    std::filesystem::create_directory_symlink(program, home.path() + "/link");
    EXPECT_EQ(reminderAutostartPath(program), reminderAutostartPath(home.path() + "/link"));
}

// What scripts/run calls when LORIMAK_ERINNERUNG asks for the reminder at login, or no more. The
// directory may be given relative to the working directory; the entry names it in full.
TEST_F(ReminderAutostart, TheRunScriptsToolSwitchesTheEntryOnAndOff) {
    const std::string diary = home.path() + "/KOLIBANT";
    std::filesystem::create_directory(diary);
    const std::string tool =
        "cd '" + home.path() + "' && XDG_CONFIG_HOME='" + home.path() + "/config' " + LORIMAK_AUTOSTART_TOOL;
    std::ofstream(home.path() + "/reminder") << "the reminder program";
    CommandRun run = RunCommand(tool + " ein KOLIBANT reminder 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fileText(diary + "/ERINNERN.EXE"), "the reminder program");
    const std::string diaryEntry = reminderAutostartPath(diary);
    EXPECT_EQ(fileText(diaryEntry), reminderAutostartEntry(diary + "/ERINNERN.EXE", diary));
    EXPECT_EQ(RunCommand("desktop-file-validate '" + diaryEntry + "' 2>&1").output, "");
    run = RunCommand(tool + " aus KOLIBANT 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(diaryEntry));
    // Switching off removes the entry but leaves the copied program in place.
    EXPECT_TRUE(std::filesystem::exists(diary + "/ERINNERN.EXE"));
    // Status 1 stands for a directory that does not exist, 2 for a word that is neither "ein" nor
    // "aus".
    EXPECT_EQ(RunCommand(tool + " ein nirgends reminder 2>&1").status, 1);
    EXPECT_EQ(RunCommand(tool + " an KOLIBANT 2>&1").status, 2);
}

} // namespace

namespace {

TEST(ReminderProgram, IsFoundInTheCaseTheInstallationGaveIt) {
    TempDir directory;
    EXPECT_EQ(reminderProgramIn(directory.path()), std::nullopt);
    std::ofstream(directory.path() + "/ERINNERN.EXE") << "x";
    // The other tests install the name in lower case; here it is upper case, and the path returned
    // keeps the spelling found on disk.
    EXPECT_EQ(reminderProgramIn(directory.path()), directory.path() + "/ERINNERN.EXE");
}

} // namespace
