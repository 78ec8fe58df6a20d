/*
 * Drives the two-pass installation copy over real directories that stand for drives. A test fills
 * the disk, runs pass 1, which measures and checks, then pass 2, which copies and expands, and
 * compares the installed files, the messages and the counters. The settings and counters are
 * globals shared with the code under test, so the fixture resets them before each test and pass 2
 * relies on what pass 1 left behind. Tests that need another user or a file size limit run the
 * passes in a child process, whose memory is lost at its end, so they compare a returned text
 * instead.
 */
#include "setup/FileCopy.h"
#include "ChildProcess.h"
#include "Compressor.h"
#include "FileContents.h"
#include "ReferenceDecoder.h"
#include "RowName.h"
#include "TempDir.h"
#include "platform/Ansi.h"
#include "setup/CompressedFile.h"
#include "setup/SetupConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace setup;
using testing_support::ChildLimits;
using testing_support::runInChild;
namespace fs = std::filesystem;

namespace {

// What the installation window would have been told.
class RecordingEvents : public InstallationEvents {
public:
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void showProgress(const std::string& percentage) override { percentages.push_back(percentage); }
    // The call is counted before it is compared: with a limit of 2, calls 1 and 2 return true and
    // call 3 returns false, which is the user's cancel.
    bool pumpMessages() override { return ++pumps <= pumpsBeforeCancel; }
    void showError(const std::string& text) override { errors.push_back(text); }
    void abortInstallation() override { ++aborts; }

    std::vector<std::string> statuses, percentages, errors;
    int pumps = 0;
    // Far above what a test pumps, so nothing is cancelled unless a test lowers it.
    int pumpsBeforeCancel = 1 << 30;
    int aborts = 0;
};

// A disk in A: (a host directory) and the home drive C:, through a drive table of a Windows
// directory of the test's own.
class CopyWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // Some tests install as another user in a child process, and that user has to get through
        // this directory to the disk and the home drive.
        temporary.openToEveryone();
        root = temporary.path();
        disk = root / "floppy";
        home = root / "home";
        fs::create_directories(disk);
        fs::create_directories(home / "INST");
        // The table lists just A and C, so any other drive letter has no host directory behind it.
        write(root / "windows" / "DRIVES.INI", "[Drives]\nA=" + disk.string() + "\nC=" + home.string() + "\n");
        ::setenv("LORIMAK_WINDOWS_DIR", (root / "windows").c_str(), 1);

        // The order matters: the assignments below replace values that these two calls have just
        // put into the same globals.
        resetInstallationState();
        loadSetupConfig();
        FlatCopy = false;
        ProgramList.clear();
        FollowUpProgram.clear();
        SourceDir = "A:";
        OwnFileName = "SETUP";
        InstallDir = "C:\\INST";
        // Progress is BytesDone / BytesNeeded, so the divisor must not be 0, even for tests that
        // call copyFile or pass 2 directly.
        BytesNeeded = 1;
    }
    void TearDown() override { ::unsetenv("LORIMAK_WINDOWS_DIR"); }

    // Stores `content` on the disk compressed, under the stored name of `name`.
    void writeCompressed(const fs::path& directory, const std::string& name, const std::string& content) {
        // README.TXT becomes README.TX# with the replacement 'T', which goes into the compressed
        // header so that the name can be restored. The result is dereferenced unchecked: the name
        // must be one that has a stored form.
        auto stored = pressling::storedNameFor(name);
        auto packed =
            pressling::compress(std::vector<std::uint8_t>(content.begin(), content.end()), stored->replacement);
        write(directory / stored->name, std::string(packed.begin(), packed.end()));
    }

    // Runs both passes with one context and returns false as soon as either stops; pass 2 is not
    // started after a failed pass 1.
    bool runPasses() {
        CopyContext context{events, driveTableMapper()};
        if (!copyTree(context, SourceDir, 1)) return false;
        // Turns the measured total into bytes per percent: 5000 bytes give 50, so 2500 bytes done
        // are shown as 2500 / 50 = 50. A total below 100 would give 0 and a division by zero,
        // hence the minimum of 1.
        BytesNeeded = std::max<std::int64_t>(BytesNeeded / 100, 1);
        return copyTree(context, SourceDir, 2);
    }

    // What a run in a child process reports back: its end and the messages shown.
    std::string runPassesReport() {
        bool done = runPasses();
        std::string report = done ? "done" : "aborted";
        // The messages arrive in Windows-1252 and are turned into UTF-8 here, so that a report can
        // be compared with the UTF-8 literals of this source.
        for (const auto& error : events.errors) report += "\n" + platform::ansiToUtf8(error);
        return report;
    }

    // The installation directory belongs to the unprivileged user of runInChild; the disk stays
    // the test's, readable by everyone and writable by nobody else.
    void handHomeToChildUser() {
        // Changing the owner takes root; without it the files stay with the user who runs the
        // tests.
        if (::geteuid() != 0) return;
        // The iterator yields what lies below home but not home itself, which is why home gets its
        // own call after the loop. lchown changes a link rather than what it points to.
        for (const auto& entry : fs::recursive_directory_iterator(home))
            ::lchown(entry.path().c_str(), testing_support::UnprivilegedUser, testing_support::UnprivilegedGroup);
        ::chown(home.c_str(), testing_support::UnprivilegedUser, testing_support::UnprivilegedGroup);
    }

    // Directories are left out and paths are relative to INST with "/" between the parts.
    // Directory iteration has no fixed order, so the list is sorted before tests compare it whole.
    std::vector<std::string> installedFiles() {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(home / "INST"))
            if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(home / "INST").string());
        std::sort(files.begin(), files.end());
        return files;
    }

    TempDir temporary;
    fs::path root, disk, home;
    RecordingEvents events;
};

} // namespace

