// libFuzzer entry: works in a directory of its own, made once per process.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "DiaryFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string directory;
    static const bool inDirectory = [] {
        const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        directory = std::string(base) + "/lorimak-diary-fuzz-XXXXXX";
        if (!::mkdtemp(directory.data()) || ::chdir(directory.c_str()) != 0) return false;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        });
        return true;
    }();
    if (!inDirectory) std::abort();
    return fuzzMonthFileReaders(data, size);
}
