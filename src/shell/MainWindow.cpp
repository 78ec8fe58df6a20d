/*
 * Creates the main window, paints its bands and turns menu commands and picture buttons into
 * actions. WinMain locks the program directory, removes leftover temporary files, creates and
 * shows the window and runs the message loop, which feeds WNDPROC. A command passes from there
 * through dispatchCommand to a row of CommandTable, and runCommand sets the function code
 * CurrentPrintKind before it starts the action or dialog. Several commands share one dialog or
 * print routine and differ only in that code, so it must be set before they start.
 */
#include "MainWindow.h"

#include <cstdio>
#include <unistd.h>

#include "addresses/AddressEditor.h"
#include "addresses/AddressOverview.h"
#include "addresses/AddressPrintSelection.h"
#include "addresses/AddressReports.h"
#include "addresses/AddressSearch.h"
#include "addresses/SpecialDays.h"
#include "archive/Archive.h"
#include "charts/GraphLayoutDialog.h"
#include "charts/OverviewWindow.h"
#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "diary/DiaryEditor.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "diary/TextFileDialogs.h"
#include "horoscope/ZodiacDialog.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/SafeRewrite.h"
#include "points/PointsDialog.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "printing/PrintLayout.h"
#include "printing/Reports.h"
#include "resources/Commands.h"
#include "resources/DiaryResources.h"
#include "resources/controls/AboutControls.h"
#include "shell/Background.h"
#include "shell/DayDialog.h"
#include "shell/Password.h"
#include "storage/Calendar.h"

using namespace platform;