TEST_F(CopyWalk, CompressedFilesAreExpandedUnderTheirRealNames) {
    writeCompressed(disk, "README.TXT", "Willkommen!\r\n");
    // Stored with r = 0: the name loses its trailing "#" characters.
    auto packed = pressling::compress(std::vector<std::uint8_t>{'L', 'i', 'e', 's'}, 0);
    write(disk / "LIESMICH.##", std::string(packed.begin(), packed.end()));

    ASSERT_TRUE(runPasses());
    // LIESMICH.## loses both "#" and the dot before them. Since the whole list is compared, a file
    // left under its stored name would fail here too.
    EXPECT_EQ(installedFiles(), (std::vector<std::string>{"LIESMICH", "README.TXT"}));
    EXPECT_EQ(contentOf(home / "INST" / "README.TXT"), "Willkommen!\r\n");
    EXPECT_EQ(contentOf(home / "INST" / "LIESMICH"), "Lies");
    EXPECT_EQ(FilesCopied, 2);
    EXPECT_TRUE(events.errors.empty());
    // The status names the stored name first, then the expanded one.
    EXPECT_NE(std::find(events.statuses.begin(), events.statuses.end(),
                        "Setup kopiert \r\nvon: A:\\README.TX# \r\nnach: C:\\INST\\README.TX#"),
              events.statuses.end());
    EXPECT_NE(std::find(events.statuses.begin(), events.statuses.end(),
                        "Setup kopiert \r\nvon: A:\\README.TX# \r\nnach: C:\\INST\\README.TXT"),
              events.statuses.end());
}

TEST_F(CopyWalk, FilesThatOnlyLookCompressedAreCopiedAsTheyAre) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"DATEN.DA#", std::string("\x09\x41rest of a plain file", 22)}, // header check fails
        {"KURZ.#", "\x08"},                                             // shorter than a header
        {"LEER.#", ""},
    };
    for (const auto& [name, content] : files) write(disk / name, content);

    ASSERT_TRUE(runPasses());
    for (const auto& [name, content] : files) EXPECT_EQ(contentOf(home / "INST" / name), content) << name;
    // Together with the contents above, the equal count rules out extra files, such as an expanded
    // copy beside the plain one.
    EXPECT_EQ(installedFiles().size(), files.size());
    EXPECT_TRUE(events.errors.empty());
}

namespace {

// Takes the replacement character directly, so a test can store one that does not belong to the
// file name; writeCompressed derives it from the name.
std::string packedWith(const std::string& content, std::uint8_t replacement) {
    auto packed = pressling::compress(std::vector<std::uint8_t>(content.begin(), content.end()), replacement);
    return std::string(packed.begin(), packed.end());
}

// A compressed file whose header is valid but which cannot be expanded whole.
struct DamagedCase {
    const char* name;
    std::string storedName;
    // Called in the test body, so a case's bytes are built when that case runs and not while the
    // table is set up.
    std::function<std::string()> content;
};

class DamagedFile : public CopyWalk, public ::testing::WithParamInterface<DamagedCase> {};

// Counts from 0 to 255 the given number of times, so all 256 values are equally frequent; 4 rounds
// make 1024 bytes.
std::string everyByteValue(int times) {
    std::string bytes;
    for (int i = 0; i < times * 256; ++i) bytes += char(i % 256);
    return bytes;
}

// The text itself packs into a sound code stream, so the cases that use it fail on the replacement
// character or the resulting name alone.
const std::string Sample = "Ein Tagebuch f\xFCr jeden Tag, mit Punkten und Horoskop.\r\n";

} // namespace

