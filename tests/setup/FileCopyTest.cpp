#include "setup/FileCopy.h"
#include "Compressor.h"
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
#include <sys/stat.h>
#include <unistd.h>

using namespace setup;
namespace fs = std::filesystem;

namespace {

// What the installation window would have been told.
class RecordingEvents : public InstallationEvents {
  public:
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void showProgress(const std::string& percentage) override { percentages.push_back(percentage); }
    bool pumpMessages() override { return ++pumps <= pumpsBeforeCancel; }
    void showError(const std::string& text) override { errors.push_back(text); }
    void abortInstallation() override { ++aborts; }

    std::vector<std::string> statuses, percentages, errors;
    int pumps = 0;
    int pumpsBeforeCancel = 1 << 30;
    int aborts = 0;
};

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));
}

// A disk in A: (a host directory) and the home drive C:, through a drive table of a Windows
// directory of the test's own.
class CopyWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("lorimak-copy-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        disk = root / "floppy";
        home = root / "home";
        fs::create_directories(disk);
        fs::create_directories(home / "INST");
        write(root / "windows" / "DRIVES.INI",
              "[Drives]\nA=" + disk.string() + "\nC=" + home.string() + "\n");
        ::setenv("LORIMAK_WINDOWS_DIR", (root / "windows").c_str(), 1);

        resetInstallationState();
        loadSetupConfig();
        FlatCopy = false;
        ProgramList.clear();
        FollowUpProgram.clear();
        SourceDir = "A:";
        OwnFileName = "SETUP";
        InstallDir = "C:\\INST";
        BytesNeeded = 1;
    }
    void TearDown() override {
        fs::remove_all(root);
        ::unsetenv("LORIMAK_WINDOWS_DIR");
    }

    // Stores `content` on the disk compressed, under the stored name of `name`.
    void writeCompressed(const fs::path& directory, const std::string& name, const std::string& content) {
        auto stored = pressling::storedNameFor(name);
        auto packed = pressling::compress(std::vector<std::uint8_t>(content.begin(), content.end()),
                                          stored->replacement);
        write(directory / stored->name, std::string(packed.begin(), packed.end()));
    }

    bool runPasses() {
        CopyContext context{events, driveTableMapper()};
        if (!copyTree(context, SourceDir, 1)) return false;
        BytesNeeded = std::max<std::int64_t>(BytesNeeded / 100, 1);
        return copyTree(context, SourceDir, 2);
    }

    std::vector<std::string> installedFiles() {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(home / "INST"))
            if (entry.is_regular_file())
                files.push_back(entry.path().lexically_relative(home / "INST").string());
        std::sort(files.begin(), files.end());
        return files;
    }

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
    auto packedWith = [](std::uint8_t replacement) {
        auto packed = pressling::compress(std::vector<std::uint8_t>{'x', 'y', 'z'}, replacement);
        return std::string(packed.begin(), packed.end());
    };
    const std::vector<std::pair<std::string, std::string>> files = {
        {"DATEN.DA#", std::string("\x09\x41rest of a plain file", 22)}, // header check fails
        {"KURZ.#", "\x08"},                                             // shorter than a header
        {"LEER.#", ""},
        {"BAUM.TX#",
         std::string(1, char(headerCheckByte(0, 'T'))) + "T" + std::string(1, '\0')}, // ends in its tree
        {"STRICH.TX#", packedWith('/')},  // the replacement would make a path
        {"STEUER.TX#", packedWith(0x01)}, // not a file name character
        {"..#", packedWith(0)},           // the expanded name would be ".."
    };
    for (const auto& [name, content] : files)
        write(disk / name, content);

    ASSERT_TRUE(runPasses());
    for (const auto& [name, content] : files)
        EXPECT_EQ(contentOf(home / "INST" / name), content) << name;
    EXPECT_EQ(installedFiles().size(), files.size());
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(CopyWalk, OwnFileIsNeverCopiedAndSizesAreMeasured) {
    write(disk / "setup", "program");
    write(disk / "A.TXT", "12345");
    write(disk / "SUB" / "SETUP", "program again");
    writeCompressed(disk / "SUB", "B.TXT", std::string(1000, 'b'));
    auto compressedSize = fs::file_size(disk / "SUB" / "B.TX#");

    CopyContext context{events, driveTableMapper()};
    BytesNeeded = 0;
    ASSERT_TRUE(copyTree(context, "A:", 1));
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
    EXPECT_EQ(installedFiles(), (std::vector<std::string>{"EINS/X.TXT", "KLEINER.TXT", "NUR/UNTER/Y.TXT"}));
    EXPECT_EQ(contentOf(home / "INST" / "KLEINER.TXT"), "klein");
}

