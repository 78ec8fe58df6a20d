// Print jobs from start to end on the PDF printer; the files are read back with poppler.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "CommandLine.h"
#include "DiaryTestSupport.h"
#include "DiaryText.h"
#include "PdfPrinterSetup.h"
#include "RowName.h"
#include "charts/ChartDrawing.h"
#include "charts/OverviewWindow.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Ansi.h"
#include "platform/Printer.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "printing/Reports.h"
#include "resources/controls/OverviewControls.h"
#include "resources/controls/PrintProgressControls.h"
#include "storage/Calendar.h"

namespace fs = std::filesystem;
using platform::ansi;
using platform::Primitive;
using platform::testing::ShownMessageBoxes;

namespace {

// Runs whole print jobs against a PDF printer and checks them from two sides: the record of what
// was drawn on each page, and the PDF files, read back through poppler's command line tools. A
// test stores entries or fills the chart globals, then starts a job with a print kind, whose
// renderer draws the pages. Much of this passes through global state (current day, print kind,
// settings, chart data, document record), so the fixtures reset it around each test. Where poppler
// is missing, tests that read PDF text skip and the others just render no pictures.
std::string commandOutput(const std::string& command) { return RunCommand(command).output; }

// The shell's && chain exits with zero only if both tools are found, so a machine with just one of
// them counts as having none.
bool havePoppler() { return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null") == 0; }

// Reads the "Pages:" line of pdfinfo. The label is six characters long and stoi skips the blanks
// after it, so "Pages:   2" gives 2. Without such a line, as for an unreadable file, the result is
// -1, which no expected count equals.
int pageCount(const std::string& pdf) {
    std::istringstream info(commandOutput("pdfinfo '" + pdf + "'"));
    for (std::string line; std::getline(info, line);)
        if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    return -1;
}

// Pages count from 1. The same number as first and last page limits the output to that page, and
// -layout keeps words that stand on one printed line on one line of text, so that a whole heading
// can be searched for.
std::string pdfText(const std::string& pdf, int page) {
    return commandOutput("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
                         "' -");
}

// Renders each page as a PNG next to the tests' screenshots, to be looked at.
void renderPages(const std::string& pdf, const std::string& name) {
    // pdftoppm does not create the directory it writes to. It adds the page number to the given
    // prefix itself, so one call covers a document of several pages.
    fs::create_directories(LORIMAK_SHOT_DIR);
    std::system(
        ("pdftoppm -r 60 -png '" + pdf + "' '" LORIMAK_SHOT_DIR "/print-" + name + "' >/dev/null 2>&1").c_str());
}

// Gives each test an empty document record and a PDF printer. Tests change the printer with
// useDevice, store entries with putDiaryEntry, start the job with print, and look at the result
// through onlyDocument or files.
class PdfPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        printer_.enter();
        // The tests look at recorded pages and written files, so the jobs must really print and
        // not just be logged.
        SetPrintJobsOnlyLogged(false);
        platform::RecordPrintedDocuments(true);
        // The record is global and outlives a test; onlyDocument counts on starting from an empty
        // one.
        platform::ForgetPrintedDocuments();
    }
    void TearDown() override {
        platform::RecordPrintedDocuments(false);
        platform::ForgetPrintedDocuments();
        // Some tests put a lambda of their own in place of the diary renderer. The table of
        // renderers is global, so the real one goes back in here, or later tests would print
        // through the lambda.
        SetRenderer(Renderer::DiaryEntry, PrintDiaryEntry);
    }
    // An entry has three parts with commas between them: printer name, driver, and output, which
    // is a directory for the PDF driver, as in "Laser,PDF," followed by the path.
    void useDevice(const std::string& entry) { printer_.useDevice(entry); }
    std::string out() const { return printer_.out(); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out())) names.push_back(entry.path().string());
        // Directory iteration has no defined order; sorting keeps the index of a file the same
        // from run to run.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Leaves CurrentDay on the stored day, so a test that wants another day selected must set it
    // afterwards. The file names are built after the day is set and before the entry is saved. A
    // failed ASSERT leaves only this helper: the test is marked as failed but runs on.
    void putDiaryEntry(int day, const std::string& text) {
        CurrentDay.day = int16_t(day);
        BuildMonthFileNames();
        ASSERT_EQ(saveDiaryEntry(PutDiaryText(text)), 0);
    }
    // The kind travels to the job in a global, and the main window is the owner. Reports that take
    // their rows from a list dialog call RunPrintJob themselves with that dialog as owner.
    void print(int16_t kind) {
        CurrentPrintKind = kind;
        RunPrintJob(&DiaryMainWindow());
    }
    // The count is checked without stopping the test, so a job that began a second document is
    // reported and its last document is still examined. Tests that print more than once take the
    // last record directly instead.
    const platform::PrintedDocument& onlyDocument() {
        EXPECT_EQ(platform::PrintedDocuments().size(), 1u);
        return platform::PrintedDocuments().back();
    }

    PdfPrinterSetup printer_;
};

