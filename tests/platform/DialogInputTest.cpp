// The mouse and the keyboard in dialogs as a person uses them: clicks through the frames, group
// boxes and texts that lie over controls, F1 and the help button, Escape in message boxes, and the
// keyboard coming back to the owner when a message box or a nested dialog ends.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RowName.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Testing.h"
#include "platform/Window.h"

using namespace platform;

namespace {

using K = ControlKind;

enum : int { Faces = 10, Names = 11, Bold = 12, Apply = 13, Entry = 14, Notes = 15, Help = 3 };

// Controls lie inside a group box, a black frame and a static text that are all declared after
// them, so each of these lies above them in the order of creation.
const DialogTemplate LayeredTemplate = {
    "LAYERED",
    "Schichten",
    0,
    0,
    200,
    150,
    Caption | SystemMenu | ModalFrame,
    {
        {Faces, K::ComboDropDownList, "", 10, 14, 80, 60, Sorted | VScroll | TabStop},
        {Names, K::ListBox, "", 10, 32, 80, 40, VScroll | TabStop},
        {Bold, K::CheckBox, "Fett", 10, 78, 40, 10, TabStop},
        {Apply, K::PushButton, "&Anwenden", 100, 14, 70, 14, TabStop},
        {Entry, K::Edit, "", 100, 40, 70, 12, Border | AutoHScroll | TabStop},
        {Help, K::PushButton, "&Hilfe", 100, 120, 40, 14, TabStop},
        {IDCANCEL, K::PushButton, "Abbrechen", 145, 120, 50, 14, TabStop},
        {-1, K::BlackFrame, "", 6, 10, 180, 84},
        {20, K::Static, "Beispieltext", 95, 10, 85, 50, NoPrefix},
        {-1, K::GroupBox, "Schriftart", 2, 2, 194, 112},
    },
};

// Has no control with the Help id and no caption with an ampersand, so neither F1 nor Alt with a
// letter finds a button here. The two edits, one single-line and one multi-line, let a test try
// the same key in both kinds.
const DialogTemplate PlainTemplate = {
    "PLAIN",
    "Ohne Hilfe",
    0,
    0,
    120,
    60,
    Caption | SystemMenu | ModalFrame,
    {
        {Entry, K::Edit, "", 5, 5, 110, 12, Border | AutoHScroll | TabStop},
        {Notes, K::Edit, "", 5, 20, 110, 16, MultiLine | WordWrap | Border | TabStop},
        {IDOK, K::DefPushButton, "OK", 5, 40, 40, 14, TabStop},
    },
};

// Pairs of control id and notification code in the order they arrive. An owner and a dialog nested
// in it both write here, because they share recordingProc.
std::vector<std::pair<int, int>> commands;

// Returns 0 for everything but commands, so only commands count as handled. OK and Cancel end the
// dialog with their own id as the result, which is the value DialogBox later returns for the
// nested dialog.
intptr_t recordingProc(Window& dialog, const Message& message) {
    if (message.kind != MessageKind::Command) return 0;
    commands.emplace_back(message.id, message.notification);
    if (message.id == IDOK || message.id == IDCANCEL) dialog.EndDialog(message.id);
    return 1;
}

// Finds the Qt window behind a platform window by comparing titles, since the tests have no direct
// link between the two. It works only while no two visible windows share a caption; the templates
// here have different ones. Gives nullptr when no visible window matches.
QWidget* topOf(Window& window) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == QString::fromStdString(window.GetCaption())) return top;
    return nullptr;
}

// Relies on each control's widget having its decimal id as object name, so Entry is found as "14".
// The search goes through nested children too. An id that several controls share, such as -1,
// would not pick out one of them.
QWidget* controlWidget(QWidget* top, int id) { return top->findChild<QWidget*>(QString::number(id)); }

class DialogInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the array is built once and stays valid for the rest of the run.
        static const DialogTemplate templates[] = {LayeredTemplate, PlainTemplate};
        RegisterDialogTemplates(templates);
        platform::testing::Reset();
        commands.clear();
    }
};

struct ClickCase {
    std::string name;
    int id;
    // With nullopt the test leaves the commands unchecked; the open popup or the focus alone then
    // shows that the click arrived.
    std::optional<std::pair<int, int>> command; // what the click sends, if anything
};