TEST_P(DamagedFile, StopsTheInstallationAndNamesTheFile) {
    const auto& row = GetParam();
    write(disk / "A.TXT", "vorher");
    write(disk / row.storedName, row.content());
    // ZZZ.TXT sorts behind all the stored names of the table, so its absence afterwards shows that
    // the walk ended at the damaged file.
    write(disk / "ZZZ.TXT", "nachher");

    EXPECT_FALSE(runPasses());
    // The expected text is written in UTF-8 and converted, because messages reach the window in
    // Windows-1252. Comparing the whole vector also shows that the damage is reported once.
    EXPECT_EQ(events.errors,
              std::vector<std::string>{platform::ansi("Die Datei A:\\" + row.storedName +
                                                      " ist beschädigt und kann nicht entpackt werden.")});
    EXPECT_EQ(events.aborts, 1);
    EXPECT_FALSE(fs::exists(home / "INST" / row.storedName)); // not installed under its stored name
    EXPECT_FALSE(fs::exists(home / "INST" / "ZZZ.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    CopyWalk, DamagedFile,
    ::testing::Values(
        DamagedCase{"TreeCutShort", "BAUM.TX#",
                    [] { return std::string(1, char(headerCheckByte(0, 'T'))) + "T" + std::string(1, '\0'); }},
        DamagedCase{"TreeOfTooManyLeaves", "VOLL.TX#",
                    [] { return std::string(1, char(headerCheckByte(0, 'T'))) + "T" + std::string(400, '\0'); }},
        // Every byte value four times: each code is 8 bits long, so the last byte of the file
        // completes one code at most and the end rule cannot make up for a wrong length.
        DamagedCase{"CodesCutShort", "KOLIBANT.EX#",
                    [] {
                        std::string packed = packedWith(everyByteValue(4), 'E');
                        // Without the last 100 bytes 924 of the 1024 codes are left. 924 % 8 is 4,
                        // while the header still gives the length modulo 8 as 0.
                        return packed.substr(0, packed.size() - 100);
                    }},
        DamagedCase{"LengthDoesNotFitTheHeader", "ZAHL.TX#",
                    [] {
                        // 1024 bytes: n = 0. Another n whose end rule the codes cannot meet.
                        std::string packed = packedWith(everyByteValue(4), 'T');
                        // The original n is 0, so the search starts at 1. It stops at the first n
                        // for which the reference decoder yields a length that differs from n
                        // modulo 8; an n the decoder rejects is passed over.
                        for (std::uint8_t n = 1; n < 8; ++n) {
                            // The check bits depend on n and have to be computed anew, or the file
                            // would count as uncompressed. For n = 1 and 'T' (84) they are (84 +
                            // 1) % 32 = 21, so the byte is 21 * 8 + 1 = 169.
                            packed[0] = char(headerCheckByte(n, 'T'));
                            auto plain =
                                reference::expand(std::vector<std::uint8_t>(packed.begin(), packed.end()), true);
                            if (plain && plain->bytes.size() % 8 != n) break;
                        }
                        return packed;
                    }},
        DamagedCase{"ReplacementMakesAPath", "STRICH.TX#", [] { return packedWith(Sample, '/'); }},
        DamagedCase{"ReplacementIsAControlCharacter", "STEUER.TX#", [] { return packedWith(Sample, 0x01); }},
        DamagedCase{"ExpandedNameIsDotDot", "..#", [] { return packedWith(Sample, 0); }}),
    RowName());

TEST_F(CopyWalk, OwnFileIsNeverCopiedAndSizesAreMeasured) {
    // Lower case here against "SETUP" in OwnFileName: the comparison must ignore case, and it must
    // hold in subdirectories as well.
    write(disk / "setup", "program");
    write(disk / "A.TXT", "12345");
    write(disk / "SUB" / "SETUP", "program again");
    writeCompressed(disk / "SUB", "B.TXT", std::string(1000, 'b'));
    auto compressedSize = fs::file_size(disk / "SUB" / "B.TX#");

    CopyContext context{events, driveTableMapper()};
    // Starts from 0 instead of the fixture's 1, so that the sum can be compared exactly.
    BytesNeeded = 0;
    ASSERT_TRUE(copyTree(context, "A:", 1));
    // The 5 bytes are A.TXT. Neither copy of the setup program is in the sum, so pass 1 has to
    // skip the same files as pass 2 or the percentages would not fit.
    EXPECT_EQ(BytesNeeded, std::int64_t(5 + compressedSize)); // compressed files count as stored
    EXPECT_EQ(FilesCopied, 0);
    EXPECT_TRUE(installedFiles().empty());

    BytesNeeded = 1;
    ASSERT_TRUE(copyTree(context, "A:", 2));
    EXPECT_EQ(installedFiles(), (std::vector<std::string>{"A.TXT", "SUB/B.TXT"}));
    EXPECT_EQ(FilesCopied, 2);
}

TEST_F(CopyWalk, FlatCopyPutsEveryFileIntoTheInstallationDirectory) {
    write(disk / "EINS" / "X.TXT", "eins");
    // Same file name as in EINS, so without the directories both files have the destination
    // C:\INST\X.TXT.
    write(disk / "ZWEI" / "X.TXT", "zwei");
    write(disk / "ZWEI" / "TIEF" / "Y.TXT", "tief");
    FlatCopy = true;
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(installedFiles(), (std::vector<std::string>{"X.TXT", "Y.TXT"}));
    EXPECT_EQ(contentOf(home / "INST" / "X.TXT"), "zwei"); // the later one found wins
}

TEST_F(CopyWalk, DirectoryStructureIsRebuiltBelowTheInstallationDirectory) {
    write(disk / "EINS" / "X.TXT", "eins");
    write(disk / "NUR" / "UNTER" / "Y.TXT", "tief"); // NUR holds only a directory
    write(disk / "kleiner.txt", "klein");
    ASSERT_TRUE(runPasses());
    // kleiner.txt is installed under its upper case name, and NUR is created on the way to UNTER
    // although no file lies directly in it.
    EXPECT_EQ(installedFiles(), (std::vector<std::string>{"EINS/X.TXT", "KLEINER.TXT", "NUR/UNTER/Y.TXT"}));
    EXPECT_EQ(contentOf(home / "INST" / "KLEINER.TXT"), "klein");
}

TEST_F(CopyWalk, SourceDirectoryBelowTheDriveRootIsLeftOutOfTheDestination) {
    write(disk / "###SETUP.###" / "SUB" / "X.TXT", "x");
    write(disk / "###SETUP.###" / "Y.TXT", "y");
    // The prefix removed from a path is the whole source directory, not just the drive:
    // A:\###SETUP.###\SUB\X.TXT goes to C:\INST\SUB\X.TXT.
    SourceDir = "A:\\###SETUP.###";
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(installedFiles(), (std::vector<std::string>{"SUB/X.TXT", "Y.TXT"}));
}

TEST_F(CopyWalk, ProgramItemsAndFollowUpProgramAreMatched) {
    writeCompressed(disk, "KOLIBANT.EXE", "program");
    writeCompressed(disk, "NACH.EXE", "follow-up, compressed");
    write(disk / "DATA.EXE", "data");
    // Entries are separated by ";" with an optional title in parentheses. Names are put in upper
    // case, and "a" without an extension is taken as A.EXE.
    ProgramText = "kolibant.exe(Lorimak);a(Nur A);fehlt.exe";
    parseProgramList();
    FollowUpProgram = "NACH.EXE";

    ASSERT_TRUE(runPasses());
    ASSERT_EQ(ProgramList.size(), 3u);
    EXPECT_TRUE(ProgramList[0].Copied); // matched after expansion
    // A match replaces the bare name with the full destination path, which here is the expanded
    // name, not KOLIBANT.EX#.
    EXPECT_EQ(ProgramList[0].File, "C:\\INST\\KOLIBANT.EXE");
    EXPECT_TRUE(ProgramList[1].Copied); // "A.EXE" stands within "...\DATA.EXE"
    EXPECT_EQ(ProgramList[1].File, "C:\\INST\\DATA.EXE");
    EXPECT_FALSE(ProgramList[2].Copied);
    // Without a match the entry keeps its bare name and carries no path.
    EXPECT_EQ(ProgramList[2].File, "FEHLT.EXE");
    // The follow-up program is looked for under the stored name, so a compressed one is not found.
    EXPECT_FALSE(FollowUpFound);
    EXPECT_EQ(FollowUpProgram, "NACH.EXE");
}

TEST_F(CopyWalk, PlainFollowUpProgramIsFoundWithItsDestination) {
    write(disk / "NACH.EXE", "follow-up");
    FollowUpProgram = "NACH.EXE";
    ASSERT_TRUE(runPasses());
    EXPECT_TRUE(FollowUpFound);
    // The bare name is overwritten with the destination path as soon as the file is found.
    EXPECT_EQ(FollowUpProgram, "C:\\INST\\NACH.EXE");

    // A path longer than the follow-up field is kept whole, so that it can be started.
    const std::string longName(60, 'L');
    fs::create_directories(home / longName);
    InstallDir = "C:\\" + longName;
    // The first run left a full path here, which would not match a file name, so the bare name is
    // set again.
    FollowUpProgram = "NACH.EXE";
    ASSERT_TRUE(runPasses());
    // The path has 3 + 60 + 9 = 72 characters, more than the 50 that a configured program name can
    // have.
    EXPECT_EQ(FollowUpProgram, InstallDir + "\\NACH.EXE");
}

TEST_F(CopyWalk, DeepDirectoriesLandBelowALongInstallationDirectory) {
    // "..X" starts like the parent directory but is an ordinary name, so it must be neither
    // skipped nor followed upwards.
    const std::string deep = std::string(40, 'T') + "/" + std::string(40, 'U') + "/..X";
    write(disk / deep / "F.TXT", "tief");
    write(disk / "G.TXT", "oben");
    const std::string longName(96, 'L'); // "C:\\" and the name: 99 characters
    fs::create_directories(home / longName);
    InstallDir = "C:\\" + longName;
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(contentOf(home / longName / "G.TXT"), "oben");
    // The drive path of this file has 191 characters: 99 for the installation directory and 92 for
    // the three levels and the file name with their separators.
    EXPECT_EQ(contentOf(home / longName / std::string(40, 'T') / std::string(40, 'U') / "..X" / "F.TXT"), "tief");
    // Counts in all of home and not just below the installation directory, so a file put under a
    // shortened path elsewhere would be noticed. Each entry adds 1 if it is a regular file and 0
    // otherwise.
    std::size_t filesBelowHome = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home)) filesBelowHome += entry.is_regular_file();
    EXPECT_EQ(filesBelowHome, 2u);
}

