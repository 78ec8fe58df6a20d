// Two real copies of the diary started on one program directory: the second says so and ends, the first
// keeps running. The copy that holds the directory removes what killed rewrites left there; a copy that
// was refused touches nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TempDir.h"

extern char** environ;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A started copy of the program; one still running when the test ends is killed.
struct Started {
    pid_t pid = -1;
    int output = -1; // the read end of its standard output and error
    Started() = default;
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (output >= 0) ::close(output);
    }
};

void start(Started& started, const std::string& program, const std::string& home) {
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "LORIMAK_TODAY=2026-12-16",
                                            "LORIMAK_REPORT_MESSAGE_BOXES=1", "HOME=" + home,
                                            "LORIMAK_WINDOWS_DIR=" + home + "/windows"};
    if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    if (::posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    started.output = pipeFds[0];
}

// Everything an ended process wrote.
std::string readToEnd(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
    return text;
}

bool someoneHoldsLock(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

template <typename Condition> bool waitFor(Condition condition) {
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms))
        if (condition()) return true;
    return false;
}

TEST(ProgramDirectory, ASecondRealCopySaysTheDiaryIsOpenAndEndsWhileTheFirstRunsOn) {
    TempDir directory;
    TempDir home;
    const std::string program = directory.path() + "/kolibant";
    fs::copy_file(LORIMAK_PROGRAM_FILE, program);
    // Leftovers of rewrites killed in an earlier run, and files of the same look that are not ours.
    const std::vector<std::string> leftovers = {"kolibant.neu-Ab12Cd", "DI1226.DI.neu-x9Y8z7", "DI0127.PS.neu-000000",
                                                "A0000000.000.neu-q1W2e3"};
    const std::vector<std::string> others = {"DI1226.DI", "NOTIZ.TXT.neu-abcdef", "kolibant.neu-abc", "kolibant.neu"};
    for (const auto& name : leftovers) directory.write(name);
    for (const auto& name : others) directory.write(name);

    Started first;
    start(first, program, home.path());
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(waitFor([&] { return someoneHoldsLock(directory.path()); })) << "the first copy takes the directory";
    EXPECT_TRUE(waitFor([&] {
        for (const auto& name : leftovers)
            if (fs::exists(directory.path() + "/" + name)) return false;
        return true;
    })) << "the leftovers of killed rewrites are removed";

    // A leftover that turns up while the first copy runs belongs to its rewrite: the refused copy keeps off.
    directory.write("kolibant.neu-Zz0099");
    Started second;
    start(second, program, home.path());
    ASSERT_GT(second.pid, 0);
    int status = 0;
    ASSERT_TRUE(waitFor([&] { return ::waitpid(second.pid, &status, WNOHANG) == second.pid; }))
        << "the second copy ends";
    second.pid = -1;
    const std::string said = readToEnd(second.output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
    EXPECT_NE(said.find("message box: LORIMAK ist in diesem Verzeichnis bereits geöffnet.\n"), std::string::npos)
        << said;
    EXPECT_TRUE(fs::exists(directory.path() + "/kolibant.neu-Zz0099"));

    EXPECT_EQ(::waitpid(first.pid, &status, WNOHANG), 0) << "the first copy keeps running";
    EXPECT_TRUE(someoneHoldsLock(directory.path()));
    for (const auto& name : others) EXPECT_TRUE(fs::exists(directory.path() + "/" + name)) << name;
}

} // namespace
