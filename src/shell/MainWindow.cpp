#include "MainWindow.h"

#include <cstdio>
#include <map>
#include <unistd.h>

#include "addresses/AddressSearch.h"
#include "diary/DiaryEditor.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "diary/TextFileDialogs.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "resources/DiaryResources.h"
#include "shell/Background.h"
#include "shell/Calendar.h"
#include "shell/DayDialog.h"
#include "shell/DrawingHelpers.h"
#include "shell/Help.h"
#include "shell/Password.h"
#include "shell/Settings.h"

using namespace platform;

platform::Window* MainWindow = nullptr;
int16_t CurrentPrintKind = 0;
int16_t SavedPrintKind = 0;
std::string TextBuffer;
std::string ProgramDirectory;
std::string HelpFilePath;
std::string ProgramFilePath;
std::string AddressFileName;
std::unique_ptr<char[]> CopyBuffer;
bool ColourScreen = true;
platform::Rect ClientRectangle;

const std::string InfoCaption = ansi("Information an den Benutzer von LORIMAK...");
const std::string QueryCaption = ansi("Abfrage an den Benutzer von LORIMAK...");
const std::string NoticeCaption = ansi("Meldung an den Benutzer von LORIMAK...");

std::array<platform::Brush, SharedBrushCount> SharedBrushes;
std::array<platform::Pen, SharedPenCount> SharedPens;
platform::FontSpec TemporaryFont;

