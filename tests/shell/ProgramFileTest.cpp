// The real program file: settings written into a copy of it are there when it starts again, only the
// field's bytes change, and it still starts, also with garbage in its settings block.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/wait.h>

#include "CommandLine.h"
#include "DiaryTestSupport.h"
#include "TempDir.h"
#include "core/Settings.h"
#include "platform/ProgramFile.h"
#include "shell/MainWindow.h"
#include "storage/SettingsFile.h"

namespace fs = std::filesystem;

namespace {

// Callers that need just the output leave status out; the exit status is handed over on request.
std::string run(const std::string& command, int* status = nullptr) {
    CommandRun result = RunCommand(command);
    if (status) *status = result.status;
    return result.output;
}

// Starts the program for a few seconds; true when it was still running then (it waits for its user).
bool startsAndKeepsRunning(const std::string& program) {
    int status = 0;
    // The offscreen platform lets the program start without a display. timeout ends it after four
    // seconds and then reports 124; a program that ends earlier passes on its own status instead.
    run("QT_QPA_PLATFORM=offscreen LORIMAK_TODAY=2026-12-16 timeout 4 '" + program + "' >/dev/null 2>&1", &status);
    return status == 124;
}

// Every test works on its own fresh copy of the real program. ProgramFilePath directs
// PersistSetting to that copy, and the settings tool reads the same file.
class ProgramFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        program = dir.path() + "/kolibant";
        fs::copy_file(LORIMAK_PROGRAM_FILE, program);
        ProgramFilePath = program;
    }
    // The quotes keep paths with blanks together in the shell.
    std::string show() { return run(std::string("'") + LORIMAK_SETTINGS_TOOL + "' show '" + program + "'"); }
    TempDir dir;
    std::string program;
};

TEST_F(ProgramFileTest, ChangesLandInTheProgramFileAndItStillStarts) {
    std::string before = show();
    ASSERT_NE(before.find("BackgroundIndex    1"), std::string::npos) << before;
    EXPECT_NE(before.find("DiaryFont          \"System,16,7\" height 16, width 7, weight 400, italic 0, underline 0\n"
                          "PrintFonts         \n"
                          "  0: \"Roman (TrueType)\" height 16, width 0, weight 400, italic 0, underline 0\n"),
              std::string::npos);
    EXPECT_NE(before.find("  4: \"Roman (TrueType)\" height 17, width 0, weight 700, italic 0, underline 0\n"),
              std::string::npos);
    // Taken before the first write, as the reference for the byte comparison and for the reset at
    // the end.
    auto original = *platform::readFileBytes(program);

    WriteSettingInt(settings::BackgroundIndex, 11);
    // Writing to memory does not touch the file; PersistSetting carries the entry over, here two
    // bytes, and returns 0 on success.
    ASSERT_EQ(PersistSetting(EntryBackgroundIndex, 2), 0);
    EXPECT_TRUE(startsAndKeepsRunning(program));
    WriteSettingText(settings::UserName, 26, "Anna");
    ASSERT_EQ(PersistSetting(EntryUserName, 26), 0);
    SetDisplayOption(settings::EndQuery, false);
    ASSERT_EQ(PersistSetting(EntryEndQuery, 1), 0);
    EXPECT_TRUE(startsAndKeepsRunning(program));

    std::string after = show();
    EXPECT_NE(after.find("BackgroundIndex    11"), std::string::npos) << after;
    EXPECT_NE(after.find("UserName           \"Anna\""), std::string::npos);
    EXPECT_NE(after.find("EndQuery           0"), std::string::npos);
    auto changed = *platform::readFileBytes(program);
    auto position = *settingsfile::findBlockPosition(changed);
    // Equal sizes also keep the index of the loop below within both files.
    ASSERT_EQ(changed.size(), original.size());
    for (size_t i = 0; i < changed.size(); ++i)
        if (changed[i] != original[i]) {
            size_t offset = i - position;
            // The name may change the first 26 bytes of the block. Going from 1 to 11 alters one
            // of the background index's two bytes, and the end query is a single byte, which
            // accounts for the two other offsets.
            EXPECT_TRUE(i >= position && (offset < 26 || offset == 52 || offset == 70)) << offset;
        }

    EXPECT_EQ(run(std::string("'") + LORIMAK_SETTINGS_TOOL + "' reset '" + program + "'").empty(), false);
    // The reset must restore the copy byte for byte, not just the values that the tool displays.
    EXPECT_EQ(*platform::readFileBytes(program), original);
}

TEST_F(ProgramFileTest, GarbageInTheSettingsBlockStillStarts) {
    // The fixed seed yields the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<unsigned char> garbage(SettingsBlockSize);
    for (auto& byte : garbage) byte = static_cast<unsigned char>(random());
    // One field at offset 0 with the length of the block overwrites all settings at once.
    ASSERT_TRUE(settingsfile::writeBlockFields(program, {{0, garbage}}));
    EXPECT_TRUE(startsAndKeepsRunning(program));
    // The tool must cope with text fields that lack a closing zero and say so.
    EXPECT_NE(show().find("(no terminator)"), std::string::npos);
}

} // namespace
