#include "platform/ProgramManager.h"
#include "CommandLine.h"
#include "platform/Ansi.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

// Runs `body` in a forked child that ends after `seconds` at the latest, as the unprivileged user
// nobody when `unprivileged` (CI runs as root, which may write anywhere). The child's exit status:
// 0 when `body` returned true, 1 when false, -1 when it was killed (a hang or a crash).
int inChild(bool unprivileged, const std::function<bool()>& body, unsigned seconds = 20) {
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A group file that exists but is no regular file, is too large to be read whole or cannot be read
// is never replaced by an empty group: CreateGroup fails and the file stays as it was.
TEST_F(ProgramManagerTest, AGroupFileThatCannotBeReadIsKept) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool unprivileged;
    };
    const std::vector<Row> rows = {
        {"Fifo", [](const fs::path& path) { ::mkfifo(path.c_str(), 0644); }, false},
        {"TooLarge", [](const fs::path& path) { std::ofstream(path) << std::string((1 << 20) + 1, 'x'); }, false},
        {"Unreadable",
         [](const fs::path& path) {
             std::ofstream(path) << "[Gruppe]\r\nName=Lorimak\r\n[Programme]\r\nC:\\A.EXE,A\r\n";
             ::chmod(path.c_str(), 0);
         },
         true},
    };
    fs::permissions(windows, fs::perms(0777));
    for (const auto& row : rows) {
        fs::path file = windows / "Lorimak.GRP";
        fs::remove(file);
        row.make(file);
        auto before = fs::symlink_status(file);
        std::uintmax_t size = fs::is_regular_file(before) ? fs::file_size(file) : 0;
        int status = inChild(row.unprivileged, [&] { return !run("[CreateGroup(Lorimak)]"); });
        EXPECT_EQ(status, 0) << row.name << ": CreateGroup must fail, not hang or succeed";
        EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << row.name;
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(fs::file_size(file), size) << row.name;
        }
    }
}

// An item whose group file cannot be written is not reported as added.
TEST_F(ProgramManagerTest, AnItemThatCannotBeStoredIsReportedAsFailed) {
    ASSERT_TRUE(run("[CreateGroup(Lorimak)]"));
    std::string before = readText(windows / "Lorimak.GRP");
    // Only the group file cannot be written: the desktop entry could be.
    fs::permissions(windows, fs::perms(0755));
    fs::permissions(root, fs::perms(0755));
    fs::create_directories(data / "applications");
    fs::permissions(data, fs::perms(0777));
    fs::permissions(data / "applications", fs::perms(0777));
    int status =
        inChild(true, [&] { return !run("[CreateGroup(Lorimak)][AddItem(C:\\KOLIBANT\\KOLIBANT.EXE,Lorimak)]"); });
    EXPECT_EQ(status, 0) << "AddItem must fail when the group file cannot be written";
    EXPECT_EQ(readText(windows / "Lorimak.GRP"), before);
}

// The item is stored as given (path and title), and its desktop entry names the program's
// directory, so two installations in different directories are told apart; an entry deleted by
// the user comes back when the item is added again.
TEST_F(ProgramManagerTest, ItemsAreStoredAsGivenAndTheirEntriesNameTheDirectory) {
    fs::create_directories(home / "ANDERS");
    fs::copy_file(program, home / "ANDERS" / "KOLIBANT.EXE");
    ASSERT_TRUE(run("[CreateGroup(Lorimak)][AddItem(C:\\KOLIBANT\\KOLIBANT.EXE,Lorimak)]"
                    "[AddItem(C:\\ANDERS\\KOLIBANT.EXE,AB )]"));
    EXPECT_EQ(readText(windows / "Lorimak.GRP"),
              "[Gruppe]\r\nName=Lorimak\r\n[Programme]\r\nC:\\KOLIBANT\\KOLIBANT.EXE,Lorimak\r\n"
              "C:\\ANDERS\\KOLIBANT.EXE,AB\r\n");
    auto entries = desktopEntries();
    ASSERT_EQ(entries.size(), 2u);
    std::string comments;
    for (const auto& entry : entries) comments += readText(entry);
    EXPECT_NE(comments.find("Comment=Lorimak in " + (home / "KOLIBANT").string() + "\n"), std::string::npos)
        << comments;
    EXPECT_NE(comments.find("Comment=Lorimak in " + (home / "ANDERS").string() + "\n"), std::string::npos) << comments;

    for (const auto& entry : entries) fs::remove(entry);
    ASSERT_TRUE(run("[CreateGroup(Lorimak)][AddItem(C:\\KOLIBANT\\KOLIBANT.EXE,Lorimak)]"));
    EXPECT_EQ(desktopEntries().size(), 1u);
    EXPECT_EQ(countOf(readText(windows / "Lorimak.GRP"), "C:\\KOLIBANT\\KOLIBANT.EXE"), 1);
}