void PrintTo(const ClickCase& row, std::ostream* out) { *out << row.name; }

class ClickThroughTest : public DialogInputTest, public ::testing::WithParamInterface<ClickCase> {};

// Looks at the same point twice: first by asking Qt which child lies there, then by a real click
// on the window. The first check names the widget in the way when the second one fails.
TEST_P(ClickThroughTest, AClickAtTheControlsCentreReachesItThroughFramesGroupBoxesAndTexts) {
    const ClickCase& row = GetParam();
    platform::testing::OpenDialog dialog("LAYERED", recordingProc);
    // The click must land on a row, or the list box would have no selection to change and
    // LBN_SELCHANGE would not come.
    for (const char* name : {"Anna", "Bert", "Carl", "Dora", "Emil", "Fritz", "Gerd", "Hans", "Ida", "Jan"})
        dialog->ListAddString(Names, name);
    dialog->ComboAddString(Faces, "Arial");
    // The focus starts on a button that no row of the table clicks, so focus on the target
    // afterwards can only come from the click.
    dialog->SetFocus(IDCANCEL);
    QWidget* top = topOf(dialog.window());
    ASSERT_NE(top, nullptr);
    QWidget* target = controlWidget(top, row.id);
    ASSERT_NE(target, nullptr);
    // childAt and the click on the window both take window coordinates, so the control's own
    // centre is converted first.
    QPoint centre = target->mapTo(top, target->rect().center());
    QWidget* hit = top->childAt(centre);
    // A control may be built from several widgets, as a list box is with its viewport, so a hit on
    // a descendant counts as a hit on the control.
    EXPECT_TRUE(hit == target || target->isAncestorOf(hit))
        << "the click lands on " << (hit ? hit->metaObject()->className() : "nothing");
    // Filling the lists and moving the focus may have sent commands of their own; from here on
    // only those after the click are counted.
    commands.clear();
    // The event goes to the native window and not to the target widget, so Qt has to find the
    // receiver itself. Sent straight to the target, it would pass by whatever lies above it and
    // the test would prove nothing.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, centre);
    ProcessEvents();
    auto* combo = qobject_cast<QComboBox*>(target);
    // An open drop-down list may hold the focus in its popup, so the visible popup is accepted in
    // place of focus on the control.
    bool popupOpen = combo && combo->view()->isVisible();
    EXPECT_TRUE(popupOpen || target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    if (row.command) {
        // Exactly one: a lost command and a doubled one both fail, while other notifications, such
        // as those about focus, may stand beside it.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), *row.command), 1)
            << "commands heard: " << ::testing::PrintToString(commands);
    }
    if (combo) combo->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Controls, ClickThroughTest,
                         ::testing::Values(ClickCase{"DropDownListUnderFrameAndGroupBox", Faces, std::nullopt},
                                           ClickCase{"ListBoxUnderFrameAndGroupBox", Names, {{Names, LBN_SELCHANGE}}},
                                           ClickCase{"CheckBoxUnderFrameAndGroupBox", Bold, {{Bold, BN_CLICKED}}},
                                           ClickCase{"PushButtonUnderStaticText", Apply, {{Apply, BN_CLICKED}}},
                                           ClickCase{"EditUnderStaticText", Entry, std::nullopt}),
                         RowName());

struct HelpKeyCase {
    std::string name;
    const char* dialog;
    // Has no effect in a dialog without the help button, because the test asks HasControl before
    // it enables or disables anything.
    bool helpEnabled;
    std::vector<std::pair<int, int>> commands;
};

void PrintTo(const HelpKeyCase& row, std::ostream* out) { *out << row.name; }

class HelpKeyTest : public DialogInputTest, public ::testing::WithParamInterface<HelpKeyCase> {};

TEST_P(HelpKeyTest, F1PressesTheEnabledHelpButton) {
    const HelpKeyCase& row = GetParam();
    platform::testing::OpenDialog dialog(row.dialog, recordingProc);
    if (dialog->HasControl(Help)) dialog->EnableWindow(Help, row.helpEnabled);
    // F1 is pressed while an edit has the focus, so the key has to get from the text field to the
    // help button, and the field must stay empty.
    dialog->SetFocus(Entry);
    KeyPress f1;
    f1.virtualKey = VK_F1;
    dialog->PressKey(f1);
    ProcessEvents();
    // Compares the whole list since SetUp, so opening the dialog and setting the focus must not
    // have sent a command either.
    EXPECT_EQ(commands, row.commands);
    EXPECT_EQ(dialog->GetDlgItemText(Entry, 100), "");
    EXPECT_FALSE(dialog.ended());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HelpKeyTest,
                         ::testing::Values(HelpKeyCase{"WithHelpButton", "LAYERED", true, {{Help, BN_CLICKED}}},
                                           HelpKeyCase{"WithDisabledHelpButton", "LAYERED", false, {}},
                                           HelpKeyCase{"WithoutHelpButton", "PLAIN", true, {}}),
                         RowName());

// The key carries the character q as well as Alt, so an edit that looked only at the character
// would type it. Both kinds of edit are tried.
TEST_F(DialogInputTest, AltWithALetterThatNoMnemonicTakesTypesNothing) {
    platform::testing::OpenDialog dialog("PLAIN", recordingProc);
    KeyPress altQ;
    altQ.virtualKey = 'Q';
    altQ.character = 'q';
    altQ.alt = true;
    for (int id : {Entry, Notes}) {
        dialog->SetFocus(id);
        dialog->PressKey(altQ);
        EXPECT_EQ(dialog->GetDlgItemText(id, 100), "") << "control " << id;
    }
    EXPECT_TRUE(commands.empty());
    // What AltGr makes on a German keyboard is typed, even where the window system reports Alt with it.
    KeyPress altGrQ = altQ;
    // Only the character differs from altQ; the virtual key Q and the Alt flag are kept. With q
    // nothing is typed, with @ the character appears, so the character must decide and not the Alt
    // flag alone.
    altGrQ.character = '@';
    dialog->SetFocus(Entry);
    dialog->PressKey(altGrQ);
    EXPECT_EQ(dialog->GetDlgItemText(Entry, 100), "@");
}

// Real message boxes, answered by keys a timer sends while the box waits.
class RealBoxTest : public DialogInputTest {
protected:
    // Scripted mode goes off after the base has reset the platform, so a message box in these
    // tests really opens and waits for its key.
    void SetUp() override {
        DialogInputTest::SetUp();
        platform::testing::SetScriptedMode(false);
    }
    // Switches scripted mode on again, so that a later test in the same process does not wait at a
    // real box.
    void TearDown() override { platform::testing::SetScriptedMode(true); }
};

// Sends the key where a keyboard would: to the widget that has the window's focus, or to the
// window itself when none has.
void sendKey(QWidget* window, Qt::Key key) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

// Acts on the message box once it is shown; gives up after a few tries so a test cannot hang.
void onBox(std::function<void(QMessageBox&)> act, int tries = 50) {
    // Must be called before MessageBox, which returns only after an answer; the timer then fires
    // inside the box's own event loop. Each miss starts a new timer with one try less: 50 tries
    // give the first shot and 50 more, about one second at 20 ms each.
    QTimer::singleShot(20, [act, tries] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible())
            act(*box);
        else if (tries > 0) onBox(act, tries - 1);
    });
}

