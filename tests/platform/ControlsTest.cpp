/*
 * Drives dialog controls without a user and checks their content, their state and the
 * notifications they send. The tests open dialogs from one shared template whose procedure records
 * each command in a global list, so a test can tell a user's action, which notifies, from the
 * program's own call, which in the cases checked here does not. The last test runs modal dialogs
 * from queued scripts and reads back what was recorded.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "TempDir.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Testing.h"
#include "platform/Window.h"

using namespace platform;

namespace {

using K = ControlKind;

// Group starts a new group of buttons, so 41 and 42 belong together, 51 and 52 form a second
// group, and the check box 60 ends that one. Edit 30 carries a text limit of 5. The lists and
// combos are Sorted, so an index in the tests means the sorted position, not the order of adding.
const DialogTemplate ControlsTemplate = {
    "CONTROLS",
    "Controls",
    0,
    0,
    200,
    160,
    Caption | SystemMenu | ModalFrame,
    {
        {10, K::ListBox, "", 5, 5, 90, 60, Sorted | UseTabStops | Notify | VScroll},
        {20, K::Edit, "", 100, 5, 95, 60, MultiLine | WordWrap | VScroll | Border},
        {30, K::Edit, "", 5, 70, 40, 12, Border | AutoHScroll, 5},
        {41, K::RadioButton, "a", 5, 90, 20, 10, Group},
        {42, K::RadioButton, "b", 25, 90, 20, 10},
        {51, K::RadioButton, "x", 5, 105, 20, 10, Group},
        {52, K::RadioButton, "y", 25, 105, 20, 10},
        {60, K::CheckBox, "&Fett", 60, 90, 40, 10, Group},
        {70, K::ComboDropDownList, "", 60, 105, 60, 60, Sorted},
        {80, K::ComboSimple, "", 130, 70, 60, 45, Sorted},
        {1, K::DefPushButton, "&OK", 130, 120, 40, 14},
    },
};

// Pairs of control id and notification code in order of arrival. It is global because
// recordingProc is a plain function that can capture nothing.
std::vector<std::pair<int, int>> commands;

// Only button 1 closes the dialog, with end code 1; every other command is recorded and otherwise
// ignored.
intptr_t recordingProc(Window& dialog, const Message& message) {
    if (message.kind == MessageKind::Command) {
        commands.emplace_back(message.id, message.notification);
        if (message.id == 1) dialog.EndDialog(1);
    }
    return 0;
}

class ControlsTest : public ::testing::Test {
protected:
    // The recorded commands and the testing state outlive a single test, so both are cleared
    // before each one.
    void SetUp() override {
        RegisterDialogTemplates(std::span(&ControlsTemplate, 1));
        platform::testing::Reset();
        commands.clear();
    }
};

TEST_F(ControlsTest, SortedListsOrderWithoutRegardToCaseAndUmlautsWithTheirLetters) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    for (const char* text : {"beta", "Alpha", "gamma", "alpha2", "\xC4pfel"}) dialog->ListAddString(10, text);
    std::vector<std::string> items;
    for (int i = 0; i < dialog->ListGetCount(10); ++i) items.push_back(dialog->ListGetText(10, i));
    // \xC4 is the ANSI byte for Ä. It sorts as an A, so the word falls behind "alpha2" (l before
    // p) and ahead of "beta".
    EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "alpha2", "\xC4pfel", "beta", "gamma"}));
    // The search matches the beginning of an entry in any case: "GA" finds "gamma" at index 4.
    EXPECT_EQ(dialog->ListFindString(10, "GA"), 4);
    EXPECT_EQ(dialog->ListFindString(10, "zz"), -1);
    dialog->ListSelectAsUser(10, 2, true);
    EXPECT_EQ(dialog->ListGetCurSel(10), 2);
    // The third argument asks for a double click, which arrives as a selection change followed by
    // the double click itself.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{10, LBN_SELCHANGE}, {10, LBN_DBLCLK}}));
    commands.clear();
    dialog->ListSetCurSel(10, 0); // the program's own selection sends nothing
    EXPECT_TRUE(commands.empty());
}

TEST_F(ControlsTest, AddingManyTextsAtOnceGivesTheOrderOfAddingThemOneByOne) {
    platform::testing::OpenDialog single("CONTROLS", recordingProc);
    platform::testing::OpenDialog batch("CONTROLS", recordingProc);
    // The second batch meets a filled list and brings texts that differ from present ones only in
    // case. Such equals go behind the earlier entry: the result begins a, Alpha, ALPHA, so indexes
    // 1 and 2 show the order of adding.
    const std::vector<std::string> first = {"beta", "Alpha", "gamma"};
    const std::vector<std::string> second = {"ALPHA", "alpha2", "\xC4pfel", "Beta", "a"};
    for (const auto& text : first) single->ListAddString(10, text);
    for (const auto& text : second) single->ListAddString(10, text);
    batch->ListAddStrings(10, first);
    batch->ListAddStrings(10, second);
    ASSERT_EQ(batch->ListGetCount(10), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(batch->ListGetText(10, i), single->ListGetText(10, i)) << i;
    EXPECT_EQ(batch->ListGetText(10, 1), "Alpha");
    EXPECT_EQ(batch->ListGetText(10, 2), "ALPHA");
}

TEST_F(ControlsTest, RadioGroupsAreIndependent) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    dialog->ClickButton(41);
    dialog->ClickButton(51);
    EXPECT_EQ(dialog->IsDlgButtonChecked(41), BST_CHECKED);
    dialog->ClickButton(42);
    EXPECT_EQ(dialog->IsDlgButtonChecked(41), BST_UNCHECKED);
    EXPECT_EQ(dialog->IsDlgButtonChecked(51), BST_CHECKED);
    // Sets this one button only; 41 is not checked in its place, and the group is left with no
    // choice.
    dialog->CheckDlgButton(42, BST_UNCHECKED);
    EXPECT_EQ(dialog->IsDlgButtonChecked(42), BST_UNCHECKED);
    dialog->CheckRadioButton(41, 42, 41);
    EXPECT_EQ(dialog->IsDlgButtonChecked(41), BST_CHECKED);
    // Just the three clicks are recorded. CheckDlgButton and CheckRadioButton change the state
    // without notifying.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{41, 0}, {51, 0}, {42, 0}}));
}

TEST_F(ControlsTest, MultiLineTextCountsLineBreaksAsTwoCharacters) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    dialog->SetDlgItemText(20, "Eins\r\nZwei");
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(dialog->GetDlgItemText(20), "Eins\r\nZwei");
    // 4 characters, 2 for the line break and 4 more make 10; the second line therefore starts at
    // index 6. A line that does not exist has index -1.
    EXPECT_EQ(dialog->GetTextLength(20), 10);
    EXPECT_EQ(dialog->GetLineCount(20), 2);
    EXPECT_EQ(dialog->LineIndex(20, 1), 6);
    EXPECT_EQ(dialog->LineIndex(20, 2), -1);
    EXPECT_EQ(dialog->GetLine(20, 1, 128), "Zwei");
    dialog->SetSel(20, 6, 8);
    EXPECT_EQ(dialog->GetSel(20), (std::pair<int, int>{6, 8}));
    // Positions 6 and 7 hold "Zw", as the end of the selection is exclusive; replacing them with
    // "Dr" turns "Zwei" into "Drei".
    dialog->ReplaceSel(20, "Dr");
    EXPECT_EQ(dialog->GetDlgItemText(20), "Eins\r\nDrei");
    EXPECT_EQ(dialog->LineFromChar(20, 7), 1);
}

TEST_F(ControlsTest, WrappedLinesKeepTheirBlankAndJoinToTheText) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    // Contains no line break, so more than one line can only come from wrapping at the width of
    // the control.
    std::string text = "Heute war ein schoener Tag am See und wir sind lange geschwommen";
    dialog->SetDlgItemText(20, text);
    int lines = dialog->GetLineCount(20);
    ASSERT_GT(lines, 1);
    std::string joined;
    for (int i = 0; i < lines; ++i) {
        std::string line = dialog->GetLine(20, i, 128);
        if (i + 1 < lines) {
            EXPECT_EQ(line.back(), ' ') << line;
        }
        // Each line must start where the lengths of the lines before it add up to, which holds
        // only if wrapping neither drops the blank nor counts a break.
        EXPECT_EQ(dialog->LineIndex(20, i), int(joined.size()));
        joined += line;
    }
    EXPECT_EQ(joined, text);
}

TEST_F(ControlsTest, TypedTextObeysTheLimitAndNotifies) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    dialog->TypeText(30, "1234567");
    EXPECT_EQ(dialog->GetDlgItemText(30), "12345");
    EXPECT_EQ(dialog->GetDlgItemInt(30), 12345u);
    EXPECT_FALSE(commands.empty());
    EXPECT_EQ(commands[0], (std::pair<int, int>{30, EN_CHANGE}));
    // The typed newline is stored as CR LF and uses two of the ten characters: 5 + 2 leaves room
    // for "Zei".
    dialog->LimitText(20, 10);
    dialog->TypeText(20, "Zeile\nZeile zwei");
    EXPECT_EQ(dialog->GetTextLength(20), 10);
    EXPECT_EQ(dialog->GetDlgItemText(20), "Zeile\r\nZei");
    // The whole text must be an unsigned number. Otherwise no value comes back, so an empty field
    // can be told from a 0.
    for (const char* text : {"", "1a", " ", "-3"}) {
        dialog->SetDlgItemText(30, text);
        EXPECT_FALSE(dialog->GetDlgItemInt(30)) << text;
    }
}

TEST_F(ControlsTest, UnknownIdsAreHarmless) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    dialog->SetDlgItemText(999, "x");
    EXPECT_EQ(dialog->GetDlgItemText(999), "");
    EXPECT_EQ(dialog->ListAddString(999, "x"), -1);
    EXPECT_EQ(dialog->ListGetText(10, 5), "");
    EXPECT_EQ(dialog->ComboGetText(70, -1), "");
    dialog->ClickButton(999);
    dialog->SetSel(999, 0, 1);
    EXPECT_FALSE(dialog->HasControl(999));
    EXPECT_EQ(DialogBox("NO-SUCH-DIALOG", nullptr, recordingProc), -1);
}

TEST_F(ControlsTest, CombosSelectByPrefix) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    for (const char* text : {"System,16,7", "Arial (TrueType)", "Roman (TrueType)"}) dialog->ComboAddString(70, text);
    EXPECT_EQ(dialog->ComboGetText(70, 0), "Arial (TrueType)");
    // Sorted, the entries are Arial, Roman, System, so "rom" matches index 1 whatever its case. A
    // prefix without a match gives -1.
    EXPECT_EQ(dialog->ComboSelectString(70, "rom"), 1);
    EXPECT_EQ(dialog->GetDlgItemText(70), "Roman (TrueType)");
    EXPECT_EQ(dialog->ComboSelectString(70, "xyz"), -1);
}

TEST_F(ControlsTest, SimpleCombosFillTheirFieldAndNotifyOnlyTheUsersChoice) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    for (const char* text : {"Beta", "alpha"}) dialog->ComboAddString(80, text);
    // Index 1 is "Beta" although it was added first, because the combo sorts "alpha" ahead of it.
    dialog->ComboSetCurSel(80, 1);
    EXPECT_EQ(dialog->GetDlgItemText(80), "Beta");
    EXPECT_TRUE(commands.empty()); // the program's own choice, though it fills the field
    dialog->ComboSelectAsUser(80, 0, true);
    EXPECT_EQ(dialog->GetDlgItemText(80), "alpha");
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{80, CBN_SELCHANGE}, {80, CBN_DBLCLK}}));
}

// Every kind of control paints a decoration over its own face, whatever objects Qt keeps inside it.
TEST_F(ControlsTest, DecorationsArePaintedOnEveryKindOfControl) {
    platform::testing::OpenDialog dialog("CONTROLS", recordingProc);
    std::map<int, int> paints;
    const std::vector<int> ids = {10, 20, 30, 41, 60, 70, 80, 1};
    for (int id : ids) dialog->SetDecoration(id, [&paints, id](Dc&, Rect) { ++paints[id]; });
    TempDir directory;
    // Rendering is what makes the controls paint. A control may paint more than once, so the check
    // asks for at least one call and not for an exact count.
    ASSERT_TRUE(dialog->RenderToPng(directory.path() + "/decorations-test.png"));
    for (int id : ids) EXPECT_GT(paints[id], 0) << "control " << id;
}

TEST_F(ControlsTest, ScriptedDialogsAndMessageBoxesAreRecorded) {
    // The script runs inside the DialogBox call below. The answer must be queued before its
    // message box opens; the second box has none queued and returns IDOK. The click on button 1
    // reaches recordingProc, which ends the dialog with 1.
    platform::testing::QueueDialogScript("CONTROLS", [](Window& dialog) {
        platform::testing::QueueMessageBoxAnswer(IDNO);
        EXPECT_EQ(MessageBox(&dialog, "Frage?", "Titel", MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(MessageBox(&dialog, "Hinweis", "Titel", MB_OK), IDOK);
        dialog.ClickButton(1);
    });
    EXPECT_EQ(DialogBox("CONTROLS", nullptr, recordingProc), 1);
    // The first run has used up the script, so both message boxes counted below come from that
    // run.
    EXPECT_EQ(DialogBox("CONTROLS", nullptr, recordingProc), 0); // no script: ends at once
    ASSERT_EQ(platform::testing::ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(platform::testing::ShownMessageBoxes()[0].answer, IDNO);
    ASSERT_EQ(platform::testing::DialogRuns().size(), 2u);
    EXPECT_EQ(platform::testing::DialogRuns()[0].endCode, 1);
}

} // namespace
