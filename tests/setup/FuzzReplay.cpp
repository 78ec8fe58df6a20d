// Replays a fuzz target's stored corpus as an ordinary test, so every build exercises it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzPromise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct BrokenPromise {
    std::string what;
};

TEST(FuzzCorpusReplay, EveryStoredInputPasses) {
    // A failed check fails this test and names the input; the inputs after it are still replayed.
    fuzzpromise::brokenPromise = [](const char* what) { throw BrokenPromise{what}; };
    std::size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LORIMAK_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        try {
            LLVMFuzzerTestOneInput(data.data(), data.size());
        } catch (const BrokenPromise& broken) {
            ADD_FAILURE() << "fuzz check failed: " << broken.what;
        }
        ++replayed;
    }
    fuzzpromise::brokenPromise = fuzzpromise::abortOnBrokenPromise;
    EXPECT_GT(replayed, 0u);
}

} // namespace