// Keeps the order of drawing, which the tests build on: the title is expected at index 0, and a
// value right after its label.
std::vector<std::string> texts(const std::vector<Primitive>& page) {
    std::vector<std::string> result;
    for (const auto& p : page)
        if (p.kind == Primitive::Kind::Text) result.push_back(p.text);
    return result;
}

TEST_F(PdfPrinting, MonthOfDiaryEntriesPrintsOnePagePerEntryAndComesBackToTheDay) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are not installed (scripts/install-deps)";
    // Stored with the later day first, so the page order checked below can only come from the
    // calendar and not from the order of saving.
    putDiaryEntry(17, "Der siebzehnte Tag.\r\nZweite Zeile");
    putDiaryEntry(3, "Der dritte Tag.");
    // A day without an entry is selected. The job walks through the month by changing CurrentDay,
    // and must put it back on 16 when it is done.
    CurrentDay.day = 16;
    print(PrintKind::DiaryMonthEntries);
    EXPECT_EQ(CurrentDay.day, 16);
    auto pdfs = files();
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_NE(pdfs[0].find("/Tagebuch-Eintrag "), std::string::npos) << pdfs[0];
    // Two entries give two pages: the other days of the month add no empty page, and the check for
    // message boxes below shows that they are not reported one by one either.
    ASSERT_EQ(pageCount(pdfs[0]), 2);
    std::string first = pdfText(pdfs[0], 1), second = pdfText(pdfs[0], 2);
    EXPECT_NE(first.find("Tagebucheintrag am 03.12.26, Donnerstag"), std::string::npos) << first;
    EXPECT_NE(first.find("Der dritte Tag."), std::string::npos) << first;
    EXPECT_NE(second.find("Tagebucheintrag am 17.12.26, Donnerstag"), std::string::npos) << second;
    EXPECT_NE(second.find("Zweite Zeile"), std::string::npos) << second;
    EXPECT_TRUE(ShownMessageBoxes().empty());
    renderPages(pdfs[0], "diary-month");
}

TEST_F(PdfPrinting, CancellingAMonthOfEntriesAbortsTheDocumentBeforeTheNextDay) {
    putDiaryEntry(3, "Der dritte Tag.");
    putDiaryEntry(17, "Der siebzehnte Tag.");
    CurrentDay.day = 16;
    // "&Abbrechen" is pressed while day 10 is printed.
    SetRenderer(Renderer::DiaryEntry, [](platform::Window* owner) {
        // Day 10 lies between the two entries and has none itself. By then the page for day 3
        // exists, while day 17 is still to come, so a page count of 1 proves that the walk
        // stopped. The call still goes on to the real renderer, as in an undisturbed job.
        if (CurrentDay.day == 10) PrintProgressWindow()->ClickButton(PrintProgressControl::CancelButton);
        return PrintDiaryEntry(owner);
    });
    print(PrintKind::DiaryMonthEntries);
    const auto& document = onlyDocument();
    EXPECT_TRUE(document.aborted);
    EXPECT_EQ(document.pages.size(), 1u) << "only day 3 was printed";
    EXPECT_TRUE(files().empty()) << "an aborted document leaves no file";
    // Cancelling must restore the selected day just as a finished job does.
    EXPECT_EQ(CurrentDay.day, 16);
}

