// libFuzzer entry: works in a directory of its own, made once per process. The paths on the command
// line are made absolute before that, so a corpus given relative to where the fuzzer was started is
// found and written there.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "DiaryFuzzTarget.h"

namespace {

std::string directory;

std::string absolute(std::string_view path) { return std::filesystem::absolute(std::string(path)).string(); }

// Corpus directories and the values of the options that name files.
std::string withAbsolutePaths(std::string_view argument) {
    static const std::string_view pathOptions[] = {
        "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=", "-features_dir="};
    if (argument.empty()) return std::string(argument);
    if (argument[0] != '-') return absolute(argument);
    for (auto option : pathOptions) {
        if (argument.substr(0, option.size()) != option || argument.size() == option.size()) continue;
        std::string value = absolute(argument.substr(option.size()));
        // An artifact prefix may end in '/' (a directory) or be the start of a file name.
        if (option == "-artifact_prefix=" && argument.back() == '/') value += '/';
        return std::string(option) + value;
    }
    return std::string(argument);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    for (int i = 0; i < *argc; ++i)
        arguments.push_back(i == 0 ? std::string((*argv)[i]) : withAbsolutePaths((*argv)[i]));
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();

    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    directory = std::string(base) + "/lorimak-diary-fuzz-XXXXXX";
    if (!::mkdtemp(directory.data()) || ::chdir(directory.c_str()) != 0) std::abort();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzMonthFileReaders(data, size); }
