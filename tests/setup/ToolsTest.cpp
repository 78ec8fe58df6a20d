// The companion tools as a user runs them: the configurator on the built setup program, the
// compressor on a directory of files.
#include "ChildProcess.h"
#include "CommandLine.h"
#include "RowName.h"
#include "TempDir.h"
#include "platform/Ansi.h"
#include "setup/SetupConfig.h"
#include "storage/SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace setup;
using testing_support::ChildLimits;
using testing_support::runProgram;
namespace fs = std::filesystem;

namespace {

// Runs a shell command line made of quoted arguments, with its errors in its output.
CommandRun run(const std::string& commandLine) { return RunCommand(commandLine + " 2>&1"); }

// Inside single quotes the shell knows no escapes, so a quote in the word closes the quoting, adds
// an escaped quote and opens it again: it's becomes 'it'\''s'. Spaces, & and backslashes need no
// treatment of their own, which lets file names and assignments go into a command line as they
// are.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Reads without newline translation, as the results are compared byte for byte. A file that cannot
// be opened gives an empty vector and no error, so a test for which an empty result would also
// pass has to check the file's existence itself.
std::vector<unsigned char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty directory of its
// own. The directory is opened to everyone because a child may run without privileges (see
// UnreadableInputTest) and must still reach the files in it.
class Tools : public ::testing::Test {
protected:
    void SetUp() override {
        temporary.openToEveryone();
        dir = temporary.path();
    }
    TempDir temporary;
    fs::path dir;
};

// Already quoted, for the lines that go through the shell with run(). Calls of runProgram pass an
// argument list without a shell and take the bare macros; these constants would hand them the
// quotes as part of the path.
const std::string Configurator = quoted(SETUP_CONFIG_PROGRAM);
const std::string Pressling = quoted(PRESSLING_PROGRAM);

} // namespace

TEST_F(Tools, ConfiguredSetupProgramReportsItsNewValues) {
    auto configured = dir / "setup";
    // The shell takes one layer off these words. In single quotes \n arrives as a backslash and an
    // n, which the configurator turns into a line break (GroupName below holds CR LF). The
    // unquoted DISK\&n needs its backslash, as a bare & would end the command there and run it in
    // the background; the tool receives B=DISK&n.
    auto result =
        run(Configurator + " set " + quoted(SETUP_PROGRAM) + " " + quoted(configured) +
            " 2=s 1=3 3='Mein Büro-Paket' 6='Büro\\nGruppe' 7='a.exe;b.hlp(Hilfe)' B=DISK\\&n C='nach.exe /q'");
    ASSERT_EQ(result.status, 0) << result.output;

    auto image = bytesOf(configured);
    auto original = bytesOf(SETUP_PROGRAM);
    // Values are changed in place, so the file may neither grow nor shrink. It is an ASSERT
    // because the loop further down indexes both images with one counter.
    ASSERT_EQ(image.size(), original.size());
    auto located = locateSetupFields(image);
    ASSERT_TRUE(located.locations);
    // Fills the setup program's global variables in this test process from the record in the file.
    // The list of programs is a second step: parseProgramList works on the values just loaded and
    // has to come after them.
    loadSetupConfig(readSetupRecord(image, *located.locations));
    parseProgramList();
    EXPECT_FALSE(FlatCopy);
    EXPECT_EQ(DiskCount, 3);
    EXPECT_EQ(SetupTitle, platform::ansi("Mein Büro-Paket"));
    EXPECT_EQ(GroupName, platform::ansi("Büro\r\nGruppe"));
    // The file name is derived from the group's name: "Büro", line break, "Gruppe" loses the ü and
    // the line break, which leaves the nine letters BroGruppe, and is cut to eight.
    EXPECT_EQ(GroupFileName, "BroGrupp");
    ASSERT_EQ(ProgramList.size(), 2u);
    EXPECT_EQ(ProgramList[1].Title, "Hilfe");
    EXPECT_EQ(DiskLabel, "DISK&n");
    // One field, C='nach.exe /q', is split at the space into the program, which is put into upper
    // case, and its parameters, which keep their case.
    EXPECT_EQ(FollowUpProgram, "NACH.EXE");
    EXPECT_EQ(FollowUpParameters, "/q");
    EXPECT_EQ(EndText, "Installation ist beendet."); // untouched fields keep their values

    // Only the values of the changed fields differ; marker, key and length bytes stay.
    std::size_t differing = 0;
    // Each comparison adds 0 or 1, so this counts changed bytes. The count only shows that
    // something was written; that the fields still begin where they did is checked by comparing
    // the offsets of both images.
    for (std::size_t i = 0; i < image.size(); ++i) differing += image[i] != original[i];
    EXPECT_GT(differing, 0u);
    auto before = locateSetupFields(original);
    EXPECT_EQ(before.locations->offsets, located.locations->offsets);

    // The configured program itself reads the new record at run time.
    EXPECT_TRUE(fs::status(configured).permissions() == fs::status(SETUP_PROGRAM).permissions());
    // The record holds the title in Windows-1252, while the expected output is the UTF-8 text of
    // this source, so the ü also has to be converted on its way out.
    auto started = run(quoted(configured) + " --titel");
    EXPECT_EQ(started.status, 0);
    EXPECT_EQ(started.output, "Mein Büro-Paket\n");

    auto shown = run(Configurator + " show " + quoted(configured));
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.output.find("3  Titel                  \"Mein Büro-Paket\""), std::string::npos) << shown.output;
    // The number was given as 1=3 and is shown with two digits, which is how the field holds it.
    EXPECT_NE(shown.output.find("1  Disketten-Anzahl       \"03\""), std::string::npos) << shown.output;
}