TEST_F(CopyWalk, TimesAreKeptModesFollowTheUmaskAndReadOnlyDestinationsAreOverwritten) {
    struct Row {
        const char* name; // on the disk
        const char* installed;
        mode_t diskMode;
        mode_t umask;
        mode_t expected;
    };
    // The expected modes follow one rule: read and write for all, plus the execute bits of the
    // disk file, minus the umask. For NURICH that is 0666 | 0100 = 0766, and without 022 it is
    // 0744.
    const std::vector<Row> rows = {
        {"DATEN", "DATEN", 0666, 022, 0644},    // writable by all on the disk: only by the owner
        {"PROG", "PROG", 0777, 022, 0755},      // executable stays executable
        {"SETUID", "SETUID", 04755, 022, 0755}, // no set-user-id bit
        {"NURICH", "NURICH", 0700, 022, 0744},  // executable only where it was
        {"LESEN", "LESEN", 0444, 022, 0644},    // read-only on the disk: writable once installed
        {"TOO#", "TOOL", 0751, 022, 0755},      // compressed: the mode of the compressed file
        {"ENG", "ENG", 0755, 077, 0700},        // the user's umask applies
    };
    writeCompressed(disk, "TOOL", "compressed tool");
    // Access time first, then modification time, as utimensat takes them. The two differ, so
    // mixing them up would show in the check of the modification time.
    const timespec old[2] = {{1000000, 0}, {760000000, 0}};
    for (const auto& row : rows) {
        // TOO# is already there in compressed form and must not be overwritten with plain text.
        // The times are set after writing, since writing would change them again.
        if (!fs::exists(disk / row.name)) write(disk / row.name, row.name);
        ::utimensat(AT_FDCWD, (disk / row.name).c_str(), old, 0);
    }
    // PROG already exists and gets mode 0444 below, so this row has to replace a file that cannot
    // be opened for writing by an ordinary user.
    write(home / "INST" / "PROG", "old read-only program");
    ::chmod((home / "INST" / "PROG").c_str(), 0444);

    for (const auto& row : rows) {
        ::chmod((disk / row.name).c_str(), row.diskMode);
        // The umask belongs to the whole process, so the old one is kept and put back before the
        // next assertion that can leave the test.
        mode_t previous = ::umask(row.umask);
        // copyFile is called without the passes here, so each row starts from reset state and
        // supplies the settings itself.
        resetInstallationState();
        SourceDir = "A:";
        OwnFileName = "SETUP";
        InstallDir = "C:\\INST";
        BytesNeeded = 1;
        CopyContext context{events, driveTableMapper()};
        // The destination is given under the stored name; for TOO# copyFile itself has to arrive
        // at TOOL.
        bool copied = copyFile(context, std::string("A:\\") + row.name, std::string("C:\\INST\\") + row.name);
        // A file that replaces an earlier one takes its place when the run is complete.
        EXPECT_FALSE(commitPendingReplacements()) << row.name;
        ::umask(previous);
        // Checked only now because a failing ASSERT returns at once and would leave the row's
        // umask in force.
        ASSERT_TRUE(copied) << row.name;
        struct stat installed {};
        ASSERT_EQ(::stat((home / "INST" / row.installed).c_str(), &installed), 0) << row.name;
        // The mask 07777 includes the set-user-id, set-group-id and sticky bits, so a set-user-id
        // bit carried over from SETUID would be seen.
        EXPECT_EQ(installed.st_mode & 07777, row.expected) << row.name;
        EXPECT_EQ(installed.st_mtim.tv_sec, 760000000) << row.name;
    }
    EXPECT_EQ(contentOf(home / "INST" / "PROG"), "PROG");
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(CopyWalk, ProgressIsReportedPerBlockAsPercentage) {
    // Three full blocks and a last one of 10 bytes make four blocks, the minimum number of pumps
    // expected below.
    write(disk / "GROSS.DAT", std::string(3 * PlainCopyBufferSize + 10, 'g'));
    writeCompressed(disk, "GEPACKT.DAT", std::string(200000, 'p'));
    ASSERT_TRUE(runPasses());
    ASSERT_FALSE(events.percentages.empty());
    EXPECT_EQ(events.percentages.back(), std::to_string(BytesDone / BytesNeeded));
    // Rounding can keep the last value just under 100: a measured total of 5100 gives 51 bytes per
    // percent, and 5099 / 51 is 99.
    EXPECT_GE(std::stoi(events.percentages.back()), 99);
    EXPECT_GE(events.pumps, 4);
    EXPECT_EQ(contentOf(home / "INST" / "GEPACKT.DAT"), std::string(200000, 'p'));
}

namespace {

// The first file on the disk, plain or compressed, spans several blocks; "Abbrechen" comes at the
// third pump of pass 2, after the second block.
struct CancelCase {
    const char* name;
    bool compressed;
};
// Pass 2 pumps once on entering the disk's directory and then between blocks.

class Cancelling : public CopyWalk, public ::testing::WithParamInterface<CancelCase> {};

// The fixed seed gives the same bytes in each run. They hardly compress, so the stored file stays
// about as large as its content and also spans several blocks.
std::string noise(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = char(random());
    return bytes;
}

} // namespace

TEST_P(Cancelling, StopsAfterTheCurrentBlock) {
    const auto& row = GetParam();
    if (row.compressed) writeCompressed(disk, "A.DAT", noise(3 * ExpansionBufferSize));
    else write(disk / "A.DAT", std::string(3 * PlainCopyBufferSize, 'a'));
    write(disk / "B.DAT", "b");

    CopyContext context{events, driveTableMapper()};
    // Pass 1 is run by itself because it pumps too, and its pumps have to be known before the
    // limit is set.
    ASSERT_TRUE(copyTree(context, SourceDir, 1));
    // If pass 1 pumped once, the limit is 3: pass 2 may pump on entering the directory and after
    // the first block, and its third call returns false.
    events.pumpsBeforeCancel = events.pumps + 2;
    BytesNeeded = 1;
    EXPECT_FALSE(copyTree(context, SourceDir, 2));
    EXPECT_EQ(events.aborts, 1);
    // A cancel ends the installation without a message, unlike a failed copy.
    EXPECT_TRUE(events.errors.empty());
    // A file cut short is never put in place, and its temporary file is gone.
    EXPECT_FALSE(fs::exists(home / "INST" / "A.DAT"));
    EXPECT_FALSE(fs::exists(home / "INST" / "B.DAT"));
    // Finds leftovers under any name, so the test need not know what the temporary file is called.
    EXPECT_TRUE(fs::is_empty(home / "INST"));
}

INSTANTIATE_TEST_SUITE_P(CopyWalk, Cancelling,
                         ::testing::Values(CancelCase{"PlainCopy", false}, CancelCase{"Expansion", true}), RowName());

TEST_F(CopyWalk, PumpsBetweenFilesAndDirectories) {
    for (int i = 0; i < 5; ++i)
        write(disk / ("LEER" + std::to_string(i)), ""); // empty files have no block to pump after
    // With the disk's own root these are four directories, the 4 in both checks below.
    fs::create_directories(disk / "A" / "B" / "C");
    CopyContext context{events, driveTableMapper()};
    ASSERT_TRUE(copyTree(context, SourceDir, 1));
    EXPECT_GE(events.pumps, 4); // one per directory
    // The counter runs on through both passes, so the pumps of pass 1 are subtracted to judge pass
    // 2 alone.
    int afterMeasuring = events.pumps;
    ASSERT_TRUE(copyTree(context, SourceDir, 2));
    EXPECT_GE(events.pumps - afterMeasuring, 4 + 5);
}

namespace {

// A disk file larger than the file size limit of the child that installs it: the write fails
// as on a full disk.
struct FullDiskCase {
    const char* name;
    bool compressed;
};

class FullDisk : public CopyWalk, public ::testing::WithParamInterface<FullDiskCase> {};

} // namespace

TEST_P(FullDisk, WriteFailureStopsTheInstallation) {
    // Stored or expanded, the 100000 bytes give an installed file of twice the limit set for the
    // child. The disk file is written here in the parent, where that limit does not apply.
    const std::string content = noise(100000);
    if (GetParam().compressed) writeCompressed(disk, "GROSS.DAT", content);
    else write(disk / "GROSS.DAT", content);
    // Sorts behind GROSS.DAT, so it would be installed if the walk went on after the failed write.
    write(disk / "KLEIN.TXT", "klein");

    ChildLimits limits;
    limits.fileSizeLimit = 50000;
    auto result = runInChild(limits, [&] { return runPassesReport(); });
    // The message names the destination with its expanded name, so both cases expect GROSS.DAT and
    // not GROSS.DA#.
    EXPECT_EQ(result.output, "aborted\nDie Datei C:\\INST\\GROSS.DAT kann nicht erstellt werden.");
    EXPECT_FALSE(fs::exists(home / "INST" / "KLEIN.TXT"));
}

INSTANTIATE_TEST_SUITE_P(CopyWalk, FullDisk,
                         ::testing::Values(FullDiskCase{"PlainCopy", false}, FullDiskCase{"Expansion", true}),
                         RowName());

TEST_F(CopyWalk, UncreatableDestinationStopsTheInstallation) {
    write(disk / "A.TXT", "a");
    write(disk / "B.TXT", "b");
    InstallDir = "Q:\\NIRGENDS"; // no such drive
    EXPECT_FALSE(runPasses());
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0], "Die Datei Q:\\NIRGENDS\\A.TXT kann nicht erstellt werden.");
    EXPECT_EQ(events.aborts, 1);
    // A.TXT is already counted when its destination cannot be created; 2 would mean that the walk
    // had gone on to B.TXT.
    EXPECT_EQ(FilesCopied, 1);
}

