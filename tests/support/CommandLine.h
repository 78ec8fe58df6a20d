// Running a command line from a test: the tests build and quote its words themselves.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct CommandRun {
    int status = -1;    // the exit code; -1 when the command could not start or did not end normally
    std::string output; // what it wrote on standard output (add "2>&1" for its errors too)
};

inline CommandRun RunCommand(const std::string& commandLine) {
    CommandRun run;
    std::FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The sanitizer build reserves terabytes of address space for its shadow memory, so an address-space
// limit would stop every program it starts: there the memory limit is the sanitizer's own limit on
// the memory the program really uses.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSpaceLimitsWork = false;
#else
inline constexpr bool AddressSpaceLimitsWork = true;
#endif

// A shell fragment ("...; ") that limits the memory of the commands after it to `megabytes`.
inline std::string MemoryLimitForShell(long megabytes) {
    if (AddressSpaceLimitsWork) return "ulimit -v " + std::to_string(megabytes * 1024) + "; ";
    return "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=" + std::to_string(megabytes) +
           "\"; ";
}