namespace {

struct RefusedAssignment {
    const char* name;
    std::string assignment, message;
};

// Tools is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base class.
class RefusedAssignmentTest : public Tools, public ::testing::WithParamInterface<RefusedAssignment> {};

// The two length rows are one character over the limit: 12 against 11 and 51 against 50. In the
// last row ß and € do have a Windows-1252 code, so only the check mark causes the refusal.
const RefusedAssignment RefusedAssignments[] = {
    {"DiskLabelTooLong", "B=" + std::string(12, 'L'), "has 12 characters; the field holds at most 11"},
    {"TitleTooLong", "3=" + std::string(51, 'T'), "the field holds at most 50"},
    {"UnknownKeyE", "E=x", "unknown key \"E\""},
    {"UnknownKey12", "12=x", "unknown key \"12\""},
    {"NoEqualsSign", "kein-gleich", "expected KEY=VALUE"},
    {"DiskCountZero", "1=0", "takes a number from 1 to 99"},
    {"DiskCountNotANumber", "1=x", "takes a number from 1 to 99"},
    {"TitleOutsideWindows1252", "3=Gruß €uro ✓", "Windows-1252 cannot hold"},
};

} // namespace

TEST_P(RefusedAssignmentTest, ConfiguratorRefusesWhatDoesNotFit) {
    const RefusedAssignment& c = GetParam();
    auto out = dir / "out";
    auto result = run(Configurator + " set " + quoted(SETUP_PROGRAM) + " " + quoted(out) + " " + quoted(c.assignment));
    // The configurator keeps two kinds of failure apart: 2 for a command line it does not accept,
    // 1 for a file it cannot use. The missing output file shows that all assignments are checked
    // before anything is written.
    EXPECT_EQ(result.status, 2) << c.assignment;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.assignment << ": " << result.output;
    EXPECT_FALSE(fs::exists(out)) << c.assignment;
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedAssignmentTest, ::testing::ValuesIn(RefusedAssignments), RowName());

TEST_F(Tools, ConfiguratorTakesWhatFitsAndRefusesWhatIsNoSetupProgram) {
    auto out = dir / "out";
    // Exactly the capacity fits; "€" is one Windows-1252 character.
    auto fits = run(Configurator + " set " + quoted(SETUP_PROGRAM) + " " + quoted(out) + " " +
                    quoted("B=" + std::string(10, 'L') + "€"));
    // Ten letters and the euro sign are 11 characters but 13 bytes of UTF-8 on the command line.
    // The limit must therefore be applied after the conversion to Windows-1252.
    EXPECT_EQ(fits.status, 0) << fits.output;

    auto notSetup = dir / "plain";
    // The stream is a temporary and is closed at the end of this statement, so the text is in the
    // file before the tool is started on it.
    std::ofstream(notSetup) << "no record here";
    auto result = run(Configurator + " show " + quoted(notSetup));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("not a setup program file"), std::string::npos) << result.output;
    EXPECT_EQ(run(Configurator + " show " + quoted(dir / "missing")).status, 1);
    EXPECT_EQ(run(Configurator).status, 2);
    EXPECT_EQ(run(Configurator + " --help").status, 0);
}

// A FIFO or a link to /dev/zero given as the setup program file is refused at once: the tool
// neither waits for a writer nor reads without end (a time and memory limit guard the child).
TEST_F(Tools, ConfiguratorRefusesSpecialFilesAtOnce) {
    ::mkfifo((dir / "rohr").c_str(), 0644);
    fs::create_symlink("/dev/zero", dir / "null");
    for (const char* name : {"rohr", "null"}) {
        testing_support::ChildLimits limits;
        limits.timeLimitSeconds = 20;
        limits.fileSizeLimit = 0;
        // The memory limit is set in the shell and inherited by what it starts. With exec the
        // configurator takes the shell's place, so the time limit acts on the tool itself and the
        // status returned is its own.
        auto result = testing_support::runProgram(
            {"/bin/sh", "-c", MemoryLimitForShell(1024) + "exec " + Configurator + " show " + quoted(dir / name)},
            limits);
        EXPECT_EQ(result.status, 1) << name << ": " << result.output;
        EXPECT_NE(result.output.find("cannot read"), std::string::npos) << result.output;
    }
}

