// The special days after the password at start: once per run in the information box, only when
// WIN.INI asks for it, and nothing when there is nothing to remind of or the address file is damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DiaryTestSupport.h"
#include "ReminderFixture.h"
#include "TempDir.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "resources/controls/PasswordPromptControls.h"
#include "shell/MainWindow.h"
#include "shell/Password.h"
#include "shell/StartReminder.h"
#include "storage/Calendar.h"

using platform::testing::QueueDialogScript;
using platform::testing::ShownMessageBoxes;

namespace {

// Drives the program's start through the main window procedure: a paint message opens the password
// prompt, a script queued beforehand answers it, and the recorded message boxes show whether the
// reminder came. The fixture gives each test its own WIN.INI directory, passed through an
// environment variable, and its own address book, passed through the global AddressFileName.
// WIN.INI and changes to the address file must be in place before the start, and a dialog script
// before the paint that opens the prompt. The wording for a long list is checked directly through
// StartReminderText, with neither prompt nor box.
class StartReminder : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        setenv("LORIMAK_WINDOWS_DIR", windows.path().c_str(), 1);
        ASSERT_TRUE(WriteFixtureAddressBook(data.path()));
        AddressFileName = data.path() + "/A0000000.000";
        // Entries are judged against this day: 27 February is the day after it and gets listed,
        // while 1 June is too far off to appear.
        StartDate = {26, 2, 2027, 5};
        WriteSettingText(settings::StoredPassword, 26, "Geheim");
        PasswordPromptPending = 1;
    }
    void TearDown() override {
        // The environment is shared by the whole process, so the variable has to go before a later
        // test could read this test's directory through it.
        unsetenv("LORIMAK_WINDOWS_DIR");
        ResetDiaryState();
    }
    void winIni(const std::string& lorimakSection) {
        std::ofstream(windows.path() + "/WIN.INI") << "[windows]\ndevice=PDF\n\n[Lorimak]\n" << lorimakSection;
    }
    // The start: the main window paints, the prompt opens and takes the right password.
    void startWithPassword() {
        QueueDialogScript("PWABFRAG", [](platform::Window& dialog) {
            dialog.SetDlgItemText(PasswordPromptControl::PasswordField, "Geheim");
            dialog.ClickButton(PasswordPromptControl::OkButton);
        });
        paint();
    }
    void paint() {
        auto dc = platform::CreateImageDc(10, 10);
        platform::Message message{platform::MessageKind::Paint};
        // The message holds only the raw pointer, so `dc` must stay alive until the window
        // procedure has returned.
        message.dc = dc.get();
        WNDPROC(DiaryMainWindow(), message);
        platform::ProcessEvents();
    }
    TempDir windows;
    TempDir data;
};

TEST_F(StartReminder, AfterThePasswordTheSpecialDaysAppearOnceInTheInformationBox) {
    winIni("StandardPasswort=Sonne\nErinnerung=1\n");
    startWithPassword();
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    const auto& box = ShownMessageBoxes()[0];
    EXPECT_EQ(box.caption, InfoCaption);
    EXPECT_EQ(box.flags & platform::MB_ICONINFORMATION, platform::MB_ICONINFORMATION);
    std::string expected = std::string("Besondere Tage im Adressbuch:\n\n") + FixtureReminderLines;
    // Drops the last character of the fixture lines, which the text in the box does not carry.
    expected.pop_back();
    EXPECT_EQ(platform::ansiToUtf8(box.text), expected);
    // Neither further paints nor a direct call may add a second box, so the count stays at the one
    // from the start.
    paint();
    paint();
    ShowStartReminder(MainWindow);
    EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST_F(StartReminder, EndingAtThePasswordPromptShowsNothing) {
    winIni("Erinnerung=1\n");
    // The prompt stays open after the wrong password, so one script can go on to click the button
    // that ends the program. The pending flag then remains 1, and the reminder is not reached.
    QueueDialogScript("PWABFRAG", [](platform::Window& dialog) {
        dialog.SetDlgItemText(PasswordPromptControl::PasswordField, "falsch");
        dialog.ClickButton(PasswordPromptControl::OkButton);
        dialog.ClickButton(PasswordPromptControl::ProgramEndButton);
    });
    paint();
    EXPECT_EQ(PasswordPromptPending, 1);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u); // the wrong password's notice only
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(972));
}

struct QuietCase {
    const char* name;
    const char* lorimakSection;
    void (*prepare)(const std::string& addressFile);
};

class QuietStart : public StartReminder, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietStart, ShowsNoBox) {
    winIni(GetParam().lorimakSection);
    GetParam().prepare(AddressFileName);
    startWithPassword();
    // Shows that the prompt really took the password; otherwise an empty box list could simply
    // mean that the start never got as far as the reminder.
    EXPECT_EQ(PasswordPromptPending, 0);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

// Each `prepare` works on the address book that SetUp has already written. The cut-off case leaves
// 550 * 2 + 7 = 1107 bytes, which is two blocks of 550 and seven bytes of a third.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuietStart,
    ::testing::Values(QuietCase{"NotAskedFor", "StandardPasswort=Sonne\n", [](const std::string&) {}},
                      QuietCase{"SwitchedOff", "Erinnerung=0\n", [](const std::string&) {}},
                      QuietCase{"NoAddressFile", "Erinnerung=1\n",
                                [](const std::string& f) { std::filesystem::remove(f); }},
                      QuietCase{"CutOffAddressFile", "Erinnerung=1\n",
                                [](const std::string& f) { std::filesystem::resize_file(f, 550 * 2 + 7); }},
                      QuietCase{"NothingInTheWindow", "Erinnerung=1\n",
                                [](const std::string& f) {
                                    std::filesystem::resize_file(f, 0);
                                    writeAddress(f, 1, 0, FixtureRecord("Juni", {{"Geburtstag", 1, 6, 80}}));
                                }}),
    [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.name); });

TEST_F(StartReminder, ALongListEndsWithHowManyMoreThereAre) {
    winIni("Erinnerung=1\n");
    // Adds eleven entries for the day after StartDate, numbers 5 to 15, each written with the
    // count before it (n - 1), so the file grows by one record at a time.
    for (int n = 5; n <= 15; ++n)
        ASSERT_EQ(writeAddress(AddressFileName, n, n - 1, FixtureRecord("Gast", {{"Geburtstag", 27, 2, 100}})), 0);
    std::string text = platform::ansiToUtf8(StartReminderText());
    EXPECT_NE(text.find("\n... und 2 weitere"), std::string::npos) << text;
    ASSERT_EQ(writeAddress(AddressFileName, 15, 15, FixtureRecord("Gast", {})), 0);
    // Cutting the file to 14 * 550 = 7700 bytes removes number 15, so the surplus falls from two
    // to one and the ending must change from plural to singular. The text is built anew from the
    // file on each call.
    std::filesystem::resize_file(AddressFileName, 550 * 14);
    text = platform::ansiToUtf8(StartReminderText());
    EXPECT_NE(text.find("\n... und 1 weiterer"), std::string::npos) << text;
}

} // namespace