namespace {

// Serves as the address file's name and as the name whose leftovers are removed at the start.
constexpr const char* AddressFileLeaf = "A0000000.000";

// The button has an id of its own: drawing looks up the bitmap by it, and dispatchCommand replaces
// it with `command`.
struct PictureButton {
    int id;
    const char* bitmap;
    int command; // what pressing the button does
};

// The order is the order on the screen, from left to right; onCreate places entry i at x = i * 64.
constexpr PictureButton PictureButtons[10] = {
    {Command::ButtonDiaryEntry, "ODTBEINZ", Command::DiaryEntry},
    {Command::ButtonDiaryList, "ODTBLIST", Command::DiaryList},
    {Command::ButtonPointsEntry, "ODPSEINZ", Command::PointsEntry},
    {Command::ButtonPointsList, "ODPSLIST", Command::PointsList},
    {Command::ButtonDailyHoroscope, "ODHOEINZ", Command::DailyHoroscope},
    {Command::ButtonAddresses, "ODADEINZ", Command::Addresses},
    {Command::ButtonSpecialDays, "ODADPERS", Command::SpecialDays},
    {Command::ButtonArchive, "ODXXARCH", Command::Archive},
    {Command::ButtonChooseDay, "ODXXDATE", Command::ChooseDay},
    {Command::ButtonProgramEnd, "ODXXENDE", Command::ProgramEnd},
};

// The position is the stored background index, so entries must not be reordered without the radio
// mapping in the background dialog: index 0 is "leer", index 11 "vase".
constexpr const char* BackgroundBitmaps[12] = {"leer",  "buch",  "blume", "mann",   "frau",   "herz",
                                               "wiese", "paris", "linie", "farben", "himmel", "vase"};

// The commands whose check marks onCreate brings into line with the settings. Their order has no
// effect.
constexpr int DisplayOptionCommands[6] = {Command::ShowName,          Command::ShowCurrentDay,
                                          Command::ShowConfirmations, Command::ColourBackground,
                                          Command::EndQuery,          Command::ShowTitle};

// `name` is the name under which OpenDialogBox is asked for the dialog.
struct NamedProcedure {
    const char* name;
    WindowProc proc;
};

// A dialog opened by name in this program part needs its entry here; the names must match those in
// CommandTable and in the actions exactly.
constexpr NamedProcedure DialogProcedures[] = {
    {"ABOUT", ABOUTMSGPROC},       {"ZEITRAUM", ZEITRAUMMSGPROC}, {"TBTEXT", TBTEXTMSGPROC},
    {"TBLISTE", TBLISTEMSGPROC},   {"DATWAHL", DATWAHLMSGPROC},   {"STRSUCH", STRSUCHMSGPROC},
    {"ADRWAHL", ADRWAHLMSGPROC},   {"PASSWORD", PASSWORTMSGPROC}, {"PWABFRAG", PWABFRAGMSGPROC},
    {"HINGRUND", HINGRUNDMSGPROC}, {"PUSKALA", PUSKALAMSGPROC},   {"STERNZ", STERNZMSGPROC},
    {"ARCHIV", ARCHIVMSGPROC},     {"LAUFWERK", LAUFWERKMSGPROC}, {"GRLAYOUT", GraphLayoutProc},
    {"TBMONJ", TBMONJMSGPROC},     {"ADRESS", ADRESSMSGPROC},     {"ADRUEB", ADRUEBMSGPROC},
    {"PERSDAT", PERSDATMSGPROC},   {"DRUADAR", DRUADARMSGPROC},   {"SERBRIEF", SERBRIEFMSGPROC},
    {"DRUMENU", DRUMENUMSGPROC},
};

// Window creation: buttons, copy buffer, paths, screen scheme, shared objects, check marks.
void onCreate(Window& window) {
    // Ten squares of 64 pixels fill a width of 640: button 3 covers x 192 to 256, y 5 to 69.
    for (int i = 0; i < 10; ++i) window.AddOwnerDrawButton(PictureButtons[i].id, Rect{i * 64, 5, i * 64 + 64, 69});
    CopyBuffer = std::make_unique<char[]>(CopyBufferSize);
    // Makes the buffer an empty string, so that it can be read before anything was copied.
    CopyBuffer[0] = 0;
    ProgramFilePath = programFilePath();
    ProgramDirectory = programDirectory();
    // File names without a directory, such as that of the address file, are resolved against the
    // working directory. A failure is only reported and the start goes on.
    if (chdir(ProgramDirectory.c_str()) != 0) std::perror("kolibant: program directory");
    HelpFilePath = ProgramDirectory + "/KOLIBANT.HLP";
    AddressFileName = AddressFileLeaf;
    // A screen 348 pixels high counts as monochrome, and DrawPanelFrame then draws nothing.
    ColourScreen = ScreenSize().cy != 348;
    // The bands and dialogs use the shared brushes and fonts, so these are created before the
    // first paint.
    CreateSharedObjects();
    // Marks are only ever cleared here: an option that is on keeps the mark the menu gives it.
    // ToggleDisplayOption later reads its state from these marks.
    for (int command : DisplayOptionCommands)
        if (!DisplayOption(DisplayOptionOfCommand(command))) window.CheckMenuItem(command, false);
}

// The bands have fixed places counted from the bottom edge. At a height of 480 the title covers y
// 350 to 405, the name 405 to 430 and the day 430 to 455. A band that is switched off leaves the
// background picture visible in its place; the others do not move up.
void paintBands(Window& window, Dc& dc) {
    ClientRectangle = window.GetClientRect();
    const Rect& r = ClientRectangle;
    std::string_view background = BackgroundBitmapName(BackgroundIndex());
    // The 32 by 32 bitmap is tiled over the whole client area, 20 columns at a width of 640. It
    // must come first, since the bands are painted over it.
    for (int x = 0; x < r.right; x += 32)
        for (int y = 0; y < r.bottom; y += 32) dc.DrawBitmap(background, x, y, 32, 32);
    dc.SelectPen(Pen{});
    const Colour white = RGB(255, 255, 255);
    if (DisplayOption(settings::ShowTitle)) {
        dc.SelectBrush(SharedBrushes[BrushBand]);
        dc.Rectangle(r.left, r.bottom - 130, r.right, r.bottom - 75);
        dc.DrawIcon("KOLIBANT", r.left + 10, r.bottom - 110);
        // Alignment 1 makes x the right end of the text, so it ends 30 pixels before the window's
        // right edge.
        DrawTextAt(dc, TitleBandText(), r.right - 30, r.bottom - 120, FontArial25Bold, false, 1, white, white);
    }
    if (DisplayOption(settings::ShowName)) {
        dc.SelectBrush(SharedBrushes[BrushGrey]);
        dc.Rectangle(r.left, r.bottom - 75, r.right, r.bottom - 50);
        DrawTextAt(dc, NameBandText(), r.right - 30, r.bottom - 70, FontModern16Bold, false, 1, white, white);
    }
    if (DisplayOption(settings::ShowCurrentDay)) {
        dc.SelectBrush(SharedBrushes[BrushGrey]);
        dc.Rectangle(r.left, r.bottom - 50, r.right, r.bottom - 25);
        DrawTextAt(dc, DayBandText(), r.right - 30, r.bottom - 45, FontModern16Bold, false, 1, white, white);
    }
    // Two strips of five pixels frame the row of buttons, which lies between y 5 and y 69. They
    // end at 640, where the tenth button ends.
    dc.SelectBrush(SharedBrushes[BrushBand]);
    dc.Rectangle(r.left, r.top, 640, r.top + 5);
    dc.Rectangle(r.left, r.top + 69, 640, r.top + 74);
}

// Null for an id that is no picture button; dispatchCommand relies on this to leave menu commands
// unchanged.
const PictureButton* pictureButton(int id) {
    for (const auto& button : PictureButtons)
        if (button.id == id) return &button;
    return nullptr;
}

void drawPictureButton(const Message& message) {
    const PictureButton* button = pictureButton(message.id);
    if (button && message.dc)
        message.dc->DrawBitmap(button->bitmap, message.itemRect.left, message.itemRect.top, message.itemRect.right,
                               message.itemRect.bottom);
}

// Looks for a file of any month, unlike the charts, which need the current month or year.
bool anyMonthFile(std::string_view extension) { return anyFileMatches(AllMonthFilePatterns(extension)); }

// Only a regular file counts: a FIFO or device named like a month file is never waited on.
bool fileReadable(const std::string& name) {
    std::FILE* file = platform::openRegularFileForReading(name);
    if (!file) return false;
    std::fclose(file);
    return true;
}

// --- The commands -------------------------------------------------------------------------------

// How a command changes the function code: not at all, set for good, or saved and put back when
// the command ends.
enum class KindChange { Keep, Set, Save };
// What a command leaves behind when it saved the function code.
enum class Afterwards { PutBack, Stays };
using CommandAction = Afterwards (*)(int command);

// A dialog asks to be opened anew by ending with 1; any other result ends the loop.
void openAgainWhileOne(std::string_view name) {
    while (OpenDialogBox(name, MainWindow) == 1) {
    }
}

// The overview dialogs end with 1 to be opened anew for another period: the command comes again.
void reissueOnOne(std::string_view name, int command) {
    // Posting instead of looping lets runCommand put the function code back first. The command
    // then runs from the start, so its check for existing files is made again for the new period.
    if (OpenDialogBox(name, MainWindow) == 1 && MainWindow) MainWindow->PostCommand(command, 0);
}

Afterwards editDiaryEntry(int) {
    // The current day may have changed since the last command, so the names are built again before
    // the entry is read.
    BuildMonthFileNames();
    readDiaryEntry();
    openAgainWhileOne("TBTEXT");
    RepaintMainWindow();
    return Afterwards::PutBack;
}

// After the list was open the function code stays at the diary entry, although the row saved the
// old one. If there is no month file, the old code is put back.
Afterwards chooseDiaryEntry(int) {
    if (!anyMonthFile("DI")) {
        ShowInfoBox(MainWindow, LoadText(303));
        return Afterwards::PutBack;
    }
    OpenDialogBox("TBLISTE", MainWindow);
    // The list may have chosen another day: the bands show it.
    RepaintMainWindow();
    return Afterwards::Stays;
}

// Shared by the four print commands. RunPrintJob is not told what to print; the rows differ only
// in the function code that runCommand has set.
Afterwards printAndRepaint(int) {
    RunPrintJob(MainWindow);
    RepaintMainWindow();
    return Afterwards::PutBack;
}

Afterwards diaryMonthChart(int command) {
    BuildMonthFileNames();
    // The month chart needs the file of the current month itself, whose name BuildMonthFileNames
    // has just set.
    if (!fileReadable(DiaryFileName)) ShowInfoBox(MainWindow, LoadText(303));
    else reissueOnOne("TBMONJ", command);
    return Afterwards::PutBack;
}

Afterwards diaryYearChart(int command) {
    // For the year chart one file of any month of the current year is enough.
    if (findFiles(YearFilePattern(CurrentDay.year, "DI")).empty()) ShowInfoBox(MainWindow, LoadText(303));
    else reissueOnOne("TBMONJ", command);
    return Afterwards::PutBack;
}

Afterwards endProgram(int) {
    // The user may answer the end query with no, and the program then simply goes on.
    ExitProcedure();
    return Afterwards::PutBack;
}

Afterwards editPointsEntry(int) {
    openAgainWhileOne("PUSKALA");
    RepaintMainWindow();
    return Afterwards::PutBack;
}

Afterwards choosePointsEntry(int) {
    if (!anyMonthFile("PS")) {
        ShowInfoBox(MainWindow, LoadText(323));
        return Afterwards::PutBack;
    }
    // Only a list ended with 1 leads on to the points dialog. Names and entry are renewed in
    // between, because the list may have chosen a day in another month.
    if (OpenDialogBox("TBLISTE", MainWindow) == 1) {
        BuildMonthFileNames();
        readPointsEntry();
        OpenDialogBox("PUSKALA", MainWindow);
    }
    RepaintMainWindow();
    return Afterwards::PutBack;
}

Afterwards pointsYearChart(int command) {
    if (findFiles(YearFilePattern(CurrentDay.year, "PS")).empty()) ShowInfoBox(MainWindow, LoadText(323));
    else reissueOnOne("TBMONJ", command);
    return Afterwards::PutBack;
}

// Serves the month total and the single areas alike; the function code of the row tells the chart
// which one is wanted.
Afterwards pointsMonthChart(int command) {
    BuildMonthFileNames();
    if (!fileReadable(PointsFileName)) ShowInfoBox(MainWindow, LoadText(323));
    else reissueOnOne("TBMONJ", command);
    return Afterwards::PutBack;
}

// Uses the same dialog as the points entry; the function code set by the row tells the two apart.
Afterwards dailyHoroscope(int) {
    OpenDialogBox("PUSKALA", MainWindow);
    BuildMonthFileNames();
    RepaintMainWindow();
    return Afterwards::PutBack;
}

Afterwards overview(int command) {
    reissueOnOne("TBMONJ", command);
    return Afterwards::PutBack;
}

Afterwards addressOverview(int) {
    // A result of 0 counts as "no addresses" only if a procedure is registered for the dialog;
    // otherwise no notice is shown.
    if (OpenDialogBox("ADRUEB", MainWindow) != 0 || !DialogProcedure("ADRUEB")) return Afterwards::PutBack;
    // 0: no addresses (an address file that cannot be read was named by the overview, which ends with 2).
    ShowNoticeBox(MainWindow, LoadText(911));
    return Afterwards::PutBack;
}

Afterwards writeMergeFile(int) {
    WriteMergeFileOfAllAddresses(MainWindow);
    return Afterwards::PutBack;
}

Afterwards restoreArchive(int) {
    // The archive dialog follows only when the drive dialog ended with 1.
    if (OpenDialogBox("LAUFWERK", MainWindow) == 1) OpenDialogBox("ARCHIV", MainWindow);
    return Afterwards::PutBack;
}

Afterwards chooseDay(int) {
    // The day dialog ends with 1 only after it has set CurrentDay, so going back needs no repaint.
    if (OpenDialogBox("ZEITRAUM", MainWindow) == 1) RepaintMainWindow();
    return Afterwards::PutBack;
}

// The host clock is never set: "system date" takes the current day back to the start date.
Afterwards chooseDayFromToday(int command) {
    // Must come before the dialog, which fills its fields from CurrentDay when it opens.
    GoToToday();
    return chooseDay(command);
}

Afterwards setStandardPassword(int) {
    SetStandardPassword();
    return Afterwards::PutBack;
}

Afterwards showHelpContents(int) {
    ShowHelpContents(MainWindow);
    return Afterwards::PutBack;
}

// `kind` has no effect when `change` is Keep. A row needs either an action or a dialog name, since
// runCommand opens `dialog` whenever the action is null.
struct CommandRow {
    int command;
    KindChange change;
    int16_t kind;
    CommandAction action;         // what the command does; null: it opens `dialog`
    const char* dialog = nullptr; // the dialog a command without an action opens
};

using K = KindChange;
namespace P = PrintKind;

// One row for each command; the first match is taken. None in a Keep row is only a filler, while
// the print layout row really sets the code to None.
constexpr CommandRow CommandTable[] = {
    {Command::DiaryEntry, K::Set, P::DiaryEntry, editDiaryEntry},
    {Command::DiaryList, K::Save, P::DiaryEntry, chooseDiaryEntry},
    {Command::DiaryPrintMonth, K::Save, P::DiaryMonthEntries, printAndRepaint},
    {Command::DiaryPrintDay, K::Save, P::DiaryEntry, printAndRepaint},
    {Command::DiaryMonthChart, K::Save, P::DiaryMonthChart, diaryMonthChart},
    {Command::DiaryYearChart, K::Save, P::DiaryYearChart, diaryYearChart},
    {Command::ProgramEnd, K::Keep, P::None, endProgram},
    {Command::PointsEntry, K::Save, P::PointsEntry, editPointsEntry},
    {Command::PointsList, K::Save, P::PointsEntry, choosePointsEntry},
    {Command::PointsPrintMonth, K::Save, P::PointsMonthEntries, printAndRepaint},
    {Command::PointsPrintDay, K::Save, P::PointsEntry, printAndRepaint},
    {Command::PointsYearChart, K::Save, P::PointsYear, pointsYearChart},
    {Command::PointsMonthTotal, K::Save, P::PointsMonthTotal, pointsMonthChart},
    {Command::PointsMonthBeruf, K::Save, P::PointsMonthBeruf, pointsMonthChart},
    {Command::PointsMonthFinanzen, K::Save, P::PointsMonthFinanzen, pointsMonthChart},
    {Command::PointsMonthFamilie, K::Save, P::PointsMonthFamilie, pointsMonthChart},
    {Command::PointsMonthLiebe, K::Save, P::PointsMonthLiebe, pointsMonthChart},
    {Command::PointsMonthHobby, K::Save, P::PointsMonthHobby, pointsMonthChart},
    {Command::PointsMonthKultur, K::Save, P::PointsMonthKultur, pointsMonthChart},
    {Command::PointsMonthSport, K::Save, P::PointsMonthSport, pointsMonthChart},
    {Command::PointsMonthEssen, K::Save, P::PointsMonthEssen, pointsMonthChart},
    {Command::PointsMonthTrinken, K::Save, P::PointsMonthTrinken, pointsMonthChart},
    {Command::PointsMonthGesundheit, K::Save, P::PointsMonthGesundheit, pointsMonthChart},
    {Command::DailyHoroscope, K::Save, P::DailyHoroscope, dailyHoroscope},
    {Command::MonthlyHoroscope, K::Save, P::MonthlyHoroscope, overview},
    {Command::YearlyHoroscope, K::Save, P::YearlyHoroscope, overview},
    {Command::ZodiacSign, K::Keep, P::None, nullptr, "STERNZ"},
    {Command::Addresses, K::Set, P::AddressSheets, nullptr, "ADRESS"},
    {Command::AddressOverview, K::Set, P::AddressTable, addressOverview},
    {Command::AddressPrint, K::Set, P::AddressPrintSelection, nullptr, "DRUADAR"},
    {Command::MergeFile, K::Keep, P::None, writeMergeFile},
    {Command::MergeFields, K::Keep, P::None, nullptr, "SERBRIEF"},
    {Command::SpecialDays, K::Set, P::SpecialDays, nullptr, "PERSDAT"},
    {Command::Archive, K::Set, P::ArchiveLabel, nullptr, "ARCHIV"},
    {Command::Restore, K::Set, P::Restore, restoreArchive},
    {Command::ChooseDay, K::Save, P::ChooseDay, chooseDay},
    {Command::SystemDate, K::Save, P::ChooseDay, chooseDayFromToday},
    {Command::ChangePassword, K::Save, P::ChangePassword, nullptr, "PASSWORD"},
    {Command::StandardPassword, K::Keep, P::None, setStandardPassword},
    {Command::ChangeName, K::Save, P::ChangeName, nullptr, "PASSWORD"},
    {Command::PrintLayout, K::Set, P::None, nullptr, "DRUMENU"},
    {Command::ChartLayout, K::Keep, P::None, nullptr, "GRLAYOUT"},
    {Command::Background, K::Keep, P::None, nullptr, "HINGRUND"},
    {Command::About, K::Keep, P::None, nullptr, "ABOUT"},
    {Command::HelpContents, K::Keep, P::None, showHelpContents},
};

// For the points list opened while the address code is set, the address code is saved, the points
// code is set, the action runs, and the address code is put back. A Set row leaves its code in
// place after the command. A Save row does so only when its action returns Stays.
void runCommand(const CommandRow& row) {
    if (row.change == KindChange::Save) SavedPrintKind = CurrentPrintKind;
    if (row.change != KindChange::Keep) CurrentPrintKind = row.kind;
    Afterwards afterwards = Afterwards::PutBack;
    // Rows that only open a dialog keep PutBack, and the dialog's result is not used.
    if (row.action) afterwards = row.action(row.command);
    else OpenDialogBox(row.dialog, MainWindow);
    if (row.change == KindChange::Save && afterwards == Afterwards::PutBack) CurrentPrintKind = SavedPrintKind;
}

// Tries four meanings in turn: a picture button becomes its menu command, then the command table
// is searched, then the display options, and last the help topics. Pressing ButtonDiaryEntry thus
// ends in editDiaryEntry, just as the menu command does. An id that fits none of them is ignored.
void dispatchCommand(int command) {
    if (const PictureButton* button = pictureButton(command)) command = button->command;
    for (const CommandRow& row : CommandTable)
        if (row.command == command) {
            runCommand(row);
            return;
        }
    // Compared with 0 because -1 marks other commands; a settings field numbered 0 would still
    // count as an option.
    if (DisplayOptionOfCommand(command) >= 0) {
        ToggleDisplayOption(*MainWindow, command);
        return;
    }
    if (uint32_t context = HelpContextOfMenuCommand(command)) ShowHelpTopic(MainWindow, context, true);
}

} // namespace