TEST_F(Tools, PresslingRoundTripThroughItsCommandLine) {
    auto in = dir / "in", packed = dir / "packed", out = dir / "out";
    fs::create_directories(in);
    fs::create_directories(packed);
    fs::create_directories(out);
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    // The contents are the extremes for a coder that builds a tree from the bytes it meets: all
    // 256 values (256 + 256 + 7 = 519 bytes), nothing at all, a single byte, and 999 times the
    // same byte. The last name has an ü in UTF-8, outside the ASCII letters.
    const std::vector<std::pair<std::string, std::string>> files = {{"kolibant.exe", all + all + "program"},
                                                                    {"README", "Lies mich\r\n"},
                                                                    {"leer.txt", ""},
                                                                    {"eins", "1"},
                                                                    {"b\xC3\xBCro.dat", std::string(999, 'z')}};
    for (const auto& [name, content] : files) std::ofstream(in / name, std::ios::binary) << content;

    std::string names;
    for (const auto& [name, content] : files) names += " " + quoted(in / name);
    auto compressed = run(Pressling + " -o " + quoted(packed) + names);
    ASSERT_EQ(compressed.status, 0) << compressed.output;
    // The stored name is the upper-case name with its last character replaced by #: kolibant.exe
    // gives KOLIBANT.EX#, and README, which has no extension, gives READM#. The lost character has
    // to come back from the compressed file, or the names expected after expanding could not be
    // restored.
    EXPECT_TRUE(fs::exists(packed / "KOLIBANT.EX#"));
    EXPECT_TRUE(fs::exists(packed / "READM#"));

    std::string stored;
    // The order in which a directory is listed is unspecified. That does no harm here, as each
    // result is looked up by its own name afterwards.
    for (const auto& entry : fs::directory_iterator(packed)) stored += " " + quoted(entry.path());
    auto expanded = run(Pressling + " -d -o " + quoted(out) + stored);
    ASSERT_EQ(expanded.status, 0) << expanded.output;
    for (const auto& [name, content] : files) {
        std::string upper = name;
        // Only a to z are changed, so the two bytes of ü stay as they are and the name expected
        // for the last file has upper-case letters around a small ü.
        for (auto& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        auto bytes = bytesOf(out / upper);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << upper;
    }

    // The expansion above has already left a README in the output directory, yet the complaint
    // must be about the input, which was never compressed.
    auto plain = run(Pressling + " -d -o " + quoted(out) + " " + quoted(in / "README"));
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.output.find("is not a compressed file"), std::string::npos) << plain.output;
    EXPECT_EQ(run(Pressling + " " + quoted(dir / "missing")).status, 1);
    EXPECT_EQ(run(Pressling).status, 2);
    EXPECT_EQ(run(Pressling + " -x file").status, 2);
    EXPECT_EQ(run(Pressling + " --help").status, 0);
}

namespace {

std::string textOf(const fs::path& path) {
    auto bytes = bytesOf(path);
    return std::string(bytes.begin(), bytes.end());
}

void put(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Sorted, because directory order is unspecified and the callers compare whole lists. The order is
// by byte, with capitals before small letters, so expected lists put OTHER.TX# ahead of disk.001.
std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST_F(Tools, PresslingRefusesInputsThatWouldBeStoredUnderOneName) {
    put(dir / "disk.001", "eins");
    put(dir / "disk.002", "zwei");
    put(dir / "other.txt", "anders");
    // disk.001 and disk.002 differ only in the character that # replaces, so both would become
    // DISK.00#. Neither may be stored, as one would overwrite the other, but other.txt is still
    // compressed although the run ends with status 1. Without -o the result goes beside its input,
    // hence the one directory in the check.
    auto result = runProgram(
        {PRESSLING_PROGRAM, (dir / "disk.001").string(), (dir / "disk.002").string(), (dir / "other.txt").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.output, "disk.001 and " + (dir / "disk.002").string() + " would both be stored as"))
        << result.output;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"OTHER.TX#", "disk.001", "disk.002", "other.txt"}));
}

TEST_F(Tools, PresslingReplacesAnExistingResultOnlyWhenTold) {
    put(dir / "readme.txt", "neu");
    put(dir / "README.TX#", "alt");
    auto refused = runProgram({PRESSLING_PROGRAM, (dir / "readme.txt").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.output, "README.TX# exists already; use -f to replace it")) << refused.output;
    // The content is compared as well as the status: a refusal that had already opened the file
    // for writing would have emptied it.
    EXPECT_EQ(textOf(dir / "README.TX#"), "alt");

    auto replaced = runProgram({PRESSLING_PROGRAM, "-f", (dir / "readme.txt").string()});
    EXPECT_EQ(replaced.status, 0) << replaced.output;
    fs::create_directory(dir / "out");
    put(dir / "out" / "README.TXT", "alt");
    // The same rule in the other direction. The input is the README.TX# that the run with -f has
    // just written, so expanding it with -f must give "neu" and not the older "alt".
    auto expandRefused =
        runProgram({PRESSLING_PROGRAM, "-d", "-o", (dir / "out").string(), (dir / "README.TX#").string()});
    EXPECT_EQ(expandRefused.status, 1);
    EXPECT_TRUE(contains(expandRefused.output, "README.TXT exists already")) << expandRefused.output;
    EXPECT_EQ(textOf(dir / "out" / "README.TXT"), "alt");
    auto expandReplaced =
        runProgram({PRESSLING_PROGRAM, "-d", "-f", "-o", (dir / "out").string(), (dir / "README.TX#").string()});
    EXPECT_EQ(expandReplaced.status, 0) << expandReplaced.output;
    EXPECT_EQ(textOf(dir / "out" / "README.TXT"), "neu");
    // The exact list also shows that replacing leaves no temporary file or second name behind.
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"README.TXT"});
}