TEST_F(CopyWalk, SourceDirectoryBelowTheDriveRootIsLeftOutOfTheDestination) {
    write(disk / "###SETUP.###" / "SUB" / "X.TXT", "x");
    write(disk / "###SETUP.###" / "Y.TXT", "y");
    SourceDir = "A:\\###SETUP.###";
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(installedFiles(), (std::vector<std::string>{"SUB/X.TXT", "Y.TXT"}));
}

TEST_F(CopyWalk, ProgramItemsAndFollowUpProgramAreMatched) {
    writeCompressed(disk, "KOLIBANT.EXE", "program");
    writeCompressed(disk, "NACH.EXE", "follow-up, compressed");
    write(disk / "DATA.EXE", "data");
    ProgramText = "kolibant.exe(Lorimak);a(Nur A);fehlt.exe";
    parseProgramList();
    FollowUpProgram = "NACH.EXE";

    ASSERT_TRUE(runPasses());
    ASSERT_EQ(ProgramList.size(), 3u);
    EXPECT_TRUE(ProgramList[0].Copied); // matched after expansion
    EXPECT_EQ(ProgramList[0].File, "C:\\INST\\KOLIBANT.EXE");
    EXPECT_TRUE(ProgramList[1].Copied); // "A.EXE" stands within "...\DATA.EXE"
    EXPECT_EQ(ProgramList[1].File, "C:\\INST\\DATA.EXE");
    EXPECT_FALSE(ProgramList[2].Copied);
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
    EXPECT_EQ(FollowUpProgram, "C:\\INST\\NACH.EXE");

    // A path longer than the follow-up field is kept whole, so that it can be started.
    const std::string longName(60, 'L');
    fs::create_directories(home / longName);
    InstallDir = "C:\\" + longName;
    FollowUpProgram = "NACH.EXE";
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(FollowUpProgram, InstallDir + "\\NACH.EXE");
}

TEST_F(CopyWalk, DeepDirectoriesLandBelowALongInstallationDirectory) {
    const std::string deep = std::string(40, 'T') + "/" + std::string(40, 'U') + "/..X";
    write(disk / deep / "F.TXT", "tief");
    write(disk / "G.TXT", "oben");
    const std::string longName(96, 'L'); // "C:\\" and the name: 99 characters
    fs::create_directories(home / longName);
    InstallDir = "C:\\" + longName;
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(contentOf(home / longName / "G.TXT"), "oben");
    EXPECT_EQ(contentOf(home / longName / std::string(40, 'T') / std::string(40, 'U') / "..X" / "F.TXT"),
              "tief");
    std::size_t filesBelowHome = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        filesBelowHome += entry.is_regular_file();
    EXPECT_EQ(filesBelowHome, 2u);
}

TEST_F(CopyWalk, TimesAndPermissionsAreKeptAndReadOnlyDestinationsOverwritten) {
    write(disk / "PROG", "new program");
    writeCompressed(disk, "TOOL", "compressed tool");
    ::chmod((disk / "PROG").c_str(), 0755);
    ::chmod((disk / "TOO#").c_str(), 0751);
    const timespec old[2] = {{1000000, 0}, {760000000, 0}};
    ::utimensat(AT_FDCWD, (disk / "PROG").c_str(), old, 0);
    ::utimensat(AT_FDCWD, (disk / "TOO#").c_str(), old, 0);
    write(home / "INST" / "PROG", "old read-only program");
    ::chmod((home / "INST" / "PROG").c_str(), 0444);

    ASSERT_TRUE(runPasses());
    EXPECT_EQ(contentOf(home / "INST" / "PROG"), "new program");
    for (const char* name : {"PROG", "TOOL"}) {
        struct stat source {
        }, copied{};
        ::stat((disk / (std::string(name) == "PROG" ? "PROG" : "TOO#")).c_str(), &source);
        ASSERT_EQ(::stat((home / "INST" / name).c_str(), &copied), 0) << name;
        EXPECT_EQ(copied.st_mode & 0777, source.st_mode & 0777) << name;
        EXPECT_EQ(copied.st_mtim.tv_sec, 760000000) << name;
    }
}