// Must run before the first dialog is opened; CreateDiaryMainWindow calls it before it creates the
// window.
void RegisterDialogProcedures() {
    for (const auto& entry : DialogProcedures) SetDialogProcedure(entry.name, entry.proc);
    RegisterReportRenderers();
    RegisterAddressReports();
}

// An index outside 0 to 11 falls back to 1: both -1 and 12 give "buch", not the picture "leer".
std::string_view BackgroundBitmapName(int index) { return BackgroundBitmaps[index >= 0 && index < 12 ? index : 1]; }

std::string TitleBandText() { return " Lorimak,  Version 3.0"; }

// The literal contains an umlaut and is converted by ansi() before the user name is appended.
std::string NameBandText() { return ansi(" Persönliche Aufzeichnungen von: ") + UserName(); }

std::string DayBandText() {
    std::string text = ansi(" Aktuell ausgewählter Tag:  ");
    AppendDateText(CurrentDay, text);
    text += " - Wochentag: ";
    // CurrentDay.year counts from 1900, but the weekday needs the full year: 94 becomes 1994, 124
    // becomes 2024.
    AppendWeekdayName(CurrentDay.day, CurrentDay.month, 1900 + CurrentDay.year, text);
    return text;
}

// Returns 1 for messages handled here and 0 for the others.
intptr_t WNDPROC(Window& window, const Message& message) {
    switch (message.kind) {
    case MessageKind::Create:
        onCreate(window);
        return 1;
    case MessageKind::Paint:
        if (message.dc) paintBands(window, *message.dc);
        // Comes after the bands are drawn. It is called on each Paint message, not just on the
        // first, so it has to cope with repeated calls.
        PasswordStartCheck(window);
        return 1;
    case MessageKind::DrawItem:
        drawPictureButton(message);
        return 1;
    case MessageKind::Command:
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

// Shared by the menu command and the window's Close message. With the end query switched on, any
// answer but yes returns before anything is released, so the program can go on unharmed. With it
// switched off, the program ends without asking.
void ExitProcedure() {
    if (DisplayOption(settings::EndQuery) &&
        MessageBox(MainWindow, LoadText(950), QueryCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CopyBuffer.reset();
    // Help is closed while the main window it is called with still exists.
    QuitHelp(MainWindow);
    // The host clock is never set, so there is no date to put back.
    if (MainWindow) MainWindow->DestroyWindow();
    // Ends the message loop in which WinMain waits.
    PostQuitMessage(0);
}

intptr_t ABOUTMSGPROC(Window& dialog, const Message& message) {
    // Other messages are left to the default handling; the dialog reacts only to its buttons.
    if (message.kind != MessageKind::Command) return 0;
    if (message.id == AboutControl::BackButton) dialog.EndDialog(1);
    else if (message.id == IDCANCEL) dialog.EndDialog(0);
    return 1;
}

namespace {

// A rewrite of the program file, a month file, the address file or the merge file that was killed
// leaves its temporary file behind.
// Only this copy can be rewriting in the directory while it holds the lock.
void removeLeftoversOfKilledRewrites() {
    const std::string programFile = programFilePath();
    // "/opt/x/PROG" gives "PROG". Without a slash rfind returns npos, and npos + 1 is 0, so the
    // whole name is kept.
    const std::string programName = programFile.substr(programFile.rfind('/') + 1);
    // The predicate names the files whose leftovers may be deleted: the program file, diary and
    // points month files, the address file and the merge file. Leftovers of other names stay in
    // the directory.
    removeRewriteLeftovers(programDirectory(), [&](std::string_view name) {
        return name == programName || ParseMonthFileName(name, "DI") || ParseMonthFileName(name, "PS") ||
               name == AddressFileLeaf || name == MergeFileName;
    });
}

} // namespace

// Resources and dialog procedures are registered before the window exists, because its creation
// and first commands need them. Returns null if the window cannot be created; the start date and
// accelerators are then not set.
Window* CreateDiaryMainWindow() {
    resources::RegisterDiaryResources();
    RegisterDialogProcedures();
    MainWindowSpec spec{"KOLIBANT", "LORIMAK", 0, 0, 640, 480, "KOLIBANT", "KOLIBANT", RGB(127, 127, 127)};
    // MainWindow is set only when CreateMainWindow returns, so code handling the Create message
    // has to use its window parameter, as onCreate does.
    MainWindow = CreateMainWindow(spec, WNDPROC);
    if (!MainWindow) return nullptr;
    // Read before WinMain shows the window, whose bands show the current day.
    ReadStartDate();
    SetAcceleratorTable(*MainWindow, resources::DiaryAccelerators());
    return MainWindow;
}

// Returns 1 if another copy holds the directory, 2 if the main window could not be created, and
// otherwise the result of the message loop.
int WinMain(int argc, char** argv) {
    InitApplication(argc, argv);
    // Two copies on one program directory would overwrite each other's changes.
    if (!LockProgramDirectory(programDirectory())) {
        // The text stands here as a literal because the resources that LoadText reads are
        // registered only further down. There is no main window yet to own the box.
        MessageBox(nullptr, ansi("LORIMAK ist in diesem Verzeichnis bereits geöffnet."), "LORIMAK",
                   MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    // Must follow the lock: without it, the temporary file of another running copy could be
    // deleted in the middle of a rewrite.
    removeLeftoversOfKilledRewrites();
    resources::RegisterDiaryResources();
    if (!CreateDiaryMainWindow()) {
        MessageBox(nullptr, LoadText(2), "", MB_OK | MB_ICONEXCLAMATION);
        return 2;
    }
    // Gives the shared rectangle a valid value before the first paint, which sets it again.
    ClientRectangle = MainWindow->GetClientRect();
    ShowMainWindow(*MainWindow);
    return RunMessageLoop();
}