TEST_F(CopyWalk, ReadOnlyDiskInstallsCompletelyForAnOrdinaryUser) {
    write(disk / "LIESMICH.TXT", "Willkommen");
    writeCompressed(disk, "KOLIBANT.EXE", "program");
    write(disk / "HILFE" / "KOLIBANT.HLP", "Hilfe");
    ::chmod((disk / "LIESMICH.TXT").c_str(), 0444);
    ::chmod((disk / "KOLIBANT.EX#").c_str(), 0555);
    ::chmod((disk / "HILFE" / "KOLIBANT.HLP").c_str(), 0444);
    ::chmod((disk / "HILFE").c_str(), 0555);
    ::chmod(disk.c_str(), 0555);
    // Comes after the disk is set up and changes home alone: the child can write to C: but has
    // only read access to A:.
    handHomeToChildUser();

    ChildLimits limits;
    limits.unprivileged = true;
    // The disk's directories become writable again right after the run, because an ordinary user
    // cannot delete entries from a read-only directory during clean-up.
    auto result = runInChild(limits, [&] { return runPassesReport(); });
    ::chmod(disk.c_str(), 0755);
    ::chmod((disk / "HILFE").c_str(), 0755);
    EXPECT_EQ(result.output, "done");
    EXPECT_EQ(installedFiles(), (std::vector<std::string>{"HILFE/KOLIBANT.HLP", "KOLIBANT.EXE", "LIESMICH.TXT"}));
    EXPECT_EQ(contentOf(home / "INST" / "KOLIBANT.EXE"), "program");
    // The write-protected modes 0444 and 0555 are not carried over: the owner can write to both
    // installed files, and just the program stays executable.
    EXPECT_EQ(fs::status(home / "INST" / "LIESMICH.TXT").permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(home / "INST" / "KOLIBANT.EXE").permissions(), fs::perms(0755));
    struct stat installed {};
    ::stat((home / "INST" / "LIESMICH.TXT").c_str(), &installed);
    // The installed file belongs to the user the child ran as.
    EXPECT_EQ(installed.st_uid, testing_support::childUser(limits));
}