namespace {

struct UnstorableName {
    const char* name;
    std::string file;
};

class UnstorableNameTest : public Tools, public ::testing::WithParamInterface<UnstorableName> {};

} // namespace

// Once the input is removed the directory must be empty, which covers a result under any name as
// well as a leftover temporary file.
TEST_P(UnstorableNameTest, PresslingRefusesNamesTheSetupProgramCannotRestore) {
    const std::string& name = GetParam().file;
    put(dir / name, "inhalt");
    auto result = runProgram({PRESSLING_PROGRAM, (dir / name).string()});
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_TRUE(contains(result.output, "cannot be stored")) << name << ": " << result.output;
    fs::remove(dir / name);
    EXPECT_TRUE(fs::is_empty(dir)) << name;
}

INSTANTIATE_TEST_SUITE_P(Rows, UnstorableNameTest,
                         ::testing::Values(UnstorableName{"QuestionMark", "what?"}, UnstorableName{"Colon", "zeit:"},
                                           UnstorableName{"Star", "stern*"}, UnstorableName{"GreaterThan", "pfeil>"},
                                           UnstorableName{"Bar", "rohr|"}, UnstorableName{"Quote", "zitat\""},
                                           UnstorableName{"Bell", "glocke\x07"}),
                         RowName());

namespace {

struct UnreadableInput {
    const char* name;
    std::string file, message;
};

const UnreadableInput UnreadableInputs[] = {
    {"Fifo", "rohr", "not a regular file"},
    {"Missing", "fehlt", "No such file or directory"},
    {"NotReadable", "geheim", "Permission denied"},
};

// Combine crosses the three inputs with compressing and expanding, which gives six tests. The
// parameter is therefore a tuple, taken apart with a structured binding in the test.
class UnreadableInputTest : public Tools, public ::testing::WithParamInterface<std::tuple<UnreadableInput, bool>> {};

} // namespace

TEST_P(UnreadableInputTest, PresslingChecksWhatItReadsAndSaysWhyItCannot) {
    const auto& [c, expand] = GetParam();
    ::mkfifo((dir / "rohr").c_str(), 0644);
    // All the files are made for every row, and "fehlt" is the one name never created. The mode is
    // taken away after the writing, since without privileges a file of mode 0 could no longer be
    // opened to fill it.
    put(dir / "geheim", "niemand");
    ::chmod((dir / "geheim").c_str(), 0);
    ChildLimits limits;
    limits.unprivileged = true; // root may read any file
    limits.timeLimitSeconds = 10;
    // The child runs without privileges, so it needs write permission here. Otherwise a run could
    // fail because of the output directory and hide whether the input was refused.
    fs::create_directory(dir / "out");
    ::chmod((dir / "out").c_str(), 0777);
    std::vector<std::string> arguments{PRESSLING_PROGRAM, "-o", (dir / "out").string()};
    if (expand) arguments.push_back("-d");
    arguments.push_back((dir / c.file).string());
    auto result = runProgram(arguments, limits);
    EXPECT_EQ(result.status, 1) << c.file << (expand ? " -d" : "");
    EXPECT_TRUE(contains(result.output, "cannot read " + (dir / c.file).string() + ": " + c.message)) << result.output;
    // A refused input must not leave an empty or partial result, so the output directory is
    // compared with its state before the run.
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(Rows, UnreadableInputTest,
                         ::testing::Combine(::testing::ValuesIn(UnreadableInputs), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<UnreadableInput, bool>>& info) {
                             // Test names must be unique within the suite, and each input occurs
                             // twice, so the direction is appended: FifoCompressed and
                             // FifoExpanded.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Expanded" : "Compressed");
                         });

TEST_F(Tools, PresslingExpandsInItsOwnLanguageWhereverTheHostPathIs) {
    const fs::path cyrillic = dir / "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82"; // not Windows-1252
    fs::create_directory(cyrillic);
    put(cyrillic / "liesmich.txt", "Lies mich");
    auto compressed = runProgram({PRESSLING_PROGRAM, (cyrillic / "liesmich.txt").string()});
    ASSERT_EQ(compressed.status, 0) << compressed.output;
    // With the input moved out of the directory, the text read below as LIESMICH.TXT can only come
    // from the expansion.
    fs::rename(cyrillic / "liesmich.txt", dir / "original.txt");
    auto expanded = runProgram({PRESSLING_PROGRAM, "-d", (cyrillic / "LIESMICH.TX#").string()});
    EXPECT_EQ(expanded.status, 0) << expanded.output;
    EXPECT_EQ(textOf(cyrillic / "LIESMICH.TXT"), "Lies mich");

    auto packed = textOf(cyrillic / "LIESMICH.TX#");
    put(cyrillic / "KAPUTT.TX#", packed.substr(0, 3)); // the tree is cut short
    auto damaged = runProgram({PRESSLING_PROGRAM, "-d", (cyrillic / "KAPUTT.TX#").string()});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(contains(damaged.output, "KAPUTT.TX# is damaged")) << damaged.output;
    // "Datei" would be a word from a German message. The tool reports in English, and a failure
    // deep in the expansion must not bring another language into its output.
    EXPECT_FALSE(contains(damaged.output, "Datei")) << damaged.output;
    EXPECT_FALSE(fs::exists(cyrillic / "KAPUTT.TXT"));
}

TEST_F(Tools, PresslingKeepsTheTimeAndTheExecutableBitAndMakesResultsReadable) {
    struct Row {
        const char* name;
        const char* stored;
        const char* expanded;
        mode_t mode;
        mode_t expected; // umask 022
    };
    // The expected modes follow one pattern: the input's mode with 0644 added, less the umask.
    // 0700 becomes 0744 and keeps its executable bit, 0400 becomes 0644, and 0666 stays 0666 until
    // the umask 022 takes the write bits of group and others.
    const std::vector<Row> rows = {
        {"prog", "PRO#", "PROG", 0700, 0744},
        {"tool", "TOO#", "TOOL", 0755, 0755},
        {"daten", "DATE#", "DATEN", 0400, 0644}, // read-only for its owner: readable by every installer
        {"offen", "OFFE#", "OFFEN", 0666, 0644},
    };
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "disk");
    fs::create_directory(dir / "back");
    // utimensat takes the access time first and the modification time second. They differ so that
    // a tool which mixes them up is noticed; 760000000 is the one that must come back.
    const timespec old[2] = {{1000000, 0}, {760000000, 0}};
    std::vector<std::string> arguments{PRESSLING_PROGRAM, "-o", (dir / "disk").string()};
    for (const auto& row : rows) {
        put(dir / "in" / row.name, row.name);
        ::chmod((dir / "in" / row.name).c_str(), row.mode);
        ::utimensat(AT_FDCWD, (dir / "in" / row.name).c_str(), old, 0);
        arguments.push_back((dir / "in" / row.name).string());
    }
    ChildLimits limits; // umask 022
    auto compressed = runProgram(arguments, limits);
    ASSERT_EQ(compressed.status, 0) << compressed.output;
    std::vector<std::string> expandArguments{PRESSLING_PROGRAM, "-d", "-o", (dir / "back").string()};
    for (const auto& row : rows) expandArguments.push_back((dir / "disk" / row.stored).string());
    auto expanded = runProgram(expandArguments, limits);
    ASSERT_EQ(expanded.status, 0) << expanded.output;
    for (const auto& row : rows) {
        // Both stages are checked, since the installer's disk carries the stored file and the user
        // gets the expanded one. Time and mode thus have to survive two runs, the second of which
        // sees only what the first one wrote.
        for (const fs::path& result : {dir / "disk" / row.stored, dir / "back" / row.expanded}) {
            struct stat info {};
            ASSERT_EQ(::stat(result.c_str(), &info), 0) << result;
            // The mask removes the file type from st_mode but keeps the set-user, set-group and
            // sticky bits, so one of those appearing on a result would fail the comparison.
            EXPECT_EQ(info.st_mode & 07777, row.expected) << result;
            EXPECT_EQ(info.st_mtim.tv_sec, 760000000) << result;
        }
        EXPECT_EQ(textOf(dir / "back" / row.expanded), row.name);
    }
}

