// libFuzzer entry: works in a directory of its own, made once per process.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "DiaryFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool inDirectory = [] {
        const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/lorimak-diary-fuzz-XXXXXX";
        return ::mkdtemp(pattern.data()) && ::chdir(pattern.c_str()) == 0;
    }();
    if (!inDirectory) std::abort();
    return fuzzMonthFileReaders(data, size);
}
