#include "platform/ProgramManager.h"
#include "CommandLine.h"
#include "platform/Ansi.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A home drive C: in a temporary directory, the Windows directory and XDG_DATA_HOME inside it.
class ProgramManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = temporary.path();
        home = root / "home";
        windows = root / "windows";
        data = root / "data";
        fs::create_directories(home / "KOLIBANT");
        fs::create_directories(windows);
        std::ofstream(windows / "DRIVES.INI") << "[Drives]\nC=" << home.string() << "\n";
        ::setenv("LORIMAK_WINDOWS_DIR", windows.c_str(), 1);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        program = home / "KOLIBANT" / "KOLIBANT.EXE";
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms(0755));
    }
    void TearDown() override {
        ::unsetenv("LORIMAK_WINDOWS_DIR");
        ::unsetenv("XDG_DATA_HOME");
    }

    bool run(const std::string& commands) {
        int conversation = DdeInitiate("PROGMAN", "PROGMAN");
        EXPECT_NE(conversation, 0);
        bool done = DdeExecute(conversation, ansi(commands));
        DdeTerminate(conversation);
        return done;
    }

    std::vector<fs::path> desktopEntries() const {
        std::vector<fs::path> entries;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(data / "applications", error))
            if (entry.path().extension() == ".desktop") entries.push_back(entry.path());
        return entries;
    }

    TempDir temporary;
    fs::path root, home, windows, data, program;
};

} // namespace

TEST_F(ProgramManagerTest, OnlyProgmanAnswersAndCommandsNeedAConversation) {
    EXPECT_EQ(DdeInitiate("WINWORD", "PROGMAN"), 0);
    EXPECT_EQ(DdeInitiate("PROGMAN", "SYSTEM"), 0);
    EXPECT_FALSE(DdeExecute(1, "[CreateGroup(Lorimak)]"));
    EXPECT_FALSE(fs::exists(windows / "Lorimak.GRP"));
    int conversation = DdeInitiate("progman", "PROGMAN");
    ASSERT_NE(conversation, 0);
    EXPECT_FALSE(DdeExecute(conversation, "CreateGroup(Lorimak)"));
    EXPECT_FALSE(DdeExecute(conversation, "[Unbekannt(x)]"));
    DdeTerminate(conversation);
}

TEST_F(ProgramManagerTest, AddItemWritesGroupFileAndDesktopEntryOnce) {
    std::ofstream(home / "KOLIBANT" / "kolibant.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(run("[CreateGroup(Lorimak)][ShowGroup(Lorimak,1)][AddItem(C:\\KOLIBANT\\KOLIBANT.EXE,Lorimak)]"));
    }
    std::string group = readText(windows / "Lorimak.GRP");
    EXPECT_EQ(countOf(group, "C:\\KOLIBANT\\KOLIBANT.EXE,Lorimak\r\n"), 1) << group;

    auto entries = desktopEntries();
    ASSERT_EQ(entries.size(), 1u);
    std::string entry = readText(entries[0]);
    EXPECT_NE(entry.find("Name=Lorimak\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Exec=\"" + program.string() + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Path=" + (home / "KOLIBANT").string() + "\n"), std::string::npos) << entry;
    std::string icon = entries[0].stem().string();
    EXPECT_NE(entry.find("Icon=" + icon + "\n"), std::string::npos) << entry;
    EXPECT_TRUE(fs::exists(data / "icons" / "hicolor" / "scalable" / "apps" / (icon + ".svg")));
    // Nothing left behind by the safe rewrites.
    for (const auto& file : fs::directory_iterator(windows))
        EXPECT_TRUE(file.path().extension() == ".GRP" || file.path().filename() == "DRIVES.INI") << file.path();
}

TEST_F(ProgramManagerTest, ItemsWithoutAGroupAreRefused) {
    EXPECT_FALSE(run("[AddItem(C:\\KOLIBANT\\KOLIBANT.EXE,Lorimak)]"));
    EXPECT_FALSE(run("[ShowGroup(Fehlt,1)]"));
    EXPECT_TRUE(desktopEntries().empty());
}

TEST_F(ProgramManagerTest, GroupFileNameKeepsLettersAndDigits) {
    EXPECT_EQ(groupFileBaseName(ansi("Mein Büro-Paket 2")), "MeinBroP");
    EXPECT_EQ(groupFileBaseName("AB"), "AB");
    EXPECT_EQ(groupFileBaseName(""), "");
}

// Exec values quoted the way desktop entries quote them, with the string escape on top.
TEST(DesktopExecValue, ReservedCharactersAreQuotedAndEscaped) {
    EXPECT_EQ(desktopExecValue("/home/a/KOLIBANT/KOLIBANT.EXE"), "\"/home/a/KOLIBANT/KOLIBANT.EXE\"");
    EXPECT_EQ(desktopExecValue("/home/a b/$x%\"`"), "\"/home/a b/\\\\$x%%\\\\\"\\\\`\"");
    EXPECT_EQ(desktopExecValue("/p", "/q r"), "\"/p\" \"/q r\"");
}

// The written entries pass Debian's validator without an error or a warning, also for an item whose
// path, title and group hold characters that need quoting, and for an item that is not a program.
TEST_F(ProgramManagerTest, DesktopEntriesPassTheValidator) {
    fs::create_directories(home / "Mein $Tagebuch");
    std::ofstream(home / "Mein $Tagebuch" / "Hilfe;%1.HLP") << "Hilfe";
    ASSERT_TRUE(run("[CreateGroup(Mein Büro\\Paket)][AddItem(C:\\KOLIBANT\\KOLIBANT.EXE,Mein Büro\\Paket)]"
                    "[AddItem(C:\\Mein $Tagebuch\\Hilfe;%1.HLP,Hilfe, \"erste\"\r\nZeile)]"));
    auto entries = desktopEntries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        const auto [status, output] = RunCommand("desktop-file-validate '" + entry.string() + "' 2>&1");
        ASSERT_NE(status, -1);
        ASSERT_NE(status, 127) << "desktop-file-validate is missing (scripts/install-deps)";
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("error"), std::string::npos) << output;
        EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    }
}