TEST_F(Tools, PresslingLeavesNoTruncatedResultWhenAWriteFails) {
    // Random bytes hardly compress, so the result of 100000 of them stays far above the limit of
    // 20000 and the write must fail partway. The fixed seed gives the same bytes in every run.
    std::mt19937 random(3);
    std::string noise(100000, '\0');
    for (auto& byte : noise) byte = char(random());
    put(dir / "gross.dat", noise);
    put(dir / "GROSS.DA#", "alt");
    ChildLimits limits;
    limits.fileSizeLimit = 20000; // as on a full disk
    auto result = runProgram({PRESSLING_PROGRAM, "-f", (dir / "gross.dat").string()}, limits);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.output, "cannot write " + (dir / "GROSS.DA#").string() + ": File too large"))
        << result.output;
    // Even with -f the old result has to survive a failed write, so it may be replaced only once
    // the new one is complete. The list after it shows that the unfinished output is gone too.
    EXPECT_EQ(textOf(dir / "GROSS.DA#"), "alt");
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"GROSS.DA#", "gross.dat"}));

    // Run without the limit to get a complete compressed file. The limited expansion after it then
    // fails on its own output of 100000 bytes, not on its input.
    auto packed = runProgram({PRESSLING_PROGRAM, "-f", (dir / "gross.dat").string()});
    ASSERT_EQ(packed.status, 0) << packed.output;
    fs::create_directory(dir / "back");
    auto expanded =
        runProgram({PRESSLING_PROGRAM, "-d", "-o", (dir / "back").string(), (dir / "GROSS.DA#").string()}, limits);
    EXPECT_EQ(expanded.status, 1);
    EXPECT_TRUE(contains(expanded.output, "File too large")) << expanded.output;
    EXPECT_TRUE(fs::is_empty(dir / "back"));
}

