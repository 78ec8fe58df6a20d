/*
 * Drives the DATWAHL file dialog and the STRSUCH search dialog through simulated user actions and
 * checks what they leave in ImportPath, SearchText and the current directory. SetUp builds a host
 * directory tree and a DRIVES.INI that maps DOS drive letters onto it, and this must be in place
 * before a dialog opens. The helpers find list entries by their text, so the tests name what a
 * user would click instead of using positions. A closed dialog is judged by its end code, 1 for a
 * result and 0 for none. Parameterised tables hold the paths and search texts, one row per case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DiaryTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "diary/TextFileDialogs.h"
#include "platform/Ansi.h"
#include "platform/DosDirectory.h"
#include "resources/controls/FileDialogControls.h"
#include "resources/controls/SearchTextControls.h"
#include "shell/MainWindow.h"

using platform::testing::OpenDialog;
using platform::testing::ShownMessageBoxes;
namespace fs = std::filesystem;

namespace {

using namespace FileDialogControl;

// Drives of the test: C: a home directory with the program in C:\PROG, A: a floppy stand-in,
// B: a floppy stand-in whose directory is missing.
class FileDialogTest : public ::testing::Test {
protected:
    // The dot names, the mixed case and the two levels below Sub are there for the listings: they
    // show what is hidden, how names are upper-cased and how deep a path can grow. The drive table
    // is written and the environment variable set before any dialog can look a drive up. The
    // process then starts in home/prog, one level below the root, so that a dialog moving to the
    // root becomes visible.
    void SetUp() override {
        ResetDiaryState();
        home = fs::path(directory.path()) / "home";
        floppy = fs::path(directory.path()) / "floppy";
        fs::create_directories(home / "prog");
        fs::create_directories(home / "Sub" / "Deeper");
        fs::create_directories(home / ".hidden-dir");
        fs::create_directories(floppy / "disk1");
        touch(home / "readme.txt");
        touch(home / ".profile");
        touch(home / "Sub" / "Note.txt");
        touch(home / "Sub" / "Deeper" / "deep.txt");
        touch(floppy / "flop.txt");
        touch(floppy / "disk1" / "x.txt");
        fs::create_directories(fs::path(directory.path()) / "windows");
        std::ofstream(fs::path(directory.path()) / "windows" / "DRIVES.INI")
            << "[Drives]\nA=" << floppy.string() << "\nB=" << directory.path() << "/missing\nC=" << home.string()
            << "\n";
        // getenv gives null for an unset variable, and a std::string cannot be built from null.
        // savedWindowsDir then stays empty, which tells TearDown to remove the variable instead of
        // setting it to an empty text.
        if (const char* previous = std::getenv("LORIMAK_WINDOWS_DIR")) savedWindowsDir = previous;
        setenv("LORIMAK_WINDOWS_DIR", (fs::path(directory.path()) / "windows").c_str(), 1);
        savedProgramFile = ProgramFilePath;
        ProgramFilePath = (home / "prog" / "kolibant").string();
        fs::current_path(home / "prog");
    }
    void TearDown() override {
        ProgramFilePath = savedProgramFile;
        if (savedWindowsDir.empty()) unsetenv("LORIMAK_WINDOWS_DIR");
        else setenv("LORIMAK_WINDOWS_DIR", savedWindowsDir.c_str(), 1);
    }
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the next line runs.
    static void touch(const fs::path& path) { std::ofstream(path) << "text"; }
    // Reads a combo box or a list box from top to bottom, so comparing the result also checks the
    // order of the entries.
    static std::vector<std::string> entries(platform::Window& dialog, int id, bool combo) {
        std::vector<std::string> result;
        int count = combo ? dialog.ComboGetCount(id) : dialog.ListGetCount(id);
        for (int i = 0; i < count; ++i)
            result.push_back(combo ? dialog.ComboGetText(id, i) : dialog.ListGetText(id, i));
        return result;
    }
    // A missing entry is reported but does not stop the test: the index returned is then one past
    // the last entry.
    static int indexOf(platform::Window& dialog, int id, bool combo, const std::string& text) {
        auto all = entries(dialog, id, combo);
        auto it = std::find(all.begin(), all.end(), text);
        EXPECT_NE(it, all.end()) << text;
        return int(it - all.begin());
    }
    // Selects the file without the double-click flag and then presses the button, since a double
    // click in this combo box enters a directory and does not end the dialog.
    void choose(OpenDialog& dialog, const std::string& file) {
        dialog->ComboSelectAsUser(FileCombo, indexOf(dialog.window(), FileCombo, true, file));
        dialog->ClickButton(ChooseButton);
    }

    TempDir directory;
    fs::path home, floppy;
    std::string savedWindowsDir, savedProgramFile;
};

// Dot names are missing from the listing, and directories come before files. B: is offered
// although its directory does not exist, so a drive is tested for presence when it is entered, not
// when it is listed. The last check shows that opening the dialog already moved the process from
// home/prog to home.
TEST_F(FileDialogTest, StartsInTheRootOfTheCurrentDriveWithFilesDirectoriesAndDrives) {
    OpenDialog dialog("DATWAHL", DATWAHLMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->GetCaption(), platform::ansi("Text-Datei auswählen..."));
    EXPECT_EQ(entries(dialog.window(), FileCombo, true), (std::vector<std::string>{"[PROG]", "[SUB]", "README.TXT"}));
    EXPECT_EQ(dialog->ComboGetCurSel(FileCombo), 0);
    EXPECT_EQ(dialog->GetDlgItemText(CurrentDirectoryText), "C:\\");
    EXPECT_EQ(entries(dialog.window(), DirectoryList, false),
              (std::vector<std::string>{"[-a-]", "[-b-]", "[-c-]", "[-z-]", "[PROG]", "[SUB]"}));
    EXPECT_EQ(fs::current_path(), home);
}

// One row: the double clicks made in order, the file then chosen, and the path expected in both
// its DOS and its host form.
struct ChosenPath {
    const char* name;
    std::vector<std::pair<int, std::string>> doubleClicks; // control, entry
    std::string file;
    // Starts with a bare backslash as long as no drive was entered. Once one was, the letter stays
    // in front, even for the drive the dialog started on: going to A: and back gives
    // C:\SUB\NOTE.TXT.
    std::string importPath;
    fs::path hostFile; // below the test's directory
};

class ChosenPathTest : public FileDialogTest, public ::testing::WithParamInterface<ChosenPath> {};

TEST_P(ChosenPathTest, ChosenPathsFollowTheDirectoriesAndDrivesEntered) {
    const ChosenPath& c = GetParam();
    OpenDialog dialog("DATWAHL", DATWAHLMSGPROC, &DiaryMainWindow());
    // Each entry is looked up just before its click, because the click before it may have refilled
    // the list. [DEEPER], for example, exists only after [SUB] was entered.
    for (const auto& [id, entry] : c.doubleClicks) {
        if (id == FileCombo)
            dialog->ComboSelectAsUser(FileCombo, indexOf(dialog.window(), FileCombo, true, entry), true);
        else dialog->ListSelectAsUser(DirectoryList, indexOf(dialog.window(), DirectoryList, false, entry), true);
    }
    choose(dialog, c.file);
    ASSERT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), 1);
    EXPECT_EQ(ImportPath, c.importPath);
    // The program's drive is current again, at its root, and the path names the chosen file.
    EXPECT_EQ(fs::current_path(), home);
    // Resolves the DOS path back to the host's spelling: \SUB\NOTE.TXT has to give
    // home/Sub/Note.txt, and \SUB\..\README.TXT has to give home/readme.txt with the parent step
    // resolved.
    EXPECT_EQ(platform::hostPathOfDosPath(ImportPath), (fs::path(directory.path()) / c.hostFile).string());
}

// Relative paths, because the rows are built before a fixture and its temporary directory exist.
// The test puts the directory in front.
const fs::path Home = "home", Floppy = "floppy";

// The UpAgain row pins that going up appends ".." to the path rather than removing SUB from it.
// The last three rows mix drives and directories, since entering a drive starts the path anew:
// after A: and C:, only SUB remains of the way taken.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChosenPathTest,
    ::testing::Values(
        ChosenPath{"Root", {}, "README.TXT", "\\README.TXT", Home / "readme.txt"},
        ChosenPath{
            "FileListDirectory", {{FileCombo, "[SUB]"}}, "NOTE.TXT", "\\SUB\\NOTE.TXT", Home / "Sub" / "Note.txt"},
        ChosenPath{"TwoLevels",
                   {{FileCombo, "[SUB]"}, {FileCombo, "[DEEPER]"}},
                   "DEEP.TXT",
                   "\\SUB\\DEEPER\\DEEP.TXT",
                   Home / "Sub" / "Deeper" / "deep.txt"},
        ChosenPath{"UpAgain",
                   {{FileCombo, "[SUB]"}, {FileCombo, "[..]"}},
                   "README.TXT",
                   "\\SUB\\..\\README.TXT",
                   Home / "readme.txt"},
        ChosenPath{
            "DirectoryList", {{DirectoryList, "[SUB]"}}, "NOTE.TXT", "\\SUB\\NOTE.TXT", Home / "Sub" / "Note.txt"},
        ChosenPath{"Drive", {{DirectoryList, "[-a-]"}}, "FLOP.TXT", "A:\\FLOP.TXT", Floppy / "flop.txt"},
        ChosenPath{"DriveThenItsDirectory",
                   {{DirectoryList, "[-a-]"}, {DirectoryList, "[DISK1]"}},
                   "X.TXT",
                   "A:\\DISK1\\X.TXT",
                   Floppy / "disk1" / "x.txt"},
        ChosenPath{"DriveAndBack",
                   {{DirectoryList, "[-a-]"}, {DirectoryList, "[-c-]"}, {DirectoryList, "[SUB]"}},
                   "NOTE.TXT",
                   "C:\\SUB\\NOTE.TXT",
                   Home / "Sub" / "Note.txt"}),
    RowName());

// Below the root the combo box gains the [..] entry, which sorts first and is therefore the one
// selected. Index 2 in the second double click is NOTE.TXT, the only file there.
TEST_F(FileDialogTest, EnteringShowsTheDirectoryItsParentEntryAndSelectsTheFirstEntry) {
    OpenDialog dialog("DATWAHL", DATWAHLMSGPROC, &DiaryMainWindow());
    dialog->ComboSelectAsUser(FileCombo, indexOf(dialog.window(), FileCombo, true, "[SUB]"), true);
    EXPECT_EQ(dialog->GetDlgItemText(CurrentDirectoryText), "C:\\SUB");
    EXPECT_EQ(entries(dialog.window(), FileCombo, true), (std::vector<std::string>{"[..]", "[DEEPER]", "NOTE.TXT"}));
    EXPECT_EQ(dialog->ComboGetCurSel(FileCombo), 0);
    // A double-clicked file does nothing but select the first entry again.
    dialog->ComboSelectAsUser(FileCombo, 2, true);
    EXPECT_EQ(dialog->GetDlgItemText(CurrentDirectoryText), "C:\\SUB");
    EXPECT_EQ(dialog->ComboGetCurSel(FileCombo), 0);
    // The directory list keeps the root's directories.
    EXPECT_EQ(entries(dialog.window(), DirectoryList, false).back(), "[SUB]");
}

// The button takes files only. With a directory selected the user gets one message box, the dialog
// stays open and ImportPath remains empty.
TEST_F(FileDialogTest, ChoosingADirectoryAsksForAFileAndStays) {
    OpenDialog dialog("DATWAHL", DATWAHLMSGPROC, &DiaryMainWindow());
    choose(dialog, "[SUB]");
    EXPECT_FALSE(dialog.ended());
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(306));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, InfoCaption);
    EXPECT_TRUE(ImportPath.empty());
}

// The failed change to B: must leave no trace in the path either: the file chosen afterwards comes
// out as \README.TXT, with no drive letter in front.
TEST_F(FileDialogTest, ADriveWithoutItsDirectoryChangesNothing) {
    OpenDialog dialog("DATWAHL", DATWAHLMSGPROC, &DiaryMainWindow());
    dialog->ListSelectAsUser(DirectoryList, indexOf(dialog.window(), DirectoryList, false, "[-b-]"), true);
    EXPECT_EQ(dialog->GetDlgItemText(CurrentDirectoryText), "C:\\");
    choose(dialog, "README.TXT");
    EXPECT_EQ(ImportPath, "\\README.TXT");
}

class CancelTest : public FileDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelTest, CancellingEndsWithZeroOnTheProgramDrive) {
    const bool escape = GetParam();
    OpenDialog dialog("DATWAHL", DATWAHLMSGPROC, &DiaryMainWindow());
    // Moves the process to the floppy first. Without this step the current directory would already
    // be home and the check after cancelling would prove nothing.
    dialog->ListSelectAsUser(DirectoryList, indexOf(dialog.window(), DirectoryList, false, "[-a-]"), true);
    EXPECT_EQ(fs::current_path(), floppy);
    if (escape) dialog->PressKey({platform::VK_ESCAPE});
    else dialog->ClickButton(BackButton);
    ASSERT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), 0);
    EXPECT_EQ(fs::current_path(), home);
    EXPECT_TRUE(ImportPath.empty());
}

// Names the two runs by the way of cancelling. The two literals differ in length, but both decay
// to const char*, which gives the lambda a single return type.
INSTANTIATE_TEST_SUITE_P(Ways, CancelTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Escape" : "BackButton";
});

// The search dialog touches no files, so a reset of the diary state is all its tests need.
class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDiaryState(); }
};

// The text typed, the SearchText expected afterwards and the end code of the dialog. Umlauts are
// given as single ANSI bytes.
struct SearchCase {
    const char* name;
    std::string typed;
    std::string result;
    int endCode;
};

class SearchTextTest : public SearchDialogTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTextTest, ReturnsTheTextWithSmallLettersAToZCutTo19Characters) {
    const SearchCase& c = GetParam();
    // The old text shows that the field is filled from SearchText on opening, and that the button
    // replaces it even when the field is empty.
    SearchText = "vorher";
    OpenDialog dialog("STRSUCH", STRSUCHMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->GetDlgItemText(SearchTextControl::SearchField), "vorher");
    dialog->SetDlgItemText(SearchTextControl::SearchField, "");
    dialog->TypeText(SearchTextControl::SearchField, c.typed);
    dialog->ClickButton(SearchTextControl::SearchButton);
    ASSERT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), c.endCode) << c.typed;
    EXPECT_EQ(SearchText, c.result);
}

// The umlaut literals are split after \xDC because B and E are hex digits and would otherwise
// become part of the escape. The long row types 22 letters and keeps 19, a to s. '@' and '[' are
// the direct neighbours of 'A' and 'Z' and must stay as they are. An empty field ends with 0 and
// clears SearchText.
INSTANTIATE_TEST_SUITE_P(
    Rows, SearchTextTest,
    ::testing::Values(SearchCase{"Word", "Tag", "tag", 1},
                      SearchCase{"UmlautsKeepTheirCase",
                                 "\xC4rger \xDC"
                                 "BER ALLES",
                                 "\xC4rger \xDC"
                                 "ber alles",
                                 1},
                      SearchCase{"LongTextIsCut", "ABCDEFGHIJKLMNOPQRSTUV", "abcdefghijklmnopqrs", 1},
                      SearchCase{"EdgesOfTheAlphabet", "@AZ[", "@az[", 1}, SearchCase{"Empty", "", "", 0}),
    RowName());

// The field accepts more than a search uses: 25 characters here against the 19 kept on searching.
// Help leaves the dialog open, and going back discards the typed text.
TEST_F(SearchDialogTest, FieldTakes25CharactersAndCancelKeepsTheLastText) {
    SearchText = "tag";
    OpenDialog dialog("STRSUCH", STRSUCHMSGPROC, &DiaryMainWindow());
    dialog->SetDlgItemText(SearchTextControl::SearchField, "");
    dialog->TypeText(SearchTextControl::SearchField, std::string(30, 'x'));
    EXPECT_EQ(dialog->GetDlgItemText(SearchTextControl::SearchField), std::string(25, 'x'));
    dialog->ClickButton(SearchTextControl::HelpButton);
    EXPECT_FALSE(dialog.ended());
    ASSERT_FALSE(platform::testing::HelpRequests().empty());
    EXPECT_EQ(platform::testing::HelpRequests().back().data, 408u);
    dialog->ClickButton(SearchTextControl::BackButton);
    EXPECT_EQ(dialog.endCode(), 0);
    EXPECT_EQ(SearchText, "tag");
}

// The screenshots show a subdirectory's files and the last search text.
TEST_F(FileDialogTest, Screenshots) {
    fs::create_directories(LORIMAK_SCREENSHOT_DIR);
    const std::string dir = LORIMAK_SCREENSHOT_DIR;
    {
        // The inner block closes the file dialog before the search dialog is opened.
        OpenDialog files("DATWAHL", DATWAHLMSGPROC, &DiaryMainWindow());
        files->ComboSelectAsUser(FileCombo, indexOf(files.window(), FileCombo, true, "[SUB]"), true);
        EXPECT_TRUE(files->RenderToPng(dir + "/datwahl.png"));
        EXPECT_EQ(files->GetDlgItemText(CurrentDirectoryText), "C:\\SUB");
        EXPECT_EQ(entries(files.window(), FileCombo, true), (std::vector<std::string>{"[..]", "[DEEPER]", "NOTE.TXT"}));
    }
    SearchText = "tag";
    OpenDialog search("STRSUCH", STRSUCHMSGPROC, &DiaryMainWindow());
    EXPECT_TRUE(search->RenderToPng(dir + "/strsuch.png"));
    EXPECT_EQ(search->GetDlgItemText(SearchTextControl::SearchField), "tag");
    EXPECT_FALSE(search.ended());
}

} // namespace
