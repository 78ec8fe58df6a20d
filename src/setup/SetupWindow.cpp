/*
 * Runs the installation's user interface: a main window with the title and, above it, the dialog
 * that asks for the directory and shows progress. runSetupProgram creates the main window, whose
 * Create message works out the source and target directories; begin then opens the dialog, waits
 * for the directory and runs the copy through the Installation object. A pre-run or follow-up
 * program is waited for with a timer, after which begin or finish is posted. The settings must be
 * loaded before runSetupProgram, which reads them at once. Normal end and abort both pass through
 * cleanUp.
 */
#include "SetupWindow.h"

#include "Autostart.h"
#include "FileCopy.h"
#include "InstallationRun.h"
#include "SetupConfig.h"
#include "SetupControls.h"
#include "platform/Ansi.h"
#include "platform/Drives.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdlib>

namespace setup {
namespace {

using namespace platform;

constexpr Colour Teal = RGB(0, 128, 128);
constexpr Colour Blue = RGB(0, 0, 255);
constexpr int TaskTimer = 1;

// Stays null until runSetupProgram has created the window, so cleanUp tests it first.
Window* MainWindow = nullptr;
Window* Dialog = nullptr;
// Set by abortInstallation alone. It keeps a second abort from running and makes pumpMessages
// report false, so that the loops relying on it can end.
bool Ended = false;
int TitleHeight = 0; // fitted at the first paint

// Measuring and drawing the title both use this description, so the fitted height matches what is
// painted.
FontSpec titleFont(int height) {
    FontSpec font;
    font.face = "Terminal";
    font.height = height;
    font.width = 0;
    font.weight = 0;
    font.italic = true;
    font.underline = true;
    return font;
}

void cleanUp();

// The run's view of the windows.
class WindowedInstallation : public InstallationWindow {
public:
    void showStatus(const std::string& text) override {
        if (Dialog) Dialog->SetDlgItemText(SetupControl::Text, text);
    }
    void showProgress(const std::string& percentage) override {
        if (!Dialog) return;
        // strtol gives 0 for a text without leading digits. The number and the text are copied
        // into the painter, which therefore does not depend on the caller's string living on.
        long value = std::strtol(percentage.c_str(), nullptr, 10);
        // The bar is limited to its frame; the text shows the number even above 100.
        Dialog->SetDecoration(SetupControl::Progress, [value, percentage](Dc& dc, Rect client) {
            dc.SelectBrush(Brush::solid(RGB(255, 255, 255)));
            dc.Rectangle(0, 0, client.right, client.bottom);
            dc.SelectBrush(Brush::solid(Blue));
            // With a width of 200, 45 percent fills 90 pixels; 120 percent would give 240 and is
            // held at 200.
            long filled = std::clamp<long>(client.right * value / 100, 0, client.right);
            dc.Rectangle(0, 0, int(filled), client.bottom);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(TA_CENTER);
            dc.SetTextColor(RGB(255, 0, 0));
            dc.TextOut(client.right / 2, 3, percentage + "%");
        });
    }
    // Ended and ProceedFlag are looked at again after pumping, because a message handled there can
    // cancel or abort the installation.
    bool pumpMessages() override {
        if (Ended) return false;
        PumpMessages();
        return ProceedFlag && !Ended;
    }
    void showError(const std::string& text) override {
        MessageBox(Dialog ? Dialog : MainWindow, text, "Fehler", MB_OK | MB_ICONEXCLAMATION);
    }
    void abortInstallation() override {
        if (Ended) return;
        // Set before the message box opens, so that a further call made while it is showing
        // returns at once instead of cleaning up twice.
        Ended = true;
        MessageBox(MainWindow, ansi("Installation nicht vollständig."), SetupTitle, MB_OK | MB_ICONEXCLAMATION);
        if (Dialog) Dialog->DestroyWindow();
        cleanUp();
    }
    // This and the other calls below that use Dialog without a test are valid only after begin has
    // created it.
    void showOkButton(bool show) override { Dialog->ShowWindow(SetupControl::Ok, show); }
    void showCancelButton(bool show) override { Dialog->ShowWindow(SetupControl::Cancel, show); }
    void focusButton(int id) override { Dialog->SetFocus(id); }
    void enableDirectoryEdit(bool enable) override { Dialog->EnableWindow(SetupControl::Directory, enable); }
    void beep() override { MessageBeep(); }
    std::optional<std::string> sourceLabel() override {
        // The first character of the path is passed as the drive letter, so an empty path has to
        // be caught before it is indexed.
        return SourceDir.empty() ? std::nullopt : volumeLabel(SourceDir[0]);
    }
    std::optional<std::uint64_t> freeSpace() override {
        return InstallDir.empty() ? std::nullopt : driveFreeSpace(InstallDir[0]);
    }
    HostPathMapper mapper() override { return driveTableMapper(); }
    void showProgressFrame() override { Dialog->ShowWindow(SetupControl::Progress, true); }
};

WindowedInstallation Installation;

// The end of the program: the temporary source goes, the main window closes, the loop ends.
void cleanUp() {
    removeTemporarySource(driveTableMapper());
    if (MainWindow) MainWindow->DestroyWindow();
    PostQuitMessage(0);
}

// Reached directly from begin, or from the timer once a follow-up program was started. If
// finishInstallation reports false, both windows stay open.
void finish() {
    if (!finishInstallation(Installation)) return;
    Dialog->DestroyWindow();
    cleanUp();
}

// The dialog stands a little right of and below the middle of the screen, its size unchanged.
void placeDialog(Window& dialog) {
    const Size screen = ScreenSize();
    const Rect client = dialog.GetClientRect();
    // On a 1024 by 768 screen a 400 by 200 dialog is placed at 337, 294; the exact middle would be
    // 312, 284.
    dialog.SetWindowPosition({(screen.cx - client.width() + 50) / 2, (screen.cy - client.height() + 20) / 2});
}

intptr_t SETUPMSGPROC(Window& window, const Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        window.SetCaption(SetupTitle);
        window.SetDlgItemText(SetupControl::Text, DirectoryText);
        // The same capacity limits the typing here, the reading on Ok and the proposal built in
        // createMainWindow.
        window.LimitText(SetupControl::Directory, int(InstallDirCapacity));
        window.SetDlgItemText(SetupControl::Directory, InstallDir);
        window.ShowWindow(SetupControl::Progress, false);
        placeDialog(window);
        return 1;
    case MessageKind::Command:
        if (message.id == SetupControl::Cancel) {
            pressCancel();
            return 1;
        }
        if (message.id == SetupControl::Ok) {
            // Read before pressOk, which may change the state. If the directory was still being
            // entered, the focus goes back to its field afterwards.
            bool entering = SetupState == 1;
            pressOk(Installation, window.GetDlgItemText(SetupControl::Directory, InstallDirCapacity));
            if (entering) window.SetFocus(SetupControl::Directory);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// The reminder at login, asked once the files are in place.
void offerAutostart() {
    const auto host = driveTableMapper()(InstallDir);
    if (!host) return;
    const auto problem = offerReminderAutostart(*host, [](const std::string& question) {
        return MessageBox(Dialog, question, SetupTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
    if (problem) Installation.showError(*problem);
}

// Runs the installation from the directory question to its end. It is posted as a task, since it
// stays inside its own waiting and copying until the run is over.
void begin() {
    // createMainWindow has set SourceDir to the program's own directory; with a pre-run program
    // configured, an existing temporary source takes precedence.
    if (!PreRunProgram.empty() && tempSourceExists(driveTableMapper())) SourceDir = TempSourceDir;
    // Both values are set before the dialog exists, because its Ok handler reads SetupState and
    // pumpMessages returns false while ProceedFlag is off.
    ProceedFlag = true;
    SetupState = 1;
    Dialog = CreateDialog("SETUP", MainWindow, SETUPMSGPROC);
    if (!Dialog) {
        MessageBeep();
        cleanUp();
        return;
    }
    Dialog->SetFocus(SetupControl::Directory);
    if (!waitWhile(Installation, 1) || !ProceedFlag) return;
    const RunResult result = runInstallation(Installation);
    // Asked before finish can destroy the dialog, which is the parent of the question. It is also
    // asked when a follow-up program has just been started.
    if (result != RunResult::Aborted) offerAutostart();
    switch (result) {
    case RunResult::Aborted:
        return;
    case RunResult::FollowUpStarted:
        // The installation is not finished yet: the timer posts finish once taskCountChanged
        // reports true.
        MainWindow->SetTimer(TaskTimer, 1000);
        return;
    case RunResult::Finished:
        finish();
        return;
    }
}

// Runs on the main window's Create message, and so before begin, which needs the directories and
// the program list set here.
void createMainWindow() {
    parseProgramList();
    auto own = dosPath(programFilePath());
    std::string path = own.value_or("A:\\SETUP");
    auto slash = path.rfind('\\');
    // "C:\INST\SETUP.EXE" gives the name "SETUP.EXE" and the source "C:\INST". Twelve characters
    // are the length of a full 8.3 name.
    OwnFileName = path.substr(slash + 1).substr(0, 12);
    SourceDir = path.substr(0, slash);
    auto windows = dosPath(windowsDirectory()).value_or("C:\\");
    // Only the drive of the Windows directory is used: "C:\WINDOWS" and the proposal "KOLIBANT"
    // give "C:\KOLIBANT". A path without a backslash gets one added.
    auto firstSlash = windows.find('\\');
    InstallDir =
        (firstSlash == std::string::npos ? windows + "\\" : windows.substr(0, firstSlash + 1)) + DirectoryProposal;
    if (InstallDir.size() > InstallDirCapacity) InstallDir.resize(InstallDirCapacity);
}

void paintMainWindow(Window& window, Dc& dc) {
    Rect client = window.GetClientRect();
    Size screen = ScreenSize();
    dc.SelectBrush(Brush::solid(Teal));
    dc.Rectangle(10, 10, client.right - 10, client.bottom - 10);
    // Zero means not fitted yet. The search runs at the first paint only, as it needs a device
    // context to measure the text.
    if (TitleHeight == 0) {
        TitleHeight = fittedTitleHeight(screen.cx, [&](int height) {
            dc.SelectFont(titleFont(height));
            return dc.GetTextExtent(SetupTitle).cx;
        });
    }
    dc.SelectFont(titleFont(TitleHeight));
    int width = dc.GetTextExtent(SetupTitle).cx;
    // Starts at 50 and moves left until the title ends 10 pixels before the screen's right edge:
    // with a screen of 640 and a title of 600, x becomes 30. A wider title stops at 0.
    int x = 50;
    while (x > 0 && x + width > screen.cx - 10) --x;
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT);
    dc.TextOut(x, 50, SetupTitle);
}

intptr_t SetupWindowProc(Window& window, const Message& message) {
    switch (message.kind) {
    case MessageKind::Create:
        createMainWindow();
        return 1;
    case MessageKind::Paint:
        if (message.dc) paintMainWindow(window, *message.dc);
        return 1;
    case MessageKind::Timer:
        // One timer serves two waits, for the pre-run program and for the follow-up program;
        // FollowUpRunning tells which has ended. It is stopped before posting, so that a later
        // tick cannot start the same step twice.
        if (message.id == TaskTimer && taskCountChanged()) {
            window.KillTimer(TaskTimer);
            if (FollowUpRunning) window.PostTask(finish);
            else window.PostTask(begin);
        }
        return 1;
    case MessageKind::Close:
        // The cancel request alone is enough while a dialog is up and the run has a state;
        // otherwise the abort is made here directly.
        pressCancel();
        if (SetupState == 0 || Dialog == nullptr) Installation.abortInstallation();
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Null before begin and after the message loop. In between, a destroyed dialog still has its
// pointer here, because DestroyWindow does not reset it.
Window* setupDialog() { return Dialog; }

// Has to run before begin, which creates the dialog by the name "SETUP". The progress frame starts
// hidden, and the caption has id -1 because nothing addresses it.
void registerSetupDialog() {
    using K = ControlKind;
    static const DialogTemplate templates[] = {{
        "SETUP",
        "",
        0,
        0,
        244,
        88,
        Caption | ModalFrame,
        {
            {SetupControl::Text, K::Static, "", 4, 2, 234, 26},
            {-1, K::Static, "Installations-Directory:", 4, 34, 76, 13},
            {SetupControl::Directory, K::Edit, "", 82, 32, 158, 12, UpperCase | AutoHScroll | Border | TabStop},
            {SetupControl::Progress, K::BlackFrame, "", 4, 50, 236, 12, Hidden},
            {SetupControl::Ok, K::DefPushButton, "&Ok", 55, 68, 62, 15, TabStop},
            {SetupControl::Cancel, K::PushButton, "&Abbrechen", 133, 68, 62, 15, TabStop},
        },
    }};
    RegisterDialogTemplates(templates);
}

int runSetupProgram() {
    registerSetupDialog();
    // The setting holds ANSI text, while the window specification is given UTF-8.
    std::string title = ansiToUtf8(SetupTitle);
    MainWindowSpec spec{"SETUP", title, 0, 0, 640, 480, "", "", RGB(127, 127, 127)};
    MainWindow = CreateMainWindow(spec, SetupWindowProc);
    if (!MainWindow) {
        MessageBeep();
        return 0;
    }
    ShowMainWindowMaximized(*MainWindow);
    // With a pre-run program, begin has to wait until the timer sees that program's end, as it may
    // have left the temporary source that begin looks for.
    if (!PreRunProgram.empty()) {
        if (startPreRunProgram(Installation)) MainWindow->SetTimer(TaskTimer, 1000);
    } else {
        // Posted rather than called, so that begin runs from the message loop below with the main
        // window already shown.
        MainWindow->PostTask(begin);
    }
    int code = RunMessageLoop();
    // The dialog goes while the window system is still there; left to the end of the program, it
    // would be destroyed after the window system's own objects and end the program with a crash.
    if (Dialog) FreeDialog(Dialog);
    Dialog = nullptr;
    return code;
}

} // namespace setup
