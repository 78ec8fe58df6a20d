// Replays the fuzzing corpus through the fuzzing entry, so every build runs the readers over it.
#include <gtest/gtest.h>

#include <filesystem>

#include "DiaryFuzzTarget.h"
#include "MonthFileTestSupport.h"
#include "TempDir.h"

namespace {

TEST(DiaryFuzzCorpus, EveryInputKeepsTheReadersPromises) {
    TempDir directory;
    directory.enter();
    int replayed = 0;
    for (const auto& item : std::filesystem::directory_iterator(LORIMAK_DIARY_FUZZ_CORPUS)) {
        const std::string content = monthfiletest::readFile(item.path().string());
        SCOPED_TRACE(item.path().filename().string());
        fuzzMonthFileReaders(reinterpret_cast<const uint8_t*>(content.data()), content.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
