// Running test code or a program in a child process with limits of its own: as an unprivileged
// user (the tests run as root in CI, and root may open any file), with a small file size limit (a
// write fails as on a full disk) or under a time limit (a program that hangs is killed).
#pragma once
#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

inline constexpr uid_t UnprivilegedUser = 65534; // nobody
inline constexpr gid_t UnprivilegedGroup = 65534;

struct ChildLimits {
    bool unprivileged = false;       // as root: become nobody; otherwise the user stays
    rlim_t fileSizeLimit = 0;        // bytes; 0: none
    unsigned timeLimitSeconds = 180; // a hang guard: sanitizer builds of the tools are slow on a whole program file
    mode_t umask = 022;
};

struct ChildResult {
    int status = -1;    // exit status, -1 when killed by a signal
    std::string output; // what the child wrote: the body's report or the program's stdout and stderr
};

// The user a child runs as when it must be unprivileged.
inline uid_t childUser(const ChildLimits& limits) {
    return limits.unprivileged && ::geteuid() == 0 ? UnprivilegedUser : ::geteuid();
}

namespace detail {

inline bool applyLimits(const ChildLimits& limits) {
    ::umask(limits.umask);
    ::alarm(limits.timeLimitSeconds);
    if (limits.fileSizeLimit > 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit fails with EFBIG instead
        rlimit limit{limits.fileSizeLimit, limits.fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    }
    if (limits.unprivileged && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedGroup) != 0 || ::setuid(UnprivilegedUser) != 0)
            return false;
        if (::geteuid() == 0) return false;
    }
    return true;
}

inline ChildResult collect(pid_t child, int readEnd) {
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(buffer, std::size_t(n));
    }
    ::close(readEnd);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace detail

// A child started by startInChild; finishInChild waits for it and collects its output.
struct RunningChild {
    pid_t pid = -1;
    int readEnd = -1;
};

// Forks a child that runs `body` under `limits` and returns at once, so that a test can run several
// children side by side. Fork only from the test's one thread: a child forked while another thread
// holds the allocator's lock would wait for it for ever.
inline RunningChild startInChild(const ChildLimits& limits, const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string report = detail::applyLimits(limits) ? body() : std::string("limits not applied");
        for (std::size_t done = 0; done < report.size();) {
            ssize_t n = ::write(pipeEnds[1], report.data() + done, report.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    return {child, pipeEnds[0]};
}

inline ChildResult finishInChild(const RunningChild& child) {
    if (child.pid < 0) return {};
    return detail::collect(child.pid, child.readEnd);
}

// Runs `body` in a forked child under `limits`; its returned text becomes the output.
inline ChildResult runInChild(const ChildLimits& limits, const std::function<std::string()>& body) {
    return finishInChild(startInChild(limits, body));
}

// Runs a program (no shell) under `limits`; the output holds its stdout and stderr.
inline ChildResult runProgram(const std::vector<std::string>& arguments, const ChildLimits& limits = {}) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], 1);
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[1]);
        if (!detail::applyLimits(limits)) ::_exit(126);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return {};
    }
    return detail::collect(child, pipeEnds[0]);
}

} // namespace testing_support