TEST_F(CopyWalk, ProgressIsReportedPerBlockAsPercentage) {
    write(disk / "GROSS.DAT", std::string(3 * PlainCopyBufferSize + 10, 'g'));
    writeCompressed(disk, "GEPACKT.DAT", std::string(200000, 'p'));
    ASSERT_TRUE(runPasses());
    ASSERT_FALSE(events.percentages.empty());
    EXPECT_EQ(events.percentages.back(), std::to_string(BytesDone / BytesNeeded));
    EXPECT_GE(std::stoi(events.percentages.back()), 99);
    EXPECT_GE(events.pumps, 4);
    EXPECT_EQ(contentOf(home / "INST" / "GEPACKT.DAT"), std::string(200000, 'p'));
}

TEST_F(CopyWalk, CancellingStopsAfterTheCurrentBlock) {
    write(disk / "A.DAT", std::string(3 * PlainCopyBufferSize, 'a'));
    write(disk / "B.DAT", "b");
    events.pumpsBeforeCancel = 1;
    EXPECT_FALSE(runPasses());
    EXPECT_EQ(events.aborts, 1);
    EXPECT_EQ(fs::file_size(home / "INST" / "A.DAT"), 2 * PlainCopyBufferSize); // a partial file stays
    EXPECT_FALSE(fs::exists(home / "INST" / "B.DAT"));
}

TEST_F(CopyWalk, UncreatableDestinationStopsTheInstallation) {
    write(disk / "A.TXT", "a");
    write(disk / "B.TXT", "b");
    InstallDir = "Q:\\NIRGENDS"; // no such drive
    EXPECT_FALSE(runPasses());
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0], "Die Datei Q:\\NIRGENDS\\A.TXT kann nicht erstellt werden.");
    EXPECT_EQ(events.aborts, 1);
    EXPECT_EQ(FilesCopied, 1);
}

TEST_F(CopyWalk, WriteProtectedSourceIsRefusedWithItsLikelyCause) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may open any file for writing";
    write(disk / "A.TXT", "a");
    ::chmod((disk / "A.TXT").c_str(), 0444);
    EXPECT_FALSE(runPasses());
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0],
              platform::ansi("Die Datei A:\\A.TXT kann nicht gelesen werden. Mögliche Ursachen: "
                             "Datei versteckt, schreibgeschützt, ..."));
}

TEST_F(CopyWalk, InstallationDirectoryOnTheDiskIsNotCopiedIntoItself) {
    write(disk / "A.TXT", "a");
    write(disk / "ZIEL" / "ALT.TXT", "schon da");
    InstallDir = "A:\\ZIEL";
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(contentOf(disk / "ZIEL" / "A.TXT"), "a");
    EXPECT_FALSE(fs::exists(disk / "ZIEL" / "ZIEL"));
    EXPECT_EQ(contentOf(disk / "ZIEL" / "ALT.TXT"), "schon da");
}

TEST_F(CopyWalk, FileCopiedOntoItselfIsLeftIntact) {
    write(disk / "A.TXT", "a");
    writeCompressed(disk, "NOTE#", std::string(50000, 'n')); // stored as NOTE#, expands to NOTE#
    const auto packed = contentOf(disk / "NOTE#");
    InstallDir = "A:";
    FlatCopy = true;
    ASSERT_TRUE(runPasses());
    EXPECT_EQ(contentOf(disk / "A.TXT"), "a");
    EXPECT_EQ(contentOf(disk / "NOTE#"), packed);
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(CopyWalk, MissingSourceIsReportedAsUnreadable) {
    CopyContext context{events, driveTableMapper()};
    EXPECT_FALSE(copyFile(context, "A:\\FEHLT.TXT", "C:\\INST\\FEHLT.TXT"));
    EXPECT_EQ(events.errors, std::vector<std::string>{"Die Datei A:\\FEHLT.TXT kann nicht gelesen werden."});
    EXPECT_EQ(events.aborts, 1);
    EXPECT_FALSE(fs::exists(home / "INST" / "FEHLT.TXT"));
}
