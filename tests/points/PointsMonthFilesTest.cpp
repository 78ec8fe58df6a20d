/*
 * Checks the functions that read, save, append, delete and scan the records of a month's points
 * file, directly on the bytes on disk and without a dialog. A test selects a day, which decides
 * the file, and compares the result with bytes built by storedRecord. CurrentPointsEntry is the
 * shared state: readPointsEntry fills it and appendPointsEntry writes it. The tests hold the file
 * to a few rules: a save leaves one record of the day behind the other whole records, bytes that a
 * change does not concern are copied as stored, and a process killed midway leaves the old or the
 * new file but no mixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "RowName.h"
#include "TempDir.h"
#include "diary/CrashTestSupport.h"
#include "diary/MonthFileTestSupport.h"
#include "points/PointsMonthFiles.h"
#include "setup/ChildProcess.h"
#include "storage/RecordCodec.h"

namespace {

using namespace monthfiletest;

using Scores = int8_t[CategoryCount];

// Builds the bytes one record has on disk. The plain form is the day and ten scores, 11 bytes; the
// stored form gives each of them a pair of bytes, 22 in all. The casts to char keep the byte, so
// 200 can be passed as well.
Bytes storedRecord(int day, std::initializer_list<int> values) {
    Bytes plain(1, char(day));
    for (int value : values) plain += char(value);
    return storedPiece(plain);
}

// Compares as many scores as the list holds, so callers pass all ten; a shorter list would leave
// the rest unchecked.
bool currentScoresAre(std::initializer_list<int> values) {
    return std::equal(values.begin(), values.end(), std::begin(CurrentPointsEntry));
}

// Each test works in a temporary directory with 5.3.1994 selected, which makes DI0394.PS the
// current month file.
class PointsMonthFiles : public ::testing::Test {
protected:
    void SetUp() override {
        directory.enter();
        selectDay(5, 3, 1994);
    }
    TempDir directory;
};

// CategoryTable is indexed by the Category values, so the two must keep the same order. A shifted
// entry would put another category's name and picture beside a score.
TEST_F(PointsMonthFiles, CategoriesKeepTheirOrderAndNames) {
    EXPECT_STREQ(CategoryTable[int(Category::Beruf)].name, "Beruf");
    EXPECT_STREQ(CategoryTable[int(Category::Liebe)].bitmap, "PS_LIEBE");
    EXPECT_STREQ(CategoryTable[int(Category::Gesundheit)].name, "Gesundheit");
    EXPECT_EQ(int(Category::Gesundheit), CategoryCount - 1);
}

TEST_F(PointsMonthFiles, ADayWithoutRecordReadsAsTenOnes) {
    // Sevens are put in first, so the ones found afterwards must have been set by the read,
    // although it returns -1.
    std::fill(std::begin(CurrentPointsEntry), std::end(CurrentPointsEntry), int8_t(7));
    EXPECT_EQ(readPointsEntry(), -1);
    EXPECT_TRUE(currentScoresAre({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    // A record of another day and a final record cut short are no record of the day.
    writeFile("DI0394.PS", storedRecord(4, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}) +
                               storedRecord(5, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}).substr(0, 21));
    // The record of day 5 was cut to 21 of its 22 bytes; a single missing byte is enough for it
    // not to count.
    EXPECT_EQ(readPointsEntry(), -1);
    EXPECT_TRUE(currentScoresAre({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// Day 5 is saved, then day 6, then day 5 again. The second save of day 5 removes its old record
// and appends the new one, so the file ends up in the order 6, 5.
TEST_F(PointsMonthFiles, SavingStoresOneRecordOfTheDayAtTheEndWithTagsZeroToTen) {
    const Scores first = {5, 7, 3, 9, 1, 4, 6, 8, 2, 5};
    const Scores second = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
    ASSERT_EQ(savePointsEntry(first), 0);
    selectDay(6, 3, 1994);
    ASSERT_EQ(savePointsEntry(first), 0);
    selectDay(5, 3, 1994);
    ASSERT_EQ(savePointsEntry(second), 0);

    EXPECT_EQ(readFile("DI0394.PS"),
              storedRecord(6, {5, 7, 3, 9, 1, 4, 6, 8, 2, 5}) + storedRecord(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
    // Cleared first, so that the scores compared below can only come from the file.
    std::fill(std::begin(CurrentPointsEntry), std::end(CurrentPointsEntry), int8_t(0));
    EXPECT_EQ(readPointsEntry(), 0);
    EXPECT_TRUE(currentScoresAre({1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));

    // The dialog may hand over CurrentPointsEntry itself.
    CurrentPointsEntry[0] = 4;
    // The argument and the global are the same array here, so the save must not change
    // CurrentPointsEntry before it has taken the scores from it.
    ASSERT_EQ(savePointsEntry(CurrentPointsEntry), 0);
    EXPECT_EQ(readFile("DI0394.PS"),
              storedRecord(6, {5, 7, 3, 9, 1, 4, 6, 8, 2, 5}) + storedRecord(5, {4, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
}

// Appending takes its scores from CurrentPointsEntry and creates the month file if there is none.
TEST_F(PointsMonthFiles, AppendingAddsTheCurrentScores) {
    std::fill(std::begin(CurrentPointsEntry), std::end(CurrentPointsEntry), int8_t(3));
    ASSERT_EQ(appendPointsEntry(), 0);
    EXPECT_EQ(readFile("DI0394.PS"), storedRecord(5, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST_F(PointsMonthFiles, DeletingRemovesTheDaysRecordsAndLeavesNoTemporaryFile) {
    // Deleting in a month without a file counts as success, since there is nothing to remove.
    EXPECT_EQ(deletePointsEntry(), 0);
    EXPECT_FALSE(fileExists("DI0394.PS")) << "nothing created in a month without file";

    // A trailing partial record (an interrupted write) stays at the end as it is stored.
    writeFile("DI0394.PS", storedRecord(5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                               storedRecord(8, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}) +
                               storedRecord(5, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}) + "abc");
    // Both records of day 5 go, not just the first one found, while day 8 and the three loose
    // bytes stay.
    EXPECT_EQ(deletePointsEntry(), 0);
    EXPECT_EQ(readFile("DI0394.PS"), storedRecord(8, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}) + "abc");
    selectDay(8, 3, 1994);
    EXPECT_EQ(deletePointsEntry(), 0);
    // Even with its last whole record gone the file is kept, because the loose bytes are still in
    // it.
    EXPECT_TRUE(fileExists("DI0394.PS"));
    EXPECT_EQ(readFile("DI0394.PS"), "abc");
    EXPECT_EQ(readPointsEntry(), -1);
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

// A directory under the month file's name makes the read fail for root as well. Both changes must
// then report -1 and leave the directory where it is.
TEST_F(PointsMonthFiles, AMonthFileThatCannotBeReadIsNotReplaced) {
    std::filesystem::create_directory("DI0394.PS");
    const Scores scores = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
    EXPECT_EQ(savePointsEntry(scores), -1);
    EXPECT_EQ(deletePointsEntry(), -1);
    EXPECT_TRUE(std::filesystem::is_directory("DI0394.PS"));
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

TEST_F(PointsMonthFiles, TheScanListsEveryRecordWithADayOfTheMonth) {
    // Days 0 and 32 are no days of a month and are passed over. The other two are listed in file
    // order, 12 before 2, not sorted by day.
    writeFile("DI0394.PS", storedRecord(12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}) +
                               storedRecord(0, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}) +
                               storedRecord(32, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}) +
                               storedRecord(2, {200, 1, 1, 1, 1, 1, 1, 1, 1, 1}) + "kurz");
    writeFile("DI1394.PS", storedRecord(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    writeFile("DI12126.PS", storedRecord(31, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));

    std::vector<PointsListEntry> entries;
    EXPECT_EQ(scanPointsMonth("DI0394.PS", entries), 0);
    // The file exists, but there is no month 13, so the scan refuses it by its name and adds
    // nothing.
    EXPECT_EQ(scanPointsMonth("DI1394.PS", entries), -1);
    EXPECT_EQ(scanPointsMonth("DI12126.PS", entries), 0);
    EXPECT_EQ(scanPointsMonth("DI0494.PS", entries), -1);
    // The scan appends to the list, so the entries of several files add up: two from the first,
    // one from the third and none from the two that returned -1.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].day, 12);
    // 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 9 = 54.
    EXPECT_EQ(entries[0].total(), 54);
    EXPECT_EQ(entries[1].day, 2);
    EXPECT_EQ(entries[1].values[0], 200) << "values are handed on as stored";
    EXPECT_EQ(entries[2].month, 12);
    EXPECT_EQ(entries[2].storedYear, 126);
    EXPECT_EQ(entries[2].total(), 90);
}

// A record the program never writes: its pairs carry foreign tags, so that decoding and encoding it
// again would give other bytes.
Bytes foreignTagRecord() {
    Bytes stored = storedRecord(9, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
    // The tag is the first byte of each pair, so the loop touches the even positions and gives the
    // 11 pairs the tags 0xE0 to 0xEA. The second bytes, which carry the content, are left alone.
    for (size_t i = 0; i < stored.size(); i += 2) stored[i] = char(0xE0 + i / 2);
    return stored;
}

// One change to a damaged file and what must then stand before the damaged part, which is expected
// to be the same in each row.
struct DamagedRewriteCase {
    const char* name;
    int day;        // of the change
    bool deleting;  // else saving the scores 3
    Bytes expected; // after the sound records: what the change leaves
};

void PrintTo(const DamagedRewriteCase& c, std::ostream* out) { *out << c.name; }

class DamagedPointsFiles : public PointsMonthFiles, public ::testing::WithParamInterface<DamagedRewriteCase> {};

// A change copies every record it does not concern as stored: damaged records and a cut-off end are
// kept byte for byte, the cut-off end stays last.
TEST_P(DamagedPointsFiles, KeepEveryStoredByteTheChangeDoesNotConcern) {
    const Bytes sound = storedRecord(5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Nine bytes of a record, too few to be one, serve as the cut-off end.
    const Bytes tail = storedRecord(7, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}).substr(0, 9);
    writeFile("DI0394.PS", sound + foreignTagRecord() + tail);
    EXPECT_TRUE(pointsMonthDamaged("DI0394.PS"));
    selectDay(GetParam().day, 3, 1994);
    const Scores threes = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    // Damage in the file does not make the change fail; it is carried out and returns 0.
    ASSERT_EQ(GetParam().deleting ? deletePointsEntry() : savePointsEntry(threes), 0);
    EXPECT_EQ(readFile("DI0394.PS"), GetParam().expected + foreignTagRecord() + tail);
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

// Deleting day 5 takes the sound record away. Day 6 has no record, so deleting it must leave the
// sound one in place and still succeed.
INSTANTIATE_TEST_SUITE_P(Rows, DamagedPointsFiles,
                         ::testing::Values(DamagedRewriteCase{"DeletingASoundDay", 5, true, ""},
                                           DamagedRewriteCase{"DeletingAnotherDay", 6, true,
                                                              storedRecord(5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1})}),
                         RowName());

// The old record of day 5 goes, and the new records of days 6 and 5 follow the damaged one. They
// have to stand before the five loose bytes, because records are read in steps of 22 and one
// placed after those bytes would no longer start on such a step.
TEST_F(PointsMonthFiles, SavingAnotherDayKeepsTheDamagedBytesAndPutsItsRecordBeforeTheCutOffEnd) {
    const Bytes sound = storedRecord(5, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const Bytes tail = "abcde";
    writeFile("DI0394.PS", sound + foreignTagRecord() + tail);
    selectDay(6, 3, 1994);
    const Scores threes = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    ASSERT_EQ(savePointsEntry(threes), 0);
    selectDay(5, 3, 1994);
    ASSERT_EQ(savePointsEntry(threes), 0);
    EXPECT_EQ(readFile("DI0394.PS"), foreignTagRecord() + storedRecord(6, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}) +
                                         storedRecord(5, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}) + tail);
}

// A file name with its content, whether that counts as damaged, and how many records the scan must
// list.
struct DamageCase {
    const char* name;
    const char* file;
    Bytes content;
    bool damaged;
    size_t listed;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class PointsDamage : public PointsMonthFiles, public ::testing::WithParamInterface<DamageCase> {};

// What the program never writes is damage; a day the month does not have is never listed as another.
TEST_P(PointsDamage, IsFoundAndNeverListed) {
    writeFile(GetParam().file, GetParam().content);
    EXPECT_EQ(pointsMonthDamaged(GetParam().file), GetParam().damaged);
    std::vector<PointsListEntry> entries;
    // Damage does not make the scan fail: it returns 0 and leaves out the records that have no day
    // of the month.
    EXPECT_EQ(scanPointsMonth(GetParam().file, entries), 0);
    EXPECT_EQ(entries.size(), GetParam().listed);
}

// The year in the name decides about 29 February: year 124 is 2024, a leap year, and year 26 is
// not. Scores off the scale are no damage, whereas foreign tags, impossible days and a cut-off end
// are.
INSTANTIATE_TEST_SUITE_P(Rows, PointsDamage,
                         ::testing::Values(DamageCase{"Sound", "DI0226.PS",
                                                      storedRecord(28, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), false, 1},
                                           DamageCase{"ThirtiethOfFebruary", "DI0226.PS",
                                                      storedRecord(28, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                                                          storedRecord(30, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
                                                      true, 1},
                                           DamageCase{"TwentyNinthOfFebruaryInALeapYear", "DI02124.PS",
                                                      storedRecord(29, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), false, 1},
                                           DamageCase{"TwentyNinthOfFebruaryInACommonYear", "DI0226.PS",
                                                      storedRecord(29, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), true, 0},
                                           DamageCase{"ForeignTags", "DI0394.PS", foreignTagRecord(), true, 0},
                                           DamageCase{"CutOffEnd", "DI0394.PS",
                                                      storedRecord(2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) + "x", true, 1},
                                           DamageCase{"ScoresOutsideTheScale", "DI0394.PS",
                                                      storedRecord(2, {10, 127, 25, 99, 0, 1, 1, 1, 1, 1}), false, 1}),
                         RowName());

// The number of whole records, sound and damaged mixed, and the length of the piece that follows
// them.
struct LongScanCase {
    const char* name;
    int records;
    int tailBytes; // of a record cut off at the end
};

void PrintTo(const LongScanCase& c, std::ostream* out) { *out << c.name; }

class PointsLongScan : public PointsMonthFiles, public ::testing::WithParamInterface<LongScanCase> {};

// Sound and damaged records mixed (foreign tags, days the month lacks, scores off the scale) in files
// short and far longer than a month: the scan gives what decoding record by record gives.
TEST_P(PointsLongScan, ListsWhatDecodingRecordByRecordGives) {
    Bytes content;
    // A fixed start value gives the same content in each run, so a failure can be repeated.
    uint32_t seed = 12345;
    // Takes the upper 16 bits, because the low bits of such a generator repeat after a few steps.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < GetParam().records; ++i) {
        const uint32_t kind = next() % 4;
        std::initializer_list<int> scores = {int(next() % 10), 1, 2, 3, 4, 5, 6, 7, int(next() % 256), 9};
        // One kind in four draws its day from 0 to 39, so some records have no day of the month;
        // the others get 1 to 31.
        Bytes record = storedRecord(kind == 0 ? int(next() % 40) : int(1 + next() % 31), scores);
        // Every step is 2, 4 or 6, so the position stays even and only tag bytes are overwritten,
        // the first one in each such record.
        if (kind == 1)
            for (size_t at = 0; at < record.size(); at += 2 + 2 * (next() % 3)) record[at] = char(next() % 256);
        content += record;
    }
    content += storedRecord(7, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}).substr(0, size_t(GetParam().tailBytes));
    writeFile("DI0394.PS", content);

    std::vector<std::string> expected;
    // Works out the expected list without the scan: each whole record is copied, decoded in place
    // and kept if its day is 1 to 31, which suits March. A cut-off end is left out by the loop
    // condition.
    for (size_t at = 0; at + 2 * PointsRecordSize <= content.size(); at += 2 * PointsRecordSize) {
        uint8_t record[2 * PointsRecordSize];
        std::memcpy(record, content.data() + at, sizeof record);
        decodeRecord(record, sizeof record);
        if (record[0] >= 1 && record[0] <= 31) expected.emplace_back(reinterpret_cast<char*>(record), PointsRecordSize);
    }
    std::vector<PointsListEntry> entries;
    ASSERT_EQ(scanPointsMonth("DI0394.PS", entries), 0);
    std::vector<std::string> listed;
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.month, 3);
        EXPECT_EQ(entry.storedYear, 94);
        listed.push_back(char(entry.day) + std::string(reinterpret_cast<const char*>(entry.values), CategoryCount));
    }
    EXPECT_EQ(listed, expected);
    EXPECT_GE(expected.size(), size_t(GetParam().records) / 2) << "most records have a day of the month";
}

// The sizes lie on both sides of 256 records. In the row just under it, 255 records and 21 bytes
// make 5631 bytes, one short of 256 * 22 = 5632.
INSTANTIATE_TEST_SUITE_P(Rows, PointsLongScan,
                         ::testing::Values(LongScanCase{"Empty", 0, 0}, LongScanCase{"OnlyACutOffRecord", 0, 21},
                                           LongScanCase{"AMonth", 31, 0}, LongScanCase{"AMonthCutOff", 31, 1},
                                           LongScanCase{"JustUnderAChunk", 255, 21},
                                           LongScanCase{"AChunkExactly", 256, 0}, LongScanCase{"AChunkAndOne", 257, 0},
                                           LongScanCase{"ChunksCutOff", 600, 13}),
                         RowName());

// A month file that is a link (the user's own arrangement) stays a link; its target gets the change.
TEST_F(PointsMonthFiles, AMonthFileThatIsALinkKeepsItsLinkAndItsTargetIsRewritten) {
    std::filesystem::create_directory("elsewhere");
    writeFile("elsewhere/punkte", storedRecord(4, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    std::filesystem::create_symlink("elsewhere/punkte", "DI0394.PS");
    const Scores threes = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    // A save that put a new file in the link's place would leave a plain file here and the old
    // content in the target.
    ASSERT_EQ(savePointsEntry(threes), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("DI0394.PS"));
    EXPECT_EQ(readFile("elsewhere/punkte"),
              storedRecord(4, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}) + storedRecord(5, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("elsewhere"), {}), 1) << "no temporary file left";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << "the link and its directory";
}

// Each change first runs undisturbed to learn the new content. It is then repeated in a child
// process killed at step 1, 2, 3 and so on, and after each kill the month file must equal the old
// or the new content byte for byte.
TEST(PointsCrashSafety, AKillAtAnyStepOfASaveOrDeleteLeavesTheOldOrTheNewMonthFile) {
    TempDir directory;
    directory.enter();
    // The changed day 5 lies between two others, so a half-finished rewrite would show as a
    // missing or shortened neighbour.
    const Bytes oldContent = storedRecord(3, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}) +
                             storedRecord(5, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}) +
                             storedRecord(7, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"save",
         [] {
             const Scores scores = {9, 8, 7, 6, 5, 4, 3, 2, 1, 1};
             savePointsEntry(scores);
         }},
        {"delete", [] { deletePointsEntry(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        selectDay(5, 3, 1994);
        writeFile("DI0394.PS", oldContent);
        change();
        const Bytes newContent = readFile("DI0394.PS");
        // The loop has no upper limit because the number of steps is not known beforehand; it ends
        // when the child gets through the change without being killed.
        for (int step = 1;; ++step) {
            // The old file is put back each round, since an earlier kill may have come after the
            // new one was already in place.
            writeFile("DI0394.PS", oldContent);
            const auto end = crashtest::runKilledAtStep(change, step);
            const Bytes left = readFile("DI0394.PS");
            if (end == crashtest::ChildEnd::Finished) {
                EXPECT_EQ(left, newContent);
                EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
                break;
            }
            ASSERT_TRUE(left == oldContent || left == newContent) << "killed at step " << step;
            // A kill may leave the temporary file of its own; it never takes the month file's place.
            for (const auto& name : filesBesideMonthFiles()) std::filesystem::remove(name);
        }
    }
}

} // namespace

namespace {

// Root may open any file, so a points file without read permission is tried as an unprivileged
// user: no change replaces it by a file that holds only the new record, and each one says it failed.
TEST_F(PointsMonthFiles, AMonthFileWithoutReadPermissionIsNeverReplaced) {
    const Bytes old = storedRecord(3, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}) + storedRecord(5, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    writeFile("DI0394.PS", old);
    testing_support::ChildLimits asUser;
    asUser.unprivileged = true;
    // The user's own file, so that a replacement could keep its owner and only the failed read stops it.
    if (::geteuid() == 0) {
        // Only root needs to hand the file over, and only root may; for another user the file is
        // already their own.
        ASSERT_EQ(::chown("DI0394.PS", testing_support::UnprivilegedUser, testing_support::UnprivilegedGroup), 0);
    }
    std::filesystem::permissions("DI0394.PS", std::filesystem::perms::none);
    // Anyone may create files in the directory, so a replacement would be possible there and the
    // unreadable file is the sole obstacle.
    std::filesystem::permissions(directory.path(), std::filesystem::perms(0777));
    const auto result = testing_support::runInChild(asUser, [] {
        const Scores scores = {9, 8, 7, 6, 5, 4, 3, 2, 1, 1};
        // The functions run in the child, so their results come back as text. Reading, saving,
        // appending and deleting each have to give -1.
        return std::to_string(readPointsEntry()) + std::to_string(savePointsEntry(scores)) +
               std::to_string(appendPointsEntry()) + std::to_string(deletePointsEntry());
    });
    EXPECT_EQ(result.output, "-1-1-1-1");
    // Read permission is given back so that this process can compare the content, whichever user
    // it runs as.
    std::filesystem::permissions("DI0394.PS", std::filesystem::perms(0644));
    EXPECT_EQ(readFile("DI0394.PS"), old);
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

} // namespace
