/*
 * Guards the start of the diary with a password and runs the dialog that defines or changes it or
 * the owner's name. Painting calls PasswordStartCheck, which posts runStartCheck; that opens the
 * definition dialog when no password is stored, otherwise the prompt, and shows the start reminder
 * once the prompt is settled. PASSWORTMSGPROC serves three uses of one dialog, told apart by
 * CurrentPrintKind, which must be set before the dialog opens. An empty stored password means that
 * none has been defined, so the code here avoids storing one.
 */
#include "Password.h"

#include "StartReminder.h"
#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "resources/controls/PasswordControls.h"
#include "resources/controls/PasswordPromptControls.h"

// Cleared by the correct password, or once the first definition dialog has returned; leaving the
// prompt through its program end button keeps it at 1.
int16_t PasswordPromptPending = 1;

namespace {

// One limit for reading the fields and for cutting the standard password: a stored password longer
// than the prompt can read back would never match.
constexpr size_t PasswordLength = 24;
// True from the posting of the start check until its dialog has returned.
bool promptOpen = false;

std::string storedPassword() { return ReadSettingText(settings::StoredPassword, settings::TextFieldSize); }

void setStoredPassword(const std::string& password) {
    WriteSettingText(settings::StoredPassword, settings::TextFieldSize, password);
    PersistSetting(EntryStoredPassword, settings::TextFieldSize);
}

// String 982 names the standard password between its angle brackets.
std::string standardPasswordNotice() {
    std::string text = platform::LoadString(982);
    size_t open = text.find('<'), close = text.find('>');
    // Keeps both brackets and replaces what stands between them; a text without a proper pair is
    // returned unchanged.
    if (open != std::string::npos && close != std::string::npos && close > open)
        text = text.substr(0, open + 1) + StandardPassword() + text.substr(close);
    return text;
}

bool confirmationsOn() { return DisplayOption(settings::ShowConfirmations); }

void runStartCheck() {
    if (storedPassword().empty()) {
        ShowNoticeBox(MainWindow, LoadText(203));
        // The dialog reads this while it initialises, so it has to be set before OpenDialogBox.
        CurrentPrintKind = PrintKind::DefinePassword;
        OpenDialogBox("PASSWORD", MainWindow);
        // Whoever has just defined a password, or declined and been told the standard one, is not
        // asked for it again in this run.
        PasswordPromptPending = 0;
    } else if (PasswordPromptPending) {
        OpenDialogBox("PWABFRAG", MainWindow);
    }
    promptOpen = false;
    // Still pending here means the user chose to end the program, so no reminder follows.
    if (!PasswordPromptPending) ShowStartReminder(MainWindow);
}

void initialisePasswordDialog(platform::Window& dialog) {
    dialog.LimitText(PasswordControl::OldField, 25);
    dialog.LimitText(PasswordControl::NewField, 25);
    switch (CurrentPrintKind) {
    case PrintKind::ChangePassword:
        dialog.SetCaption(platform::ansi("Passwort ändern..."));
        dialog.ShowWindow(PasswordControl::OldLabel, true);
        dialog.ShowWindow(PasswordControl::OldField, true);
        dialog.SetDlgItemText(PasswordControl::OldLabel, "Bitte altes Passwort eingeben");
        dialog.SetDlgItemText(PasswordControl::NewLabel, "Bitte neues Passwort eingeben");
        break;
    case PrintKind::DefinePassword:
        dialog.SetCaption("Passwort neu definieren...");
        dialog.ShowWindow(PasswordControl::OldLabel, false);
        dialog.ShowWindow(PasswordControl::OldField, false);
        dialog.SetDlgItemText(PasswordControl::NewLabel, "Bitte neues Passwort eingeben");
        break;
    case PrintKind::ChangeName:
        dialog.SetCaption(platform::ansi("Name ändern..."));
        dialog.ShowWindow(PasswordControl::OldLabel, false);
        dialog.ShowWindow(PasswordControl::OldField, false);
        dialog.SetDlgItemText(PasswordControl::NewLabel, "Bitte neuen Namen eingeben");
        dialog.SetDlgItemText(PasswordControl::NewField, UserName());
        break;
    default:
        break;
    }
}

void acceptPasswordDialog(platform::Window& dialog) {
    std::string text = dialog.GetDlgItemText(PasswordControl::NewField, PasswordLength);
    // An empty password would count as undefined at the next check; an empty name is refused by
    // the same test.
    if (text.empty()) {
        ShowNoticeBox(&dialog, LoadText(970));
        dialog.SetFocus(PasswordControl::NewField);
        return;
    }
    if (CurrentPrintKind == PrintKind::ChangeName) {
        WriteSettingText(settings::UserName, settings::TextFieldSize, text);
        if (confirmationsOn()) ShowInfoBox(&dialog, LoadText(983));
        PersistSetting(EntryUserName, settings::TextFieldSize);
        if (MainWindow) MainWindow->InvalidateRect(true);
    } else {
        // The old password is compared before anything is written, so a mismatch leaves the stored
        // one untouched and the dialog open.
        if (CurrentPrintKind == PrintKind::ChangePassword &&
            dialog.GetDlgItemText(PasswordControl::OldField, PasswordLength) != storedPassword()) {
            ShowNoticeBox(&dialog, LoadText(971));
            dialog.SetFocus(PasswordControl::OldField);
            return;
        }
        WriteSettingText(settings::StoredPassword, settings::TextFieldSize, text);
        if (confirmationsOn()) ShowInfoBox(&dialog, LoadText(980));
        PersistSetting(EntryStoredPassword, settings::TextFieldSize);
    }
    dialog.EndDialog(1);
}

// Going back from a change alters nothing, but a first definition must end with some password, so
// the standard one is stored. Its notice appears even with confirmations off, since the next start
// will ask for that password.
void declinePasswordDialog(platform::Window& dialog) {
    if (CurrentPrintKind == PrintKind::DefinePassword) {
        setStoredPassword(StandardPassword());
        ShowInfoBox(&dialog, standardPasswordNotice());
    }
    dialog.EndDialog(0);
}

} // namespace