TEST_F(PdfPrinting, LongDiaryEntryRunsOnPagesOfFortyFiveLines) {
    std::string text;
    // One hundred lines fill two pages of 45 and leave 10 for a third.
    for (int i = 1; i <= 100; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    putDiaryEntry(5, text);
    print(PrintKind::DiaryEntry);
    const auto& document = onlyDocument();
    ASSERT_EQ(document.pages.size(), 3u);
    std::vector<size_t> lines;
    for (const auto& page : document.pages) {
        auto t = texts(page);
        // rfind with position 0 is a test for a prefix. It counts the lines of the entry and
        // passes over the other texts on the page, such as its heading.
        lines.push_back(
            std::count_if(t.begin(), t.end(), [](const std::string& s) { return s.rfind("Zeile", 0) == 0; }));
    }
    EXPECT_EQ(lines, (std::vector<size_t>{45, 45, 10}));
    // The lines are the printer's own line height apart, inside the margins.
    const auto& first = document.pages[0];
    auto line1 = std::find_if(first.begin(), first.end(), [](const Primitive& p) { return p.text == "Zeile 1"; });
    auto line2 = std::find_if(first.begin(), first.end(), [](const Primitive& p) { return p.text == "Zeile 2"; });
    ASSERT_TRUE(line1 != first.end() && line2 != first.end());
    EXPECT_EQ(line1->rect.left, 117) << "the left margin";
    // The text starts two and a half units of 117 pixels down, cut to 292, and the top margin of
    // 117 is added to that: 409.
    EXPECT_EQ(line1->rect.top, int(117 * 2.5) + 117);
    // LineHeight is a global that printing sets, so this compares with the value the finished job
    // left and must come before another job.
    EXPECT_EQ(line2->rect.top - line1->rect.top, LineHeight);
}

TEST_F(PdfPrinting, EntryOfExactlyOnePageLeavesNoEmptyPage) {
    std::string text;
    // The last line ends in a line break too. That break falls exactly on the page boundary, where
    // starting the next page too early would leave a blank second page.
    for (int i = 1; i <= 45; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    putDiaryEntry(5, text);
    print(PrintKind::DiaryEntry);
    EXPECT_EQ(onlyDocument().pages.size(), 1u);
}

TEST_F(PdfPrinting, DayWithoutEntryIsReportedAndLeavesNoFile) {
    struct Case {
        int16_t kind;
        const char* message;
    };
    for (Case c : {Case{PrintKind::DiaryEntry, "Es sind keine Tagebucheinträge vorhanden!"},
                   Case{PrintKind::PointsEntry, "Es sind keine Punkteskalaeinträge vorhanden!"}}) {
        // Clears the message box of the case before, so that the count of one below holds for each
        // case.
        platform::testing::Reset();
        print(c.kind);
        ASSERT_EQ(ShownMessageBoxes().size(), 1u) << c.kind;
        // Message boxes hold the program's ANSI text, so expected texts with umlauts are converted
        // before the comparison.
        EXPECT_EQ(ShownMessageBoxes()[0].text, ansi(c.message));
        EXPECT_EQ(ShownMessageBoxes()[0].caption, InfoCaption);
        EXPECT_TRUE(files().empty());
    }
}

TEST_F(PdfPrinting, PointsEntryShowsBarsAndStatistics) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are not installed (scripts/install-deps)";
    CurrentDay.day = 5;
    BuildMonthFileNames();
    // The sum is 40 and the mean over ten categories 4.00; 7 and 1 occur more than once, so the
    // extremes do not depend on a single category.
    const int8_t scores[CategoryCount] = {3, 7, 7, 1, 1, 3, 7, 3, 1, 7};
    ASSERT_EQ(savePointsEntry(scores), 0);
    print(PrintKind::PointsEntry);
    const auto& document = onlyDocument();
    ASSERT_EQ(document.pages.size(), 1u);
    auto t = texts(document.pages[0]);
    // Finds a statistic by its label: the value is the text drawn next. A label that is missing or
    // drawn last gives "-", which matches none of the expected values, so the check fails without
    // reading past the end.
    auto after = [&](const std::string& label) {
        auto it = std::find(t.begin(), t.end(), label);
        return it == t.end() || it + 1 == t.end() ? std::string("-") : *(it + 1);
    };
    EXPECT_EQ(after("Maximum"), "7");
    EXPECT_EQ(after("Minimum"), "1");
    EXPECT_EQ(after("Gesamt"), "40");
    EXPECT_EQ(after("Mittel"), "4.00");
    EXPECT_EQ(after("Liebe"), "1");
    // Bars are one point wide per score, flat, from three inches.
    std::vector<int> barWidths;
    for (const auto& p : document.pages[0])
        if (p.kind == Primitive::Kind::Rectangle) barWidths.push_back(p.rect.width());
    // Nine points share 4.5 inches, which at 300 dpi makes 150 pixels a point. A score of 7 is
    // therefore a bar 1050 pixels wide. The bars are compared in drawing order, so a swapped
    // category shows up as well.
    const int point = int(4.5 * 300 / 9);
    EXPECT_EQ(barWidths, (std::vector<int>{3 * point, 7 * point, 7 * point, point, point, 3 * point, 7 * point,
                                           3 * point, point, 7 * point}));
    auto pdfs = files();
    ASSERT_EQ(pdfs.size(), 1u);
    std::string page = pdfText(pdfs[0], 1);
    EXPECT_NE(page.find("Punkteskalaeintrag am 05.12.26, Samstag"), std::string::npos) << page;
    EXPECT_NE(page.find("Gesundheit"), std::string::npos) << page;
    renderPages(pdfs[0], "points-entry");
}

TEST_F(PdfPrinting, MinimumLeavesOutScoresOfZero) {
    CurrentDay.day = 6;
    BuildMonthFileNames();
    // Zero is the smallest number here, yet 2 is the expected minimum, since a score of zero does
    // not count for it.
    const int8_t scores[CategoryCount] = {5, 9, 2, 4, 4, 4, 4, 4, 4, 0};
    ASSERT_EQ(savePointsEntry(scores), 0);
    print(PrintKind::PointsEntry);
    auto t = texts(onlyDocument().pages.at(0));
    auto minimum = std::find(t.begin(), t.end(), "Minimum");
    ASSERT_TRUE(minimum != t.end() && minimum + 1 != t.end());
    EXPECT_EQ(*(minimum + 1), "2");
}

// Handles no message, so the list in the dialog holds exactly the rows a test adds and nothing is
// filled in when it opens.
intptr_t quietProc(platform::Window&, const platform::Message&) { return 0; }

TEST_F(PdfPrinting, ListDialogsPrintTheirRowsUnderTheirTitles) {
    struct Case {
        int16_t kind;
        const char* title;
        const char* row;
        const char* lastColumn;
    };
    // The rows have the tab-separated form the list reports split into columns. The two
    // placeholders take the day and a number; the weekday stays the same because only the layout
    // matters. At 31 rows the list fits on one page.
    for (Case c : {Case{PrintKind::DiaryList, "Tagebuchübersicht", "2026/12/%02d\tMittwoch\t%d\tEin Eintrag", "Text"},
                   Case{PrintKind::PointsList, "Punkteskalaübersicht",
                        "2026/12/%02d\tMittwoch\t%d\t4 - 5 - 6 - 4 - 5 - 6 - 4 - 5 - 6 - 4 - \t4.90", "Mittel"}}) {
        platform::testing::OpenDialog dialog("TBLISTE", quietProc);
        for (int day = 1; day <= 31; ++day) {
            char row[128];
            std::snprintf(row, sizeof row, c.row, day, 40 + day);
            dialog->ListAddString(102, row);
        }
        CurrentPrintKind = c.kind;
        // The report reads its rows from the owner window, so the dialog is passed here and the
        // helper print, which passes the main window, cannot be used.
        RunPrintJob(&dialog.window());
        const auto& document = platform::PrintedDocuments().back();
        ASSERT_EQ(document.pages.size(), 1u) << c.title;
        auto t = texts(document.pages[0]);
        EXPECT_EQ(t.at(0), ansi(c.title));
        EXPECT_NE(std::find(t.begin(), t.end(), c.lastColumn), t.end());
        EXPECT_NE(std::find(t.begin(), t.end(), "2026/12/31"), t.end());
        if (havePoppler()) renderPages(document.file, std::string("list-") + std::to_string(c.kind));
    }
}

TEST_F(PdfPrinting, OverviewPrintsItsTitleAndWhatItShows) {
    CurrentDay.day = 7;
    BuildMonthFileNames();
    // The total is 9 times 5 plus 8, that is 53. No day has that number, so finding or missing it
    // tells the printed table from the printed chart.
    const int8_t scores[CategoryCount] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 8};
    ASSERT_EQ(savePointsEntry(scores), 0);
    // The print button starts the job from within the dialog, so the kind has to be set
    // beforehand.
    CurrentPrintKind = PrintKind::PointsYear;
    platform::testing::OpenDialog dialog("TBMONJ", TBMONJMSGPROC);
    auto dc = platform::CreateImageDc(600, 400);
    platform::Message paint{platform::MessageKind::Paint};
    paint.dc = dc.get();
    // The window procedure is given a paint message by hand, with an image to draw on, so that the
    // overview has been painted before its first print.
    TBMONJMSGPROC(dialog.window(), paint);
    dialog->ClickButton(OverviewControl::PrintButton);
    // Switches the overview from chart to table between the two prints. The record therefore holds
    // the chart first and the table second.
    dialog->ClickButton(OverviewControl::TextButton);
    dialog->ClickButton(OverviewControl::PrintButton);
    const auto& documents = platform::PrintedDocuments();
    ASSERT_EQ(documents.size(), 2u);
    auto chart = texts(documents[0].pages.at(0)), table = texts(documents[1].pages.at(0));
    EXPECT_EQ(chart.at(0), ansi("Punkteskala-Jahresübersicht"));
    EXPECT_EQ(chart.at(1), ansi("Auswahljahr: 2026, Anzahl Einträge: 1"));
    EXPECT_EQ(std::find(chart.begin(), chart.end(), "53"), chart.end());
    EXPECT_EQ(table.at(0), ansi("Punkteskala-Jahresübersicht, 2026")) << "the title the table painted";
    EXPECT_NE(std::find(table.begin(), table.end(), "53"), table.end()) << "the day's total in the table";
}

