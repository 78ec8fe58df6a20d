/*
 * Drives the main window through its window procedure, its keyboard and its help calls, and
 * compares what it paints, opens, prints and reports. MainWindowTest gives each test reset program
 * state and a working directory of its own; its command() sends one menu command and then lets
 * pending events run. The large tables feed parameterised fixtures, so one row becomes one named
 * test. Stub dialogs stand in for real ones and record their name and the CurrentPrintKind they
 * saw, while real dialogs are driven by queued scripts. Both stub end codes and scripts must be
 * queued before the command that opens the dialog.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DiaryTestSupport.h"
#include "DiaryText.h"
#include "RowName.h"
#include "TempDir.h"
#include "core/DialogRegistry.h"
#include "core/Help.h"
#include "core/Settings.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "resources/Commands.h"
#include "resources/DiaryResources.h"
#include "resources/controls/AboutControls.h"
#include "resources/controls/DayDialogControls.h"
#include "shell/MainWindow.h"
#include "storage/Calendar.h"

using platform::testing::ShownMessageBoxes;

namespace {

// The dialogs replaced by stubs in the dispatch tests. A dialog that a row of DispatchCases opens
// must be listed here, or that row opens the real dialog and StubRuns() misses it.
const std::vector<std::string> AllDialogs = {"TBTEXT",   "TBLISTE",  "TBMONJ",   "PUSKALA",  "STERNZ",   "ADRESS",
                                             "ADRUEB",   "DRUADAR",  "SERBRIEF", "PERSDAT",  "ARCHIV",   "LAUFWERK",
                                             "ZEITRAUM", "PASSWORD", "DRUMENU",  "GRLAYOUT", "HINGRUND", "ABOUT"};

// GoogleTest builds a new fixture object for each test, so dir is a new directory every time.
// Program state such as CurrentDay is global and outlives the object, which is why SetUp resets
// it.
class MainWindowTest : public ::testing::Test {
protected:
    // The file tests write month files by bare name, so the directory has to be entered before a
    // test body creates any.
    void SetUp() override {
        ResetDiaryState();
        dir.enter();
    }
    // The stubs are installed globally. Left in place, they would also answer for the real dialogs
    // that later tests open, such as ZEITRAUM or ABOUT.
    void TearDown() override { RemoveStubDialogs(); }
    // Calls the window procedure directly and returns only after ProcessEvents(), so a test can
    // check dialogs, message boxes and state on its next line. Scripts, answers and end codes have
    // to be queued before the call.
    void command(int id) {
        platform::Message message{platform::MessageKind::Command};
        message.id = id;
        WNDPROC(DiaryMainWindow(), message);
        platform::ProcessEvents();
    }
    TempDir dir;
};

// The band text is made from CurrentDay at the time of the call, so assigning a new day is enough
// to change it. Years count from 1900: 126 is 2026 and shows as 26, and 94 is 1994.
TEST_F(MainWindowTest, BandsShowTitleNameAndTodayInTwoDigitYearForm) {
    EXPECT_EQ(TitleBandText(), " Lorimak,  Version 3.0");
    EXPECT_EQ(NameBandText(), platform::ansi(" Persönliche Aufzeichnungen von: kein Name vergeben"));
    EXPECT_EQ(DayBandText(), platform::ansi(" Aktuell ausgewählter Tag:  16.12.26 - Wochentag: Mittwoch"));
    CurrentDay = {5, 3, 94};
    EXPECT_EQ(DayBandText(), platform::ansi(" Aktuell ausgewählter Tag:  05.03.94 - Wochentag: Samstag"));
}

// The recorded paint of a client area of the given size.
std::vector<platform::Primitive> paintMainWindow(int width, int height) {
    // The size given here only sets the image. The layout comes from the client rectangle of the
    // main window, so callers pass that window's own right and bottom to make the two agree.
    auto dc = platform::CreateImageDc(width, height);
    // Recording has to be on before the Paint message is sent, otherwise the primitives drawn by
    // it are not collected.
    dc->startRecording();
    platform::Message message{platform::MessageKind::Paint};
    message.dc = dc.get();
    // The paint reads the window's client rectangle; draw through a window of the wanted size.
    platform::Window& window = DiaryMainWindow();
    WNDPROC(window, message);
    // The result is returned by value, so it stays valid after dc is destroyed at the end of this
    // function.
    return dc->recorded();
}

// Keeps the drawing order, so a comparison with an expected list also checks which band or bar is
// painted first.
std::vector<platform::Rect> rectangles(const std::vector<platform::Primitive>& primitives) {
    std::vector<platform::Rect> result;
    for (const auto& p : primitives)
        if (p.kind == platform::Primitive::Kind::Rectangle) result.push_back(p.rect);
    return result;
}

// Sorts the recorded primitives by kind and checks each group against positions worked out from
// the client size.
TEST_F(MainWindowTest, PaintTilesTheBackgroundAndDrawsBandsAndBars) {
    auto client = DiaryMainWindow().GetClientRect();
    auto primitives = paintMainWindow(client.right, client.bottom);
    int tiles = 0;
    for (const auto& p : primitives)
        if (p.kind == platform::Primitive::Kind::Bitmap) {
            EXPECT_EQ(p.text, "buch");
            ++tiles;
        }
    // Tiles are 32 by 32 pixels and the count is rounded up, so a partly visible tile at the edge
    // still counts. A width of 640 gives (640 + 31) / 32 = 20 tiles, and 641 gives 21.
    EXPECT_EQ(tiles, ((client.right + 31) / 32) * ((client.bottom + 31) / 32));
    int r = client.right, b = client.bottom;
    // Bands hang from the bottom edge and follow the client width; bars stay at the top and are
    // 640 wide whatever the window size. With a height of 480 the bands cover 350 to 405, 405 to
    // 430 and 430 to 455, which leaves the last 25 pixels to the background.
    std::vector<platform::Rect> expected = {
        {0, b - 130, r, b - 75}, {0, b - 75, r, b - 50}, {0, b - 50, r, b - 25}, {0, 0, 640, 5}, {0, 69, 640, 74}};
    EXPECT_EQ(rectangles(primitives), expected);
    std::vector<std::string> texts;
    for (const auto& p : primitives)
        if (p.kind == platform::Primitive::Kind::Text) {
            texts.push_back(p.text);
            EXPECT_EQ(p.textAlign, platform::TA_RIGHT);
            // With right alignment the recorded position is the right end of the text, so each
            // line ends 30 pixels before the window edge.
            EXPECT_EQ(p.rect.left, r - 30);
            EXPECT_EQ(p.textColour, platform::RGB(255, 255, 255));
            EXPECT_EQ(p.backgroundMode, platform::TRANSPARENT);
        }
    // Comparing the whole list checks both the number of texts and their order from the top band
    // to the bottom one.
    EXPECT_EQ(texts, (std::vector<std::string>{TitleBandText(), NameBandText(), DayBandText()}));
}

TEST_F(MainWindowTest, WithEveryBandOffOnlyBackgroundAndBarsArePainted) {
    // The loop variable hides the fixture's method of the same name, so the call needs this->.
    for (int command : {Command::ShowTitle, Command::ShowName, Command::ShowCurrentDay}) this->command(command);
    auto client = DiaryMainWindow().GetClientRect();
    auto primitives = paintMainWindow(client.right, client.bottom);
    EXPECT_EQ(rectangles(primitives), (std::vector<platform::Rect>{{0, 0, 640, 5}, {0, 69, 640, 74}}));
    for (int command : {Command::ShowTitle, Command::ShowName, Command::ShowCurrentDay}) this->command(command);
    // The second round of toggles switches the bands on again, giving three bands and two bars, so
    // five rectangles.
    EXPECT_EQ(rectangles(paintMainWindow(client.right, client.bottom)).size(), 5u);
}

// The options start switched on. Two toggles per option show that the command flips the mark both
// ways and leave the option as it was found.
TEST_F(MainWindowTest, DisplayOptionsToggleTheirCheckMarks) {
    for (int command : {Command::ShowCurrentDay, Command::ShowName, Command::ShowConfirmations,
                        Command::ColourBackground, Command::EndQuery, Command::ShowTitle}) {
        EXPECT_TRUE(DiaryMainWindow().IsMenuItemChecked(command));
        this->command(command);
        EXPECT_FALSE(DiaryMainWindow().IsMenuItemChecked(command));
        this->command(command);
        EXPECT_TRUE(DiaryMainWindow().IsMenuItemChecked(command));
    }
}

// One row of the dispatch table: what is prepared, then what must be seen afterwards. The last two
// members have defaults, so a row that shows no message and prints nothing can stop after
// kindAfter.
struct DispatchCase {
    // Also the first part of the test's name, so rows that share a command must differ in files or
    // ends to keep their names distinct.
    int command;
    std::vector<std::string> files;                // made in the program directory first
    std::vector<std::pair<std::string, int>> ends; // queued end codes of stand-in dialogs
    // Compared in order and in full. A second entry means the first dialog's end code led on:
    // TBTEXT ended with 1 opens TBTEXT again, while TBLISTE ended with 1 from the points list
    // opens PUSKALA.
    std::vector<StubRun> opened;                   // dialogs opened, with the code they saw
    int kindAfter;                                 // CurrentPrintKind afterwards (it was 7 before)
    int message = 0;                               // string shown, 0 for none
    // The print kinds expected in PrintJobLog(), in order. The print commands open no dialog and
    // leave CurrentPrintKind at 7, so this list is where their effect shows.
    std::vector<int16_t> printed = {};
};

// Rows print as their command, not as bytes.
void PrintTo(const DispatchCase& c, std::ostream* out) { *out << "command " << c.command; }

// DI1226.DI and the like: the month files of the fixed today, 16.12.2026.
const std::string MonthDiary = "DI12126.DI", MonthPoints = "DI12126.PS";

namespace P = PrintKind;

// Rows with and without files form pairs. The year chart with DI0125.DI reports 303 because that
// file belongs to year 25, while DI01126.DI belongs to 126, the current year. The lists are less
// strict: DI0394.DI is enough to open the diary list. A diary file does not count for the points
// list, which then reports 323. The table uses MonthDiary and MonthPoints, which must stay defined
// above it because objects in one source file are initialised from top to bottom.
const DispatchCase DispatchCases[] = {
    {Command::DiaryEntry, {}, {{"TBTEXT", 1}}, {{"TBTEXT", P::DiaryEntry}, {"TBTEXT", P::DiaryEntry}}, P::DiaryEntry},
    {Command::ButtonDiaryEntry, {}, {}, {{"TBTEXT", P::DiaryEntry}}, P::DiaryEntry},
    {Command::DiaryList, {}, {}, {}, 7, 303},
    {Command::DiaryList, {MonthDiary}, {}, {{"TBLISTE", P::DiaryEntry}}, P::DiaryEntry},
    {Command::ButtonDiaryList, {"DI0394.DI"}, {}, {{"TBLISTE", P::DiaryEntry}}, P::DiaryEntry},
    {Command::DiaryPrintMonth, {}, {}, {}, 7, 0, {P::DiaryMonthEntries}},
    {Command::DiaryPrintDay, {}, {}, {}, 7, 0, {P::DiaryEntry}},
    {Command::DiaryMonthChart, {}, {}, {}, 7, 303},
    {Command::DiaryMonthChart,
     {MonthDiary},
     {{"TBMONJ", 1}},
     {{"TBMONJ", P::DiaryMonthChart}, {"TBMONJ", P::DiaryMonthChart}},
     7},
    {Command::DiaryYearChart, {"DI0125.DI"}, {}, {}, 7, 303},
    {Command::DiaryYearChart, {"DI01126.DI"}, {}, {{"TBMONJ", P::DiaryYearChart}}, 7},
    {Command::PointsEntry, {}, {{"PUSKALA", 1}}, {{"PUSKALA", P::PointsEntry}, {"PUSKALA", P::PointsEntry}}, 7},
    {Command::ButtonPointsEntry, {}, {}, {{"PUSKALA", P::PointsEntry}}, 7},
    {Command::PointsList, {MonthDiary}, {}, {}, 7, 323},
    {Command::PointsList,
     {MonthPoints},
     {{"TBLISTE", 1}},
     {{"TBLISTE", P::PointsEntry}, {"PUSKALA", P::PointsEntry}},
     7},
    {Command::ButtonPointsList, {MonthPoints}, {}, {{"TBLISTE", P::PointsEntry}}, 7},
    {Command::PointsPrintMonth, {}, {}, {}, 7, 0, {P::PointsMonthEntries}},
    {Command::PointsPrintDay, {}, {}, {}, 7, 0, {P::PointsEntry}},
    {Command::PointsYearChart, {}, {}, {}, 7, 323},
    {Command::PointsYearChart, {"DI03126.PS"}, {}, {{"TBMONJ", P::PointsYear}}, 7},
    {Command::PointsMonthTotal, {}, {}, {}, 7, 323},
    {Command::PointsMonthTotal, {MonthPoints}, {}, {{"TBMONJ", P::PointsMonthTotal}}, 7},
    {Command::PointsMonthBeruf, {MonthPoints}, {}, {{"TBMONJ", P::PointsMonthBeruf}}, 7},
    {Command::PointsMonthHobby, {MonthPoints}, {}, {{"TBMONJ", P::PointsMonthHobby}}, 7},
    {Command::PointsMonthGesundheit, {MonthPoints}, {}, {{"TBMONJ", P::PointsMonthGesundheit}}, 7},
    {Command::DailyHoroscope, {}, {}, {{"PUSKALA", P::DailyHoroscope}}, 7},
    {Command::ButtonDailyHoroscope, {}, {}, {{"PUSKALA", P::DailyHoroscope}}, 7},
    {Command::MonthlyHoroscope, {}, {}, {{"TBMONJ", P::MonthlyHoroscope}}, 7},
    {Command::YearlyHoroscope, {}, {}, {{"TBMONJ", P::YearlyHoroscope}}, 7},
    {Command::ZodiacSign, {}, {}, {{"STERNZ", 7}}, 7},
    {Command::Addresses, {}, {}, {{"ADRESS", P::AddressSheets}}, P::AddressSheets},
    {Command::ButtonAddresses, {}, {}, {{"ADRESS", P::AddressSheets}}, P::AddressSheets},
    {Command::AddressOverview, {}, {}, {{"ADRUEB", P::AddressTable}}, P::AddressTable, 911},
    {Command::AddressOverview, {}, {{"ADRUEB", 1}}, {{"ADRUEB", P::AddressTable}}, P::AddressTable},
    {Command::AddressPrint, {}, {}, {{"DRUADAR", P::AddressPrintSelection}}, P::AddressPrintSelection},
    {Command::MergeFile, {}, {}, {}, 7, 911},
    {Command::MergeFields, {}, {}, {{"SERBRIEF", 7}}, 7},
    {Command::SpecialDays, {}, {}, {{"PERSDAT", P::SpecialDays}}, P::SpecialDays},
    {Command::ButtonSpecialDays, {}, {}, {{"PERSDAT", P::SpecialDays}}, P::SpecialDays},
    {Command::Archive, {}, {}, {{"ARCHIV", P::ArchiveLabel}}, P::ArchiveLabel},
    {Command::ButtonArchive, {}, {}, {{"ARCHIV", P::ArchiveLabel}}, P::ArchiveLabel},
    {Command::Restore, {}, {}, {{"LAUFWERK", P::Restore}}, P::Restore},
    {Command::Restore, {}, {{"LAUFWERK", 1}}, {{"LAUFWERK", P::Restore}, {"ARCHIV", P::Restore}}, P::Restore},
    {Command::ChooseDay, {}, {}, {{"ZEITRAUM", P::ChooseDay}}, 7},
    {Command::ButtonChooseDay, {}, {}, {{"ZEITRAUM", P::ChooseDay}}, 7},
    {Command::SystemDate, {}, {}, {{"ZEITRAUM", P::ChooseDay}}, 7},
    {Command::ChangePassword, {}, {}, {{"PASSWORD", P::ChangePassword}}, 7},
    {Command::ChangeName, {}, {}, {{"PASSWORD", P::ChangeName}}, 7},
    {Command::PrintLayout, {}, {}, {{"DRUMENU", P::None}}, P::None},
    {Command::ChartLayout, {}, {}, {{"GRLAYOUT", 7}}, 7},
    {Command::Background, {}, {}, {{"HINGRUND", 7}}, 7},
    {Command::About, {}, {}, {{"ABOUT", 7}}, 7},
};

// A row's name: the command, the files made first and the queued end codes ("Command2150_WithDI12126PS").
std::string dispatchRowName(const ::testing::TestParamInfo<DispatchCase>& info) {
    // GoogleTest accepts only letters, digits and underscores in these names, so the dot of a file
    // name is dropped. The Restore row with a queued code ends in "_LAUFWERKEnds1", which sets it
    // apart from the plain Restore row.
    const DispatchCase& c = info.param;
    std::string name = "Command" + std::to_string(c.command);
    for (const auto& file : c.files) {
        name += "_With";
        for (char ch : file)
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    }
    for (const auto& [dialog, code] : c.ends) name += "_" + dialog + "Ends" + std::to_string(code);
    return name;
}

// Takes its reset state, directory and command() from MainWindowTest, and the row from
// WithParamInterface.
class CommandDispatchTest : public MainWindowTest, public ::testing::WithParamInterface<DispatchCase> {
protected:
    // Must run before the command, since the list and chart commands look for these files when
    // deciding between a dialog and a message.
    void prepareProgramDirectory() {
        for (const auto& file : GetParam().files) dir.write(file);
    }
};

// Runs one row from preparation to comparison. Everything is set up first, because command() comes
// back only when the whole chain of dialogs has ended.
TEST_P(CommandDispatchTest, EveryCommandSetsItsCodeOpensItsDialogAndChecksItsData) {
    const DispatchCase& c = GetParam();
    InstallStubDialogs(AllDialogs);
    prepareProgramDirectory();
    for (const auto& [name, code] : c.ends) QueueStubEnd(name, code);
    // A start value that tells two behaviours apart. PUSKALA sees PointsEntry but 7 is back
    // afterwards, so the command restored the code; STERNZ sees 7 itself, so the command did not
    // set one before opening it.
    CurrentPrintKind = 7;
    command(c.command);
    // Stops the test on a wrong count, because the loop below indexes StubRuns() by the positions
    // of c.opened.
    ASSERT_EQ(StubRuns().size(), c.opened.size());
    for (size_t i = 0; i < c.opened.size(); ++i) {
        EXPECT_EQ(StubRuns()[i].name, c.opened[i].name);
        EXPECT_EQ(StubRuns()[i].printKind, c.opened[i].printKind) << c.opened[i].name;
    }
    EXPECT_EQ(CurrentPrintKind, c.kindAfter);
    EXPECT_EQ(PrintJobLog(), c.printed);
    if (c.message == 0) {
        EXPECT_TRUE(ShownMessageBoxes().empty());
    } else {
        // Fatal for the same reason: the following lines read element 0.
        ASSERT_EQ(ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(c.message));
        // Message 911 is shown as a notice with the exclamation icon; the other messages in the
        // table, 303 and 323, are information boxes.
        bool notice = c.message == 911;
        EXPECT_EQ(ShownMessageBoxes()[0].caption, notice ? NoticeCaption : InfoCaption);
        // The mask keeps the icon bits of the flags, so the choice of buttons does not affect the
        // comparison.
        EXPECT_EQ(ShownMessageBoxes()[0].flags & 0xF0u,
                  unsigned(notice ? platform::MB_ICONEXCLAMATION : platform::MB_ICONINFORMATION));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandDispatchTest, ::testing::ValuesIn(DispatchCases), dispatchRowName);

// The file is a plain name that mkfifo resolves against the working directory, so the case relies
// on the fixture having entered its directory.
struct SpecialMonthFileCase {
    const char* name;
    int command;
    const char* file; // made as a FIFO: the month file of the fixed today
    int message;
};

void PrintTo(const SpecialMonthFileCase& c, std::ostream* out) { *out << c.name; }

class SpecialMonthFileTest : public MainWindowTest, public ::testing::WithParamInterface<SpecialMonthFileCase> {};

// A FIFO named like the month's file is no month file: the chart commands say there is nothing to show
// at once. The command runs in a child process, so that a wait in the open ends the test after a
// few seconds instead of hanging it.
TEST_P(SpecialMonthFileTest, AFifoNamedLikeTheMonthFileIsNeverWaitedOn) {
    InstallStubDialogs(AllDialogs);
    // Opening a FIFO for reading normally blocks until a writer opens it, and no writer ever comes
    // here. A command that simply opened the file would therefore hang.
    ASSERT_EQ(::mkfifo(GetParam().file, 0644), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child works on its own copy of memory, so the parent cannot see the message boxes shown
    // here. The checks are made in the child and only their outcome travels back, as exit code 0
    // or 1. Leaving through _exit skips destructors and exit handlers, so the child neither
    // removes the shared directory nor goes on running tests.
    if (child == 0) {
        command(GetParam().command);
        const bool told = ShownMessageBoxes().size() == 1 &&
                          ShownMessageBoxes()[0].text == platform::LoadString(GetParam().message) && StubRuns().empty();
        ::_exit(told ? 0 : 1);
    }
    int status = 0;
    bool ended = false;
    // Polls up to 100 times with a pause of 50 milliseconds, about five seconds in all. With
    // WNOHANG, waitpid returns 0 while the child still runs and its process id once it has ended.
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) ::usleep(50000);
    }
    // Reaching this point without an end means the child is still waiting. It is stopped and then
    // collected, so that no process outlives the test.
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the command waited on the FIFO";
    // An exit code exists only after a normal exit; a child ended by a signal has to fail here
    // before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the command did not say that there is nothing to show";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SpecialMonthFileTest,
    ::testing::Values(SpecialMonthFileCase{"PointsMonthChart", Command::PointsMonthTotal, "DI12126.PS", 323},
                      SpecialMonthFileCase{"PointsCategoryChart", Command::PointsMonthBeruf, "DI12126.PS", 323},
                      SpecialMonthFileCase{"DiaryMonthChart", Command::DiaryMonthChart, "DI12126.DI", 303}),
    RowName());

// The file is the month file that lets the list open at all; without one the command would show a
// message instead.
struct ListCase {
    const char* name;
    int command;
    std::string file;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class ListRepaintTest : public MainWindowTest, public ::testing::WithParamInterface<ListCase> {};

// A list may leave another day chosen ("Anzeigen", "Bearbeiten"): once it is closed the main window is
// drawn again, so its band shows that day and not the one from before the list.
TEST_P(ListRepaintTest, TheMainWindowIsDrawnAgainWhenTheListCloses) {
    InstallStubDialogs(AllDialogs);
    dir.write(GetParam().file);
    // Text drawn straight onto the window stays as an overlay until the next full paint. It serves
    // as a marker: if it is gone after the command, the window was drawn again.
    DiaryMainWindow().GetDC()->TextOut(0, 0, "vorher");
    // Without this check the test could pass merely because the marker was never recorded.
    ASSERT_FALSE(platform::testing::OverlayPrimitives(DiaryMainWindow()).empty());
    command(GetParam().command);
    ASSERT_EQ(StubRuns().size(), 1u);
    EXPECT_TRUE(platform::testing::OverlayPrimitives(DiaryMainWindow()).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, ListRepaintTest,
                         ::testing::Values(ListCase{"DiaryList", Command::DiaryList, MonthDiary},
                                           ListCase{"PointsList", Command::PointsList, MonthPoints}),
                         RowName());

// Every dialog that a command or another dialog opens by name is built: its template is there and the
// main window registered its procedure.
TEST_F(MainWindowTest, EveryDialogOpenedByNameHasItsTemplateAndProcedure) {
    DiaryMainWindow();
    RegisterDialogProcedures();
    std::set<std::string> names(AllDialogs.begin(), AllDialogs.end());
    // These four are not in AllDialogs and no row of DispatchCases opens them, so they are added
    // by hand. A new dialog reached only from another dialog belongs here as well.
    names.insert({"ADRWAHL", "DATWAHL", "PWABFRAG", "STRSUCH"});
    for (const auto& c : DispatchCases)
        for (const auto& run : c.opened) names.insert(run.name);
    // The set has merged duplicates, so each dialog is checked once however many rows open it. The
    // name is printed on failure to show which one is missing.
    for (const auto& name : names) {
        EXPECT_NE(platform::FindDialogTemplate(name), nullptr) << name;
        EXPECT_NE(DialogProcedure(name), nullptr) << name;
    }
}

TEST_F(MainWindowTest, TheDiaryCommandLoadsTheDaysTextBeforeTheEditorOpens) {
    InstallStubDialogs({"TBTEXT"});
    std::string text = "Heute war ein guter Tag.\r\n";
    // The month file names follow the current day, so they are built before the entry is appended.
    BuildMonthFileNames();
    ASSERT_EQ(appendDiaryEntry(PutDiaryText(text)), 0);
    // Empties the buffer after saving, so text found in it later can only have been loaded by the
    // command.
    ResetDiaryTextBuffer();
    command(Command::DiaryEntry);
    EXPECT_EQ(std::string(DiaryTextBuffer), text);
    // The next day is still in December, so the month file exists but holds no entry for it. The
    // buffer must come out empty and not keep the text of the day before.
    NextDay();
    command(Command::DiaryEntry);
    EXPECT_EQ(std::string(DiaryTextBuffer), "");
}

// Covers both ways of ending the program, the menu command and the close request, with the answer
// "no" each time. CopyBuffer being still allocated shows that the shutdown work was not done.
TEST_F(MainWindowTest, DecliningTheEndQueryKeepsTheProgramRunning) {
    platform::testing::QueueMessageBoxAnswer(platform::IDNO);
    command(Command::ProgramEnd);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(950));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, QueryCaption);
    // The low four bits of the flags hold the button set; the mask leaves the icon out.
    EXPECT_EQ(ShownMessageBoxes()[0].flags & 0xFu, unsigned(platform::MB_YESNO));
    EXPECT_NE(CopyBuffer, nullptr);
    EXPECT_TRUE(platform::testing::HelpRequests().empty());

    // A close request asks too; the help program is asked to quit whatever the answer.
    platform::testing::QueueMessageBoxAnswer(platform::IDNO);
    WNDPROC(DiaryMainWindow(), platform::Message{platform::MessageKind::Close});
    // The list of boxes keeps growing during a test, so 2 means exactly one more question than
    // before.
    EXPECT_EQ(ShownMessageBoxes().size(), 2u);
    ASSERT_EQ(platform::testing::HelpRequests().size(), 1u);
    EXPECT_EQ(platform::testing::HelpRequests()[0].command, platform::HELP_QUIT);
    EXPECT_NE(CopyBuffer, nullptr);
}

// Every entry of the accelerator table, as the keyboard delivers the key: its virtual key and the
// character it types.
struct AcceleratorCase {
    const char* name;
    // Rows give virtual key, character, Shift, Control and Alt in that order; modifiers left out
    // are false.
    platform::KeyPress key;
    int command;
};

// Names for the positional flags below. They carry no position themselves, so functionKey(1,
// Control) would set Shift; Control has to be the third argument.
constexpr bool Shift = true, Control = true, Alt = true;
// Function keys follow one another, so n = 4 gives VK_F1 + 3, which is VK_F4. They type no
// character, hence the 0.
platform::KeyPress functionKey(int n, bool shift = false, bool control = false, bool alt = false) {
    return {platform::VK_F1 + n - 1, 0, shift, control, alt};
}
// Control turns a letter into its place in the alphabet: A gives 1, H gives 8 and M gives 13. The
// last two are also the characters of Backspace and Enter, which is why those keys fire the same
// commands as Ctrl+H and Ctrl+M.
platform::KeyPress controlLetter(char letter) { return {letter, letter - 'A' + 1, false, Control}; }
// With Shift the character is the capital letter itself, so virtual key and character are equal.
platform::KeyPress shiftLetter(char letter) { return {letter, letter, Shift}; }

// One row for each entry of the accelerator table, plus Enter and Backspace as second ways to
// reach two of them. A new accelerator needs a row here, or the size check further down fails.
const AcceleratorCase AcceleratorCases[] = {
    {"AltF4", functionKey(4, false, false, Alt), Command::ProgramEnd},
    {"F1", functionKey(1), Command::HelpContents},
    {"F2", functionKey(2), Command::DiaryEntry},
    {"F3", functionKey(3), Command::DiaryList},
    {"F4", functionKey(4), Command::DiaryPrintDay},
    {"F5", functionKey(5), Command::DiaryMonthChart},
    {"F6", functionKey(6), Command::DiaryYearChart},
    {"CtrlE", controlLetter('E'), Command::PointsEntry},
    {"CtrlA", controlLetter('A'), Command::PointsList},
    {"CtrlC", controlLetter('C'), Command::PointsPrintDay},
    {"CtrlJ", controlLetter('J'), Command::PointsYearChart},
    {"CtrlG", controlLetter('G'), Command::PointsMonthTotal},
    {"CtrlB", controlLetter('B'), Command::PointsMonthBeruf},
    {"CtrlF", controlLetter('F'), Command::PointsMonthFinanzen},
    {"CtrlM", controlLetter('M'), Command::PointsMonthFamilie},
    {"Enter", {platform::VK_RETURN, 13}, Command::PointsMonthFamilie},
    {"CtrlL", controlLetter('L'), Command::PointsMonthLiebe},
    {"CtrlH", controlLetter('H'), Command::PointsMonthHobby},
    {"Backspace", {platform::VK_BACK, 8}, Command::PointsMonthHobby},
    {"CtrlK", controlLetter('K'), Command::PointsMonthKultur},
    {"CtrlS", controlLetter('S'), Command::PointsMonthSport},
    {"CtrlN", controlLetter('N'), Command::PointsMonthEssen},
    {"CtrlT", controlLetter('T'), Command::PointsMonthTrinken},
    {"CtrlD", controlLetter('D'), Command::PointsMonthGesundheit},
    {"ShiftF1", functionKey(1, Shift), Command::DailyHoroscope},
    {"ShiftF2", functionKey(2, Shift), Command::MonthlyHoroscope},
    {"ShiftF3", functionKey(3, Shift), Command::YearlyHoroscope},
    {"ShiftF4", functionKey(4, Shift), Command::ZodiacSign},
    {"ShiftF5", functionKey(5, Shift), Command::Addresses},
    {"ShiftF6", functionKey(6, Shift), Command::AddressOverview},
    {"ShiftF7", functionKey(7, Shift), Command::AddressPrint},
    {"ShiftF8", functionKey(8, Shift), Command::MergeFile},
    {"ShiftF9", functionKey(9, Shift), Command::MergeFields},
    {"ShiftF10", functionKey(10, Shift), Command::SpecialDays},
    {"CtrlF1", functionKey(1, false, Control), Command::Archive},
    {"CtrlF2", functionKey(2, false, Control), Command::Restore},
    {"ShiftA", shiftLetter('A'), Command::ChooseDay},
    {"ShiftY", shiftLetter('Y'), Command::SystemDate},
    {"ShiftP", shiftLetter('P'), Command::ChangePassword},
    {"ShiftS", shiftLetter('S'), Command::StandardPassword},
    {"ShiftN", shiftLetter('N'), Command::ChangeName},
    {"ShiftD", shiftLetter('D'), Command::PrintLayout},
    {"ShiftG", shiftLetter('G'), Command::ChartLayout},
    {"ShiftH", shiftLetter('H'), Command::Background},
};

// Needs no main window or directory, because the translation is asked of the table directly.
class AcceleratorTest : public ::testing::TestWithParam<AcceleratorCase> {};

TEST_P(AcceleratorTest, EachKeyOfTheTableGivesItsCommand) {
    const AcceleratorCase& c = GetParam();
    // A key without an entry yields an empty result, which is turned into 0 so that the failure
    // shows both numbers.
    EXPECT_EQ(platform::TranslateAccelerator(resources::DiaryAccelerators(), c.key).value_or(0), c.command);
}

INSTANTIATE_TEST_SUITE_P(Rows, AcceleratorTest, ::testing::ValuesIn(AcceleratorCases), RowName());

TEST(Accelerators, TheTableHoldsNoKeyBeyondTheRowsAndOtherKeysFireNothing) {
    // Enter and Backspace are the same entries as Ctrl+M and Ctrl+H.
    EXPECT_EQ(resources::DiaryAccelerators().size(), std::size(AcceleratorCases) - 2);
    // Several of these are near misses of real entries: F7 exists only with Shift, F3 has no Ctrl
    // form, J works only with Ctrl, and A without Shift types a small letter. They show that
    // modifiers and character are compared as well as the key.
    for (platform::KeyPress key :
         {platform::KeyPress{'A', 'a'}, platform::KeyPress{'A', 0, false, false, Alt}, functionKey(11), functionKey(7),
          functionKey(3, false, Control), platform::KeyPress{'J', 'J', Shift}, controlLetter('Z')})
        EXPECT_FALSE(platform::TranslateAccelerator(resources::DiaryAccelerators(), key))
            << key.virtualKey << "/" << key.character;
}

TEST_F(MainWindowTest, KeysReachCommandsOnlyWhileNoDialogIsOpen) {
    InstallStubDialogs({"TBTEXT"});
    // ZEITRAUM is not stubbed here, so the real dialog opens and the script runs inside it. F2 is
    // pressed on the main window while the dialog is up, then the dialog is closed by its button
    // so that the outer key press can finish.
    platform::testing::QueueDialogScript("ZEITRAUM", [](platform::Window& dialog) {
        DiaryMainWindow().PressKey({platform::VK_F2, 0});
        dialog.ClickButton(DayDialogControl::BackButton);
    });
    // Shift+A is the accelerator for ChooseDay, which opens ZEITRAUM.
    DiaryMainWindow().PressKey({'A', 'A', true});
    platform::ProcessEvents();
    ASSERT_EQ(platform::testing::DialogRuns().size(), 1u);
    EXPECT_EQ(platform::testing::DialogRuns()[0].name, "ZEITRAUM");
    EXPECT_TRUE(StubRuns().empty());
    // The same key again with no dialog open. It now opens TBTEXT, which shows that the earlier
    // press was ignored because of the dialog and not because the key does nothing.
    DiaryMainWindow().PressKey({platform::VK_F2, 0});
    platform::ProcessEvents();
    ASSERT_EQ(StubRuns().size(), 1u);
    EXPECT_EQ(StubRuns()[0].name, "TBTEXT");
}

// "Systemdatum einstellen" takes the current day back to the start date before the day dialog opens
// (the host clock is never set); "Aktuelles Datum auswählen" opens it on the current day.
TEST_F(MainWindowTest, TheSystemDateCommandGoesBackToTheStartDateFirst) {
    std::vector<std::string> shownDays;
    // Captures shownDays by reference and is queued twice, so both openings add to one list. The
    // fields hold plain numbers without leading zeros, "5.3.94", unlike the band text with
    // "05.03.94".
    auto recordAndCancel = [&](platform::Window& dialog) {
        shownDays.push_back(dialog.GetDlgItemText(DayDialogControl::DayField) + "." +
                            dialog.GetDlgItemText(DayDialogControl::MonthField) + "." +
                            dialog.GetDlgItemText(DayDialogControl::YearField));
        dialog.ClickButton(DayDialogControl::BackButton);
    };
    CurrentDay = {5, 3, 94};
    platform::testing::QueueDialogScript("ZEITRAUM", recordAndCancel);
    command(Command::ChooseDay);
    // Leaving the dialog by its back button keeps the day that was current before.
    EXPECT_EQ(DayBandText(), platform::ansi(" Aktuell ausgewählter Tag:  05.03.94 - Wochentag: Samstag"));
    platform::testing::QueueDialogScript("ZEITRAUM", recordAndCancel);
    command(Command::SystemDate);
    EXPECT_EQ(shownDays, (std::vector<std::string>{"5.3.94", "16.12.26"}));
    // The second dialog was cancelled too, so the return to 16.12.26 comes from the command itself
    // and not from the dialog.
    EXPECT_EQ(DayBandText(), platform::ansi(" Aktuell ausgewählter Tag:  16.12.26 - Wochentag: Mittwoch"));
    EXPECT_EQ(platform::testing::DialogRuns().size(), 2u);
}

TEST_F(MainWindowTest, OnlyADiaryFileWithAThreeDigitYearIsEnoughForTheList) {
    InstallStubDialogs({"TBLISTE"});
    dir.write("DI12126.DI");
    DiaryMainWindow().PressKey({platform::VK_F3, 0});
    platform::ProcessEvents();
    EXPECT_TRUE(ShownMessageBoxes().empty());
    ASSERT_EQ(StubRuns().size(), 1u);
}

// context is both the data expected in the help request and the value expected in LastHelpContext
// afterwards; 0 stands for no topic.
struct HelpMenuCase {
    const char* name;
    int command, helpCommand;
    uint32_t context;
};
const HelpMenuCase HelpMenuCases[] = {{"Contents", Command::HelpContents, platform::HELP_INDEX, 0},
                                      {"Introduction", Command::HelpIntroduction, 1, 2},
                                      {"DiaryMenu", Command::HelpDiaryMenu, 1, 8},
                                      {"PointsMenu", Command::HelpPointsMenu, 1, 9},
                                      {"HoroscopeMenu", Command::HelpHoroscopeMenu, 1, 10},
                                      {"AddressMenu", Command::HelpAddressMenu, 1, 11},
                                      {"ArchiveMenu", Command::HelpArchiveMenu, 1, 12},
                                      {"SettingsMenu", Command::HelpSettingsMenu, 1, 13},
                                      {"HelpMenu", Command::HelpHelpMenu, 1, 14}};

class HelpMenuTest : public MainWindowTest, public ::testing::WithParamInterface<HelpMenuCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Set after the base SetUp, so that nothing done there can replace the path.
        HelpFilePath = LORIMAK_HELP_FILE;
    }
    void TearDown() override {
        // Ends the help started by the test while the fixture's directory still exists, and before
        // the base class cleans up.
        platform::WinHelp(nullptr, HelpFilePath, platform::HELP_QUIT, 0);
        MainWindowTest::TearDown();
    }
};

TEST_P(HelpMenuTest, HelpMenuAsksTheContentsAndEachMenuTopic) {
    const HelpMenuCase& c = GetParam();
    command(c.command);
    ASSERT_EQ(platform::testing::HelpRequests().size(), 1u) << c.command;
    EXPECT_EQ(platform::testing::HelpRequests()[0].command, c.helpCommand);
    EXPECT_EQ(platform::testing::HelpRequests()[0].data, c.context);
    // Checks that the help file was really found and shown, not only that a request was made.
    EXPECT_EQ(platform::testing::HelpRequests()[0].result, 1);
    // The contents name no topic: the last topic stays none.
    EXPECT_EQ(LastHelpContext, c.context);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, HelpMenuTest, ::testing::ValuesIn(HelpMenuCases), RowName());

TEST_F(MainWindowTest, AMissingHelpFileShows902FromTheMainWindowOnly) {
    // The fixture's directory is new, so no file of this name is in it.
    HelpFilePath = dir.path() + "/KOLIBANT.HLP";
    command(Command::HelpDiaryMenu);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(902));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    ShowHelpTopic(&DiaryMainWindow(), 601);
    // Still one box: a topic asked for through ShowHelpTopic fails silently, and only the menu
    // command reports the missing file.
    EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST(HelpFile, HasATopicForEveryContextTheProgramAsks) {
    auto topics = platform::ReadHelpFile(LORIMAK_HELP_FILE);
    ASSERT_TRUE(topics);
    // The contexts the program may ask for, with 0 for the contents. A new help call in a dialog
    // needs its number here and a topic in the help file.
    for (uint32_t context : {0u,   2u,   8u,   9u,   10u,  11u,  12u,  13u,  14u,  101u, 102u, 105u, 106u, 201u, 205u,
                             206u, 207u, 208u, 209u, 210u, 211u, 212u, 213u, 214u, 215u, 216u, 301u, 302u, 303u, 304u,
                             403u, 405u, 406u, 408u, 409u, 501u, 502u, 503u, 601u, 603u, 605u, 606u, 607u, 608u})
        EXPECT_TRUE(topics->count(context)) << context;
}

// Links are written as a number between double brackets. For "[[12]]" at position 0 the closing
// pair is at 4, so substr(2, 2) gives "12". The search then goes on two characters after the
// opening pair, so a topic may hold several links.
TEST(HelpFile, EveryLinkLeadsToATopic) {
    auto topics = platform::ReadHelpFile(LORIMAK_HELP_FILE);
    ASSERT_TRUE(topics);
    for (const auto& [context, topic] : *topics)
        for (size_t at = topic.body.find("[["); at != std::string::npos; at = topic.body.find("[[", at + 2)) {
            size_t end = topic.body.find("]]", at);
            // Fatal, because without the closing pair the length computed below would be
            // meaningless.
            ASSERT_NE(end, std::string::npos) << context;
            uint32_t target = uint32_t(std::stoul(topic.body.substr(at + 2, end - at - 2)));
            EXPECT_TRUE(topics->count(target)) << "topic " << context << " links to " << target;
        }
}

// The shown window draws its bands with today's date, and the about box shows the program's name
// and version; both are kept as screenshots.
TEST_F(MainWindowTest, MainWindowLooksRight) {
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    platform::ShowMainWindow(DiaryMainWindow());
    // Asks for a complete repaint, and ProcessEvents() carries it out, so the picture is taken of
    // a finished window.
    DiaryMainWindow().InvalidateRect(true);
    platform::ProcessEvents();
    EXPECT_TRUE(DiaryMainWindow().RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/main-window.png"));
    auto client = DiaryMainWindow().GetClientRect();
    std::vector<std::string> texts;
    for (const auto& p : paintMainWindow(client.right, client.bottom))
        if (p.kind == platform::Primitive::Kind::Text) texts.push_back(p.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{" Lorimak,  Version 3.0",
                                        platform::ansi(" Persönliche Aufzeichnungen von: kein Name vergeben"),
                                        platform::ansi(" Aktuell ausgewählter Tag:  16.12.26 - Wochentag: Mittwoch")}));
    std::string aboutCaption;
    // The about box can only be captured while it is open, so caption and picture are taken inside
    // the script, before the button closes it. The caption is copied to a local variable and
    // checked after the command has returned.
    platform::testing::QueueDialogScript("ABOUT", [&](platform::Window& about) {
        aboutCaption = about.GetCaption();
        EXPECT_TRUE(about.RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/about.png"));
        about.ClickButton(AboutControl::BackButton);
    });
    command(Command::About);
    ASSERT_EQ(platform::testing::DialogRuns().size(), 1u);
    // The dialog's own button ends it with code 1.
    EXPECT_EQ(platform::testing::DialogRuns()[0].endCode, 1);
    EXPECT_EQ(aboutCaption, platform::ansi("Über LORIMAK"));
    EXPECT_EQ(CurrentPrintKind, 0) << "the about box leaves the function code alone";
}

} // namespace