TEST_F(CopyWalk, UnreadableSourceIsRefusedWithItsLikelyCause) {
    write(disk / "A.TXT", "a");
    ::chmod((disk / "A.TXT").c_str(), 0200);
    handHomeToChildUser();
    ChildLimits limits;
    // Mode 0200 has no read bit, but root could read the file all the same, so the child gives up
    // root.
    limits.unprivileged = true;
    auto result = runInChild(limits, [&] { return runPassesReport(); });
    // An existing file that cannot be opened gets this list of causes; a missing one gets just the
    // first sentence.
    EXPECT_EQ(result.output, "aborted\nDie Datei A:\\A.TXT kann nicht gelesen werden. Mögliche Ursachen: "
                             "Datei versteckt, schreibgeschützt, ...");
}

namespace {

// An entry of the disk that the walk cannot copy; it is named before anything is copied.
struct LeftOutCase {
    const char* name;
    // Runs in the parent before the child starts and adds the entry to a disk that already holds
    // copyable files.
    std::function<void(const fs::path& disk)> make;
    std::string message; // UTF-8
};

class EntryThatCannotBeCopied : public CopyWalk, public ::testing::WithParamInterface<LeftOutCase> {};

} // namespace

TEST_P(EntryThatCannotBeCopied, IsNamedAndTheInstallationFails) {
    write(disk / "A.TXT", "a");
    write(disk / "UNTER" / "B.TXT", "b");
    GetParam().make(disk);
    handHomeToChildUser();
    ChildLimits limits;
    limits.unprivileged = true; // an unreadable directory is readable for root
    // The counter is changed in the child's memory alone, so it has to travel in the report; read
    // in the parent it would show nothing.
    auto result = runInChild(limits, [&] { return runPassesReport() + "\n" + std::to_string(FilesCopied); });
    EXPECT_EQ(result.output, "aborted\n" + GetParam().message + "\n0");
    // The mode change after this check makes the unreadable directory removable again. In the
    // other cases there is no such directory, and the failed call is ignored.
    EXPECT_TRUE(installedFiles().empty());
    ::chmod((disk / "UNTER" / "GEHEIM").c_str(), 0755);
}