struct EscapeCase {
    std::string name;
    unsigned flags;
    bool staysOpen; // Escape and the close box do nothing
    int answer;     // after Escape, or after Enter when the box stayed open
};

void PrintTo(const EscapeCase& row, std::ostream* out) { *out << row.name; }

class EscapeInBoxTest : public RealBoxTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeInBoxTest, EscapeCancelsOnlyWhereTheBoxHasACancelAnswer) {
    const EscapeCase& row = GetParam();
    // Both stay empty until the timer has found a box, so "no box was shown" can be told apart
    // from "the box was closed".
    std::optional<bool> openAfterEscape;
    std::optional<bool> closeBoxOffered;
    onBox([&](QMessageBox& box) {
        closeBoxOffered = bool(box.windowFlags() & Qt::WindowCloseButtonHint);
        sendKey(&box, Qt::Key_Escape);
        // Tried right after Escape, so a box that stays open has withstood both ways of closing
        // it.
        box.close();
        // Lets a close that is still pending take effect before the visibility is read.
        QApplication::processEvents();
        openAfterEscape = box.isVisible();
        // A box that ignored Escape still has to be answered, or MessageBox below would never
        // return. For the Yes/No row Enter presses the default button, hence IDYES.
        if (box.isVisible()) sendKey(&box, Qt::Key_Return);
    });
    // The escape ends before the n, which is no hex digit, so the string holds the single byte C4,
    // the capital A umlaut in Latin-1.
    int answer = MessageBox(nullptr, "Wollen Sie die \xC4nderung sichern ?", "Tagebuch", row.flags);
    ASSERT_TRUE(openAfterEscape.has_value()) << "no box was shown";
    EXPECT_EQ(*openAfterEscape, row.staysOpen);
    EXPECT_EQ(*closeBoxOffered, !row.staysOpen);
    EXPECT_EQ(answer, row.answer);
}

