/*
 * Starts programs with fork and exec and counts those still running. WinExec learns through a pipe
 * whether exec succeeded and records the child in runningChildren. GetNumTasks reaps ended
 * children as it counts, so they stay zombies until it is called. The set has no lock of its own.
 */
#include "Process.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

std::set<pid_t> runningChildren;

int startError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return 2;
    case EACCES:
    case EPERM:
        return 5;
    case ENOEXEC:
        return 11;
    default:
        return 8;
    }
}

} // namespace

int WinExec(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
    if (arguments.empty() || arguments[0].empty()) return 2;
    if (::access(arguments[0].c_str(), X_OK) != 0) return startError(errno);
    // Built before the fork, so the child allocates no memory. The pointers refer to the strings
    // in arguments, which must stay unchanged until exec.
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // A pipe closed on exec tells whether the child ran the program or failed before.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return 8;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return 8;
    }
    if (child == 0) {
        ::close(report[0]);
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
            int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), environ);
        int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t count;
    do count = ::read(report[0], &error, sizeof error);
    while (count < 0 && errno == EINTR);
    ::close(report[0]);
    // A successful exec closes the child's write end, so read returns 0. A whole int is the errno
    // of a failed chdir or execve, and that child is reaped here.
    if (count == static_cast<ssize_t>(sizeof error)) {
        ::waitpid(child, nullptr, 0);
        return startError(error);
    }
    runningChildren.insert(child);
    return 33;
}

int GetNumTasks() {
    for (auto it = runningChildren.begin(); it != runningChildren.end();) {
        // Zero means still running; the pid (ended) or -1 (cannot be waited for) both drop the
        // entry.
        if (::waitpid(*it, nullptr, WNOHANG) != 0) it = runningChildren.erase(it);
        else ++it;
    }
    return 1 + static_cast<int>(runningChildren.size());
}

} // namespace platform
