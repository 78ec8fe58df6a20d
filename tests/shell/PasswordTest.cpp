/*
 * Drives the diary's password, name, day and background dialogs and compares the settings, message
 * boxes and program file bytes they leave behind. A dialog is reached in two ways: a script queued
 * beforehand runs when a paint of the main window has led to the prompt, or OpenDialog opens it
 * directly on its message procedure. CurrentPrintKind is shared state that must be set before the
 * PASSWORD dialog opens, since it selects the mode. The second fixture points ProgramFilePath at a
 * writable copy, and a table of actions runs on it with confirmations on and off.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "DiaryTestSupport.h"
#include "TempDir.h"
#include "core/Settings.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"
#include "resources/Commands.h"
#include "resources/controls/BackgroundControls.h"
#include "resources/controls/DayDialogControls.h"
#include "resources/controls/PasswordControls.h"
#include "resources/controls/PasswordPromptControls.h"
#include "shell/Background.h"
#include "shell/DayDialog.h"
#include "shell/MainWindow.h"
#include "shell/Password.h"
#include "storage/SettingsFile.h"

using platform::testing::DialogRuns;
using platform::testing::OpenDialog;
using platform::testing::QueueDialogScript;
using platform::testing::ShownMessageBoxes;

namespace {

std::string screenshot(const char* name) {
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    return std::string(LORIMAK_SCREENSHOT_DIR) + "/" + name;
}

class PasswordTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so the Windows directory set here is a fresh
    // one and a WIN.INI written by one test is not seen by the next.
    void SetUp() override {
        ResetDiaryState();
        setenv("LORIMAK_WINDOWS_DIR", windows.path().c_str(), 1);
    }
    // Runs before the member TempDir is destroyed, so the variable does not outlive the directory
    // it names.
    void TearDown() override { unsetenv("LORIMAK_WINDOWS_DIR"); }
    // 26 is the size of the text field; 24 characters of a longer password are kept, as
    // PasswordsKeepTwentyFourCharacters shows.
    std::string password() { return ReadSettingText(settings::StoredPassword, 26); }
    // Calls the window procedure directly with its own small image to draw on. The picture is
    // thrown away; what counts is that a paint with PasswordPromptPending set requests the prompt,
    // which opens later in ProcessEvents.
    void paintMainWindow() {
        auto dc = platform::CreateImageDc(10, 10);
        platform::Message paint{platform::MessageKind::Paint};
        paint.dc = dc.get();
        WNDPROC(DiaryMainWindow(), paint);
    }
    TempDir windows;
};

TEST_F(PasswordTest, FirstStartAsksForAPasswordAndDecliningSetsTheStandardOne) {
    WriteSettingText(settings::StoredPassword, 26, "");
    PasswordPromptPending = 1;
    // Queued before any event is processed, because the prompt opens inside ProcessEvents and the
    // script has to be waiting for it by then.
    QueueDialogScript("PASSWORD", [](platform::Window& dialog) {
        EXPECT_EQ(dialog.GetCaption(), "Passwort neu definieren...");
        EXPECT_FALSE(dialog.IsWindowVisible(PasswordControl::OldField));
        EXPECT_EQ(dialog.GetDlgItemText(PasswordControl::NewLabel), "Bitte neues Passwort eingeben");
        dialog.RenderToPng(screenshot("password-define.png"));
        dialog.ClickButton(PasswordControl::BackButton);
    });
    paintMainWindow();
    paintMainWindow(); // a second paint before the first prompt opens asks nothing more
    platform::ProcessEvents();
    ASSERT_EQ(DialogRuns().size(), 1u);
    // No WIN.INI was written in this test, so the built-in standard password is used.
    EXPECT_EQ(password(), "MIRKAS");
    EXPECT_EQ(PasswordPromptPending, 0);
    ASSERT_EQ(ShownMessageBoxes().size(), 3u); // 203, 905 (this run's program file is not writable), 982
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(203));
    EXPECT_EQ(ShownMessageBoxes()[2].text, "Das Standard-Passwort <MIRKAS> wurde generiert!");
    // PasswordPromptPending is 0 by now, so this third paint requests nothing and the count of
    // dialog runs stays at 1.
    paintMainWindow();
    platform::ProcessEvents();
    EXPECT_EQ(DialogRuns().size(), 1u); // no prompt in the run that defined the password
}

TEST_F(PasswordTest, TheStandardPasswordComesFromWinIni) {
    // The entry stands in a second section and has blanks around its equals sign; the expected
    // text Sonne7 shows that these are not taken into the password. The stream is a temporary, so
    // the file is closed and complete before SetStandardPassword runs.
    std::ofstream(windows.path() + "/WIN.INI") << "[windows]\ndevice=PDF\n\n[Lorimak]\nStandardPasswort = Sonne7\n";
    WriteSettingInt(settings::ShowConfirmations, 0);
    SetStandardPassword();
    EXPECT_EQ(password(), "Sonne7");
    WriteSettingInt(settings::ShowConfirmations, 1);
    // Drops what the first call recorded, so that index 0 below is the first box of the second
    // call.
    platform::testing::Reset();
    SetStandardPassword();
    EXPECT_EQ(ShownMessageBoxes()[0].text, "Das Standard-Passwort <Sonne7> wurde generiert!");
}

TEST_F(PasswordTest, StartPromptRefusesAWrongPasswordUntilTheRightOne) {
    WriteSettingText(settings::StoredPassword, 26, "Geheim");
    PasswordPromptPending = 1;
    QueueDialogScript("PWABFRAG", [](platform::Window& dialog) {
        dialog.RenderToPng(screenshot("pwabfrag.png"));
        // The first two attempts differ from the stored text in upper and lower case alone, so the
        // comparison has to respect case.
        for (const char* attempt : {"geheim", "GEHEIM", ""}) {
            dialog.SetDlgItemText(PasswordPromptControl::PasswordField, attempt);
            dialog.ClickButton(PasswordPromptControl::OkButton);
        }
        dialog.ClickButton(platform::IDCANCEL); // closing is not possible
        // The dialog is still open after the cancel and the request still pending; just the right
        // password clears it.
        EXPECT_EQ(PasswordPromptPending, 1);
        dialog.SetDlgItemText(PasswordPromptControl::PasswordField, "Geheim");
        dialog.ClickButton(PasswordPromptControl::OkButton);
    });
    paintMainWindow();
    platform::ProcessEvents();
    ASSERT_EQ(DialogRuns().size(), 1u);
    EXPECT_EQ(DialogRuns()[0].endCode, 1);
    EXPECT_EQ(PasswordPromptPending, 0);
    // Three refused attempts give three boxes. Neither the cancel nor the accepted password adds
    // one.
    ASSERT_EQ(ShownMessageBoxes().size(), 3u);
    for (const auto& box : ShownMessageBoxes()) EXPECT_EQ(box.text, platform::LoadString(972));
}

TEST_F(PasswordTest, PasswordsKeepTwentyFourCharacters) {
    CurrentPrintKind = PrintKind::DefinePassword;
    WriteSettingInt(settings::ShowConfirmations, 0);
    {
        // The inner block closes this dialog before the prompt below is opened.
        OpenDialog dialog("PASSWORD", PASSWORTMSGPROC, &DiaryMainWindow());
        // Typed key by key rather than set in one go, so the field's treatment of keyboard input
        // is part of the test. Of the 26 letters, a to x are stored and y and z are dropped.
        dialog->TypeText(PasswordControl::NewField, "abcdefghijklmnopqrstuvwxyz");
        dialog->ClickButton(PasswordControl::SetButton);
        EXPECT_EQ(dialog.endCode(), 1);
    }
    EXPECT_EQ(password(), "abcdefghijklmnopqrstuvwx");
    PasswordPromptPending = 1;
    OpenDialog prompt("PWABFRAG", PWABFRAGMSGPROC, &DiaryMainWindow());
    // 25 letters, one more than is stored. The prompt must still accept them, so a user who types
    // the full long password is not locked out by the shortening.
    prompt->TypeText(PasswordPromptControl::PasswordField, "abcdefghijklmnopqrstuvwxy");
    prompt->ClickButton(PasswordPromptControl::OkButton);
    EXPECT_TRUE(prompt.ended());
}

TEST_F(PasswordTest, ChangingThePasswordChecksTheOldOne) {
    // The same dialog resource serves the first definition, the change of password and the change
    // of name. The mode decides the caption, the labels and whether the old password is asked for.
    CurrentPrintKind = PrintKind::ChangePassword;
    OpenDialog dialog("PASSWORD", PASSWORTMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->GetCaption(), platform::ansi("Passwort ändern..."));
    EXPECT_TRUE(dialog->IsWindowVisible(PasswordControl::OldField));
    EXPECT_EQ(dialog->GetDlgItemText(PasswordControl::OldLabel), "Bitte altes Passwort eingeben");
    // Pressed with both fields still untouched, which must be refused without closing the dialog.
    dialog->ClickButton(PasswordControl::SetButton);
    dialog->TypeText(PasswordControl::NewField, "neu");
    dialog->TypeText(PasswordControl::OldField, "falsch");
    dialog->ClickButton(PasswordControl::SetButton);
    EXPECT_FALSE(dialog.ended());
    // The password that ResetDiaryState leaves behind. SetDlgItemText replaces the wrong text,
    // where typing could add to it.
    dialog->SetDlgItemText(PasswordControl::OldField, "geheim");
    dialog->RenderToPng(screenshot("password-change.png"));
    dialog->ClickButton(PasswordControl::SetButton);
    EXPECT_EQ(dialog.endCode(), 1);
    EXPECT_EQ(password(), "neu");
    std::vector<std::string> texts;
    for (const auto& box : ShownMessageBoxes()) texts.push_back(box.text);
    // In the order of the three clicks: 970 for the untouched fields, 971 for the wrong old
    // password, then 980 for the change and 905 because the program file of this run cannot be
    // written.
    EXPECT_EQ(texts, (std::vector<std::string>{platform::LoadString(970), platform::LoadString(971),
                                               platform::LoadString(980), platform::LoadString(905)}));
}

TEST_F(PasswordTest, ChangingTheNameShowsItMaskedAndKeepsThePassword) {
    CurrentPrintKind = PrintKind::ChangeName;
    OpenDialog dialog("PASSWORD", PASSWORTMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->GetCaption(), platform::ansi("Name ändern..."));
    EXPECT_EQ(dialog->GetDlgItemText(PasswordControl::NewField), "kein Name vergeben");
    EXPECT_EQ(dialog->GetDlgItemText(PasswordControl::NewLabel), "Bitte neuen Namen eingeben");
    // The keyboard's focus selects the proposed name, so typing replaces it.
    dialog->SetFocus(PasswordControl::NewField);
    // Lets the focus change take effect first, so that the proposed name is selected when the
    // first key arrives.
    platform::ProcessEvents();
    dialog->TypeText(PasswordControl::NewField, platform::ansi("Jörg"));
    EXPECT_EQ(dialog->GetDlgItemText(PasswordControl::NewField), platform::ansi("Jörg"));
    dialog->ClickButton(PasswordControl::HelpButton);
    // The help button reports its topic and leaves the dialog open, so the name can still be set
    // afterwards.
    EXPECT_EQ(platform::testing::HelpRequests().back().data, 605u);
    dialog->ClickButton(PasswordControl::SetButton);
    EXPECT_EQ(UserName(), platform::ansi("Jörg"));
    // Name and password pass through the same input field, so this makes sure the name went to its
    // own setting.
    EXPECT_EQ(password(), "geheim");
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(983));
    EXPECT_EQ(NameBandText(), platform::ansi(" Persönliche Aufzeichnungen von: Jörg"));
}

TEST_F(PasswordTest, BackgroundDialogPlacesItsPicturesAndStoresTheChoice) {
    // Index 0 belongs to the last choice, the one with the picture "leer". The other choices count
    // from 1, so the button at FirstPictureChoice + 6 stands for index 7.
    WriteSettingInt(settings::BackgroundIndex, 0);
    OpenDialog dialog("HINGRUND", HINGRUNDMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->IsDlgButtonChecked(BackgroundControl::LastPictureChoice), platform::BST_CHECKED);
    auto dc = platform::CreateImageDc(300, 300);
    // Recording must be on before the paint is sent, as the pictures are read back from the
    // recorded primitives.
    dc->startRecording();
    platform::Message paint{platform::MessageKind::Paint};
    paint.dc = dc.get();
    HINGRUNDMSGPROC(dialog.window(), paint);
    std::vector<std::pair<std::string, platform::Rect>> pictures;
    for (const auto& p : dc->recorded())
        if (p.kind == platform::Primitive::Kind::Bitmap) pictures.emplace_back(p.text, p.rect);
    ASSERT_EQ(pictures.size(), 12u);
    // First and last picture are both 32 by 32, for example 72 - 40 across and 52 - 20 down. Name
    // and place are compared together, so a swapped picture is noticed too.
    EXPECT_EQ(pictures[0], (std::pair<std::string, platform::Rect>{"buch", {40, 20, 72, 52}}));
    EXPECT_EQ(pictures[11], (std::pair<std::string, platform::Rect>{"leer", {200, 170, 232, 202}}));
    EXPECT_EQ(dialog->GetControlRect(BackgroundControl::FirstPictureChoice + 6), (platform::Rect{100, 120, 115, 135}));
    platform::ProcessEvents();
    dialog->RenderToPng(screenshot("hingrund.png"));
    dialog->ClickButton(BackgroundControl::FirstPictureChoice + 6);
    // The choices exclude each other: picking the seventh clears the one that was checked on
    // opening.
    EXPECT_EQ(dialog->IsDlgButtonChecked(BackgroundControl::LastPictureChoice), platform::BST_UNCHECKED);
    dialog->ClickButton(BackgroundControl::SetButton);
    EXPECT_EQ(dialog.endCode(), 1);
    EXPECT_EQ(BackgroundIndex(), 7);
}

// ---- With a program file that takes every change --------------------------------------------

// A copy of this test program is a program file with a settings block: every change is written, so
// nothing but the boxes under test is shown.
class WritableProgramFileTest : public PasswordTest {
protected:
    // The base set-up comes first, then the path is turned to the copy. The running test program
    // itself is not written to.
    void SetUp() override {
        PasswordTest::SetUp();
        programFile = programDir.path() + "/kolibant";
        std::filesystem::copy_file(platform::programFilePath(), programFile);
        ProgramFilePath = programFile;
    }
    void TearDown() override {
        // ProgramFilePath is global and outlives the fixture. It is set to a path that cannot be
        // written before the copy's directory is deleted, which is what tests expecting box 905
        // need.
        ProgramFilePath = "/nonexistent/kolibant";
        PasswordTest::TearDown();
    }
    // A text field of the settings block as the program file holds it.
    std::string storedText(int offset) {
        // Reads the file anew on each call, so the result is what reached the disk and not the
        // settings held in memory.
        auto bytes = *platform::readFileBytes(programFile);
        auto position = settingsfile::findBlockPosition(bytes);
        if (!position) return "no block";
        const char* field = reinterpret_cast<const char*>(bytes.data() + *position + size_t(offset));
        // Stops at the terminating zero or at the field's end, so a field without a terminator
        // does not run on into its neighbour.
        return std::string(field, strnlen(field, settings::TextFieldSize));
    }
    TempDir programDir;
    std::string programFile;
};

// Handles the command at once and then processes the events it caused, so dialogs and boxes are
// done with when this returns.
void sendCommand(int id) {
    platform::Message message{platform::MessageKind::Command};
    message.id = id;
    WNDPROC(DiaryMainWindow(), message);
    platform::ProcessEvents();
}

// This and the following action functions take no arguments, because the table below holds them as
// plain function pointers.
void standardPasswordCommand() { sendCommand(Command::StandardPassword); }
void toggleDayBand() { sendCommand(Command::ShowCurrentDay); }

// Opens the PASSWORD dialog in the given mode and lets act work on it. The action must end the
// dialog; otherwise the check at the end fails the test that called it.
void inPasswordDialog(int16_t mode, const std::function<void(platform::Window&)>& act) {
    CurrentPrintKind = mode;
    OpenDialog dialog("PASSWORD", PASSWORTMSGPROC, &DiaryMainWindow());
    act(dialog.window());
    platform::ProcessEvents();
    EXPECT_TRUE(dialog.ended());
}

void declineFirstDefinition() {
    inPasswordDialog(PrintKind::DefinePassword, [](auto& d) { d.ClickButton(PasswordControl::BackButton); });
}
// The close box must have the same result as the back button: the standard password is set, so the
// diary is not left without one.
void closeFirstDefinition() {
    inPasswordDialog(PrintKind::DefinePassword, [](auto& d) { platform::testing::PressCloseBox(d); });
}
void defineFirstPassword() {
    inPasswordDialog(PrintKind::DefinePassword, [](auto& d) {
        d.SetDlgItemText(PasswordControl::NewField, "Sonne");
        d.ClickButton(PasswordControl::SetButton);
    });
}
void changePassword() {
    inPasswordDialog(PrintKind::ChangePassword, [](auto& d) {
        // The old password must match the one from ResetDiaryState, or the change is refused and
        // the dialog stays open.
        d.SetDlgItemText(PasswordControl::OldField, "geheim");
        d.SetDlgItemText(PasswordControl::NewField, "Mond");
        d.ClickButton(PasswordControl::SetButton);
    });
}
void changeName() {
    inPasswordDialog(PrintKind::ChangeName, [](auto& d) {
        d.SetDlgItemText(PasswordControl::NewField, "Anna Beispiel");
        d.ClickButton(PasswordControl::SetButton);
    });
}
void chooseDay() {
    CurrentPrintKind = PrintKind::ChooseDay;
    OpenDialog dialog("ZEITRAUM", ZEITRAUMMSGPROC, &DiaryMainWindow());
    // Confirms the day the dialog proposes; the row is about the box shown, not about the date.
    dialog->ClickButton(DayDialogControl::SetButton);
    EXPECT_TRUE(dialog.ended());
}
void chooseBackground() {
    OpenDialog dialog("HINGRUND", HINGRUNDMSGPROC, &DiaryMainWindow());
    dialog->ClickButton(BackgroundControl::FirstPictureChoice + 4);
    dialog->ClickButton(BackgroundControl::SetButton);
    EXPECT_TRUE(dialog.ended());
}

// One action with the boxes it must show, in order, for both positions of the confirmations
// option. The last two members have defaults, so rows that store no text can leave them out.
struct ConfirmationCase {
    const char* name;
    void (*act)();
    std::vector<int> shownWhenOn, shownWhenOff; // strings of the boxes shown
    // -1 means nothing to compare. Offsets start at 0, so 0 could not serve as the mark.
    int field = -1;                             // a text field that must be stored afterwards
    const char* stored = "";
};

// GoogleTest finds this by the argument's type when it prints a parameter; without it a failing
// row would appear as raw bytes.
void PrintTo(const ConfirmationCase& c, std::ostream* out) { *out << c.name; }

// String 982 names the standard password between its brackets.
std::string shownText(int id) {
    // MIRKAS is right here because these tests write no WIN.INI that names another standard
    // password.
    return id == 982 ? "Das Standard-Passwort <MIRKAS> wurde generiert!" : platform::LoadString(id);
}

// Declining or closing the first definition shows 982 even with confirmations off, since the user
// has to learn a password he did not choose. Box 905 appears in no row, as the program file can be
// written.
const ConfirmationCase ConfirmationCases[] = {
    {"StandardPasswordCommand", standardPasswordCommand, {982}, {}, settings::StoredPassword, "MIRKAS"},
    {"DecliningTheFirstDefinition", declineFirstDefinition, {982}, {982}, settings::StoredPassword, "MIRKAS"},
    {"ClosingTheFirstDefinition", closeFirstDefinition, {982}, {982}, settings::StoredPassword, "MIRKAS"},
    {"DefiningThePassword", defineFirstPassword, {980}, {}, settings::StoredPassword, "Sonne"},
    {"ChangingThePassword", changePassword, {980}, {}, settings::StoredPassword, "Mond"},
    {"ChangingTheName", changeName, {983}, {}, settings::UserName, "Anna Beispiel"},
    {"ChoosingADay", chooseDay, {761}, {}},
    {"ChoosingABackground", chooseBackground, {}, {}},
    {"TogglingADisplayOption", toggleDayBand, {}, {}},
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ConfirmationTest : public WritableProgramFileTest,
                         public ::testing::WithParamInterface<std::tuple<ConfirmationCase, bool>> {};

TEST_P(ConfirmationTest, ConfirmationsAppearOnlyWhenSwitchedOnAndTheChangeIsStored) {
    const auto& [c, confirmations] = GetParam();
    SetDisplayOption(settings::ShowConfirmations, confirmations);
    // Comes after the option is switched, so that boxes from the switching itself are not counted
    // for the action.
    platform::testing::Reset();
    c.act();
    std::vector<std::string> shown, expected;
    for (const auto& box : ShownMessageBoxes()) shown.push_back(box.text);
    for (int id : confirmations ? c.shownWhenOn : c.shownWhenOff) expected.push_back(shownText(id));
    // Whole lists are compared, so an extra box, a missing one or a wrong order fails.
    EXPECT_EQ(shown, expected);
    for (const auto& box : ShownMessageBoxes()) EXPECT_EQ(box.caption, InfoCaption);
    if (c.field >= 0) {
        EXPECT_EQ(storedText(c.field), c.stored);
    }
}

// Nine rows times two positions of the option give 18 tests.
INSTANTIATE_TEST_SUITE_P(Rows, ConfirmationTest,
                         ::testing::Combine(::testing::ValuesIn(ConfirmationCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ConfirmationCase, bool>>& info) {
                             // Test names must be unique within the suite. The ending keeps the
                             // two runs of a row apart, as in ChangingTheNameConfirmationsOn.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "ConfirmationsOn" : "ConfirmationsOff");
                         });

// What was drawn on the main window outside a paint goes with its next invalidation: a repaint.
bool mainWindowRepainted() { return platform::testing::OverlayPrimitives(DiaryMainWindow()).empty(); }
// Leaves a small mark outside any paint. It stays until the window is invalidated, which makes a
// repaint detectable.
void markMainWindow() {
    auto dc = DiaryMainWindow().GetDC();
    dc->Rectangle(0, 0, 4, 4);
}

TEST_F(WritableProgramFileTest, ANewNameIsShownAtOnceAndANewPasswordRepaintsNothing) {
    markMainWindow();
    // Without a mark in place the later checks would prove nothing.
    ASSERT_FALSE(mainWindowRepainted());
    // The password comes first because the mark must survive it; the change of name then wipes the
    // mark away.
    changePassword();
    EXPECT_FALSE(mainWindowRepainted());
    changeName();
    EXPECT_TRUE(mainWindowRepainted());
    EXPECT_EQ(NameBandText(), platform::ansi(" Persönliche Aufzeichnungen von: Anna Beispiel"));
}

TEST_F(WritableProgramFileTest, WithNoPictureChosenTheBackgroundStays) {
    WriteSettingInt(settings::BackgroundIndex, 5);
    // Brings the file in line with memory before the snapshot below is taken, so any later
    // difference comes from the dialog.
    ASSERT_EQ(PersistSetting(EntryBackgroundIndex, 2), 0);
    auto before = *platform::readFileBytes(programFile);
    OpenDialog dialog("HINGRUND", HINGRUNDMSGPROC, &DiaryMainWindow());
    // Index 5 is the button at offset 4. Clearing it leaves no choice checked, which the loop
    // confirms.
    dialog->CheckDlgButton(BackgroundControl::FirstPictureChoice + 4, platform::BST_UNCHECKED);
    for (int id = BackgroundControl::FirstPictureChoice; id <= BackgroundControl::LastPictureChoice; ++id)
        ASSERT_EQ(dialog->IsDlgButtonChecked(id), platform::BST_UNCHECKED) << id;
    dialog->ClickButton(BackgroundControl::SetButton);
    EXPECT_EQ(dialog.endCode(), 1);
    EXPECT_EQ(BackgroundIndex(), 5);
    // The whole file is compared, so a write to any other field would be noticed as well.
    EXPECT_EQ(*platform::readFileBytes(programFile), before);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

} // namespace
