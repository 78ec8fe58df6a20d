/*
 * Checks how DOS drives and paths are mapped to directories of the host and back. A drive table,
 * read from text in INI form, gives each letter a root, and the path functions, the directory
 * listing and the label and space queries build on it. Most tests pass the fixture's table
 * directly; the last one lets the functions find DRIVES.INI through an environment variable. The
 * directories are real ones in a temporary place, because the lookup of names depends on what
 * exists on disk.
 */
#include "platform/Drives.h"
#include "RowName.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DriveTableTest : public ::testing::Test {
protected:
    // The text mixes spellings on purpose of the checks below: a small letter with spaces around
    // the sign and a slash at the end for A, a plain line for C, and a B in a section that does
    // not define drives.
    void SetUp() override {
        root = temporary.path();
        fs::create_directories(root / "floppy");
        fs::create_directories(root / "home");
        table = parseDriveTable("; drives of the test\n"
                                "[Drives]\n"
                                "a = " +
                                (root / "floppy").string() +
                                "/\n"
                                "C=" +
                                (root / "home").string() +
                                "\n"
                                "[Labels]\n"
                                "A=INSTALL2\n"
                                "[Other]\n"
                                "B=/ignored\n");
    }
    TempDir temporary;
    fs::path root;
    DriveTable table;
};

} // namespace

TEST_F(DriveTableTest, TableNamesDrivesAndDefaultsStay) {
    // The root comes back without the slash that the table text has at its end, so a path can be
    // appended directly.
    EXPECT_EQ(driveRoot('A', table), (root / "floppy").string());
    EXPECT_EQ(driveRoot('a', table), (root / "floppy").string());
    EXPECT_EQ(driveRoot('C', table), (root / "home").string());
    EXPECT_EQ(driveRoot('Z', table), "/");
    EXPECT_FALSE(driveRoot('B', table));
    EXPECT_FALSE(driveRoot('1', table));
    // Labels are indexed by letter, with A at 0.
    EXPECT_EQ(table.labels[0], "INSTALL2");

    // An empty table text still leaves a root for C, but none for A.
    auto defaults = parseDriveTable("");
    EXPECT_TRUE(driveRoot('C', defaults));
    EXPECT_FALSE(driveRoot('A', defaults));
}

namespace {

struct DosPathCase {
    const char* name;
    std::string dos;
    // An empty string stands for the root itself, which differs from nullptr.
    const char* host; // below the floppy drive's root; nullptr: no host path
};

class DosPathTest : public DriveTableTest, public ::testing::WithParamInterface<DosPathCase> {};

} // namespace

TEST_P(DosPathTest, DosPathsBecomeHostPathsInsideTheirDrive) {
    const DosPathCase& c = GetParam();
    const auto floppy = (root / "floppy").string();
    // The null check comes first because adding a null pointer to a string is undefined. An empty
    // optional equals just another empty one, so a refused path cannot pass as an empty path.
    const std::optional<std::string> host = c.host ? std::optional(floppy + c.host) : std::nullopt;
    EXPECT_EQ(hostPath(c.dos, table), host) << c.dos;
}

