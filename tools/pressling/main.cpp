// pressling: compresses files for installation disks, or expands them again.
//
//   pressling [-o DIR] FILE...      KOLIBANT.EXE -> KOLIBANT.EX#
//   pressling -d [-o DIR] FILE...   KOLIBANT.EX# -> KOLIBANT.EXE (the setup program's expansion)
#include "Compressor.h"
#include "platform/Ansi.h"
#include "setup/FileCopy.h"
#include "setup/InstallationRun.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const Usage =
    "Usage: pressling [-o DIR] FILE...\n"
    "       pressling -d [-o DIR] FILE...\n"
    "\n"
    "Compresses each FILE for an installation disk of the setup program. The compressed file\n"
    "gets the upper-case name with its last character replaced by '#' (kolibant.exe becomes\n"
    "KOLIBANT.EX#); the setup program restores the name when it expands the file.\n"
    "\n"
    "  -d      expand compressed files instead, as the setup program does\n"
    "  -o DIR  write the results into DIR (default: beside each FILE)\n"
    "  --help  show this text\n"
    "\n"
    "Exit status: 0 when every file was processed, 1 when any failed, 2 on wrong usage.\n";

// Reports to the terminal what the setup program shows in its window.
class TerminalEvents : public setup::InstallationEvents {
  public:
    void showStatus(const std::string&) override {}
    void showProgress(const std::string&) override {}
    bool pumpMessages() override { return true; }
    void showError(const std::string& text) override {
        std::fprintf(stderr, "pressling: %s\n", platform::ansiToUtf8(text).c_str());
    }
    void abortInstallation() override {}
};

std::filesystem::path outputDirectory(const std::string& option, const std::filesystem::path& file) {
    if (!option.empty()) return option;
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

bool compressOne(const std::filesystem::path& file, const std::string& outputOption) {
    std::ifstream in(file, std::ios::binary);
    struct stat info {};
    if (!in || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "pressling: cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "pressling: cannot read %s\n", file.c_str());
        return false;
    }
    auto ansiName = platform::utf8ToAnsi(file.filename().string());
    auto stored = ansiName ? pressling::storedNameFor(*ansiName) : std::nullopt;
    if (!stored) {
        std::fprintf(stderr, "pressling: the name of %s cannot be stored (Windows-1252 names only)\n",
                     file.c_str());
        return false;
    }
    auto target = outputDirectory(outputOption, file) / platform::ansiToUtf8(stored->name);
    std::error_code error;
    if (std::filesystem::equivalent(file, target, error)) {
        std::fprintf(stderr, "pressling: %s would overwrite itself\n", file.c_str());
        return false;
    }
    auto packed = pressling::compress(data, stored->replacement);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "pressling: cannot write %s\n", target.c_str());
        return false;
    }
    // The setup program gives the expanded file the compressed file's times and permissions.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, target.c_str(), times, 0);
    ::chmod(target.c_str(), info.st_mode & 0777);
    std::printf("%s -> %s (%zu -> %zu bytes)\n", file.c_str(), target.c_str(), data.size(), packed.size());
    return true;
}

bool expandOne(const std::filesystem::path& file, const std::string& outputOption) {
    auto source = platform::utf8ToAnsi(file.string());
    auto destination = platform::utf8ToAnsi((outputDirectory(outputOption, file) / file.filename()).string());
    if (!source || !destination) {
        std::fprintf(stderr, "pressling: the name of %s cannot be expanded (Windows-1252 names only)\n",
                     file.c_str());
        return false;
    }
    TerminalEvents events;
    setup::CopyContext context{events, [](const std::string& path) -> std::optional<std::string> {
                                   return platform::ansiToUtf8(path);
                               }};
    setup::OpenFile sourceFile(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!sourceFile.isOpen()) {
        std::fprintf(stderr, "pressling: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
        return false;
    }
    setup::OpenFile destinationFile;
    std::string expanded = *destination;
    switch (setup::expandFile(context, *source, sourceFile, expanded, destinationFile)) {
    case setup::Expansion::Aborted:
        return false;
    case setup::Expansion::NotCompressed:
        std::fprintf(stderr, "pressling: %s is not a compressed file\n", file.c_str());
        return false;
    case setup::Expansion::Expanded:
        break;
    }
    auto target = platform::ansiToUtf8(expanded);
    setup::keepTimesAndAttributes(sourceFile.descriptor(), destinationFile, target);
    std::printf("%s -> %s\n", file.c_str(), target.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool expand = false;
    std::string outputOption;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (argument == "-d") {
            expand = true;
        } else if (argument == "-o") {
            if (++i == argc) {
                std::fputs("pressling: -o needs a directory\n", stderr);
                return 2;
            }
            outputOption = argv[i];
        } else if (argument == "--") {
            files.insert(files.end(), argv + i + 1, argv + argc);
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "pressling: unknown option %s\n%s", argument.c_str(), Usage);
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (!outputOption.empty() && !std::filesystem::is_directory(outputOption)) {
        std::fprintf(stderr, "pressling: %s is not a directory\n", outputOption.c_str());
        return 2;
    }
    bool allDone = true;
    for (const auto& file : files)
        allDone &= expand ? expandOne(file, outputOption) : compressOne(file, outputOption);
    return allDone ? 0 : 1;
}
