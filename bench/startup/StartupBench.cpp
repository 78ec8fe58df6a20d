// Starts the diary program and a minimal Qt Widgets program in turns, each in a fresh directory,
// and measures the time from start to the first painted main window and the resident memory once
// the program is idle. Prints the medians and fails when the diary needs more than 1.5 times the
// minimal program's time or more than 20 MB more memory.
//   startup_bench [rounds]   (default 7; QT_QPA_PLATFORM as set, else offscreen)
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Wait between the first paint and the memory reading, so work that follows the paint has time to
// settle.
constexpr auto IdleWait = std::chrono::milliseconds(1500);
constexpr double TimeLimit = 1.5;
constexpr long MemoryLimitKb = 20 * 1024;

// Negative values mean "not measured": runOnce leaves milliseconds at -1 when the program ends
// before painting, and main tests for that.
struct Run {
    double milliseconds = -1;
    long residentKb = -1;
};

// Scans the Linux process status for the VmRSS line. The label is 6 characters long, and atol
// skips the blanks after it and stops at the unit, so "VmRSS:   51234 kB" gives 51234. Returns -1
// when the file or the line is not there.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Starts `program` in `directory`, waits for its first-paint line, lets it idle, then ends it.
Run runOnce(const fs::path& program, const fs::path& directory) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    // Taken before the fork, so process creation, exec and library loading count towards the
    // start-up time.
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // A failure in the child ends with _exit, which does not flush the copies of the parent's
        // stdio buffers that the fork made.
        if (chdir(directory.c_str()) != 0) _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must give up its write end; otherwise read would never report end of file for a
    // child that dies before painting, and the loop below would hang.
    close(pipeEnds[1]);
    Run run;
    std::string seen;
    char buffer[256];
    ssize_t n;
    // Output is collected in `seen` because one read may deliver "pain" and the next "ted\n".
    while (seen.find("painted\n") == std::string::npos && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, size_t(n));
    if (seen.find("painted\n") != std::string::npos) {
        run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(IdleWait);
        run.residentKb = residentKb(pid);
    }
    kill(pid, SIGKILL);
    // Reaps the child. Until then its pid stays reserved, so the kill above cannot hit another
    // process even if the child has already ended.
    waitpid(pid, nullptr, 0);
    close(pipeEnds[0]);
    return run;
}

// Works on its own copy and needs at least one value. Seven values give the fourth smallest; an
// even number gives the upper of the two middle ones.
template <typename T> T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // At least one round, because median needs a value; a non-numeric argument becomes 0 in atoi
    // and is raised to 1.
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    fs::path work = fs::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
    fs::path diaryDir = work / "KOLIBANT", minimalDir = work / "minimal";
    fs::create_directories(diaryDir);
    fs::create_directories(minimalDir);
    fs::create_directories(work / "home");
    fs::create_directories(work / "windows");
    fs::path diary = diaryDir / fs::path(LORIMAK_DIARY_PROGRAM).filename();
    fs::copy_file(LORIMAK_DIARY_PROGRAM, diary);
    std::error_code ignored;
    fs::copy_file(fs::path(LORIMAK_DIARY_PROGRAM).parent_path() / "KOLIBANT.HLP", diaryDir / "KOLIBANT.HLP", ignored);
    // Set in the parent, since the programs inherit this environment through fork and exec. The
    // last argument 0 for QT_QPA_PLATFORM keeps a value set by the caller, and the getenv below
    // then finds one either way.
    setenv("HOME", (work / "home").c_str(), 1);
    setenv("LORIMAK_WINDOWS_DIR", (work / "windows").c_str(), 1);
    setenv("LORIMAK_REPORT_FIRST_PAINT", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    std::vector<double> diaryTimes, minimalTimes;
    std::vector<long> diaryMemory, minimalMemory;
    for (int round = 0; round < rounds; ++round) {
        Run m = runOnce(LORIMAK_MINIMAL_PROGRAM, minimalDir);
        Run d = runOnce(diary, diaryDir);
        if (m.milliseconds < 0 || d.milliseconds < 0) {
            std::fprintf(stderr, "a program ended before it painted its window\n");
            fs::remove_all(work, ignored);
            return 2;
        }
        minimalTimes.push_back(m.milliseconds);
        diaryTimes.push_back(d.milliseconds);
        minimalMemory.push_back(m.residentKb);
        diaryMemory.push_back(d.residentKb);
    }
    fs::remove_all(work, ignored);

    double diaryTime = median(diaryTimes), minimalTime = median(minimalTimes);
    long diaryKb = median(diaryMemory), minimalKb = median(minimalMemory);
    double ratio = diaryTime / minimalTime;
    std::printf("platform %s, %d rounds, medians\n", std::getenv("QT_QPA_PLATFORM"), rounds);
    std::printf("first painted window: diary %.1f ms, minimal Qt program %.1f ms, ratio %.2f (limit %.1f)\n", diaryTime,
                minimalTime, ratio, TimeLimit);
    std::printf("memory at idle: diary %.1f MB, minimal Qt program %.1f MB, difference %.1f MB (limit 20)\n",
                diaryKb / 1024.0, minimalKb / 1024.0, (diaryKb - minimalKb) / 1024.0);
    // Both limits are inclusive: 300 ms against 200 ms gives 1.5 and passes, as does a difference
    // of exactly 20480 kB.
    bool within = ratio <= TimeLimit && diaryKb - minimalKb <= MemoryLimitKb;
    std::printf("%s\n", within ? "within the limits" : "OVER THE LIMITS");
    return within ? 0 : 1;
}