INSTANTIATE_TEST_SUITE_P(Boxes, EscapeInBoxTest,
                         ::testing::Values(EscapeCase{"YesNoIgnoresEscape", MB_YESNO | MB_ICONQUESTION, true, IDYES},
                                           EscapeCase{"OkCancelCancels", MB_OKCANCEL | MB_ICONEXCLAMATION, false,
                                                      IDCANCEL},
                                           EscapeCase{"OkOnlyClosesWithOk", MB_OK | MB_ICONINFORMATION, false, IDOK}),
                         RowName());

struct ReturnCase {
    std::string name;
    bool nestedDialog; // else a message box
};

void PrintTo(const ReturnCase& row, std::ostream* out) { *out << row.name; }

class KeyboardReturnTest : public RealBoxTest, public ::testing::WithParamInterface<ReturnCase> {};

// Gives the owner a focused edit with a caret, runs something modal over it, and compares window,
// focus and selection afterwards.
TEST_P(KeyboardReturnTest, TheOwnerIsActiveWithItsFocusedControlWhenTheBoxEnds) {
    const ReturnCase& row = GetParam();
    platform::testing::OpenDialog owner("LAYERED", recordingProc);
    QWidget* top = topOf(owner.window());
    ASSERT_NE(top, nullptr);
    top->activateWindow();
    owner->SetFocus(Entry);
    owner->TypeText(Entry, "Text");
    // An empty selection behind the four letters of "Text". Were the edit to select its whole text
    // on getting the focus back, GetSel would give 0 and 4 instead.
    owner->SetSel(Entry, 4, 4);
    ProcessEvents();
    // Without this the last checks would mean little: a window that was never active cannot become
    // active again.
    ASSERT_EQ(QApplication::activeWindow(), top);
    if (row.nestedDialog) {
        // The nested dialog is driven by a queued script, so the mode that RealBoxTest switched
        // off is needed again here.
        platform::testing::SetScriptedMode(true);
        platform::testing::QueueDialogScript("PLAIN", [](Window& nested) {
            // Lets the nested dialog's pending show and activation events run first, so that the
            // owner really has something to come back from.
            ProcessEvents();
            nested.ClickButton(IDOK);
        });
        EXPECT_EQ(DialogBox("PLAIN", &owner.window(), recordingProc), IDOK);
    } else {
        onBox([](QMessageBox& box) { sendKey(&box, Qt::Key_Return); });
        EXPECT_EQ(MessageBox(&owner.window(), "Tagebucheintrag wurde gesichert!", "Tagebuch", MB_OK), IDOK);
    }
    // Activation and focus changes arrive as events, so they are handled before the state is read.
    ProcessEvents();
    EXPECT_EQ(QApplication::activeWindow(), top);
    EXPECT_EQ(QApplication::focusWidget(), controlWidget(top, Entry));
    EXPECT_EQ(owner->GetSel(Entry), std::make_pair(4, 4)) << "coming back selects nothing";
}

INSTANTIATE_TEST_SUITE_P(Endings, KeyboardReturnTest,
                         ::testing::Values(ReturnCase{"AfterMessageBox", false}, ReturnCase{"AfterNestedDialog", true}),
                         RowName());

} // namespace
