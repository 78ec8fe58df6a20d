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