// A character without a Windows-1252 form appears as one "?" in the message, however many bytes it
// has: three bytes give one in the first case, ten bytes give five in the second.
INSTANTIATE_TEST_SUITE_P(
    CopyWalk, EntryThatCannotBeCopied,
    ::testing::Values(
        LeftOutCase{"FileNameOutsideWindows1252",
                    [](const fs::path& d) { write(d / "UNTER" / "Schnee\xE2\x98\x83.txt", "snow"); },
                    "Die Datei A:\\UNTER\\Schnee?.txt kann nicht kopiert werden, weil ihr Name Zeichen enthält, "
                    "die Setup nicht schreiben kann."},
        LeftOutCase{"DirectoryNameOutsideWindows1252",
                    [](const fs::path& d) { write(d / "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82" / "C.TXT", "c"); },
                    "Das Directory A:\\????? kann nicht kopiert werden, weil sein Name Zeichen enthält, die "
                    "Setup nicht schreiben kann."},
        LeftOutCase{"UnreadableDirectory",
                    [](const fs::path& d) {
                        // Mode 0311, set next, removes the read bits and keeps search: the
                        // directory can be entered but its names cannot be listed.
                        write(d / "UNTER" / "GEHEIM" / "C.TXT", "c");
                        ::chmod((d / "UNTER" / "GEHEIM").c_str(), 0311);
                    },
                    "Das Directory A:\\UNTER\\GEHEIM kann nicht gelesen werden. Ursache: Zugriff verweigert."},
        LeftOutCase{"Pipe", [](const fs::path& d) { ::mkfifo((d / "UNTER" / "ROHR").c_str(), 0644); },
                    "Die Datei A:\\UNTER\\ROHR kann nicht kopiert werden, weil sie keine gewöhnliche Datei ist."},
        LeftOutCase{"LinkThatLeadsNowhere",
                    [](const fs::path& d) { fs::create_symlink(d / "fehlt", d / "UNTER" / "VERWEIS"); },
                    "Die Datei A:\\UNTER\\VERWEIS kann nicht kopiert werden, weil sie keine gewöhnliche Datei ist."},
        LeftOutCase{"LinkToADirectory",
                    [](const fs::path& d) { fs::create_directory_symlink(d, d / "UNTER" / "SCHLEIFE"); },
                    "Das Directory A:\\UNTER\\SCHLEIFE kann nicht kopiert werden, weil es nur ein Verweis ist."}),
    RowName());