TEST_F(Tools, ConfiguratorRefusesRepeatedKeysAndTakesUpperCaseFAsFlat) {
    auto out = dir / "out";
    // The second pair shows that keys are compared without regard to case: a and A name the same
    // field. The values differ in both pairs, so taking either one would silently drop the other.
    for (const auto& pair : std::vector<std::pair<std::string, std::string>>{{"3=a", "3=b"}, {"a=x", "A=y"}}) {
        auto result = runProgram({SETUP_CONFIG_PROGRAM, "set", SETUP_PROGRAM, out.string(), pair.first, pair.second});
        EXPECT_EQ(result.status, 2) << pair.first;
        EXPECT_TRUE(contains(result.output, "is given more than once")) << result.output;
        EXPECT_FALSE(fs::exists(out));
    }
    // The refusals above left no output file, so whatever is read from it below was written by
    // this run. The flag is checked through the setup program's own reading of the record, which
    // must understand an upper-case F too.
    auto upper = runProgram({SETUP_CONFIG_PROGRAM, "set", SETUP_PROGRAM, out.string(), "2=F"});
    ASSERT_EQ(upper.status, 0) << upper.output;
    auto image = bytesOf(out);
    auto located = locateSetupFields(image);
    ASSERT_TRUE(located.locations);
    loadSetupConfig(readSetupRecord(image, *located.locations));
    EXPECT_TRUE(FlatCopy);
}

namespace {

struct FieldStartValue {
    const char* name;
    std::string assignment;
};

class FieldStartValueTest : public Tools, public ::testing::WithParamInterface<FieldStartValue> {};

} // namespace

// "6" is the length byte of the fields of 50 characters (3, 6), "h" of those of 100 (4), and
// "áâã" the marker E1 E2 E3 in Windows-1252.
TEST_P(FieldStartValueTest, ConfiguratorRefusesValuesHoldingTheStartOfAField) {
    // A field starts with its length byte, the marker and its key, and fields are found by
    // searching the file for such bytes. "4=Text 6áâã3 mehr" would put a second start of field 3
    // inside the value of field 4, so a later search could take the text for the field. The value
    // is refused even where it belongs to another field than the one it imitates.
    const std::string& assignment = GetParam().assignment;
    auto out = dir / "out";
    auto result = runProgram({SETUP_CONFIG_PROGRAM, "set", SETUP_PROGRAM, out.string(), assignment});
    EXPECT_EQ(result.status, 2) << assignment;
    EXPECT_TRUE(contains(result.output, "holds the start of a stored field")) << result.output;
    EXPECT_FALSE(fs::exists(out)) << assignment;
}

INSTANTIATE_TEST_SUITE_P(Rows, FieldStartValueTest,
                         ::testing::Values(FieldStartValue{"StartOfField3InsideAText", "4=Text 6áâã3 mehr"},
                                           FieldStartValue{"StartOfField6", "7=6áâã6"},
                                           FieldStartValue{"StartOfField4", "C=háâã4"}),
                         RowName());

TEST_F(Tools, ConfiguratorTakesTheMarkerAloneAsAnOrdinaryValue) {
    auto out = dir / "out";
    // Marker and key without a length byte in front do not make a field start, so this value must
    // be accepted. It keeps the check above from being widened to every text that contains the
    // marker.
    auto fine = runProgram({SETUP_CONFIG_PROGRAM, "set", SETUP_PROGRAM, out.string(), "4=áâã3"});
    EXPECT_EQ(fine.status, 0) << fine.output;
}

TEST_F(Tools, ConfiguratorShowsControlCharactersEscaped) {
    auto out = dir / "out";
    // These are terminal sequences: the first sets a window title, the second switches the text to
    // red. The configurator stores them as an ordinary title; it is "show" that must print them as
    // visible \x1B and \x07, so that displaying a file does not operate the user's terminal.
    auto set = runProgram({SETUP_CONFIG_PROGRAM, "set", SETUP_PROGRAM, out.string(), "3=\x1B]0;Titel\x07\x1B[31mRot"});
    ASSERT_EQ(set.status, 0) << set.output;
    auto shown = runProgram({SETUP_CONFIG_PROGRAM, "show", out.string()});
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(contains(shown.output, "3  Titel                  \"\\x1B]0;Titel\\x07\\x1B[31mRot\"")) << shown.output;
    EXPECT_EQ(shown.output.find('\x1B'), std::string::npos);
    EXPECT_EQ(shown.output.find('\x07'), std::string::npos);
}

