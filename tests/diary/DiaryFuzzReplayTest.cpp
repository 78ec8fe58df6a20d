// Replays the fuzzing corpus through the fuzzing entry, so every build runs the readers over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DiaryFuzzTarget.h"
#include "MonthFileTestSupport.h"
#include "TempDir.h"

namespace {

struct BrokenPromise {
    std::string what;
};

TEST(DiaryFuzzCorpus, EveryInputKeepsTheReadersPromises) {
    TempDir directory;
    directory.enter();
    // A broken promise fails this test and names the input; the inputs after it are still replayed.
    setBrokenPromiseHandler([](const char* what) { throw BrokenPromise{what}; });
    int replayed = 0;
    for (const auto& item : std::filesystem::directory_iterator(LORIMAK_DIARY_FUZZ_CORPUS)) {
        const std::string content = monthfiletest::readFile(item.path().string());
        SCOPED_TRACE(item.path().filename().string());
        try {
            fuzzMonthFileReaders(reinterpret_cast<const uint8_t*>(content.data()), content.size());
        } catch (const BrokenPromise& broken) {
            ADD_FAILURE() << "broken promise: " << broken.what;
        }
        ++replayed;
    }
    setBrokenPromiseHandler(nullptr);
    EXPECT_GT(replayed, 0);
}

} // namespace
