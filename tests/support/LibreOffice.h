// Reading a file the way a user's office program does: LibreOffice converts it headless, with a
// profile of its own in the test's directory. Tests skip when LibreOffice is not installed.
#pragma once
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The full path of a program found on PATH; empty when there is none.
inline std::string ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path ? path : "");
    for (std::string directory; std::getline(directories, directory, ':');) {
        auto candidate = std::filesystem::path(directory) / name;
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

inline std::string LibreOfficeProgram() { return ProgramOnPath("soffice"); }

// Converts `input` with LibreOffice's import filter options `inFilter` (e.g. "CSV:59,34,1": semicolons,
// double quotes, Windows-1252) to `outFilter` (e.g. "csv:Text - txt - csv (StarCalc):9,34,76": tabs,
// double quotes, UTF-8) and returns the converted file's content; nullopt when no result was written.
// `work` is a directory of the test's for the profile and the result.
inline std::optional<std::string> ConvertWithLibreOffice(const std::string& soffice, const std::string& input,
                                                         const std::string& inFilter, const std::string& outFilter,
                                                         const std::string& work) {
    std::vector<std::string> arguments = {soffice,
                                          "--headless",
                                          "-env:UserInstallation=file://" + work + "/profile",
                                          "--infilter=" + inFilter,
                                          "--convert-to",
                                          outFilter,
                                          "--outdir",
                                          work + "/converted",
                                          input};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, soffice.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
    int status = 0;
    ::waitpid(child, &status, 0);
    std::ifstream converted(work + "/converted/" + std::filesystem::path(input).filename().string(), std::ios::binary);
    if (!converted) return std::nullopt;
    std::stringstream text;
    text << converted.rdbuf();
    return text.str();
}