TEST_F(PdfPrinting, DailyHoroscopeAlwaysPrints) {
    print(PrintKind::DailyHoroscope);
    const auto& document = onlyDocument();
    EXPECT_EQ(document.title, "Horoskop");
    ASSERT_EQ(document.pages.size(), 1u);
    auto t = texts(document.pages[0]);
    // No day is set in this test; the date is the one that SetUp leaves selected.
    EXPECT_NE(std::find(t.begin(), t.end(), "Tageshoroskop   -  am 16.12.26, Mittwoch"), t.end());
    EXPECT_TRUE(ShownMessageBoxes().empty());
    if (havePoppler()) renderPages(files().at(0), "horoscope");
}

TEST_F(PdfPrinting, ProgressDialogNamesTheJobAndThePrinter) {
    useDevice("Laser,PDF," + out());
    // The dialog exists only while the job runs, so its texts are copied from inside the renderer.
    // Static strings can be reached by a lambda without captures and still hold the texts after
    // the job.
    static std::string progress, printer;
    SetRenderer(Renderer::DiaryEntry, [](platform::Window*) {
        progress = PrintProgressWindow()->GetDlgItemText(PrintProgressControl::ProgressText);
        printer = PrintProgressWindow()->GetDlgItemText(PrintProgressControl::PrinterText);
        return 0;
    });
    print(PrintKind::DiaryEntry);
    EXPECT_EQ(progress, "Tagebucheintrag ausdrucken...");
    EXPECT_EQ(printer, "Laser auf " + out());
    EXPECT_EQ(PrintProgressWindow(), nullptr) << "the dialog goes with the job";
}