namespace {

// The floppy directory is empty in these rows, so names keep the spelling of the DOS path. In the
// row DotDot, SUB is taken up and dropped again by "..", which leaves /FILE.
const DosPathCase DosPathCases[] = {
    {"DriveAlone", "A:", ""},
    {"DriveRoot", "A:\\", ""},
    {"LowerCaseDrive", "a:\\SUB\\FILE.TXT", "/SUB/FILE.TXT"},
    {"RelativeWithSlash", "A:SUB/FILE.TXT", "/SUB/FILE.TXT"},
    {"DotAndDoubleBackslash", "A:\\SUB\\.\\\\FILE", "/SUB/FILE"},
    {"DotDot", "A:\\SUB\\..\\FILE", "/FILE"},
    {"DotDotStopsAtTheRoot", "A:\\..\\..\\etc\\passwd", "/etc/passwd"}, // ".." stops at the drive's root
    {"Windows1252Name", "A:\\B\xFCRO", "/B\xC3\xBCRO"},                 // Windows-1252 names become UTF-8
    {"UnknownDrive", "B:\\FILE", nullptr},
    {"NoDrive", "\\FILE", nullptr},
    {"Empty", "", nullptr},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Rows, DosPathTest, ::testing::ValuesIn(DosPathCases), RowName());

TEST_F(DriveTableTest, ExistingNamesAreFoundWhateverTheirCase) {
    fs::create_directories(root / "floppy" / "Sub");
    std::ofstream(root / "floppy" / "Sub" / "readme.txt") << "x";
    EXPECT_EQ(hostPath("A:\\SUB\\README.TXT", table), (root / "floppy" / "Sub" / "readme.txt").string());
    // A part that exists takes its spelling from the disk, so SUB becomes Sub. NEU.TXT does not
    // exist and stays as written, ready for a new file.
    EXPECT_EQ(hostPath("A:\\SUB\\NEU.TXT", table), (root / "floppy" / "Sub" / "NEU.TXT").string());
    // An exact spelling wins over one that differs in case.
    std::ofstream(root / "floppy" / "Sub" / "README.TXT") << "y";
    // Both spellings exist side by side here, which needs a host file system that distinguishes
    // case.
    EXPECT_EQ(hostPath("A:\\SUB\\README.TXT", table), (root / "floppy" / "Sub" / "README.TXT").string());
}

TEST_F(DriveTableTest, HostPathsBecomeDosPathsOfTheClosestDrive) {
    // The path lies below the root of Z, "/", as well as below the root of A. The longer root
    // wins.
    EXPECT_EQ(dosPath((root / "floppy" / "SETUP").string(), table), "A:\\SETUP");
    EXPECT_EQ(dosPath((root / "floppy").string(), table), "A:");
    EXPECT_EQ(dosPath((root / "home" / "b\xC3\xBCro").string(), table), "C:\\b\xFCro");
    EXPECT_EQ(dosPath("/usr/bin", table), "Z:\\usr\\bin");
    // The parent directory of both drives belongs to neither A nor C, so the result may be empty
    // or a path on Z.
    EXPECT_FALSE(dosPath(root.string(), table) && dosPath(root.string(), table)->front() != 'Z');
}

TEST_F(DriveTableTest, DirectoryListingShowsDosNamesAndAttributes) {
    const auto disk = root / "floppy";
    fs::create_directories(disk / "unter");
    std::ofstream(disk / "Lies.txt") << "12345";
    std::ofstream(disk / "fest.dat") << "1";
    ::chmod((disk / "fest.dat").c_str(), 0444);
    std::ofstream(disk / ".versteckt") << "";
    std::ofstream(disk / "back\\slash") << "";
    std::ofstream(disk / "snow\xE2\x98\x83") << ""; // outside Windows-1252
    fs::create_directory_symlink(disk, disk / "schleife");
    fs::create_symlink(disk / "Lies.txt", disk / "verweis");
    ::mkfifo((disk / "rohr").c_str(), 0644);
    // An octal escape ends after three digits. Written as \xDF, the second one would take the
    // following e as a further hex digit.
    std::ofstream(disk / "gr\366\337e") << "12"; // Latin-1 from old media: read as Windows-1252

    auto entries = listDosDirectory(disk.string());
    std::vector<std::tuple<std::string, std::string, int, std::uint64_t>> seen;
    for (const auto& e : entries) seen.emplace_back(e.name, e.hostName, e.attributes, e.size);
    // Four entries are left out: the name with a backslash, the name outside Windows-1252, the
    // link to a directory and the pipe. The order is that of the host names by byte, so Lies.txt
    // precedes fest.dat. Capitals are made from plain letters, while the bytes 366 and 337 stay.
    // The link to a file reports the 5 bytes of its target.
    const std::vector<std::tuple<std::string, std::string, int, std::uint64_t>> expected = {
        {".VERSTECKT", ".versteckt", AttributeArchive | AttributeHidden, 0},
        {"LIES.TXT", "Lies.txt", AttributeArchive, 5},
        {"FEST.DAT", "fest.dat", AttributeArchive | AttributeReadOnly, 1},
        {"GR\366\337E", "gr\366\337e", AttributeArchive, 2},
        {"UNTER", "unter", AttributeDirectory, 0},
        {"VERWEIS", "verweis", AttributeArchive, 5},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(listDosDirectory((disk / "missing").string()).empty());
    // The DOS name leads back to the host name.
    DriveTable table;
    // This local table hides the one of the fixture and sets the root of A directly, without
    // parsing.
    table.roots[0] = disk.string();
    EXPECT_EQ(hostPath("A:\\GR\366\337E", table), (disk / "gr\366\337e").string());
}

TEST_F(DriveTableTest, LabelAndSpaceComeFromTheTableInTheWindowsDirectory) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first query reads it.
    std::ofstream(root / "DRIVES.INI") << "[Drives]\nA=" << (root / "floppy").string() << "\n[Labels]\nA=TAGEBUCH2\n";
    ::setenv("LORIMAK_WINDOWS_DIR", root.c_str(), 1);
    EXPECT_EQ(volumeLabel('A'), "TAGEBUCH2");
    EXPECT_FALSE(volumeLabel('C'));
    EXPECT_EQ(hostPath("A:\\X"), (root / "floppy" / "X").string());
    auto freeSpace = driveFreeSpace('A');
    auto totalSize = driveTotalSize('A');
    // Both values must be present before the next lines dereference them.
    ASSERT_TRUE(freeSpace && totalSize);
    EXPECT_GT(*totalSize, 0u);
    EXPECT_LE(*freeSpace, *totalSize);
    EXPECT_FALSE(driveFreeSpace('Q'));
    ::unsetenv("LORIMAK_WINDOWS_DIR");
}
