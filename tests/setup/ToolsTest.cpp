// The companion tools as a user runs them: the configurator on the built setup program, the
// compressor on a directory of files.
#include "platform/Ansi.h"
#include "setup/SetupConfig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

using namespace setup;
namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::string output; // stdout and stderr
};

// Runs a shell command line made of quoted arguments; the tests build the words themselves.
RunResult run(const std::string& commandLine) {
    RunResult result;
    std::FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    while (auto n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<unsigned char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Tools : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lorimak-tools-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

const std::string Configurator = quoted(SETUP_CONFIG_PROGRAM);
const std::string Pressling = quoted(PRESSLING_PROGRAM);

} // namespace

TEST_F(Tools, ConfiguredSetupProgramReportsItsNewValues) {
    auto configured = dir / "setup";
    auto result = run(
        Configurator + " set " + quoted(SETUP_PROGRAM) + " " + quoted(configured) +
        " 2=s 1=3 3='Mein Büro-Paket' 6='Büro\\nGruppe' 7='a.exe;b.hlp(Hilfe)' B=DISK\\&n C='nach.exe /q'");
    ASSERT_EQ(result.status, 0) << result.output;

    auto image = bytesOf(configured);
    auto original = bytesOf(SETUP_PROGRAM);
    ASSERT_EQ(image.size(), original.size());
    auto located = locateSetupFields(image);
    ASSERT_TRUE(located.locations);
    loadSetupConfig(readSetupRecord(image, *located.locations));
    parseProgramList();
    EXPECT_FALSE(FlatCopy);
    EXPECT_EQ(DiskCount, 3);
    EXPECT_EQ(SetupTitle, platform::ansi("Mein Büro-Paket"));
    EXPECT_EQ(GroupName, platform::ansi("Büro\r\nGruppe"));
    EXPECT_EQ(GroupFileName, "BroGrupp");
    ASSERT_EQ(ProgramList.size(), 2u);
    EXPECT_EQ(ProgramList[1].Title, "Hilfe");
    EXPECT_EQ(DiskLabel, "DISK&n");
    EXPECT_EQ(FollowUpProgram, "NACH.EXE");
    EXPECT_EQ(FollowUpParameters, "/q");
    EXPECT_EQ(EndText, "Installation ist beendet."); // untouched fields keep their values

    // Only the values of the changed fields differ; marker, key and length bytes stay.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        differing += image[i] != original[i];
    EXPECT_GT(differing, 0u);
    auto before = locateSetupFields(original);
    EXPECT_EQ(before.locations->offsets, located.locations->offsets);

    // The configured program itself reads the new record at run time.
    EXPECT_TRUE(fs::status(configured).permissions() == fs::status(SETUP_PROGRAM).permissions());
    auto started = run(quoted(configured));
    EXPECT_EQ(started.status, 0);
    EXPECT_EQ(started.output, "Mein Büro-Paket\n");

    auto shown = run(Configurator + " show " + quoted(configured));
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.output.find("3  Titel                  \"Mein Büro-Paket\""), std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("1  Disketten-Anzahl       \"03\""), std::string::npos) << shown.output;
}

TEST_F(Tools, ConfiguratorRefusesWhatDoesNotFit) {
    auto out = dir / "out";
    struct Case {
        std::string assignment, message;
    };
    const std::vector<Case> cases = {
        {"B=" + std::string(12, 'L'), "has 12 characters; the field holds at most 11"},
        {"3=" + std::string(51, 'T'), "the field holds at most 50"},
        {"E=x", "unknown key \"E\""},
        {"12=x", "unknown key \"12\""},
        {"kein-gleich", "expected KEY=VALUE"},
        {"1=0", "takes a number from 1 to 99"},
        {"1=x", "takes a number from 1 to 99"},
        {"3=Gruß €uro ✓", "Windows-1252 cannot hold"},
    };
    for (const auto& c : cases) {
        auto result = run(Configurator + " set " + quoted(SETUP_PROGRAM) + " " + quoted(out) + " " +
                          quoted(c.assignment));
        EXPECT_EQ(result.status, 2) << c.assignment;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.assignment << ": " << result.output;
        EXPECT_FALSE(fs::exists(out)) << c.assignment;
    }
    // Exactly the capacity fits; "€" is one Windows-1252 character.
    auto fits = run(Configurator + " set " + quoted(SETUP_PROGRAM) + " " + quoted(out) + " " +
                    quoted("B=" + std::string(10, 'L') + "€"));
    EXPECT_EQ(fits.status, 0) << fits.output;

    auto notSetup = dir / "plain";
    std::ofstream(notSetup) << "no record here";
    auto result = run(Configurator + " show " + quoted(notSetup));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("not a setup program file"), std::string::npos) << result.output;
    EXPECT_EQ(run(Configurator + " show " + quoted(dir / "missing")).status, 1);
    EXPECT_EQ(run(Configurator).status, 2);
    EXPECT_EQ(run(Configurator + " --help").status, 0);
}

TEST_F(Tools, PresslingRoundTripThroughItsCommandLine) {
    auto in = dir / "in", packed = dir / "packed", out = dir / "out";
    fs::create_directories(in);
    fs::create_directories(packed);
    fs::create_directories(out);
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"kolibant.exe", all + all + "program"},
        {"README", "Lies mich\r\n"},
        {"leer.txt", ""},
        {"eins", "1"},
        {"b\xC3\xBCro.dat", std::string(999, 'z')}};
    for (const auto& [name, content] : files)
        std::ofstream(in / name, std::ios::binary) << content;

    std::string names;
    for (const auto& [name, content] : files)
        names += " " + quoted(in / name);
    auto compressed = run(Pressling + " -o " + quoted(packed) + names);
    ASSERT_EQ(compressed.status, 0) << compressed.output;
    EXPECT_TRUE(fs::exists(packed / "KOLIBANT.EX#"));
    EXPECT_TRUE(fs::exists(packed / "READM#"));

    std::string stored;
    for (const auto& entry : fs::directory_iterator(packed))
        stored += " " + quoted(entry.path());
    auto expanded = run(Pressling + " -d -o " + quoted(out) + stored);
    ASSERT_EQ(expanded.status, 0) << expanded.output;
    for (const auto& [name, content] : files) {
        std::string upper = name;
        for (auto& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        auto bytes = bytesOf(out / upper);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << upper;
    }

    auto plain = run(Pressling + " -d -o " + quoted(out) + " " + quoted(in / "README"));
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.output.find("is not a compressed file"), std::string::npos) << plain.output;
    EXPECT_EQ(run(Pressling + " " + quoted(dir / "missing")).status, 1);
    EXPECT_EQ(run(Pressling).status, 2);
    EXPECT_EQ(run(Pressling + " -x file").status, 2);
    EXPECT_EQ(run(Pressling + " --help").status, 0);
}
