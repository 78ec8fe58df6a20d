// Replays a fuzz target's stored corpus as an ordinary test, so every build exercises it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(FuzzCorpusReplay, EveryStoredInputPasses) {
    std::size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LORIMAK_FUZZ_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        LLVMFuzzerTestOneInput(data.data(), data.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0u);
}