namespace {

// Processor time (user and system) of the children that ended while `run` ran.
template <typename Run> double childSeconds(Run run) {
    // RUSAGE_CHILDREN adds up the children that have ended and been waited for since this process
    // began, so only a difference of two readings belongs to one run. Processor time is used in
    // place of elapsed time, as waiting for other processes on a busy machine does not count in
    // it.
    auto total = [] {
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    const double before = total();
    run();
    return total() - before;
}

// Changing every field of a large program costs about a reading and a writing of the file, not a
// search of the whole file for every field and every value.
TEST(ConfiguratorOnALargeProgram, ChangesEveryFieldInAboutTheTimeOfShowingThem) {
    TempDir temporary(TempDir::InMemory);
    const std::string program = temporary.path() + "/setup";
    const std::string out = temporary.path() + "/out";
    fs::copy_file(SETUP_PROGRAM, program);
    // 4 << 20 numbers of 4 bytes are 16 MiB, appended behind the program so that its record stays
    // where it was. std::ref is needed because generate takes its generator by value and would
    // otherwise advance a copy.
    std::vector<std::uint32_t> noise(4u << 20);
    std::mt19937 random(5);
    std::generate(noise.begin(), noise.end(), std::ref(random));
    std::ofstream(program, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(noise.data()), std::streamsize(noise.size() * sizeof noise[0]));

    // One value for each of the thirteen keys, 1 to 9 and A to D. A search of the file per field
    // would therefore cost about thirteen passes.
    const std::vector<std::string> assignments = {"1=2",      "2=f",         "3=Titel",  "4=Ende",    "5=Verzeichnis",
                                                  "6=Gruppe", "7=a.exe",     "8=ZIEL",   "9=Disk &n", "A=&q &z",
                                                  "B=LABEL",  "C=folge.exe", "D=vor.exe"};
    std::vector<std::string> set = {SETUP_CONFIG_PROGRAM, "set", program, out};
    set.insert(set.end(), assignments.begin(), assignments.end());
    double showing = 1e9, changing = 1e9;
    // The smaller of two measurements is kept, which drops a disturbance that hits only one of
    // them; 1e9 is merely larger than any real time. In the second round the output file already
    // exists, and the configurator must replace it without complaint.
    for (int round = 0; round < 2; ++round) {
        showing = std::min(showing, childSeconds([&] {
                               EXPECT_EQ(runProgram({SETUP_CONFIG_PROGRAM, "show", program}).status, 0);
                           }));
        changing = std::min(changing, childSeconds([&] { EXPECT_EQ(runProgram(set).status, 0); }));
    }
    // Changing has to read the file as showing does, and also write it, so some multiple is
    // expected. Four times leaves room for that but not for a whole search per field.
    EXPECT_LT(changing, 4 * showing) << "show " << showing << " s, set " << changing << " s";
    const auto changed = bytesOf(out);
    auto located = locateSetupFields(changed);
    ASSERT_TRUE(located.locations);
    loadSetupConfig(readSetupRecord(changed, *located.locations));
    EXPECT_EQ(SetupTitle, "Titel");
    EXPECT_EQ(PreRunProgram, "vor.exe");
}

} // namespace

namespace {

// The structure is zeroed first, so a file that is missing gives mode 0 and inode 0 instead of
// random values. Two missing files would look alike, which is why the callers also compare
// contents.
struct stat statOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// Truncates an existing file and does not create a new one, so its permissions stay; the second
// build below relies on this to remain executable. It also means that a symbolic link is followed
// and its target overwritten.
void writeFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The diary from a build installed into a program directory, then upgraded from a newer build: the
// settings the user changed stay, the new program and help file come in, the diary's files are not
// touched. Settings of another layout are not carried into the new program.
TEST_F(Tools, InstallerUpgradesTheProgramAndKeepsSettingsAndTheDiary) {
    const fs::path build = dir / "build", home = dir / "KOLIBANT";
    fs::create_directories(build);
    const auto firstBuild = bytesOf(SETTINGS_CARRIER_PROGRAM);
    writeFile(build / "kolibant", firstBuild);
    fs::permissions(build / "kolibant", fs::perms(0755));
    writeFile(build / "KOLIBANT.HLP", {'a', 'l', 't'});
    // The same command serves for the first installation and for each upgrade. The installer has
    // to tell them apart by what it finds in the target directory, which does not exist before the
    // first call.
    auto install = [&] { return runProgram({LORIMAK_INSTALL_PROGRAM, build.string(), home.string()}); };

    auto first = install();
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(bytesOf(home / "KOLIBANT.EXE"), firstBuild);
    EXPECT_EQ(statOf(home / "KOLIBANT.EXE").st_mode & 0777, 0755u);
    EXPECT_EQ(bytesOf(home / "KOLIBANT.HLP"), (std::vector<unsigned char>{'a', 'l', 't'}));

    // The user changes a setting and writes the diary.
    const std::vector<unsigned char> password = {'G', 'e', 'h', 'e', 'i', 'm', 0};
    // The field is given by its offset from the start of the settings block, not of the file, so
    // it means the same place in every build that has this layout.
    ASSERT_TRUE(settingsfile::writeBlockFields((home / "KOLIBANT.EXE").string(), {{200, password}}));
    // Copied after the change, so it holds the user's password among the defaults. The block is
    // found by searching, as its place in the file depends on the build.
    const std::vector<unsigned char> keptBlock = [&] {
        auto bytes = bytesOf(home / "KOLIBANT.EXE");
        auto at = std::ptrdiff_t(*settingsfile::findBlockPosition(bytes));
        return std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + std::ptrdiff_t(SettingsBlockSize));
    }();
    const std::vector<std::string> diaryFiles = {"DI1226.DI", "DI1226.PS", "A0000000.000"};
    for (const auto& name : diaryFiles) writeFile(home / name, {'T', 'a', 'g', 0, 0xFC});
    std::vector<struct stat> before;
    for (const auto& name : diaryFiles) before.push_back(statOf(home / name));