TEST_F(PdfPrinting, NoPrinterIsReportedAndNothingIsPrinted) {
    // One entry names a driver other than PDF, the other has neither driver nor output. Both must
    // lead to the same message.
    for (std::string entry : {std::string("Laser,LPT,LPT1:"), std::string("Laser")}) {
        platform::testing::Reset();
        useDevice(entry);
        print(PrintKind::DailyHoroscope);
        ASSERT_EQ(ShownMessageBoxes().size(), 1u) << entry;
        EXPECT_EQ(ShownMessageBoxes()[0].text, ansi("Es ist kein Drucker installiert!"));
        EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    }
    EXPECT_TRUE(platform::PrintedDocuments().empty());
}

// A PDF printer whose directory cannot take the document is named with the directory and the cause.
TEST_F(PdfPrinting, APdfDirectoryThatCannotTakeTheDocumentIsNamedWithItsCause) {
    // An ordinary file, used below as if it were a directory.
    std::ofstream(printer_.path() + "/datei") << "x";
    struct Case {
        std::string directory;
        const char* cause;
    };
    // Each row reaches a different cause: nothing at the path, a file at the path, and a directory
    // that takes no new file. /proc serves for the last one because even root cannot create files
    // there.
    const Case cases[] = {
        {printer_.path() + "/fehlt", "ist nicht vorhanden"},
        {printer_.path() + "/datei", "ist kein Verzeichnis"},
        {"/proc", "darf nicht beschrieben werden (keine Schreibberechtigung)"},
    };
    for (const Case& c : cases) {
        platform::testing::Reset();
        useDevice("PDF-Datei,PDF," + c.directory);
        print(PrintKind::DailyHoroscope);
        ASSERT_EQ(ShownMessageBoxes().size(), 1u) << c.directory;
        EXPECT_EQ(ShownMessageBoxes()[0].text, ansi("Drucken ist nicht möglich!\nDas Verzeichnis für PDF-Dateien \"" +
                                                    c.directory + "\" " + c.cause + "."));
        EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    }
    // The usual output directory stays empty too: a job refused for one directory does not fall
    // back to another.
    EXPECT_TRUE(files().empty());
}

