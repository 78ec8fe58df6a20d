/*
 * Drives the archive, restore and drive dialogs over a temporary directory tree in which a
 * symbolic link plays the floppy drive and two directories play the disks. A test writes month
 * files, sets the globals CurrentPrintKind and, for a restore, ArchiveDrive, and then opens the
 * dialog, which reads them. Message box answers and scripts for nested dialogs have to be queued
 * before the click or command that needs them. Afterwards the tests compare the recorded message
 * texts, the dialog's end code and the names and bytes left in both directories. The fixture's
 * free space callback also changes the disk in the middle of a run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sys/mount.h>

#include "DiaryTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "archive/Archive.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/Drives.h"
#include "platform/MessageBox.h"
#include "platform/SafeRewrite.h"
#include "printing/PrintJob.h"
#include "resources/Commands.h"
#include "resources/controls/ArchiveControls.h"
#include "shell/MainWindow.h"

using platform::IDCANCEL;
using platform::IDOK;
using platform::testing::DialogRuns;
using platform::testing::OpenDialog;
using platform::testing::QueueDialogScript;
using platform::testing::QueueMessageBoxAnswer;
using platform::testing::ShownMessageBoxes;
namespace fs = std::filesystem;

namespace {

// One disk holds 16 clusters of 4096 bytes. These values have to agree with the size=64k of the
// mount in SetUp, since freeSpace uses them when the mount is not possible.
constexpr std::uint64_t DiskSize = 64 * 1024;
constexpr std::uint64_t Page = 4096;

std::string fileBytes(const fs::path& path) {
    // A file that cannot be opened gives an empty string, so a comparison with expected bytes that
    // are not empty also fails when the file is missing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares a file with the bytes it should hold without printing kilobytes of binary on failure.
::testing::AssertionResult holds(const fs::path& path, const std::string& bytes) {
    const std::string found = fileBytes(path);
    if (found == bytes) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " holds " << found.size() << " other bytes instead of "
                                         << bytes.size();
}

// Bytes of every value, different for each name, so a copy of the wrong file or a cut copy shows.
std::string monthFileContent(const std::string& name, std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 2166136261u;
    // The name is hashed into the start state, so the content depends on the name alone. Two files
    // of the same name but different size share their beginning: 500 bytes of DI0194.DI are the
    // first 500 of its 20000. Such files are told apart by their length, which is why comparisons
    // take the whole content.
    for (char c : name) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The highest byte of the state is taken, as the low bits of such a linear recurrence
        // repeat after few steps.
        byte = char(state >> 24);
    }
    return bytes;
}

// Takes in entries of any kind, links and leftover temporary files included, so comparing the
// result with a full list also proves that nothing else lies in the directory.
std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    // A directory iterator gives no particular order; the expected lists in the tests are written
    // in sorted order.
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the order of the list box, so the tests check the sorting of the dialog along with its
// content.
std::vector<std::string> listEntries(platform::Window& dialog, int id) {
    std::vector<std::string> entries;
    for (int i = 0; i < dialog.ListGetCount(id); ++i) entries.push_back(dialog.ListGetText(id, i));
    return entries;
}

std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& box : ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
}

// Both prompts end in the drive they ask for, here always a:, so a prompt for another drive does
// not match.
std::string diskPrompt() { return platform::LoadString(926) + "a:"; }
std::string followOnPrompt() { return platform::LoadString(927) + "a:"; }
// The leading space belongs to the text. The OwnCopy rows keep pointers into these strings, so
// they have to stay unchanged objects that live as long as the tests.
const std::string ArchiveError = " FEHLER: bitte wiederholen Sie ggf. die Archivierung!";
const std::string RestoreError = " FEHLER: bitte wiederholen Sie ggf. den Restore-Lauf!";
const std::string NothingRestored = platform::ansi("0 Datei(en) wurde(n) zurückgeholt");

// The program directory C:\PROG, two floppy disks of 64 KiB (small file systems of their own where
// the test may mount them) and the floppy drive A:, into which the test inserts one disk at a time.
// D: and E: are the program directory itself; D:, whose root holds it most closely, is the current drive. A follow-on
// disk is inserted when the program asks for one.
class ArchiveTest : public ::testing::Test {
protected:
    // Builds the tree first, then the drive table that points into it, and changes into the
    // program directory last, once it exists.
    void SetUp() override {
        ResetDiaryState();
        root = directory.path();
        home = root / "home";
        program = home / "prog";
        disks = {root / "disk1", root / "disk2"};
        floppy = root / "floppy";
        fs::create_directories(program);
        for (const auto& disk : disks) {
            fs::create_directories(disk);
            // Mounting needs privileges. When it fails the disk stays a plain directory, is not
            // entered in `mounted`, and freeSpace works out its room from the files in it.
            if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0) mounted.push_back(disk);
        }
        // The first disk is in the drive when a test starts; a test that needs the other one calls
        // insert or fills toInsert.
        insert(disks[0]);
        fs::create_directories(root / "windows");
        // A: names the link and not a disk, so changing the link's target changes the disk without
        // touching this table.
        std::ofstream(root / "windows" / "DRIVES.INI")
            << "[Drives]\nA=" << floppy.string() << "\nC=" << home.string() << "\nD=" << program.string()
            << "\nE=" << program.string() << "\n";
        if (const char* previous = std::getenv("LORIMAK_WINDOWS_DIR")) savedWindowsDir = previous;
        // The old value was copied into a string before this call, because the pointer from getenv
        // may become invalid once the variable is changed.
        setenv("LORIMAK_WINDOWS_DIR", (root / "windows").c_str(), 1);
        fs::current_path(program);
        // Each query for free space passes through the fixture, which gives it the chance to count
        // the queries and to change the disk between two files.
        SetDriveFreeSpaceSource([this](char letter) { return freeSpace(letter); });
    }
    // Runs before the members are destroyed, so the disks are unmounted while the temporary
    // directory still exists.
    void TearDown() override {
        // Some tests end with a fault still set, and a failed ASSERT may skip a reset; without
        // this the next test would start with that fault.
        platform::testing::resetFileFaults();
        ResetArchiveState();
        fs::current_path(root);
        // MNT_DETACH takes the file system out of the tree even when something still holds it
        // open, where a plain unmount would fail as busy.
        for (const auto& disk : mounted) ::umount2(disk.c_str(), MNT_DETACH);
        // An empty string stands for a variable that was not set, so it is removed again instead
        // of being left behind empty.
        if (savedWindowsDir.empty()) unsetenv("LORIMAK_WINDOWS_DIR");
        else setenv("LORIMAK_WINDOWS_DIR", savedWindowsDir.c_str(), 1);
    }

    void insert(const fs::path& disk) {
        // Removes the link itself and not the disk it leads to. On the first call there is no link
        // yet, which fs::remove accepts without an error.
        fs::remove(floppy);
        fs::create_directory_symlink(disk, floppy);
        inserted = disk;
    }

    // The host's free space on a mounted disk; else what a 64 KiB disk of 4 KiB clusters has left.
    std::optional<std::uint64_t> freeSpace(char letter) {
        // A run that asks for disks without end fails here and is let through instead of hanging.
        if (++freeSpaceQueries > 50) {
            ADD_FAILURE() << "free space asked for " << freeSpaceQueries << " times";
            // The largest value makes any file appear to fit, so the program stops asking for
            // disks and the test can end with the failure recorded above.
            return std::numeric_limits<std::uint64_t>::max();
        }
        // A follow-on prompt seen since the last change means the user would have put in the next
        // disk by now. After the first prompt the count is 1 against promptsAnswered 0, so the
        // front of toInsert goes in and promptsAnswered becomes 1; later queries leave that disk
        // in until a second prompt appears. With toInsert empty the same disk stays in the drive.
        if (letter == 'a' && !toInsert.empty() && followOnPrompts() > promptsAnswered) {
            insert(toInsert.front());
            toInsert.pop_front();
            promptsAnswered = followOnPrompts();
        }
        // Drives other than A:, and disks with a file system of their own, report the real value.
        // An unmounted disk would report the room of the host's whole file system, so its value is
        // calculated below.
        if (letter != 'a' || std::find(mounted.begin(), mounted.end(), inserted) != mounted.end())
            return platform::driveFreeSpace(letter);
        std::uint64_t used = 0;
        // Each file is rounded up to whole clusters: 3000 bytes count as 4096 and 24000 as 24576.
        // Two files of 24000 bytes use 49152 and leave 16384, too little for a third.
        for (const auto& entry : fs::directory_iterator(inserted))
            if (entry.is_regular_file()) used += (entry.file_size() + Page - 1) / Page * Page;
        // Files may take more than the disk size in a plain directory; the test keeps the unsigned
        // subtraction from wrapping to a huge free space.
        return used < DiskSize ? DiskSize - used : 0;
    }
    static int followOnPrompts() {
        const auto texts = shownTexts();
        return int(std::count(texts.begin(), texts.end(), followOnPrompt()));
    }

    // Returns the bytes written so that a test can compare them after the run. The parameter
    // `directory` hides the fixture's member of that name. An existing file is replaced.
    std::string write(const fs::path& directory, const std::string& name, std::size_t size) {
        std::string content = monthFileContent(name, size);
        std::ofstream(directory / name, std::ios::binary) << content;
        return content;
    }

    // The drive dialog, when it opens, chooses drive `letter` and confirms.
    static void chooseDrive(char letter) {
        // Only queues the script, which runs when the drive dialog opens; the letter is therefore
        // captured by value. The drive is looked up by its text, such as [-a-], and not by a fixed
        // position.
        QueueDialogScript("LAUFWERK", [letter](platform::Window& dialog) {
            auto entries = listEntries(dialog, DriveControl::DriveList);
            auto it = std::find(entries.begin(), entries.end(), std::string("[-") + letter + "-]");
            // Leaves just the script when the drive is not listed, so the selection below never
            // uses the end iterator.
            ASSERT_NE(it, entries.end());
            dialog.ListSelectAsUser(DriveControl::DriveList, int(it - entries.begin()));
            dialog.ClickButton(DriveControl::OkButton);
        });
    }

    // Serves both modes, since the archive and the restore dialog use the same controls. With an
    // empty list the select buttons simply have nothing to choose.
    static void selectAllAndRun(platform::Window& dialog) {
        dialog.ClickButton(ArchiveControl::SelectAllDiaryButton);
        dialog.ClickButton(ArchiveControl::SelectAllPointsButton);
        dialog.ClickButton(ArchiveControl::RunButton);
    }

    // Archives everything on drive `letter` in an archive dialog of its own; the dialog is left open.
    void archiveAll(OpenDialog& dialog, char letter) {
        // Must come before the click on the run button, because the drive dialog opens from within
        // that click when archiving.
        chooseDrive(letter);
        selectAllAndRun(dialog.window());
    }

    // Hands the command straight to the window procedure and then works off pending events, so a
    // test can check the outcome as soon as this returns.
    static void mainWindowCommand(int id) {
        platform::Message message{platform::MessageKind::Command};
        message.id = id;
        WNDPROC(DiaryMainWindow(), message);
        platform::ProcessEvents();
    }

    TempDir directory;
    fs::path root, home, program, floppy, inserted;
    // `mounted` holds those disks whose mount succeeded. TearDown unmounts exactly these, and
    // freeSpace trusts the host's value for them alone.
    std::vector<fs::path> disks, mounted;
    // Disks still to be put in, in the order in which the follow-on prompts ask for them.
    std::deque<fs::path> toInsert;
    // Number of follow-on prompts already seen by freeSpace when it last changed the disk.
    int promptsAnswered = 0;
    // Counts over a whole test, since each test gets a fresh fixture; a test with many files would
    // come closer to the limit of 50.
    int freeSpaceQueries = 0;
    std::string savedWindowsDir;
};

TEST_F(ArchiveTest, ArchiveOverTwoDisksAndItsRestoreGiveBackIdenticalBytes) {
    // 24000 bytes take six clusters: two such files fill most of a disk, the third goes to the next.
    std::map<std::string, std::string> originals = {
        {"DI0194.DI", write(program, "DI0194.DI", 24000)},
        {"DI0294.DI", write(program, "DI0294.DI", 24000)},
        {"DI12126.DI", write(program, "DI12126.DI", 24000)},
        {"DI12126.PS", write(program, "DI12126.PS", 3000)},
    };
    // Waits for the follow-on prompt: the third file needs 24576 bytes and finds 16384 left on the
    // first disk.
    toInsert = {disks[1]};
    chooseDrive('a');
    // Capturing by reference is fine here because the script runs inside mainWindowCommand, while
    // the test body is still active.
    QueueDialogScript("ARCHIV", [&](platform::Window& dialog) {
        EXPECT_EQ(listEntries(dialog, ArchiveControl::DiaryFileList),
                  (std::vector<std::string>{"DI0194.DI", "DI0294.DI", "DI12126.DI"}));
        EXPECT_EQ(dialog.IsDlgButtonChecked(ArchiveControl::DeleteAfterArchiving), platform::BST_CHECKED);
        // The whole archiving run, with its prompts and the change of disk, happens within this
        // call, so the checks after it already see the result.
        selectAllAndRun(dialog);
        // The dialog stays open with the deleted files gone from both lists.
        EXPECT_EQ(dialog.ListGetCount(ArchiveControl::DiaryFileList), 0);
        EXPECT_EQ(dialog.ListGetCount(ArchiveControl::PointsFileList), 0);
        EXPECT_FALSE(dialog.IsWindowVisible(ArchiveControl::ProgressText));
        dialog.ClickButton(ArchiveControl::BackButton);
    });
    mainWindowCommand(Command::Archive);
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{diskPrompt(), followOnPrompt(), "4 Datei(en) wurde(n) gesichert"}));
    // Each file whole on one disk, the files before the full disk on the first; nothing else there.
    EXPECT_EQ(namesIn(disks[0]), (std::vector<std::string>{"DI0194.DI", "DI0294.DI"}));
    // DI12126.PS would still fit on the first disk, but by then the second is in the drive, and
    // the run does not go back.
    EXPECT_EQ(namesIn(disks[1]), (std::vector<std::string>{"DI12126.DI", "DI12126.PS"}));
    EXPECT_TRUE(namesIn(program).empty());

    for (const auto& disk : disks) {
        insert(disk);
        // Clears the records of the previous round, so that the two dialog runs counted below are
        // those of this restore.
        platform::testing::Reset();
        chooseDrive('a');
        QueueDialogScript("ARCHIV", [&](platform::Window& dialog) {
            EXPECT_EQ(dialog.GetDlgItemText(ArchiveControl::RunButton), platform::ansi("Zurückholen"));
            selectAllAndRun(dialog);
        });
        mainWindowCommand(Command::Restore);
        // An ASSERT, because the next line reads the second entry. The drive dialog comes first
        // and the restore dialog second.
        ASSERT_EQ(DialogRuns().size(), 2u);
        EXPECT_EQ(DialogRuns()[1].endCode, 1);
        EXPECT_EQ(shownTexts().back(), platform::ansi("2 Datei(en) wurde(n) zurückgeholt"));
    }
    for (const auto& [name, bytes] : originals) EXPECT_TRUE(holds(program / name, bytes));
    // Together with the comparison above this shows that the two restores brought back the four
    // files and left no temporary file.
    EXPECT_EQ(namesIn(program).size(), originals.size());
}

// In the tables of this file kind 351 opens the dialogs for archiving and 352 for restoring. The
// report holds an umlaut in the restore row and is converted with platform::ansi before it is
// compared.
struct NothingSelected {
    const char* name;
    int16_t kind;
    const char* report;
};

class NothingSelectedTest : public ArchiveTest, public ::testing::WithParamInterface<NothingSelected> {};

// Each side holds a file the other lacks, so a copy in either direction would change one of the
// two directory lists. The restore row takes its drive from ArchiveDrive, the archive row from the
// queued choice.
TEST_P(NothingSelectedTest, NoSelectionCopiesNothingAndReportsNone) {
    write(program, "DI0194.DI", 100);
    write(disks[0], "DI0294.DI", 100);
    CurrentPrintKind = GetParam().kind;
    ArchiveDrive = "a:";
    chooseDrive('a');
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    dialog->ClickButton(ArchiveControl::RunButton);
    EXPECT_EQ(shownTexts().back(), platform::ansi(GetParam().report));
    EXPECT_EQ(namesIn(program), std::vector<std::string>{"DI0194.DI"});
    EXPECT_EQ(namesIn(disks[0]), std::vector<std::string>{"DI0294.DI"});
}

INSTANTIATE_TEST_SUITE_P(Rows, NothingSelectedTest,
                         ::testing::Values(NothingSelected{"Archiving", 351, "0 Datei(en) wurde(n) gesichert"},
                                           NothingSelected{"Restoring", 352, "0 Datei(en) wurde(n) zurückgeholt"}),
                         RowName());

TEST_F(ArchiveTest, AFileLargerThanAnEmptyDiskIsAskedForUntilCancel) {
    const std::string original = write(program, "DI0194.DI", 80000);
    CurrentPrintKind = PrintKind::ArchiveLabel;
    // The first OK answers the disk prompt, the next two answer follow-on prompts and the cancel
    // ends the third. 80000 bytes exceed the 65536 of an empty disk, so without the cancel the
    // program would go on asking.
    for (int answer : {IDOK, IDOK, IDOK, IDCANCEL}) QueueMessageBoxAnswer(answer);
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    archiveAll(dialog, 'a');
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{diskPrompt(), followOnPrompt(), followOnPrompt(),
                                                      followOnPrompt(), ArchiveError}));
    EXPECT_TRUE(dialog.ended());
    // End code 0 marks a run that ended in an error; a restore that went through ends its dialog
    // with 1.
    EXPECT_EQ(dialog.endCode(), 0);
    EXPECT_TRUE(namesIn(disks[0]).empty());
    EXPECT_TRUE(holds(program / "DI0194.DI", original));
}

// Cancelling before the first copy is no error: no error text appears and the dialog can be used
// again. Cancelling a follow-on prompt, in contrast, closes it with the error.
TEST_F(ArchiveTest, CancelInTheDiskPromptLeavesTheDialogOpenWithNothingCopied) {
    write(program, "DI0194.DI", 100);
    CurrentPrintKind = PrintKind::ArchiveLabel;
    QueueMessageBoxAnswer(IDCANCEL);
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    archiveAll(dialog, 'a');
    EXPECT_EQ(shownTexts(), std::vector<std::string>{diskPrompt()});
    EXPECT_FALSE(dialog.ended());
    EXPECT_FALSE(dialog->IsWindowVisible(ArchiveControl::ProgressText));
    EXPECT_TRUE(namesIn(disks[0]).empty());
    // The deletion box is checked by default, so this also shows that a cancelled run deletes
    // nothing.
    EXPECT_EQ(dialog->ListGetCount(ArchiveControl::DiaryFileList), 1);
}

class DeleteAfterArchivingTest : public ArchiveTest, public ::testing::WithParamInterface<bool> {};

// The parameter is the state of the deletion box during the run.
TEST_P(DeleteAfterArchivingTest, OnlyTheCheckedBoxDeletesTheCopiedFiles) {
    const bool deleting = GetParam();
    write(program, "DI0194.DI", 100);
    write(program, "DI0194.PS", 100);
    write(program, "DI0294.DI", 100);
    CurrentPrintKind = PrintKind::ArchiveLabel;
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    // The box starts out checked, so one click clears it.
    if (!deleting) dialog->ClickButton(ArchiveControl::DeleteAfterArchiving);
    // One file of each list; DI0294.DI stays unselected.
    dialog->ListSelectAsUser(ArchiveControl::DiaryFileList, 0);
    dialog->ListSelectAsUser(ArchiveControl::PointsFileList, 0);
    chooseDrive('a');
    dialog->ClickButton(ArchiveControl::RunButton);
    EXPECT_EQ(shownTexts().back(), "2 Datei(en) wurde(n) gesichert");
    EXPECT_EQ(namesIn(disks[0]), (std::vector<std::string>{"DI0194.DI", "DI0194.PS"}));
    auto kept = deleting ? std::vector<std::string>{"DI0294.DI"}
                         : std::vector<std::string>{"DI0194.DI", "DI0194.PS", "DI0294.DI"};
    EXPECT_EQ(namesIn(program), kept);
    // The points file belongs to the other list box, so it is taken out of the expectation before
    // the diary list is compared. In the deleting case it is not there and the call changes
    // nothing.
    kept.erase(std::remove(kept.begin(), kept.end(), "DI0194.PS"), kept.end());
    EXPECT_EQ(listEntries(dialog.window(), ArchiveControl::DiaryFileList), kept);
    EXPECT_FALSE(dialog.ended());
}

INSTANTIATE_TEST_SUITE_P(Ways, DeleteAfterArchivingTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Checked" : "Unchecked"); });

// The deletion box stays checked, so a program that deleted in spite of the error would lose files
// here. The old copy of 500 bytes equals the start of the new one, so a cut copy would be noticed
// by its length.
TEST_F(ArchiveTest, AFailedCopyLeavesTheDiskAsItWasAndDeletesNothing) {
    const std::string earlier = write(disks[0], "DI0194.DI", 500);
    const std::string current = write(program, "DI0194.DI", 20000);
    write(program, "DI0294.DI", 100);
    CurrentPrintKind = PrintKind::ArchiveLabel;
    // The fault strikes halfway through the 20000 bytes, when part of the new copy has already
    // been written.
    platform::testing::setFileFaults({.writeFailsAfterBytes = 10000});
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    archiveAll(dialog, 'a');
    EXPECT_EQ(shownTexts().back(), ArchiveError);
    EXPECT_EQ(dialog.endCode(), 0);
    // The earlier copy is whole, no half copy lies beside it, and the second file was not tried.
    EXPECT_EQ(namesIn(disks[0]), std::vector<std::string>{"DI0194.DI"});
    EXPECT_TRUE(holds(disks[0] / "DI0194.DI", earlier));
    EXPECT_TRUE(holds(program / "DI0194.DI", current));
    EXPECT_EQ(namesIn(program).size(), 2u);
}

struct OwnCopy {
    const char* name;
    int16_t kind;
    char drive;
    bool linkOnDisk; // the disk holds a link to the program's month file
    // Points into one of the string constants above, not to a copy.
    const char* error;
    // The rows that end in an error rely on the default; the row that restores nothing without an
    // error sets 1.
    int endCode = 0;
};

class OwnCopyTest : public ArchiveTest, public ::testing::WithParamInterface<OwnCopy> {};

// The month file is reached as its own destination in three ways: by the drive of the program
// directory, by a second letter for the same directory, and by a link on the floppy. Comparing
// drive letters or paths would miss the last two. Opening the destination for writing would
// already empty the source, hence the check of its bytes.
TEST_P(OwnCopyTest, AMonthFileIsNeverItsOwnCopysDestination) {
    const OwnCopy& c = GetParam();
    const std::string original = write(program, "DI0194.DI", 5000);
    if (c.linkOnDisk) fs::create_symlink(program / "DI0194.DI", disks[0] / "DI0194.DI");
    CurrentPrintKind = c.kind;
    // The braces build a string of two characters, for example d and a colon.
    ArchiveDrive = std::string{c.drive, ':'};
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    archiveAll(dialog, c.drive);
    EXPECT_EQ(shownTexts().back(), c.error);
    EXPECT_EQ(dialog.endCode(), c.endCode);
    EXPECT_EQ(namesIn(program), std::vector<std::string>{"DI0194.DI"});
    EXPECT_TRUE(holds(program / "DI0194.DI", original));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OwnCopyTest,
    ::testing::Values(OwnCopy{"ArchiveToTheProgramDirectorysDrive", 351, 'd', false, ArchiveError.c_str()},
                      OwnCopy{"ArchiveToAnotherDriveOnTheProgramDirectory", 351, 'e', false, ArchiveError.c_str()},
                      OwnCopy{"ArchiveOverALinkOnTheDisk", 351, 'a', true, ArchiveError.c_str()},
                      OwnCopy{"RestoreFromTheProgramDirectorysDrive", 352, 'd', false, RestoreError.c_str()},
                      // A link on the disk is not offered for a restore at all.
                      OwnCopy{"RestoreThroughALinkOnTheDisk", 352, 'a', true, NothingRestored.c_str(), 1}),
    RowName());

TEST_F(ArchiveTest, RestoringReplacesAnExistingFileWithoutAsking) {
    write(program, "DI0394.DI", 300);
    const std::string archived = write(disks[0], "DI0394.DI", 700);
    CurrentPrintKind = PrintKind::Restore;
    ArchiveDrive = "a:";
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    selectAllAndRun(dialog.window());
    // The full list of messages is compared, so neither a disk prompt nor a question about
    // overwriting may appear.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{platform::ansi("1 Datei(en) wurde(n) zurückgeholt")});
    EXPECT_EQ(dialog.endCode(), 1);
    EXPECT_FALSE(dialog->IsWindowVisible(ArchiveControl::DeleteAfterArchiving));
    EXPECT_TRUE(holds(program / "DI0394.DI", archived));
    EXPECT_EQ(namesIn(program), std::vector<std::string>{"DI0394.DI"});
}

TEST_F(ArchiveTest, FilesGoneBeforeTheRunAreSkippedWhenArchivingAndStopARestore) {
    write(program, "DI0194.DI", 100);
    write(program, "DI0294.DI", 100);
    CurrentPrintKind = PrintKind::ArchiveLabel;
    {
        OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
        // Removed after the dialog has filled its list, so the run meets a selected name without a
        // file.
        fs::remove(program / "DI0194.DI");
        archiveAll(dialog, 'a');
        EXPECT_EQ(shownTexts().back(), "1 Datei(en) wurde(n) gesichert");
        EXPECT_EQ(namesIn(disks[0]), std::vector<std::string>{"DI0294.DI"});
    }
    write(disks[0], "DI0394.DI", 100);
    CurrentPrintKind = PrintKind::Restore;
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    // DI0294.DI comes before DI0394.DI in the list, so the restore fails at its first file and
    // DI0394.DI is never brought back.
    fs::remove(disks[0] / "DI0294.DI");
    selectAllAndRun(dialog.window());
    EXPECT_EQ(shownTexts().back(), RestoreError);
    EXPECT_EQ(dialog.endCode(), 0);
    // DI0194.DI was removed by the test and DI0294.DI deleted after it was archived, so anything
    // found here would come from the failed restore.
    EXPECT_TRUE(namesIn(program).empty());
}

TEST_F(ArchiveTest, RestoreModeListsTheDiskAndOffersNeitherLabelNorDeletion) {
    // Lies in the program directory only; finding it in the list would mean that the dialog had
    // read the wrong directory.
    write(program, "DI0594.DI", 10);
    write(disks[0], "DI0194.DI", 10);
    write(disks[0], "DI12126.PS", 10);
    // Has the right extension but not the name of a month file, so it must be left out.
    write(disks[0], "NOTES.DI", 10);
    CurrentPrintKind = PrintKind::Restore;
    ArchiveDrive = "a:";
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->GetCaption(), platform::ansi("Tagebucheinträge zurückholen..."));
    EXPECT_EQ(listEntries(dialog.window(), ArchiveControl::DiaryFileList), std::vector<std::string>{"DI0194.DI"});
    EXPECT_EQ(listEntries(dialog.window(), ArchiveControl::PointsFileList), std::vector<std::string>{"DI12126.PS"});
    EXPECT_FALSE(dialog->IsWindowEnabled(ArchiveControl::LabelButton));
    EXPECT_FALSE(dialog->IsWindowEnabled(ArchiveControl::DeleteAfterArchiving));
    // Listing another drive must not change the current directory, as the program directory is the
    // target of the restore.
    EXPECT_EQ(fs::current_path(), program);
}

// A crafted medium offers only regular files with month file names; nothing is taken through a link.
TEST_F(ArchiveTest, ARestoreListsOnlyRegularMonthFilesOfTheMedium) {
    const std::string outside = write(root, "outside.DI", 200);
    // The name itself is valid, so the link is the sole reason to refuse this entry.
    fs::create_symlink(root / "outside.DI", disks[0] / "DI02126.DI");
    // Letters where digits belong; the next two names carry control characters, which must not
    // reach the list either.
    write(disks[0], "DIAB12.DI", 10);
    write(disks[0], "DI\x1b[2J.DI", 10);
    write(disks[0], "DI0\n126.DI", 10);
    write(disks[0], "DI03126.DI", 10);
    CurrentPrintKind = PrintKind::Restore;
    ArchiveDrive = "a:";
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(listEntries(dialog.window(), ArchiveControl::DiaryFileList), std::vector<std::string>{"DI03126.DI"});
    // Even named directly, the link is not followed and a foreign name is not restored.
    EXPECT_EQ(CopyArchiveFile("a:DI02126.DI", "DI02126.DI", &dialog.window()), -1);
    EXPECT_EQ(CopyArchiveFile("a:DIAB12.DI", "DIAB12.DI", &dialog.window()), -1);
    EXPECT_TRUE(namesIn(program).empty());
    EXPECT_TRUE(holds(root / "outside.DI", outside));
}

// A file on the medium larger than a month file can be is refused at once, naming it; the rest of
// the selection is not restored.
TEST_F(ArchiveTest, ARestoreRefusesAMonthFileLargerThanAMonthFileCanBe) {
    { std::ofstream(disks[1] / "DI06126.DI", std::ios::binary) << "x"; }
    // The cast comes before the shift because 3 shifted by 30 does not fit into an int of 32 bits.
    fs::resize_file(disks[1] / "DI06126.DI", std::uintmax_t(3) << 30); // sparse: 3 GB that take no room
    // Has to happen before the dialog opens, since the list is filled from the disk in the drive
    // at that moment.
    insert(disks[1]);
    CurrentPrintKind = PrintKind::Restore;
    ArchiveDrive = "a:";
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    const auto started = std::chrono::steady_clock::now();
    selectAllAndRun(dialog.window());
    // Reading through 3 GB would take longer as a rule, so the limit shows that the size is
    // checked before any copying.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    ASSERT_EQ(shownTexts().size(), 2u);
    EXPECT_NE(shownTexts()[0].find("DI06126.DI"), std::string::npos) << shownTexts()[0];
    EXPECT_EQ(shownTexts()[1], RestoreError);
    EXPECT_TRUE(namesIn(program).empty());
}

// Two files of each kind show that a select button marks the whole of its own list and leaves the
// other alone, while the clear button empties both selections.
TEST_F(ArchiveTest, SelectionButtonsSelectAListAndClearBoth) {
    for (const char* name : {"DI0194.DI", "DI0294.DI", "DI0194.PS", "DI0294.PS"}) write(program, name, 10);
    CurrentPrintKind = PrintKind::ArchiveLabel;
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->GetCaption(), platform::ansi("Tagebucheinträge archivieren..."));
    dialog->ClickButton(ArchiveControl::SelectAllDiaryButton);
    EXPECT_EQ(dialog->ListGetSelCount(ArchiveControl::DiaryFileList), 2);
    EXPECT_EQ(dialog->ListGetSelCount(ArchiveControl::PointsFileList), 0);
    dialog->ClickButton(ArchiveControl::SelectAllPointsButton);
    EXPECT_EQ(dialog->ListGetSelCount(ArchiveControl::PointsFileList), 2);
    dialog->ClickButton(ArchiveControl::ClearSelectionButton);
    EXPECT_EQ(dialog->ListGetSelCount(ArchiveControl::DiaryFileList), 0);
    EXPECT_EQ(dialog->ListGetSelCount(ArchiveControl::PointsFileList), 0);
}

TEST_F(ArchiveTest, TheLabelIsPrintedAsTheArchiveKind) {
    CurrentPrintKind = PrintKind::ArchiveLabel;
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    dialog->ClickButton(ArchiveControl::LabelButton);
    // Exactly one job is expected, and it carries the kind that was set before the dialog opened.
    EXPECT_EQ(PrintJobLog(), std::vector<int16_t>{PrintKind::ArchiveLabel});
    EXPECT_FALSE(dialog.ended());
}

struct HelpButton {
    const char* name;
    const char* dialog;
    int16_t kind;
    int button;
    uint32_t context;
};

class HelpButtonTest : public ArchiveTest, public ::testing::WithParamInterface<HelpButton> {};

TEST_P(HelpButtonTest, HelpAsksForTheDialogsTopic) {
    const HelpButton& c = GetParam();
    CurrentPrintKind = c.kind;
    // Comparing through string_view looks at the characters; comparing the two pointers would only
    // tell whether they are the same literal.
    OpenDialog dialog(c.dialog, std::string_view(c.dialog) == "ARCHIV" ? ARCHIVMSGPROC : LAUFWERKMSGPROC,
                      &DiaryMainWindow());
    dialog->ClickButton(c.button);
    EXPECT_EQ(LastHelpContext, c.context);
    EXPECT_FALSE(dialog.ended());
}

INSTANTIATE_TEST_SUITE_P(Rows, HelpButtonTest,
                         ::testing::Values(HelpButton{"Archiving", "ARCHIV", 351, ArchiveControl::HelpButton, 501},
                                           HelpButton{"Restoring", "ARCHIV", 352, ArchiveControl::HelpButton, 502},
                                           HelpButton{"Drive", "LAUFWERK", 351, DriveControl::HelpButton, 503}),
                         RowName());

struct DriveChoice {
    const char* name;
    int16_t kind;
    std::vector<int> answers; // of the disk prompt; none: "&Zurück" instead of "&OK"
    int endCode;
};

class DriveDialogTest : public ArchiveTest, public ::testing::WithParamInterface<DriveChoice> {};

// Sends the drive dialog through OK with either answer to the disk prompt, and through the back
// button, which must show no prompt and set no drive.
TEST_P(DriveDialogTest, TheDriveDialogSetsTheArchiveDriveAndAsksForTheDisk) {
    const DriveChoice& c = GetParam();
    CurrentPrintKind = c.kind;
    for (int answer : c.answers) QueueMessageBoxAnswer(answer);
    OpenDialog dialog("LAUFWERK", LAUFWERKMSGPROC, &DiaryMainWindow());
    EXPECT_EQ(dialog->GetCaption(),
              platform::ansi(c.kind == 351 ? "Tagebucheinträge archivieren..." : "Tagebucheinträge zurückholen..."));
    EXPECT_EQ(listEntries(dialog.window(), DriveControl::DriveList),
              (std::vector<std::string>{"[-a-]", "[-c-]", "[-d-]", "[-e-]", "[-z-]"}));
    EXPECT_EQ(dialog->ListGetCurSel(DriveControl::DriveList), 0);
    dialog->ClickButton(c.answers.empty() ? DriveControl::BackButton : DriveControl::OkButton);
    ASSERT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endCode(), c.endCode);
    if (c.answers.empty()) {
        EXPECT_TRUE(ShownMessageBoxes().empty());
        EXPECT_EQ(ArchiveDrive, "");
        return;
    }
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, diskPrompt());
    EXPECT_EQ(ShownMessageBoxes()[0].caption, InfoCaption);
    EXPECT_EQ(ShownMessageBoxes()[0].flags,
              platform::MB_OKCANCEL | platform::MB_ICONINFORMATION | platform::MB_SYSTEMMODAL);
    // Holds for the cancelled prompt too: the drive is set although the dialog then ends with 0,
    // so the end code and not ArchiveDrive tells whether to go on.
    EXPECT_EQ(ArchiveDrive, "a:");
}

INSTANTIATE_TEST_SUITE_P(Rows, DriveDialogTest,
                         ::testing::Values(DriveChoice{"ArchiveOk", 351, {IDOK}, 1},
                                           DriveChoice{"RestoreOk", 352, {IDOK}, 1},
                                           DriveChoice{"DiskPromptCancelled", 351, {IDCANCEL}, 0},
                                           DriveChoice{"Back", 352, {}, 0}),
                         RowName());

// A read error in the middle of a copy is no end of the file: the cut copy never takes the name of
// the file it would replace, in either direction. A stream with faults that are never reached copies
// whole, so the failing rows fail at the read and nowhere before it.
struct ReadErrorCase {
    const char* name;
    int16_t kind;
    // Measured against a source of 40000 bytes: 20000 fails in the middle, 1000000 is never
    // reached. At 40000 all data has arrived and the read that should find the end fails, which
    // must still count as an error.
    long readFailsAfterBytes;
    bool copied;
};

class ArchiveReadErrorTest : public ArchiveTest, public ::testing::WithParamInterface<ReadErrorCase> {};

TEST_P(ArchiveReadErrorTest, AReadErrorHalfWayThroughACopyKeepsTheOldFileAndSaysSo) {
    const ReadErrorCase& c = GetParam();
    const bool archivingRun = c.kind == PrintKind::ArchiveLabel;
    // Source and destination swap with the direction, so the same checks serve archiving and
    // restoring.
    const fs::path from = archivingRun ? program : disks[0];
    const fs::path to = archivingRun ? disks[0] : program;
    const std::string source = write(from, "DI0394.DI", 40000);
    const std::string earlier = write(to, "DI0394.DI", 700);
    CurrentPrintKind = c.kind;
    ArchiveDrive = "a:";
    if (archivingRun) chooseDrive('a');
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    if (archivingRun) dialog->ClickButton(ArchiveControl::DeleteAfterArchiving); // the source stays to compare
    // Set after the dialog is open and has listed the files, and taken back before the
    // comparisons, so the fault covers the run alone.
    platform::testing::setFileFaults({.readFailsAfterBytes = c.readFailsAfterBytes});
    selectAllAndRun(dialog.window());
    platform::testing::resetFileFaults();
    EXPECT_TRUE(holds(from / "DI0394.DI", source));
    EXPECT_EQ(namesIn(to), std::vector<std::string>{"DI0394.DI"}) << "no cut copy left beside it";
    EXPECT_EQ(namesIn(from), std::vector<std::string>{"DI0394.DI"});
    if (c.copied) {
        EXPECT_EQ(shownTexts().back(), archivingRun ? std::string("1 Datei(en) wurde(n) gesichert")
                                                    : platform::ansi("1 Datei(en) wurde(n) zurückgeholt"));
        EXPECT_TRUE(holds(to / "DI0394.DI", source));
        return;
    }
    EXPECT_EQ(shownTexts().back(), archivingRun ? ArchiveError : RestoreError);
    EXPECT_EQ(dialog.endCode(), 0);
    // The 700 old bytes are the beginning of the source, so a cut copy in their place would show
    // by its size.
    EXPECT_TRUE(holds(to / "DI0394.DI", earlier));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArchiveReadErrorTest,
    ::testing::Values(ReadErrorCase{"ArchivingFailsHalfWay", PrintKind::ArchiveLabel, 20000, false},
                      ReadErrorCase{"ArchivingFailsAfterTheLastByte", PrintKind::ArchiveLabel, 40000, false},
                      ReadErrorCase{"ArchivingNeverReachesTheFault", PrintKind::ArchiveLabel, 1000000, true},
                      ReadErrorCase{"RestoringFailsHalfWay", PrintKind::Restore, 20000, false},
                      ReadErrorCase{"RestoringNeverReachesTheFault", PrintKind::Restore, 1000000, true}),
    RowName());

// Each copy reaches the disk before it takes its name there; a flush that fails fails the copy.
TEST_F(ArchiveTest, EveryCopyIsFlushedToDiskBeforeItReplacesAFile) {
    write(program, "DI0194.DI", 3000);
    write(program, "DI0194.PS", 300);
    const std::string earlier = write(disks[1], "DI0194.DI", 500);
    CurrentPrintKind = PrintKind::ArchiveLabel;
    // Sets the start for the count of flushes read below: two files copied, two flushes.
    platform::testing::resetFileFaults();
    {
        OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
        dialog->ClickButton(ArchiveControl::DeleteAfterArchiving); // keep the files for the second run
        archiveAll(dialog, 'a');
        EXPECT_EQ(shownTexts().back(), "2 Datei(en) wurde(n) gesichert");
        EXPECT_EQ(platform::testing::fileSyncCount(), 2);
    }
    insert(disks[1]);
    platform::testing::setFileFaults({.syncFails = true});
    // In this new dialog the deletion box is checked again, so the two files still found in the
    // program directory at the end show that a failed flush prevents deletion.
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    archiveAll(dialog, 'a');
    platform::testing::resetFileFaults();
    EXPECT_EQ(shownTexts().back(), ArchiveError);
    // The missing DI0194.PS shows that the run stopped at the first failed copy.
    EXPECT_EQ(namesIn(disks[1]), std::vector<std::string>{"DI0194.DI"});
    EXPECT_TRUE(holds(disks[1] / "DI0194.DI", earlier));
    EXPECT_EQ(namesIn(program).size(), 2u);
}

// A file exactly as long as the free space of the disk goes onto it; one byte more asks for the next.
struct DiskRoomCase {
    const char* name;
    // Signed, so that -1 gives a disk of 19999 bytes for the file of 20000.
    std::int64_t freeSpaceBeyondTheFile;
    bool asksForAnotherDisk;
};

class DiskRoomTest : public ArchiveTest, public ::testing::WithParamInterface<DiskRoomCase> {};

TEST_P(DiskRoomTest, AFileThatExactlyFillsTheDiskNeedsNoFollowOnDisk) {
    constexpr std::uint64_t FileSize = 20000;
    const std::string original = write(program, "DI0194.DI", FileSize);
    const std::int64_t space = std::int64_t(FileSize) + GetParam().freeSpaceBeyondTheFile;
    // Replaces the fixture's callback, so neither the change of disks nor the limit on queries
    // works in this test; the room on A: stays the same however often it is asked for.
    SetDriveFreeSpaceSource([space](char letter) -> std::optional<std::uint64_t> {
        if (letter != 'a') return std::nullopt;
        return std::uint64_t(space);
    });
    CurrentPrintKind = PrintKind::ArchiveLabel;
    // OK answers the disk prompt and the cancel answers the follow-on prompt. When the file fits,
    // the second answer is not used.
    for (int answer : {IDOK, IDCANCEL}) QueueMessageBoxAnswer(answer);
    OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
    archiveAll(dialog, 'a');
    if (GetParam().asksForAnotherDisk) {
        EXPECT_EQ(shownTexts(), (std::vector<std::string>{diskPrompt(), followOnPrompt(), ArchiveError}));
        EXPECT_TRUE(namesIn(disks[0]).empty());
    } else {
        EXPECT_EQ(shownTexts(), (std::vector<std::string>{diskPrompt(), "1 Datei(en) wurde(n) gesichert"}));
        EXPECT_TRUE(holds(disks[0] / "DI0194.DI", original));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DiskRoomTest,
                         ::testing::Values(DiskRoomCase{"ExactlyTheFilesSize", 0, false},
                                           DiskRoomCase{"OneByteTooLittle", -1, true}),
                         RowName());

// Checks that both dialogs can be drawn to image files, the archive dialog with one entry
// selected. The block closes it before the drive dialog opens.
TEST_F(ArchiveTest, ScreenshotsOfBothDialogs) {
    for (const char* name : {"DI0194.DI", "DI0294.DI", "DI12126.DI", "DI0194.PS", "DI12126.PS"})
        write(program, name, 10);
    fs::create_directories(LORIMAK_SCREENSHOT_DIR);
    CurrentPrintKind = PrintKind::ArchiveLabel;
    {
        OpenDialog dialog("ARCHIV", ARCHIVMSGPROC, &DiaryMainWindow());
        dialog->ListSelectAsUser(ArchiveControl::DiaryFileList, 1);
        EXPECT_TRUE(dialog->RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/archive.png"));
    }
    OpenDialog drives("LAUFWERK", LAUFWERKMSGPROC, &DiaryMainWindow());
    EXPECT_TRUE(drives->RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/archive-drive.png"));
}

} // namespace