TEST_F(CopyWalk, Latin1NamesFromOldMediaAreReadAsWindows1252) {
    // Octal escapes end after three digits, whereas a hexadecimal one would take the following "e"
    // as a further digit. These single bytes are not valid UTF-8.
    write(disk / "Gr\366\337e.txt", "latin-1");
    write(disk / "B\xFCro" / "Brief.txt", "im Verzeichnis");
    ProgramText = "gr\366\337e.txt(Gr\366\337e)";
    parseProgramList();
    ASSERT_TRUE(runPasses());
    EXPECT_TRUE(events.errors.empty());
    // Installed under the UTF-8 form of the Windows-1252 names.
    EXPECT_EQ(contentOf(home / "INST" / "GR\303\266\303\237E.TXT"), "latin-1");
    // Upper case is applied to the letters a to z; the umlaut keeps its lower case form.
    EXPECT_EQ(contentOf(home / "INST" / "B\xC3\xBCRO" / "BRIEF.TXT"), "im Verzeichnis");
    EXPECT_TRUE(ProgramList[0].Copied); // the DOS name is the Windows-1252 one
    EXPECT_EQ(FilesCopied, 2);
}

TEST_F(CopyWalk, TreesDeeperThanTheHostPathLimitAreCopiedWhole) {
    // Each level's name is long, so the full path of the deepest file exceeds PATH_MAX.
    const std::string level(200, 'E');
    // 30 levels of 201 characters, separators included, make over 6000, while PATH_MAX is 4096 on
    // Linux.
    const int depth = 30;
    // The full path would be refused by the system, so the tree is built one level at a time
    // relative to an open directory.
    int directory = ::open(disk.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(::mkdirat(directory, level.c_str(), 0755), 0);
        int next = ::openat(directory, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(directory);
        // The parent is closed before moving on, so the depth of the tree does not use up
        // descriptors.
        directory = next;
    }
    int file = ::openat(directory, "TIEF.TXT", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(file, "unten", 5), 5);
    ::close(file);
    ::close(directory);

    ASSERT_TRUE(runPasses());
    EXPECT_TRUE(events.errors.empty());
    EXPECT_EQ(FilesCopied, 1);
    directory = ::open((home / "INST").c_str(), O_RDONLY | O_DIRECTORY);
    // A missing level makes openat return -1 and ends the loop; the assertion after it then
    // reports the failure.
    for (int i = 0; i < depth && directory >= 0; ++i) {
        int next = ::openat(directory, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(directory);
        directory = next;
    }
    ASSERT_GE(directory, 0);
    // Filled with zeros, so the five bytes read are followed by a terminator for the string
    // comparison.
    char buffer[16] = {};
    int installed = ::openat(directory, "TIEF.TXT", O_RDONLY);
    EXPECT_EQ(::read(installed, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "unten");
    ::close(installed);
    ::close(directory);
    // std::filesystem cannot remove what lies beyond the path limit.
    ASSERT_EQ(std::system(("rm -rf '" + root.string() + "'").c_str()), 0);
}

TEST_F(CopyWalk, InstallationDirectoryOnTheDiskIsNotCopiedIntoItself) {
    write(disk / "A.TXT", "a");
    write(disk / "ZIEL" / "ALT.TXT", "schon da");
    // The destination lies inside the source, so a plain walk would meet ZIEL as a source
    // directory and copy it to ZIEL\ZIEL.
    InstallDir = "A:\\ZIEL";
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(contentOf(disk / "ZIEL" / "A.TXT"), "a");
    EXPECT_FALSE(fs::exists(disk / "ZIEL" / "ZIEL"));
    // Files that were already in the destination stay as they were.
    EXPECT_EQ(contentOf(disk / "ZIEL" / "ALT.TXT"), "schon da");
}

TEST_F(CopyWalk, FileCopiedOntoItselfIsLeftIntact) {
    write(disk / "A.TXT", "a");
    writeCompressed(disk, "NOTE#", std::string(50000, 'n')); // stored as NOTE#, expands to NOTE#
    const auto packed = contentOf(disk / "NOTE#");
    // Source and destination are the same directory. Opening the destination for writing would
    // empty the source before it is read.
    InstallDir = "A:";
    FlatCopy = true;
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(contentOf(disk / "A.TXT"), "a");
    // The file stays packed, byte for byte, because its expanded name is the name it is already
    // stored under.
    EXPECT_EQ(contentOf(disk / "NOTE#"), packed);
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(CopyWalk, MissingSourceIsReportedAsUnreadable) {
    CopyContext context{events, driveTableMapper()};
    EXPECT_FALSE(copyFile(context, "A:\\FEHLT.TXT", "C:\\INST\\FEHLT.TXT"));
    EXPECT_EQ(events.errors, std::vector<std::string>{"Die Datei A:\\FEHLT.TXT kann nicht gelesen werden."});
    EXPECT_EQ(events.aborts, 1);
    // A failed open of the source leaves no empty file at the destination.
    EXPECT_FALSE(fs::exists(home / "INST" / "FEHLT.TXT"));
}