std::string StandardPassword() {
    std::string configured = platform::GetProfileString("Lorimak", "StandardPasswort", "MIRKAS");
    // The default above covers a missing entry only; an entry that is present but empty needs this
    // second fallback.
    if (configured.empty()) configured = "MIRKAS";
    return configured.substr(0, PasswordLength);
}

void PasswordStartCheck(platform::Window& mainWindow) {
    if (promptOpen || (!storedPassword().empty() && !PasswordPromptPending)) return;
    // Set before the task runs, because further paints may arrive first and would each post
    // another check.
    promptOpen = true;
    mainWindow.PostTask(runStartCheck);
}

// Unlike a declined definition, this names the new password only when confirmations are on.
void SetStandardPassword() {
    if (confirmationsOn()) ShowInfoBox(MainWindow, standardPasswordNotice());
    setStoredPassword(StandardPassword());
}

void ResetPasswordState() {
    promptOpen = false;
    ResetStartReminder();
}

intptr_t PASSWORTMSGPROC(platform::Window& dialog, const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
    case MessageKind::Init:
        initialisePasswordDialog(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 3);
        return 1;
    case MessageKind::Command:
        switch (message.id) {
        case PasswordControl::SetButton:
            acceptPasswordDialog(dialog);
            return 1;
        case platform::IDCANCEL:
        case PasswordControl::BackButton:
            declinePasswordDialog(dialog);
            return 1;
        case PasswordControl::HelpButton:
            ShowHelpTopic(&dialog, CurrentPrintKind == PrintKind::ChangeName ? 605 : 603);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

intptr_t PWABFRAGMSGPROC(platform::Window& dialog, const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 3);
        return 1;
    case MessageKind::Close:
        return 1; // the prompt cannot be closed
    case MessageKind::Command:
        if (message.id == PasswordPromptControl::OkButton) {
            // The comparison is exact, so upper and lower case matter; a mismatch keeps the prompt
            // open for another try.
            if (dialog.GetDlgItemText(PasswordPromptControl::PasswordField, PasswordLength) == storedPassword()) {
                PasswordPromptPending = 0;
                dialog.EndDialog(1);
            } else {
                ShowNoticeBox(&dialog, LoadText(972));
            }
        } else if (message.id == PasswordPromptControl::ProgramEndButton) {
            dialog.EndDialog(0);
            if (MainWindow) MainWindow->DestroyWindow();
            platform::PostQuitMessage(0);
        }
        return 1;
    default:
        return 0;
    }
}