namespace {

struct PictureButton {
    int id;
    const char* bitmap;
    int command;
};

constexpr PictureButton PictureButtons[10] = {
    {1001, "ODTBEINZ", 1100}, {1002, "ODTBLIST", 1200}, {1003, "ODPSEINZ", 2100}, {1004, "ODPSLIST", 2150},
    {1005, "ODHOEINZ", 3100}, {1006, "ODADEINZ", 3510}, {1007, "ODADPERS", 3550}, {1008, "ODXXARCH", 3610},
    {1009, "ODXXDATE", 4100}, {1010, "ODXXENDE", 1700},
};

constexpr const char* BackgroundBitmaps[12] = {"leer", "buch",  "blume",  "mann",   "frau",   "herz",
                                               "wiese", "paris", "linie", "farben", "himmel", "vase"};

struct ScreenFont {
    int selector;
    const char* face;
    int height;
    int weight;
};

constexpr ScreenFont ScreenFonts[7] = {
    {9, "Arial", 12, 400},  {11, "Arial", 15, 400}, {13, "Modern", 16, 700}, {15, "Roman", 19, 700},
    {17, "Arial", 20, 700}, {19, "Arial", 22, 700}, {25, "Arial", 25, 700},
};

// The display options' menu commands.
constexpr int DisplayOptionCommands[6] = {4750, 4700, 4800, 4820, 4830, 4840};

std::map<std::string, WindowProc, std::less<>>& dialogProcedures() {
    static std::map<std::string, WindowProc, std::less<>> table = {
        {"ABOUT", ABOUTMSGPROC},     {"ZEITRAUM", ZEITRAUMMSGPROC}, {"TBTEXT", TBTEXTMSGPROC},
        {"TBLISTE", TBLISTEMSGPROC}, {"DATWAHL", DATWAHLMSGPROC},   {"STRSUCH", STRSUCHMSGPROC},
        {"ADRWAHL", ADRWAHLMSGPROC}, {"PASSWORD", PASSWORTMSGPROC}, {"PWABFRAG", PWABFRAGMSGPROC},
        {"HINGRUND", HINGRUNDMSGPROC},
    };
    return table;
}

void createSharedObjects() {
    constexpr Colour colours[SharedBrushCount] = {
        RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(128, 0, 0),    RGB(0, 0, 127),
        RGB(127, 127, 0),   RGB(255, 255, 255), RGB(128, 128, 128), RGB(127, 127, 0),
        RGB(0, 127, 127),   RGB(27, 127, 128),  RGB(0, 128, 127),   RGB(127, 255, 255),
    };
    for (int i = 0; i < SharedBrushCount; ++i)
        SharedBrushes[size_t(i)] = Brush::solid(ColourScreen ? colours[i] : RGB(255, 255, 255));
    auto pen = [](Pen::Style style, int width, Colour colour) { return Pen{style, width, colour}; };
    Colour black = RGB(0, 0, 0);
    SharedPens[PenBlue] = pen(Pen::Style::Solid, 1, ColourScreen ? RGB(0, 0, 255) : black);
    SharedPens[PenGreen] = pen(Pen::Style::Solid, 1, ColourScreen ? RGB(0, 255, 0) : black);
    SharedPens[PenRed] = pen(Pen::Style::Solid, 1, ColourScreen ? RGB(255, 0, 0) : black);
    SharedPens[PenDotted] = pen(Pen::Style::Dot, 1, black);
    SharedPens[PenDashed] = pen(Pen::Style::Dash, 1, ColourScreen ? RGB(255, 0, 0) : black);
    SharedPens[PenBlack1] = pen(Pen::Style::Solid, 1, black);
    SharedPens[PenBlack2] = pen(Pen::Style::Solid, 2, black);
    SharedPens[PenBlack3] = pen(Pen::Style::Solid, 3, black);
    TemporaryFont = FontSpec{"Arial", 20, 0, 400, false, false};
}

// Window creation: buttons, copy buffer, paths, screen scheme, shared objects, check marks.
void onCreate(Window& window) {
    for (int i = 0; i < 10; ++i) window.AddOwnerDrawButton(PictureButtons[i].id, Rect{i * 64, 5, i * 64 + 64, 69});
    CopyBuffer = std::make_unique<char[]>(CopyBufferSize);
    CopyBuffer[0] = 0;
    ProgramFilePath = programFilePath();
    ProgramDirectory = programDirectory();
    if (chdir(ProgramDirectory.c_str()) != 0) std::perror("kolibant: program directory");
    HelpFilePath = ProgramDirectory + "/KOLIBANT.HLP";
    AddressFileName = "A0000000.000";
    ColourScreen = ScreenSize().cy != 348;
    createSharedObjects();
    for (int command : DisplayOptionCommands)
        if (!DisplayOption(DisplayOptionOfCommand(command))) window.CheckMenuItem(command, false);
}

void paintBands(Window& window, Dc& dc) {
    ClientRectangle = window.GetClientRect();
    const Rect& r = ClientRectangle;
    std::string_view background = BackgroundBitmapName(BackgroundIndex());
    for (int x = 0; x < r.right; x += 32)
        for (int y = 0; y < r.bottom; y += 32) dc.DrawBitmap(background, x, y, 32, 32);
    dc.SelectPen(Pen{});
    const Colour white = RGB(255, 255, 255);
    if (DisplayOption(settings::ShowTitle)) {
        dc.SelectBrush(SharedBrushes[10]);
        dc.Rectangle(r.left, r.bottom - 130, r.right, r.bottom - 75);
        dc.DrawIcon("KOLIBANT", r.left + 10, r.bottom - 110);
        DrawTextAt(dc, TitleBandText(), r.right - 30, r.bottom - 120, FontArial25Bold, false, 1, white, white);
    }
    if (DisplayOption(settings::ShowName)) {
        dc.SelectBrush(SharedBrushes[6]);
        dc.Rectangle(r.left, r.bottom - 75, r.right, r.bottom - 50);
        DrawTextAt(dc, NameBandText(), r.right - 30, r.bottom - 70, FontModern16Bold, false, 1, white, white);
    }
    if (DisplayOption(settings::ShowCurrentDay)) {
        dc.SelectBrush(SharedBrushes[6]);
        dc.Rectangle(r.left, r.bottom - 50, r.right, r.bottom - 25);
        DrawTextAt(dc, DayBandText(), r.right - 30, r.bottom - 45, FontModern16Bold, false, 1, white, white);
    }
    dc.SelectBrush(SharedBrushes[10]);
    dc.Rectangle(r.left, r.top, 640, r.top + 5);
    dc.Rectangle(r.left, r.top + 69, 640, r.top + 74);
}

void drawPictureButton(const Message& message) {
    for (const auto& button : PictureButtons)
        if (button.id == message.id && message.dc)
            message.dc->DrawBitmap(button.bitmap, message.itemRect.left, message.itemRect.top, message.itemRect.right,
                                   message.itemRect.bottom);
}

void repaint() {
    if (MainWindow) MainWindow->InvalidateRect(true);
}

bool anyMonthFile(std::string_view extension) { return anyFileMatches(AllMonthFilePatterns(extension)); }

bool fileReadable(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// Runs a dialog with a "save" of the function code: the code is set for the command and the
// previous one comes back when it ends.
class SavedKind {
public:
    explicit SavedKind(int16_t kind) {
        SavedPrintKind = CurrentPrintKind;
        CurrentPrintKind = kind;
    }
    ~SavedKind() {
        if (restore) CurrentPrintKind = SavedPrintKind;
    }
    bool restore = true;
};

void openAgainWhileOne(std::string_view name) {
    while (OpenDialogBox(name, MainWindow) == 1) {
    }
}

void reissueOnOne(std::string_view name, int command) {
    if (OpenDialogBox(name, MainWindow) == 1 && MainWindow) MainWindow->PostCommand(command, 0);
}

int monthlyPointsKind(int command) { return 210 + (command - 2450) / 50; }

void dispatchCommand(int command) {
    switch (command) {
    case 1100:
    case 1001:
        CurrentPrintKind = 101;
        BuildMonthFileNames();
        readDiaryEntry();
        openAgainWhileOne("TBTEXT");
        repaint();
        return;
    case 1200:
    case 1002: {
        SavedKind kind(101);
        if (!anyMonthFile("DI")) {
            ShowInfoBox(MainWindow, LoadText(303));
            return;
        }
        kind.restore = false;
        OpenDialogBox("TBLISTE", MainWindow);
        return;
    }
    case 1300: {
        SavedKind kind(104);
        RunPrintJob(MainWindow);
        repaint();
        return;
    }
    case 1350: {
        SavedKind kind(101);
        RunPrintJob(MainWindow);
        repaint();
        return;
    }
    case 1450: {
        SavedKind kind(102);
        BuildMonthFileNames();
        if (!fileReadable(DiaryFileName)) {
            ShowInfoBox(MainWindow, LoadText(303));
            return;
        }
        reissueOnOne("TBMONJ", command);
        return;
    }
    case 1500: {
        SavedKind kind(103);
        if (findFiles(YearFilePattern(CurrentDay.year, "DI")).empty()) {
            ShowInfoBox(MainWindow, LoadText(303));
            return;
        }
        reissueOnOne("TBMONJ", command);
        return;
    }
    case 1700:
    case 1010:
        ExitProcedure();
        return;
    case 2100:
    case 1003: {
        SavedKind kind(201);
        openAgainWhileOne("PUSKALA");
        repaint();
        return;
    }
    case 2150:
    case 1004: {
        SavedKind kind(201);
        if (!anyMonthFile("PS")) {
            ShowInfoBox(MainWindow, LoadText(323));
            return;
        }
        if (OpenDialogBox("TBLISTE", MainWindow) == 1) {
            BuildMonthFileNames();
            readPointsEntry();
            OpenDialogBox("PUSKALA", MainWindow);
        }
        return;
    }
    case 2250: {
        SavedKind kind(224);
        RunPrintJob(MainWindow);
        repaint();
        return;
    }
    case 2300: {
        SavedKind kind(201);
        RunPrintJob(MainWindow);
        repaint();
        return;
    }
    case 2400: {
        SavedKind kind(223);
        if (findFiles(YearFilePattern(CurrentDay.year, "PS")).empty()) {
            ShowInfoBox(MainWindow, LoadText(323));
            return;
        }
        reissueOnOne("TBMONJ", command);
        return;
    }
    case 2450: case 2500: case 2550: case 2600: case 2650: case 2700:
    case 2750: case 2800: case 2850: case 2900: case 2950: {
        SavedKind kind(int16_t(monthlyPointsKind(command)));
        BuildMonthFileNames();
        if (!fileReadable(PointsFileName)) {
            ShowInfoBox(MainWindow, LoadText(323));
            return;
        }
        reissueOnOne("TBMONJ", command);
        return;
    }
    case 3100:
    case 1005: {
        SavedKind kind(301);
        OpenDialogBox("PUSKALA", MainWindow);
        BuildMonthFileNames();
        repaint();
        return;
    }
    case 3200: {
        SavedKind kind(302);
        reissueOnOne("TBMONJ", command);
        return;
    }
    case 3300: {
        SavedKind kind(303);
        reissueOnOne("TBMONJ", command);
        return;
    }
    case 3350:
        OpenDialogBox("STERNZ", MainWindow);
        return;
    case 3510:
    case 1006:
        CurrentPrintKind = 501;
        OpenDialogBox("ADRESS", MainWindow);
        return;
    case 3520:
        CurrentPrintKind = 502;
        if (OpenDialogBox("ADRUEB", MainWindow) == 0 && DialogProcedure("ADRUEB"))
            ShowNoticeBox(MainWindow, LoadText(911));
        return;
    case 3530:
        CurrentPrintKind = 503;
        OpenDialogBox("DRUADAR", MainWindow);
        return;
    case 3540:
        // The mail-merge file is written by the address book; without addresses there is nothing to merge.
        if (!fileReadable(AddressFileName)) ShowNoticeBox(MainWindow, LoadText(911));
        return;
    case 3545:
        OpenDialogBox("SERBRIEF", MainWindow);
        return;
    case 3550:
    case 1007:
        CurrentPrintKind = 512;
        OpenDialogBox("PERSDAT", MainWindow);
        return;
    case 3610:
    case 1008:
        CurrentPrintKind = 351;
        OpenDialogBox("ARCHIV", MainWindow);
        return;
    case 3620:
        CurrentPrintKind = 352;
        if (OpenDialogBox("LAUFWERK", MainWindow) == 1) OpenDialogBox("ARCHIV", MainWindow);
        return;
    case 4150:
        GoToToday();
        [[fallthrough]];
    case 4100:
    case 1009: {
        SavedKind kind(406);
        if (OpenDialogBox("ZEITRAUM", MainWindow) == 1) repaint();
        return;
    }
    case 4250: {
        SavedKind kind(401);
        OpenDialogBox("PASSWORD", MainWindow);
        return;
    }
    case 4300:
        SetStandardPassword();
        return;
    case 4400: {
        SavedKind kind(403);
        OpenDialogBox("PASSWORD", MainWindow);
        return;
    }
    case 4500:
        CurrentPrintKind = 0;
        OpenDialogBox("DRUMENU", MainWindow);
        return;
    case 4550:
        OpenDialogBox("GRLAYOUT", MainWindow);
        return;
    case 4600:
        OpenDialogBox("HINGRUND", MainWindow);
        return;
    case 5100:
        OpenDialogBox("ABOUT", MainWindow);
        return;
    case 5200:
        ShowHelpContents(MainWindow);
        return;
    default:
        break;
    }
    if (DisplayOptionOfCommand(command) >= 0) {
        ToggleDisplayOption(*MainWindow, command);
        return;
    }
    if (uint32_t context = HelpContextOfMenuCommand(command)) ShowHelpTopic(MainWindow, context, true);
}

} // namespace

FontSpec SharedFont(int selector) {
    for (const auto& font : ScreenFonts)
        if (font.selector == selector) return FontSpec{font.face, font.height, 0, font.weight, false, false};
    return TemporaryFont;
}

const std::string& LoadText(int id) {
    TextBuffer = LoadString(id, 200);
    return TextBuffer;
}

void ShowInfoBox(Window* owner, std::string_view text) {
    MessageBox(owner, text, InfoCaption, MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL);
}

void ShowNoticeBox(Window* owner, std::string_view text) {
    MessageBox(owner, text, NoticeCaption, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

WindowProc DialogProcedure(std::string_view name) {
    auto it = dialogProcedures().find(name);
    return it == dialogProcedures().end() ? nullptr : it->second;
}

void SetDialogProcedure(std::string_view name, WindowProc proc) {
    if (proc) dialogProcedures()[std::string(name)] = proc;
    else if (auto it = dialogProcedures().find(name); it != dialogProcedures().end()) dialogProcedures().erase(it);
}

int OpenDialogBox(std::string_view name, Window* owner) {
    WindowProc proc = DialogProcedure(name);
    if (!proc) return 0;
    int code = DialogBox(name, owner, proc);
    return code < 0 ? 0 : code;
}

std::string_view BackgroundBitmapName(int index) {
    return BackgroundBitmaps[index >= 0 && index < 12 ? index : 1];
}

std::string TitleBandText() { return " Lorimak,  Version 3.0"; }

std::string NameBandText() { return ansi(" Persönliche Aufzeichnungen von: ") + UserName(); }

std::string DayBandText() {
    std::string text = ansi(" Aktuell ausgewählter Tag:  ");
    AppendDateText(CurrentDay, text);
    text += " - Wochentag: ";
    AppendWeekdayName(CurrentDay.day, CurrentDay.month, 1900 + CurrentDay.year, text);
    return text;
}

intptr_t WNDPROC(Window& window, const Message& message) {
    switch (message.kind) {
    case MessageKind::Create:
        onCreate(window);
        return 1;
    case MessageKind::Paint:
        if (message.dc) paintBands(window, *message.dc);
        PasswordStartCheck(window);
        return 1;
    case MessageKind::DrawItem:
        drawPictureButton(message);
        return 1;
    case MessageKind::Command:
        for (const auto& button : PictureButtons)
            if (message.id == button.id) {
                dispatchCommand(button.id);
                return 1;
            }
        dispatchCommand(message.id);
        return 1;
    case MessageKind::Close:
        ExitProcedure();
        QuitHelp(&window);
        return 1;
    default:
        return 0;
    }
}

void ExitProcedure() {
    if (DisplayOption(settings::EndQuery) &&
        MessageBox(MainWindow, LoadText(950), QueryCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CopyBuffer.reset();
    QuitHelp(MainWindow);
    // The host clock is never set, so there is no date to put back.
    if (MainWindow) MainWindow->DestroyWindow();
    PostQuitMessage(0);
}

intptr_t ABOUTMSGPROC(Window& dialog, const Message& message) {
    if (message.kind == MessageKind::Close) {
        dialog.PostCommand(2);
        return 1;
    }
    if (message.kind != MessageKind::Command) return 0;
    if (message.id == 1) dialog.EndDialog(1);
    else if (message.id == 2) dialog.EndDialog(0);
    return 1;
}

Window* CreateDiaryMainWindow() {
    resources::RegisterDiaryResources();
    MainWindowSpec spec{"KOLIBANT", "LORIMAK", 0, 0, 640, 480, "KOLIBANT", "KOLIBANT", RGB(127, 127, 127)};
    MainWindow = CreateMainWindow(spec, WNDPROC);
    if (!MainWindow) return nullptr;
    ReadStartDate();
    SetAcceleratorTable(*MainWindow, resources::DiaryAccelerators());
    return MainWindow;
}

int WinMain(int argc, char** argv) {
    InitApplication(argc, argv);
    resources::RegisterDiaryResources();
    if (!CreateDiaryMainWindow()) {
        MessageBox(nullptr, LoadText(2), "", MB_OK | MB_ICONEXCLAMATION);
        return 2;
    }
    ClientRectangle = MainWindow->GetClientRect();
    ShowMainWindow(*MainWindow);
    return RunMessageLoop();
}