// A directory the user may not write into, seen as an ordinary user: root writes anywhere, so the
// check runs in a child that gave up its privileges.
TEST_F(PdfPrinting, ADirectoryTheUserCannotWriteIsNamedAsSuch) {
    const std::string locked = printer_.path() + "/gesperrt";
    fs::create_directories(locked);
    // Read and search rights for everyone and write rights for no one, the owner included, which
    // stops an ordinary user but not root.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The child may run as another user and has to pass through the parent directory to reach the
    // locked one. Without these rights it would fail for a different reason than the one tested.
    fs::permissions(printer_.path(), fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. Exit code 3 keeps a failure to switch apart from a wrong answer of the printer. A
        // test run by an ordinary user skips the switch.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        auto dc = platform::CreateDC("PDF", "PDF-Datei", locked);
        const std::string expected = ansi("Das Verzeichnis für PDF-Dateien \"" + locked +
                                          "\" darf nicht beschrieben werden "
                                          "(keine Schreibberechtigung).");
        // _exit ends the child without destructors or exit handlers, so it neither removes the
        // directory that the parent still uses nor reports test results a second time.
        _exit(!dc && platform::PrinterFailure() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended by itself; one killed by a signal
    // fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the directory was taken or named otherwise; 3: no ordinary user";
}

// Without a printer in WIN.INI the document goes to the documents directory, and the user is told
// where it went.
TEST_F(PdfPrinting, WithoutAPrinterInWinIniTheUserIsToldWhereTheDocumentWent) {
    useDevice("");
    const std::string home = printer_.path() + "/home";
    fs::create_directories(home + "/Documents");
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    std::string previousHome = savedHome ? savedHome : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("CUPS_SERVER", (printer_.path() + "/no-cups.sock").c_str(), 1);
    // The job sees a home directory inside the test's own directory and a CUPS socket that does
    // not exist, so it finds neither the user's documents nor a printer of the machine. The
    // variables are changed back before the first assertion, so a failing one cannot leave them
    // set.
    print(PrintKind::DailyHoroscope);
    ::setenv("HOME", previousHome.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("CUPS_SERVER");
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(home + "/Documents")) written.push_back(entry.path().string());
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, ansi("Die Druckausgabe wurde in die Datei " + written[0] + " geschrieben."));
}

// Rows 1 to `count` of a list dialog of the given kind, printed; the rows on each page.
std::vector<int> listPages(int16_t kind, int count) {
    platform::testing::OpenDialog dialog("TBLISTE", quietProc);
    for (int i = 1; i <= count; ++i) {
        char row[128];
        // One row form serves both kinds of list. Each row starts with "2026/", which the count
        // below uses to tell rows from titles and column headers.
        std::snprintf(row, sizeof row, "2026/12/%03d\tMittwoch\t%d\tEin Eintrag\t4.90", i, i);
        dialog->ListAddString(102, row);
    }
    CurrentPrintKind = kind;
    RunPrintJob(&dialog.window());
    std::vector<int> rows;
    for (const auto& page : platform::PrintedDocuments().back().pages) {
        auto t = texts(page);
        rows.push_back(
            int(std::count_if(t.begin(), t.end(), [](const std::string& s) { return s.rfind("2026/", 0) == 0; })));
    }
    return rows;
}

TEST_F(PdfPrinting, LaterPagesOfTheListsHoldTheirRowsToo) {
    // A page takes one row more than the setting says. With 50, a list of 120 rows splits into 51,
    // 51 and 18, and 102 rows fill two pages exactly, with no empty third. With 20, a list of 50
    // rows splits into 21, 21 and 8.
    WriteSettingInt(settings::LinesPerPage, 50);
    for (int16_t kind : {PrintKind::DiaryList, PrintKind::PointsList}) {
        EXPECT_EQ(listPages(kind, 120), (std::vector<int>{51, 51, 18})) << kind;
        EXPECT_EQ(listPages(kind, 102), (std::vector<int>{51, 51})) << kind;
    }
    WriteSettingInt(settings::LinesPerPage, 20);
    EXPECT_EQ(listPages(PrintKind::DiaryList, 50), (std::vector<int>{21, 21, 8}));
}

TEST_F(PdfPrinting, DocumentsOfTheSameSecondGetFilesOfTheirOwn) {
    // Three jobs follow each other so fast that they usually share a second, and none may
    // overwrite the file of another.
    print(PrintKind::DailyHoroscope);
    print(PrintKind::DailyHoroscope);
    print(PrintKind::DailyHoroscope);
    auto pdfs = files();
    ASSERT_EQ(pdfs.size(), 3u);
    for (const auto& pdf : pdfs) EXPECT_GT(fs::file_size(pdf), 1000u) << pdf;
}

TEST_F(PdfPrinting, KindsThatPrintNothingEndTheDocumentAtOnce) {
    for (int16_t kind : {int16_t(PrintKind::AddressPrintSelection), int16_t(PrintKind::ChooseDay)}) {
        print(kind);
        // The document is properly ended, not aborted, but has no page and so leaves no file.
        EXPECT_TRUE(platform::PrintedDocuments().back().ended) << kind;
        EXPECT_TRUE(platform::PrintedDocuments().back().pages.empty()) << kind;
    }
    EXPECT_EQ(platform::PrintedDocuments().back().title, "Adressen") << "the title the buffer held";
    EXPECT_TRUE(files().empty());
}

} // namespace