    // A newer build: the program file grows and the help text changes.
    auto newBuild = firstBuild;
    newBuild.insert(newBuild.end(), 4096, 0x5A);
    writeFile(build / "kolibant", newBuild);
    writeFile(build / "KOLIBANT.HLP", {'n', 'e', 'u'});
    auto upgrade = install();
    ASSERT_EQ(upgrade.status, 0) << upgrade.output;
    const auto upgraded = bytesOf(home / "KOLIBANT.EXE");
    ASSERT_EQ(upgraded.size(), newBuild.size());
    // Searched again in the upgraded file, because the installer must put the old block where the
    // new program has its own, not at the old file's offset.
    const auto at = *settingsfile::findBlockPosition(upgraded);
    EXPECT_TRUE(std::equal(keptBlock.begin(), keptBlock.end(), upgraded.begin() + std::ptrdiff_t(at)))
        << "the settings are kept";
    // Blanks the settings at the same place in both images, so that the comparison covers all the
    // rest, including the 4096 appended bytes. The size check above ensures that the block lies
    // within both of them.
    auto withoutBlock = [&](std::vector<unsigned char> bytes) {
        std::fill_n(bytes.begin() + std::ptrdiff_t(at), SettingsBlockSize, 0);
        return bytes;
    };
    EXPECT_EQ(withoutBlock(upgraded), withoutBlock(newBuild)) << "the rest is the new program";
    EXPECT_EQ(bytesOf(home / "KOLIBANT.HLP"), (std::vector<unsigned char>{'n', 'e', 'u'}));
    // Equal contents alone would not prove that a file was left alone. A file copied back or
    // replaced would have another inode, and one rewritten in place would have another
    // modification time.
    for (std::size_t i = 0; i < diaryFiles.size(); ++i) {
        const struct stat after = statOf(home / diaryFiles[i]);
        EXPECT_EQ(after.st_ino, before[i].st_ino) << diaryFiles[i];
        EXPECT_EQ(after.st_mtim.tv_nsec, before[i].st_mtim.tv_nsec) << diaryFiles[i];
        EXPECT_EQ(bytesOf(home / diaryFiles[i]), (std::vector<unsigned char>{'T', 'a', 'g', 0, 0xFC}));
    }

    // Settings written by a program of another layout start again from the new program's defaults.
    std::ofstream(home / "EINSTELL.VER", std::ios::binary | std::ios::trunc) << "Einstellungen-Version=7\r\n";
    // The version noted beside the program no longer matches, so the old block cannot be
    // interpreted. The upgrade still succeeds with status 0 but says so, and the result equals the
    // new build in every byte, the password being gone.
    auto other = install();
    EXPECT_EQ(other.status, 0) << other.output;
    EXPECT_TRUE(contains(other.output, "another layout")) << other.output;
    EXPECT_EQ(bytesOf(home / "KOLIBANT.EXE"), newBuild);
}

// One program file per directory: a program file `kolibant` that an earlier version of the installer
// put there gives its settings to KOLIBANT.EXE and becomes a link to it; where both exist, the
// settings of KOLIBANT.EXE (what setup installed) are kept and the other file is kept aside.
TEST_F(Tools, InstallerKeepsOneProgramFileWithTheSettingsOfWhicheverExists) {
    const fs::path build = dir / "build", home = dir / "KOLIBANT";
    fs::create_directories(build);
    fs::create_directories(home);
    const auto carrier = bytesOf(SETTINGS_CARRIER_PROGRAM);
    writeFile(build / "kolibant", carrier);
    writeFile(build / "KOLIBANT.HLP", {'h'});
    // Writes a whole fresh program before setting the password, so nothing from an earlier step
    // remains. The ASSERT only leaves this lambda; the test itself goes on after a failure here.
    auto withPassword = [&](const fs::path& path, const std::vector<unsigned char>& password) {
        writeFile(path, carrier);
        ASSERT_TRUE(settingsfile::writeBlockFields(path.string(), {{200, password}}));
    };
    // Four bytes from offset 200 of the block: the three letters used in this test and the closing
    // zero. A file without a settings block gives an empty result, which equals none of the
    // expected passwords.
    auto passwordOf = [&](const fs::path& path) {
        auto bytes = bytesOf(path);
        auto at = settingsfile::findBlockPosition(bytes);
        return at ? std::vector<unsigned char>(bytes.begin() + std::ptrdiff_t(*at + 200),
                                               bytes.begin() + std::ptrdiff_t(*at + 204))
                  : std::vector<unsigned char>();
    };
    auto install = [&] { return runProgram({LORIMAK_INSTALL_PROGRAM, build.string(), home.string()}); };

    withPassword(home / "kolibant", {'A', 'L', 'T', 0});
    auto first = install();
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(passwordOf(home / "KOLIBANT.EXE"), (std::vector<unsigned char>{'A', 'L', 'T', 0}));
    EXPECT_TRUE(fs::is_symlink(home / "kolibant"));
    // The link holds the bare name and no path, so it still leads to the program when the whole
    // directory is moved.
    EXPECT_EQ(fs::read_symlink(home / "kolibant"), "KOLIBANT.EXE");

    // The link from the first installation has to go first. Writing through it would change
    // KOLIBANT.EXE, and there would be one program file instead of two with different passwords.
    fs::remove(home / "kolibant");
    withPassword(home / "kolibant", {'Z', 'W', 'E', 0});
    withPassword(home / "KOLIBANT.EXE", {'S', 'E', 'T', 0});
    auto both = install();
    ASSERT_EQ(both.status, 0) << both.output;
    EXPECT_EQ(passwordOf(home / "KOLIBANT.EXE"), (std::vector<unsigned char>{'S', 'E', 'T', 0}));
    EXPECT_EQ(passwordOf(home / "kolibant.vorher"), (std::vector<unsigned char>{'Z', 'W', 'E', 0}));
    EXPECT_TRUE(fs::is_symlink(home / "kolibant"));
}

} // namespace
