// Kills a child process in the middle of a month-file change and lets the test look at what is left.
#pragma once
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/MonthFileRewrite.h"

namespace crashtest {

inline int stepsLeft = 0;

inline void killAtCountedStep() {
    if (--stepsLeft == 0) ::raise(SIGKILL);
}

enum class ChildEnd { Killed, Finished };

// Runs `change` in a child process that kills itself with SIGKILL at the `killAt`-th step of its
// rewrite (1 is the first step).
inline ChildEnd runKilledAtStep(const std::function<void()>& change, int killAt) {
    const pid_t child = ::fork();
    if (child == 0) {
        stepsLeft = killAt;
        setMonthFileRewriteProbe(killAtCountedStep);
        change();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? ChildEnd::Killed : ChildEnd::Finished;
}

// Runs `change` over and over in a child process and kills it from outside after `delayMicroseconds`.
inline void runKilledAfter(const std::function<void()>& change, int delayMicroseconds) {
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;) change();
    }
    ::usleep(useconds_t(delayMicroseconds));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace crashtest