namespace {

// One row of the bar test: the scale's maximum, the value stored for one day, and the height its
// bar must have. The name becomes part of the test's name.
struct ChartCase {
    const char* name;
    int16_t kind;
    int16_t scaleMax;
    int16_t value;
    int barHeight; // device pixels at 300 dpi; the plot is 6.5 inches (1950 pixels) high
};

// Adds the chart globals to the print fixture. WithParamInterface lets the same fixture serve the
// table of bar cases and the plain TEST_F tests; the latter have no parameter and must not call
// GetParam.
class ChartReports : public PdfPrinting, public ::testing::WithParamInterface<ChartCase> {
protected:
    void SetUp() override {
        PdfPrinting::SetUp();
        // The reports draw from these globals, which tests fill directly and without opening a
        // chart window. Anything a test needs there must be set after this reset and before its
        // print.
        ResetChartState();
        ChartReportTitle = "Punkteskala - Monatsgrafik";
        ChartReportSubtitle = "Dezember 2026";
    }
    void TearDown() override {
        ResetChartState();
        PdfPrinting::TearDown();
    }
};

TEST_P(ChartReports, MonthlyBarsReachTheirShareOfThePlot) {
    const ChartCase& c = GetParam();
    ScaleMax = c.scaleMax;
    ChartDayCount = 31;
    // The index is the day of the month, counted from 1: the value stands in the fifth column,
    // between 4 and 5 column widths from the left edge of the plot.
    MonthSeries[5] = c.value;
    print(c.kind);
    const auto& document = onlyDocument();
    ASSERT_EQ(document.pages.size(), 1u);
    std::vector<platform::Rect> bars;
    for (const auto& p : document.pages[0])
        if (p.kind == Primitive::Kind::Rectangle) bars.push_back(p.rect);
    // Days whose value is zero draw no rectangle, so the one bar is that of day 5.
    ASSERT_EQ(bars.size(), 1u);
    const int column = 7 * 300 / 31;
    // A column is 2100 / 31 = 67 pixels wide, so the bar runs from 568 to 635. It is given from
    // the base line at 2400 upwards, which makes its bottom smaller than its top.
    EXPECT_EQ(bars[0], (platform::Rect{300 + 4 * column, 2400, 300 + 5 * column, 2400 - c.barHeight}));
    auto t = texts(document.pages[0]);
    EXPECT_NE(std::find(t.begin(), t.end(), "Dezember 2026"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "31"), t.end()) << "the day labels";
    if (havePoppler()) renderPages(files().at(0), std::string("chart-") + c.name);
}

// A total of 90 out of 90 fills the 1950 pixels and 45 fills half, 975. The category scale has ten
// steps for a maximum of 9, so a 9 reaches nine tenths, 1755. The diary's 54 at a maximum of 100
// is expected at 975, not at a plain 54 percent, which would be 1053.
INSTANTIATE_TEST_SUITE_P(Rows, ChartReports,
                         ::testing::Values(ChartCase{"CategoryNine", PrintKind::PointsMonthLiebe, 9, 9, 1755},
                                           ChartCase{"TotalNinety", PrintKind::PointsMonthTotal, 90, 90, 1950},
                                           ChartCase{"TotalHalf", PrintKind::PointsMonthTotal, 90, 45, 975},
                                           ChartCase{"DiaryCharacters", PrintKind::DiaryMonthChart, 100, 54, 975}),
                         RowName());

// The words of a PDF page with their boxes in points, as poppler reads them.
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// Works line by line on the output of pdftotext -bbox for page 1, where a word looks like <word
// xMin="72.0" yMin="576.0" xMax="84.0" yMax="590.0">07</word>. Lines without a complete word
// element are passed over.
std::vector<Word> pdfWords(const std::string& pdf) {
    std::vector<Word> words;
    std::istringstream html(commandOutput("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -"));
    for (std::string line; std::getline(html, line);) {
        size_t at = line.find("<word ");
        if (at == std::string::npos) continue;
        Word w{};
        if (std::sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin,
                        &w.yMin, &w.xMax, &w.yMax) != 4)
            continue;
        // The first ">" after the start of the element closes its opening tag, so the word is what
        // stands between it and the closing tag.
        size_t open = line.find('>', at), close = line.find("</word>", at);
        if (open == std::string::npos || close == std::string::npos) continue;
        w.text = line.substr(open + 1, close - open - 1);
        words.push_back(w);
    }
    return words;
}

