#include "Password.h"

#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/DialogRegistry.h"
#include "core/Settings.h"

int16_t PasswordPromptPending = 1;

namespace {

constexpr int ChangePassword = 401, DefinePassword = 402, ChangeName = 403;
constexpr size_t PasswordLength = 24;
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
    if (open != std::string::npos && close != std::string::npos && close > open)
        text = text.substr(0, open + 1) + StandardPassword() + text.substr(close);
    return text;
}

bool confirmationsOn() { return DisplayOption(settings::ShowConfirmations); }

void runStartCheck() {
    if (storedPassword().empty()) {
        ShowNoticeBox(MainWindow, LoadText(203));
        CurrentPrintKind = DefinePassword;
        OpenDialogBox("PASSWORD", MainWindow);
        PasswordPromptPending = 0;
    } else if (PasswordPromptPending) {
        OpenDialogBox("PWABFRAG", MainWindow);
    }
    promptOpen = false;
}

void initialisePasswordDialog(platform::Window& dialog) {
    dialog.LimitText(107, 25);
    dialog.LimitText(104, 25);
    switch (CurrentPrintKind) {
    case ChangePassword:
        dialog.SetCaption(platform::ansi("Passwort ändern..."));
        dialog.ShowWindow(105, true);
        dialog.ShowWindow(107, true);
        dialog.SetDlgItemText(105, "Bitte altes Passwort eingeben");
        dialog.SetDlgItemText(106, "Bitte neues Passwort eingeben");
        break;
    case DefinePassword:
        dialog.SetCaption("Passwort neu definieren...");
        dialog.ShowWindow(105, false);
        dialog.ShowWindow(107, false);
        dialog.SetDlgItemText(106, "Bitte neues Passwort eingeben");
        break;
    case ChangeName:
        dialog.SetCaption(platform::ansi("Name ändern..."));
        dialog.ShowWindow(105, false);
        dialog.ShowWindow(107, false);
        dialog.SetDlgItemText(106, "Bitte neuen Namen eingeben");
        dialog.SetDlgItemText(104, UserName());
        break;
    default:
        break;
    }
}

void acceptPasswordDialog(platform::Window& dialog) {
    std::string text = dialog.GetDlgItemText(104, PasswordLength);
    if (text.empty()) {
        ShowNoticeBox(&dialog, LoadText(970));
        dialog.SetFocus(104);
        return;
    }
    if (CurrentPrintKind == ChangeName) {
        WriteSettingText(settings::UserName, settings::TextFieldSize, text);
        if (confirmationsOn()) ShowInfoBox(&dialog, LoadText(983));
        PersistSetting(EntryUserName, settings::TextFieldSize);
        if (MainWindow) MainWindow->InvalidateRect(true);
    } else {
        if (CurrentPrintKind == ChangePassword && dialog.GetDlgItemText(107, PasswordLength) != storedPassword()) {
            ShowNoticeBox(&dialog, LoadText(971));
            dialog.SetFocus(107);
            return;
        }
        WriteSettingText(settings::StoredPassword, settings::TextFieldSize, text);
        if (confirmationsOn()) ShowInfoBox(&dialog, LoadText(980));
        PersistSetting(EntryStoredPassword, settings::TextFieldSize);
    }
    dialog.EndDialog(1);
}

void declinePasswordDialog(platform::Window& dialog) {
    if (CurrentPrintKind == DefinePassword) {
        setStoredPassword(StandardPassword());
        ShowInfoBox(&dialog, standardPasswordNotice());
    }
    dialog.EndDialog(0);
}

} // namespace

std::string StandardPassword() {
    std::string configured = platform::GetProfileString("Lorimak", "StandardPasswort", "MIRKAS");
    if (configured.empty()) configured = "MIRKAS";
    return configured.substr(0, PasswordLength);
}

void PasswordStartCheck(platform::Window& mainWindow) {
    if (promptOpen || (!storedPassword().empty() && !PasswordPromptPending)) return;
    promptOpen = true;
    mainWindow.PostTask(runStartCheck);
}

void SetStandardPassword() {
    if (confirmationsOn()) ShowInfoBox(MainWindow, standardPasswordNotice());
    setStoredPassword(StandardPassword());
}

void ResetPasswordState() { promptOpen = false; }

intptr_t PASSWORTMSGPROC(platform::Window& dialog, const platform::Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
    case MessageKind::Init:
        initialisePasswordDialog(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 3);
        return 1;
    case MessageKind::Close:
        dialog.PostCommand(2);
        return 1;
    case MessageKind::Command:
        switch (message.id) {
        case 1:
            acceptPasswordDialog(dialog);
            return 1;
        case 2:
        case 103:
            declinePasswordDialog(dialog);
            return 1;
        case 102:
            ShowHelpTopic(&dialog, CurrentPrintKind == ChangeName ? 605 : 603);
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
        if (message.id == 1) {
            if (dialog.GetDlgItemText(402, PasswordLength) == storedPassword()) {
                PasswordPromptPending = 0;
                dialog.EndDialog(1);
            } else {
                ShowNoticeBox(&dialog, LoadText(972));
            }
        } else if (message.id == 401) {
            dialog.EndDialog(0);
            if (MainWindow) MainWindow->DestroyWindow();
            platform::PostQuitMessage(0);
        }
        return 1;
    default:
        return 0;
    }
}
