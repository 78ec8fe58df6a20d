/*
 * Checks what a press of the close box brings to a dialog and to a main window. One procedure
 * serves both and reports through variables that SetUp clears before each test. A dialog hears
 * Close at once; if the procedure leaves it unhandled, a cancel command follows when events are
 * processed, and the procedure ends the dialog on it. A main window hears Close and nothing more.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RowName.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Testing.h"
#include "platform/Window.h"

using namespace platform;

namespace {

using K = ControlKind;

const DialogTemplate ClosingTemplate = {
    "CLOSING",
    "Schliessen",
    0,
    0,
    120,
    60,
    Caption | SystemMenu | ModalFrame,
    {
        {10, K::Edit, "", 5, 5, 110, 12, Border | AutoHScroll},
        {IDOK, K::DefPushButton, "OK", 5, 40, 40, 14},
        {IDCANCEL, K::PushButton, "Abbrechen", 60, 40, 50, 14},
    },
};

// What the procedures under test were told.
int closeMessages = 0;
std::vector<int> commands;
bool procedureHandlesClose = false;

// The answer to Close decides what follows: 0 leaves it to the platform, which then sends the
// cancel command to a dialog, and 1 stops there.
intptr_t closingProc(Window& window, const Message& message) {
    switch (message.kind) {
    case MessageKind::Close:
        ++closeMessages;
        return procedureHandlesClose ? 1 : 0;
    case MessageKind::Command:
        commands.push_back(message.id);
        if (message.id == IDOK || message.id == IDCANCEL) window.EndDialog(message.id);
        return 1;
    default:
        return 0;
    }
}

class WindowCloseTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDialogTemplates(std::span(&ClosingTemplate, 1));
        platform::testing::Reset();
        // Cleared after Reset, so nothing the procedure may hear during it is counted.
        closeMessages = 0;
        commands.clear();
        procedureHandlesClose = false;
    }
};

struct DialogCloseCase {
    std::string name;
    bool procedureHandlesClose;
    std::vector<int> commands; // what the procedure receives after the close request
    bool ended;
    int endCode;
};

void PrintTo(const DialogCloseCase& row, std::ostream* out) { *out << row.name; }

class DialogCloseTest : public WindowCloseTest, public ::testing::WithParamInterface<DialogCloseCase> {};

// Looks at the commands twice, before and after ProcessEvents, because the order is part of the
// rule: Close is delivered within PressCloseBox, the cancel command only later.
TEST_P(DialogCloseTest, CloseBoxCancelsUnlessTheProcedureHandlesClose) {
    const DialogCloseCase& row = GetParam();
    procedureHandlesClose = row.procedureHandlesClose;
    platform::testing::OpenDialog dialog("CLOSING", closingProc);
    platform::testing::PressCloseBox(dialog.window());
    EXPECT_EQ(closeMessages, 1);
    EXPECT_TRUE(commands.empty()) << "the cancel command comes from the message loop, after Close";
    ProcessEvents();
    EXPECT_EQ(commands, row.commands);
    EXPECT_EQ(dialog.ended(), row.ended);
    // The end code is read only from a dialog that has ended; the 0 in the other row is not
    // compared.
    if (row.ended) {
        EXPECT_EQ(dialog.endCode(), row.endCode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, DialogCloseTest,
    ::testing::Values(DialogCloseCase{"IgnoringCloseEndsThroughItsCancelHandling", false, {IDCANCEL}, true, IDCANCEL},
                      DialogCloseCase{"HandlingCloseItselfKeepsTheDialogOpen", true, {}, false, 0}),
    RowName());

// Uses the same procedure with Close left unhandled, the case in which a dialog would get
// IDCANCEL, so the empty command list shows the difference.
TEST_F(WindowCloseTest, TheMainWindowOnlyHearsTheCloseRequest) {
    MainWindowSpec spec;
    spec.className = "CloseTestMain";
    spec.title = "Hauptfenster";
    Window* main = CreateMainWindow(spec, closingProc);
    ASSERT_NE(main, nullptr);
    platform::testing::PressCloseBox(*main);
    ProcessEvents();
    EXPECT_EQ(closeMessages, 1);
    EXPECT_TRUE(commands.empty());
    // The close request does not destroy the main window, so the test deletes it itself.
    delete main;
}

} // namespace