// The day numbers under the printed month chart and the yearly table stand apart: each is a word of
// its own, two digits, clear of its neighbour.
TEST_F(ChartReports, PrintedDayNumbersStandApart) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are not installed (scripts/install-deps)";
    ScaleMax = 90;
    ChartDayCount = 31;
    // Makes the yearly overview print its table; the month chart is printed by the other kind in
    // the loop.
    YearOverviewShowsTable = true;
    // The user chose large bold faces for the day numbers (sub-headings and coordinates): on the PDF
    // printer they are wider than a day's column.
    for (int kind : {2, 3}) {
        // The fonts lie in the settings as records of equal size, one after the other, so a field
        // is addressed by the start of the block, the record's index and the offset inside it.
        WriteSettingInt(settings::PrintFonts + kind * FontRecord::Size + FontRecord::Height, 25);
        WriteSettingInt(settings::PrintFonts + kind * FontRecord::Size + FontRecord::Weight, 700);
    }
    const double labelRow = 8 * 72.0; // the base line, 8 inches down
    for (int16_t kind : {PrintKind::PointsMonthTotal, PrintKind::PointsYear}) {
        platform::ForgetPrintedDocuments();
        // The files of the previous kind go away, so that the single file found below belongs to
        // this job.
        for (const auto& f : files()) fs::remove(f);
        print(kind);
        auto pdfs = files();
        ASSERT_EQ(pdfs.size(), 1u);
        std::vector<Word> labels;
        // Keeps the words whose upper edge lies between 574 and 606 points, a band that starts
        // just above the base line at 576.
        for (const Word& w : pdfWords(pdfs[0]))
            if (w.yMin >= labelRow - 2 && w.yMin < labelRow + 30) labels.push_back(w);
        std::sort(labels.begin(), labels.end(), [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
        // Labels too wide for their column may be thinned out to every other day, but not further,
        // and the last day has to remain.
        ASSERT_GE(labels.size(), 15u) << kind << ": at least every other day";
        EXPECT_EQ(labels.back().text, "31") << kind;
        for (size_t i = 0; i < labels.size(); ++i) {
            // Two labels that run into each other would be read as one longer word, so the length
            // check finds them even where the boxes say nothing.
            EXPECT_EQ(labels[i].text.size(), 2u) << kind << " " << labels[i].text;
            if (i > 0) {
                EXPECT_LE(labels[i - 1].xMax, labels[i].xMin)
                    << kind << " " << labels[i - 1].text << "/" << labels[i].text;
            }
        }
        renderPages(pdfs[0], "day-labels-" + std::to_string(kind));
    }
    YearOverviewShowsTable = false;
}

// The printed yearly tables of points and horoscope name their year as the window does, also when the
// window last painted the chart's title without it.
TEST_F(ChartReports, PrintedYearTablesNameTheirYear) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are not installed (scripts/install-deps)";
    ScaleMax = 90;
    YearOverviewShowsTable = true;
    // The last case already carries the year in its title; it must not be added a second time.
    const std::pair<int16_t, std::string> cases[] = {
        {PrintKind::PointsYear, "Punkteskala-Jahresübersicht"},
        {PrintKind::YearlyHoroscope, "Horoskop-Jahresübersicht"},
        {PrintKind::PointsYear, "Punkteskala-Jahresübersicht, 2026"},
    };
    for (const auto& [kind, title] : cases) {
        for (const auto& f : files()) fs::remove(f);
        ChartReportTitle = ansi(title);
        print(kind);
        auto pdfs = files();
        ASSERT_EQ(pdfs.size(), 1u);
        std::string text = pdfText(pdfs[0], 1);
        // Cuts the title at its comma, if there is one, so that all cases are checked for the same
        // form with the year. The title is searched for unconverted because pdftotext writes
        // UTF-8.
        std::string base = title.substr(0, title.find(','));
        EXPECT_NE(text.find(base + ", 2026"), std::string::npos) << text;
        EXPECT_EQ(text.find("2026, 2026"), std::string::npos) << text;
    }
    YearOverviewShowsTable = false;
}

TEST_F(ChartReports, CategoryScaleReadsOneToTen) {
    // The labels go one step beyond the maximum of 9, up to 10, in line with the nine tenths that
    // a bar of 9 reaches.
    ScaleMax = 9;
    ChartDayCount = 30;
    print(PrintKind::PointsMonthBeruf);
    auto t = texts(onlyDocument().pages.at(0));
    for (int j = 1; j <= 10; ++j) EXPECT_NE(std::find(t.begin(), t.end(), std::to_string(j)), t.end()) << j;
    EXPECT_EQ(std::find(t.begin(), t.end(), "31"), t.end()) << "a month of 30 days";
}

TEST_F(ChartReports, YearlyOverviewPrintsItsTableOrItsChart) {
    ScaleMax = 90;
    // 47 is no day number, so on the printed page it can only be this cell of the table.
    YearTable[3][15] = 47;
    DiaryYearMarks[12][24] = 1;
    ChartReportTitle = ansi("Jahresübersicht 2026");
    for (bool table : {true, false}) {
        YearOverviewShowsTable = table;
        print(PrintKind::PointsYear);
        // Documents pile up over the loop, so the latest one is examined.
        auto t = texts(platform::PrintedDocuments().back().pages.at(0));
        EXPECT_EQ(std::find(t.begin(), t.end(), "47") != t.end(), table) << "the table's numbers";
    }
    YearOverviewShowsTable = false;
    print(PrintKind::DiaryYearChart);
    // The diary's yearly table marks each day with an entry with a box in its cell.
    const int cw = 7 * 300 / 32, pitch = 8 * 300 / 15, top = 450;
    std::vector<platform::Rect> boxes;
    // The white brush tells the boxes for days with an entry from other rectangles on the page.
    for (const auto& p : platform::PrintedDocuments().back().pages.at(0))
        if (p.kind == Primitive::Kind::Rectangle && p.brush == platform::Brush::solid(platform::RGB(255, 255, 255)))
            boxes.push_back(p.rect);
    ASSERT_EQ(boxes.size(), 1u);
    // The first index of the marks is the month and the second the day, both from 1. A cell is 65
    // by 160 pixels, and column 0 is not a day, so December 24 gives left 300 + 24 * 65 + 10 =
    // 1870, top 450 + 11 * 160 + 10 = 2220, right 1915 and bottom 2370.
    EXPECT_EQ(boxes[0],
              (platform::Rect{300 + 24 * cw + 10, top + 11 * pitch + 10, 300 + 25 * cw - 10, top + 12 * pitch}));
    if (havePoppler()) {
        auto pdfs = files();
        ASSERT_EQ(pdfs.size(), 3u);
        for (size_t i = 0; i < pdfs.size(); ++i) renderPages(pdfs[i], "year-" + std::to_string(i));
    }
}

} // namespace
