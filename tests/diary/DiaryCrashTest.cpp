#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "CrashTestSupport.h"
#include "DiaryText.h"
#include "MonthFileTestSupport.h"
#include "TempDir.h"
#include "diary/DiaryMonthFiles.h"

namespace {

using namespace monthfiletest;

const Bytes SecondText = Bytes(400, 's') + "\r\n";

struct Change {
    const char* name;
    std::function<void()> run;
};

const Change Changes[] = {
    {"save over an existing entry",
     [] {
         PutDiaryText(SecondText);
         saveDiaryEntry(int(SecondText.size()));
     }},
    {"save of a day without entry",
     [] {
         selectDay(6, 3, 1994);
         PutDiaryText(SecondText);
         saveDiaryEntry(int(SecondText.size()));
     }},
    {"append",
     [] {
         PutDiaryText("neu\r\n");
         appendDiaryEntry(5);
     }},
    {"delete", [] { deleteDiaryEntry(); }},
};

Bytes oldContent() {
    return freshlyStoredEntry(3, "drei\r\n") + freshlyStoredEntry(5, Bytes(250, 'f')) + freshlyStoredEntry(7, "sieben");
}

// A kill at every step of each change leaves the old or the new content; once the change runs to its end,
// the new content is there and no temporary file.
TEST(DiaryCrashSafety, AKillAtAnyStepOfAChangeLeavesTheOldOrTheNewMonthFile) {
    TempDir directory;
    directory.enter();
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        selectDay(5, 3, 1994);
        writeFile("DI0394.DI", oldContent());
        change.run();
        const Bytes newContent = readFile("DI0394.DI");
        ASSERT_NE(newContent, oldContent());

        int killedWithOld = 0, killedWithNew = 0;
        for (int step = 1;; ++step) {
            selectDay(5, 3, 1994);
            writeFile("DI0394.DI", oldContent());
            const auto end = crashtest::runKilledAtStep(change.run, step);
            const Bytes left = readFile("DI0394.DI");
            if (end == crashtest::ChildEnd::Finished) {
                EXPECT_EQ(left, newContent);
                EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
                EXPECT_GT(step, 5) << "the rewrite has steps to be killed in";
                break;
            }
            ASSERT_TRUE(left == oldContent() || left == newContent) << "killed at step " << step;
            // A kill may leave the temporary file of its own; it never takes the month file's place.
            for (const auto& name : filesBesideMonthFiles()) std::filesystem::remove(name);
            (left == oldContent() ? killedWithOld : killedWithNew)++;
        }
        EXPECT_GT(killedWithOld, 0);
        EXPECT_GT(killedWithNew, 0) << "the last step comes after the new content is in place";

        // A temporary file left by a kill neither disturbs the next change nor is taken for its own.
        writeFile("DI0394.DI", oldContent());
        writeFile("DI0394.DI.neu-Rest01", "Rest eines Abbruchs");
        change.run();
        EXPECT_EQ(readFile("DI0394.DI"), newContent);
        EXPECT_EQ(readFile("DI0394.DI.neu-Rest01"), "Rest eines Abbruchs");
        std::filesystem::remove("DI0394.DI.neu-Rest01");
        EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
    }
}

// Kills from outside at random moments while a child saves one day again and again with two texts.
TEST(DiaryCrashSafety, KillsAtRandomMomentsOfRepeatedSavesLeaveAWholeState) {
    TempDir directory;
    directory.enter();
    selectDay(5, 3, 1994);
    const Bytes firstText = "erster Text\r\n";
    writeFile("DI0394.DI", oldContent());
    PutDiaryText(firstText);
    ASSERT_EQ(saveDiaryEntry(int(firstText.size())), 0);
    const Bytes withFirst = readFile("DI0394.DI");
    PutDiaryText(SecondText);
    ASSERT_EQ(saveDiaryEntry(int(SecondText.size())), 0);
    const Bytes withSecond = readFile("DI0394.DI");

    std::mt19937 random(4711);
    int alternation = 0;
    const auto saveAlternately = [&] {
        const Bytes& text = (alternation++ % 2) ? SecondText : firstText;
        PutDiaryText(text);
        saveDiaryEntry(int(text.size()));
    };
    for (int round = 0; round < 60; ++round) {
        writeFile("DI0394.DI", oldContent());
        crashtest::runKilledAfter(saveAlternately, int(random() % 8000));
        const Bytes left = readFile("DI0394.DI");
        ASSERT_TRUE(left == oldContent() || left == withFirst || left == withSecond) << "round " << round;
    }
}

} // namespace
