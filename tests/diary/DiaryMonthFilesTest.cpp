/*
 * Checks how diary month files are written, read, scanned and protected against failures.
 * Characters are stored as pairs of a tag and a shifted value, so a block of 200 bytes holds 100
 * characters, and an entry is a five-character head, its text and zero padding. The tests work in
 * a temporary directory: selectDay picks the day and thereby the file, and the text passes through
 * the global DiaryTextBuffer. Expected bytes come from freshlyStoredEntry for appended entries and
 * rewrittenEntry for those copied by a rewrite. The scans are compared with plain pair-by-pair
 * decoders, and later tests inject read, write and sync failures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "DiaryText.h"
#include "MonthFileTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/SafeRewrite.h"

namespace {

using namespace monthfiletest;

// Enters the temporary directory before anything else, because the month files are addressed by
// bare names relative to the current directory.
class DiaryMonthFiles : public ::testing::Test {
protected:
    void SetUp() override {
        directory.enter();
        selectDay(5, 3, 1994);
    }

    // Selects the day before saving and leaves it selected. The result is that of the save, so
    // callers can test for failure too.
    static int saveText(int day, const Bytes& text) {
        selectDay(day, 3, 1994);
        return saveDiaryEntry(PutDiaryText(text));
    }
    // Also changes the selected day, so a test that goes on to delete or save must select its own
    // day again. The copy ends at the first zero in the buffer.
    static Bytes textOfDay(int day) {
        selectDay(day, 3, 1994);
        EXPECT_EQ(readDiaryEntry(), 0) << "day " << day;
        return Bytes(DiaryTextBuffer);
    }

    TempDir directory;
};

TEST_F(DiaryMonthFiles, ReadingADayWithoutFileOrEntryGivesMinusOneAndAnEmptyBuffer) {
    // Fills the buffer with a visible character, so that text left from before cannot pass for an
    // emptied buffer.
    std::memset(DiaryTextBuffer, 'x', sizeof DiaryTextBuffer);
    EXPECT_EQ(readDiaryEntry(), -1);
    EXPECT_TRUE(std::all_of(std::begin(DiaryTextBuffer), std::end(DiaryTextBuffer), [](char c) { return c == 0; }));

    writeFile("DI0394.DI", freshlyStoredEntry(6, "Anderer Tag\r\n"));
    std::memset(DiaryTextBuffer, 'x', sizeof DiaryTextBuffer);
    EXPECT_EQ(readDiaryEntry(), -1);
    EXPECT_EQ(DiaryTextBuffer[0], 0);
}

// The head takes 5 characters and the text 7, so 88 zeros fill the block to 100 characters, or 200
// stored bytes. The last check makes sure that storing does not leave the encoded form in the
// buffer.
TEST_F(DiaryMonthFiles, AppendingWritesMarkerDayAndPaddedTextAsThreePieces) {
    EXPECT_EQ(appendDiaryEntry(PutDiaryText("Hallo\r\n")), 0);
    EXPECT_EQ(readFile("DI0394.DI"), freshlyStoredEntry(5, "Hallo\r\n"));
    EXPECT_EQ(readFile("DI0394.DI").size(), 200u);
    EXPECT_EQ(DiaryTextBuffer, Bytes("Hallo\r\n")) << "the caller's text stays readable";
}

TEST_F(DiaryMonthFiles, EveryTextGetsAtLeastOneZeroOfPaddingAndIsNeverCut) {
    // The limits follow from the head and the closing zero: 5 + 94 + 1 is exactly 100 characters
    // and fits one block, while 95 needs a second one. In the same way 194 still fits two blocks
    // and 195 takes three.
    const std::pair<int, int> lengthsAndBlocks[] = {{0, 1}, {2, 1}, {94, 1}, {95, 2}, {194, 2}, {195, 3}, {200, 3}};
    for (auto [length, blocks] : lengthsAndBlocks) {
        // Appending adds to what is there, so each length starts without a file.
        std::filesystem::remove("DI0394.DI");
        Bytes text(length, 'a');
        for (int i = 1; i < length; i += 17) text[i] = '\n';
        ASSERT_EQ(appendDiaryEntry(PutDiaryText(text)), 0);
        EXPECT_EQ(readFile("DI0394.DI"), freshlyStoredEntry(5, text)) << "length " << length;
        EXPECT_EQ(readFile("DI0394.DI").size(), size_t(200 * blocks)) << "length " << length;
        EXPECT_EQ(textOfDay(5), text) << "length " << length;
    }
}

// The first three saves meet no entry of their day and simply append. The second save of day 5
// drops the old entry, so days 3 and 7 are copied in the rewritten form and the new text goes
// last: the order becomes 3, 7, 5. The entries are therefore not sorted by day.
TEST_F(DiaryMonthFiles, SavingMovesTheDaysNewTextToTheEndAndRewritesTheOthersAsBlocks) {
    const Bytes longText(150, 'L');
    ASSERT_EQ(saveText(3, "drei\r\n"), 0);
    ASSERT_EQ(saveText(5, "alt\r\n"), 0);
    ASSERT_EQ(saveText(7, longText), 0);
    // Days without an entry are added at the end; what was there stays byte for byte.
    EXPECT_EQ(readFile("DI0394.DI"),
              freshlyStoredEntry(3, "drei\r\n") + freshlyStoredEntry(5, "alt\r\n") + freshlyStoredEntry(7, longText));

    ASSERT_EQ(saveText(5, "neu\r\n"), 0);
    EXPECT_EQ(readFile("DI0394.DI"),
              rewrittenEntry(3, "drei\r\n") + rewrittenEntry(7, longText) + freshlyStoredEntry(5, "neu\r\n"));
    EXPECT_EQ(textOfDay(5), "neu\r\n");
    EXPECT_EQ(textOfDay(7), longText);
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

// The file holds day 5 three times, twice in a row and once after day 9, so a delete that stopped
// at the first match would be noticed. What remains of day 9 is in the rewritten form.
TEST_F(DiaryMonthFiles, DeletingRemovesEveryEntryOfTheDayAndLeavesNoTemporaryFile) {
    // Two entries of day 5 in a row can only come from a damaged file; both go.
    writeFile("DI0394.DI", freshlyStoredEntry(5, "eins") + freshlyStoredEntry(5, Bytes(120, 'z')) +
                               freshlyStoredEntry(9, "neun") + freshlyStoredEntry(5, "wieder"));
    selectDay(5, 3, 1994);
    EXPECT_EQ(deleteDiaryEntry(), 0);
    EXPECT_EQ(readFile("DI0394.DI"), rewrittenEntry(9, "neun"));
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});

    selectDay(9, 3, 1994);
    EXPECT_EQ(deleteDiaryEntry(), 0);
    EXPECT_TRUE(fileExists("DI0394.DI"));
    EXPECT_EQ(readFile("DI0394.DI"), "") << "the file of an emptied month stays, with length 0";
    EXPECT_EQ(readDiaryEntry(), -1);
}

// Nothing to delete counts as success, and the missing file is not created as a side effect.
TEST_F(DiaryMonthFiles, DeletingInAMonthWithoutFileCreatesNothing) {
    EXPECT_EQ(deleteDiaryEntry(), 0);
    EXPECT_FALSE(fileExists("DI0394.DI"));
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

// Readers look for a head every 10 stored bytes, which is 5 characters. In "abcde*;*xyz" the
// marker opens the second such unit and is taken for the next entry. In "abcd*;*xyz" the units are
// "abcd*" and ";*xyz", neither of which starts with the marker, so the text comes back whole.
TEST_F(DiaryMonthFiles, AMarkerAtAFiveByteBoundaryOfTheTextEndsTheReadText) {
    ASSERT_EQ(saveText(5, "abcde*;*xyz\r\n"), 0);
    EXPECT_EQ(textOfDay(5), "abcde");
    ASSERT_EQ(saveText(6, "abcd*;*xyz\r\n"), 0) << "not at a boundary: kept";
    EXPECT_EQ(textOfDay(6), "abcd*;*xyz\r\n");
}

// The file name carries the year less 1900: 94 for 1994, and 126 for 2026, which makes the name
// one digit longer.
TEST_F(DiaryMonthFiles, YearsAfter1999UseTheirOwnFile) {
    selectDay(16, 12, 2026);
    ASSERT_EQ(DiaryFileName, "DI12126.DI");
    ASSERT_EQ(saveDiaryEntry(PutDiaryText("Heute\r\n")), 0);
    EXPECT_EQ(readFile("DI12126.DI"), freshlyStoredEntry(16, "Heute\r\n"));
    EXPECT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "Heute\r\n");
}

TEST_F(DiaryMonthFiles, TextsLongerThanHalfTheBufferAreStoredWhole) {
    // Encoding such a text in place would need more than the buffer; it is stored block by block.
    Bytes text;
    while (text.size() < 12000) text += "Eine lange Zeile, wie sie ein Import bringt.\r\n";
    // Read back through the same buffer, so this also shows that the text lies within what reading
    // can return.
    ASSERT_EQ(saveText(5, text), 0);
    EXPECT_EQ(readFile("DI0394.DI"), freshlyStoredEntry(5, text));
    EXPECT_EQ(textOfDay(5), text);

    // A length beyond the buffer is taken as the whole buffer, with no zero after it.
    std::memset(DiaryTextBuffer, 'q', sizeof DiaryTextBuffer);
    selectDay(6, 3, 1994);
    // Taken literally, this length would run 500 bytes past the end of the buffer.
    ASSERT_EQ(saveDiaryEntry(DiaryTextBufferSize + 500), 0);
    EXPECT_EQ(textOfDay(6), Bytes(DiaryReadTextLimit, 'q')) << "read back as far as the buffer holds";
}

// Only the returned text is cut, not the file. The entry after the long one must still be found,
// so the search has to pass over all the blocks of day 5.
TEST_F(DiaryMonthFiles, AnEntryLongerThanTheBufferIsCutWhenRead) {
    writeFile("DI0394.DI", freshlyStoredEntry(5, Bytes(30000, 'w')) + freshlyStoredEntry(6, "sechs"));
    EXPECT_EQ(textOfDay(5), Bytes(DiaryReadTextLimit, 'w'));
    EXPECT_EQ(DiaryTextBuffer[DiaryTextBufferSize - 1], 0);
    EXPECT_EQ(textOfDay(6), "sechs");
}

TEST_F(DiaryMonthFiles, ARewriteKeepsTheWholePairsOfATrailingPartialBlockPaddedToABlock) {
    // The tail of a write cut off from outside: 37 stored bytes, 18 whole pairs holding the head of day
    // 4 and 13 characters of its text.
    const Bytes whole = freshlyStoredEntry(3, "drei");
    // 37 bytes are 18 pairs and a lone byte. The head uses 5 of the pairs, which leaves 13
    // characters of text.
    const Bytes partial = freshlyStoredEntry(4, Bytes(300, 'v')).substr(0, 37);
    const Bytes partialAsBlock = rewrittenEntry(4, Bytes(13, 'v'));
    writeFile("DI0394.DI", whole + partial);
    EXPECT_EQ(textOfDay(3), "drei");

    // Day 8 has no entry yet, so the whole block of day 3 keeps its bytes and only the partial one
    // is filled up. Without the padding the new entry would begin in the middle of a block.
    ASSERT_EQ(saveText(8, "acht"), 0);
    EXPECT_EQ(readFile("DI0394.DI"), whole + partialAsBlock + freshlyStoredEntry(8, "acht"));
    EXPECT_EQ(textOfDay(4), Bytes(13, 'v'));
    selectDay(8, 3, 1994);
    ASSERT_EQ(deleteDiaryEntry(), 0);
    EXPECT_EQ(readFile("DI0394.DI"), rewrittenEntry(3, "drei") + partialAsBlock);

    // A single leftover byte cannot be decoded and is dropped, so the new entry directly follows
    // the whole block.
    writeFile("DI0394.DI", whole + partial.substr(0, 1));
    ASSERT_EQ(saveText(8, "acht"), 0);
    EXPECT_EQ(readFile("DI0394.DI"), whole + freshlyStoredEntry(8, "acht")) << "a lone byte is no pair";
}

TEST_F(DiaryMonthFiles, AMonthFileThatCannotBeReadIsNeitherReplacedNorLeftWithATemporaryFile) {
    // A directory under the month file's name makes reading fail although the name exists.
    // Deleting then gives -1, unlike in a month without a file, where it gives 0: an unreadable
    // month must not be mistaken for an empty one.
    std::filesystem::create_directory("DI0394.DI");
    EXPECT_EQ(readDiaryEntry(), -1);
    EXPECT_EQ(saveDiaryEntry(PutDiaryText("x")), -1);
    EXPECT_EQ(appendDiaryEntry(PutDiaryText("x")), -1);
    EXPECT_EQ(deleteDiaryEntry(), -1);
    EXPECT_TRUE(std::filesystem::is_directory("DI0394.DI"));
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

// The scans that the entry list, its text search and the yearly overview use.
class DiaryMonthScans : public DiaryMonthFiles {};

// Line ends are not counted: "Hallo Welt" and "Zwei" give 10 + 4 = 14. In the preview each CR and
// each LF becomes a space, which is why two spaces stand between the lines. The first block has
// room for 95 text characters after the head: 11 letters, 2 spaces and 82 times 'b'.
TEST_F(DiaryMonthScans, ListOneLinePerCompleteEntryWithCountAndPreview) {
    const Bytes longText = "Erste Zeile\r\n" + Bytes(200, 'b') + "\r\nEnde\r\n";
    writeFile("DI0394.DI", freshlyStoredEntry(12, "Hallo Welt\r\nZwei\r\n") + rewrittenEntry(2, longText));
    std::vector<DiaryListEntry> entries;
    ASSERT_EQ(scanDiaryMonthForList("DI0394.DI", entries), 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].day, 12);
    EXPECT_EQ(entries[0].month, 3);
    EXPECT_EQ(entries[0].storedYear, 94);
    EXPECT_EQ(entries[0].characterCount, 14);
    EXPECT_EQ(entries[0].preview, "Hallo Welt  Zwei  ");
    EXPECT_EQ(entries[1].day, 2);
    EXPECT_EQ(entries[1].characterCount, 11 + 200 + 4);
    EXPECT_EQ(entries[1].preview, "Erste Zeile  " + Bytes(82, 'b')) << "95 characters of the first block";
}

TEST_F(DiaryMonthScans, DamagedEntriesAndNamesAreLeftOut) {
    Bytes headless = rewrittenEntry(4, "ohne Kopf").substr(0, 200);
    headless[0] = 0; // tag 0 still, but the marker's first character is gone
    // A stored value is the character plus the offset of its tag, so this pair decodes to '#'
    // where the marker's '*' should be. The block then has no head, and its day is unknown.
    headless[1] = char(uint8_t('#' + TagOffsetTable[0]));
    writeFile("DI0394.DI", freshlyStoredEntry(0, "Tag null") + freshlyStoredEntry(40, "Tag vierzig") + headless +
                               freshlyStoredEntry(31, "gut") + "kurz");
    writeFile("DI1394.DI", freshlyStoredEntry(1, "Monat 13"));
    writeFile("DI0094.DI", freshlyStoredEntry(1, "Monat 0"));
    // February 2026 has no 29th: that entry is damage, never shown as another day.
    writeFile("DI02126.DI", freshlyStoredEntry(29, "2026") + freshlyStoredEntry(28, "2026"));

    // The vector is not cleared between the calls, since the scan appends to it. The two entries
    // expected below therefore come from two different files.
    std::vector<DiaryListEntry> entries;
    EXPECT_EQ(scanDiaryMonthForList("DI0394.DI", entries), 0);
    // A name with an impossible month fails as a whole with -1, whereas damaged entries inside a
    // valid month are skipped and the scan still gives 0.
    EXPECT_EQ(scanDiaryMonthForList("DI1394.DI", entries), -1);
    EXPECT_EQ(scanDiaryMonthForList("DI0094.DI", entries), -1);
    EXPECT_EQ(scanDiaryMonthForList("DI02126.DI", entries), 0);
    EXPECT_EQ(scanDiaryMonthForList("DI0494.DI", entries), -1) << "missing file";
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].day, 31);
    EXPECT_EQ(entries[1].day, 28);
    EXPECT_EQ(entries[1].storedYear, 126);

    // The year scan has to leave out the same entries as the list. Its marks and its count add up
    // over the files passed to it.
    int16_t marks[13][32] = {};
    int16_t count = 0;
    for (const char* name : {"DI0394.DI", "DI1394.DI", "DI0094.DI", "DI02126.DI"}) scanDiaryMonth(name, marks, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(marks[3][31], 1);
    EXPECT_EQ(marks[2][28], 1);
    EXPECT_EQ(marks[2][29], 0);
}

TEST_F(DiaryMonthScans, YearScanCountsAnEntryOnceAndMarksItsDay) {
    // 450 characters with head and closing zero need five blocks, so a scan that counted blocks
    // instead of entries would give more than 2.
    writeFile("DI0694.DI", freshlyStoredEntry(1, Bytes(450, 'x')) + rewrittenEntry(30, "kurz"));
    int16_t marks[13][32] = {};
    int16_t count = 0;
    scanDiaryMonth("DI0694.DI", marks, count);
    EXPECT_EQ(count, 2);
    // Adding up the whole table shows that no day other than the two expected ones was marked.
    int marked = 0;
    for (auto& month : marks)
        for (int16_t mark : month) marked += mark;
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(marks[6][1], 1);
    EXPECT_EQ(marks[6][30], 1);
}

TEST_F(DiaryMonthScans, EveryEntryIsVisitedWithTheTextThatReadingTheDayGives) {
    // Day 3 occurs twice and only its first entry counts. In the text of day 9 the marker stands
    // at a unit boundary and is followed by the character 7, so it opens an entry for day 7 and
    // day 9 ends at "abcde". The last entry is cut to 25 bytes, which leaves two whole units: its
    // head and "elf".
    writeFile("DI0394.DI", freshlyStoredEntry(3, "drei\r\n") + rewrittenEntry(5, Bytes(333, 'f') + "\r\n") +
                               freshlyStoredEntry(3, "zweimal") + freshlyStoredEntry(9, "abcde*;*\x07rest") +
                               freshlyStoredEntry(0, "null") + freshlyStoredEntry(11, "elf").substr(0, 25));
    std::map<int, Bytes> visited;
    ASSERT_EQ(forEachDiaryEntry("DI0394.DI",
                                [&](int day, std::string_view text) {
                                    // emplace refuses a key that is already present, so a day
                                    // visited twice fails here.
                                    EXPECT_TRUE(visited.emplace(day, Bytes(text)).second) << "day " << day << " twice";
                                }),
              0);
    EXPECT_EQ(visited.size(), 5u) << "3, 5, 7 (a head inside the text of 9), 9 and the cut-off 11";
    for (int day = 0; day <= 31; ++day) {
        selectDay(day, 3, 1994);
        // Reading can find the entry of day 0, but the visit skips it, so day 0 belongs to the
        // other branch.
        if (readDiaryEntry() == 0 && day != 0) {
            ASSERT_TRUE(visited.count(day)) << "day " << day;
            EXPECT_EQ(visited[day], Bytes(DiaryTextBuffer)) << "day " << day;
        } else {
            EXPECT_FALSE(visited.count(day)) << "day " << day;
        }
    }
    EXPECT_EQ(forEachDiaryEntry("DI0494.DI", [](int, std::string_view) {}), -1);
}

// The scans read many blocks at once and decode blocks of the usual tag sequences sixteen bytes at a
// time. What they give must be what reading pair by pair gives, as the readers of single entries do:
// every block decoded by itself for the list, every search unit by itself for the texts.
struct PairByPairEntry {
    int day;
    int32_t count;
    Bytes preview;
    // Lets the test compare two whole vectors at once.
    bool operator==(const PairByPairEntry&) const = default;
};

// Decodes each block by itself and carries day, count and preview from block to block until one
// ends in a zero, which closes the entry. The loop condition drops a partial block at the end of
// the file.
std::vector<PairByPairEntry> listedPairByPair(const Bytes& file) {
    std::vector<PairByPairEntry> listed;
    int day = 0;
    int32_t count = 0;
    Bytes preview;
    for (size_t at = 0; at + 200 <= file.size(); at += 200) {
        uint8_t block[200];
        std::memcpy(block, file.data() + at, 200);
        // Decodes in place: 200 stored bytes become 100 characters in the front half of the array,
        // so block[99] is the last character of the block.
        decodeRecord(block, 200);
        int start = 0;
        if (block[0] == '*' && block[1] == ';' && block[2] == '*') {
            day = block[3];
            start = 5;
            preview.assign(reinterpret_cast<const char*>(block + 5), strnlen(reinterpret_cast<char*>(block + 5), 95));
            for (char& c : preview)
                if (c == '\r' || c == '\n') c = ' ';
        }
        // Starts behind the head, so that the marker and the day are not counted as text. In a
        // block without a head all 100 characters belong to the entry being continued.
        for (int i = start; i < 100; ++i) count += block[i] != 0 && block[i] != '\r' && block[i] != '\n';
        // A last character other than zero means that the entry goes on in the next block. The
        // count is reset only after a closing block, so the characters of an entry that never
        // closed are added to the next one.
        if (block[99] != 0) continue;
        if (day >= 1 && day <= 31) listed.push_back({day, count, preview});
        day = 0;
        count = 0;
    }
    return listed;
}

// Collects the text of the first entry of each day from 1 to 31. A head ends the entry before it
// even when its own day is refused, and the units after a refused head are ignored until the next
// head.
std::vector<std::pair<int, Bytes>> visitedUnitByUnit(const Bytes& file) {
    std::vector<std::pair<int, Bytes>> visited;
    bool seen[256] = {};
    int day = -1;
    Bytes text;
    auto finish = [&] {
        // A day of -1 means that no entry is being collected. The text is cut at its first zero,
        // which removes the padding.
        if (day >= 0) visited.emplace_back(day, text.substr(0, strnlen(text.c_str(), text.size())));
        day = -1;
        text.clear();
    };
    for (size_t at = 0; at + 10 <= file.size(); at += 10) {
        uint8_t unit[10];
        std::memcpy(unit, file.data() + at, 10);
        decodeRecord(unit, 10);
        if (unit[0] == '*' && unit[1] == ';' && unit[2] == '*') {
            finish();
            if (unit[3] >= 1 && unit[3] <= 31 && !seen[unit[3]]) {
                seen[unit[3]] = true;
                day = unit[3];
            }
        } else if (day >= 0 && text.size() + 5 <= size_t(DiaryReadTextLimit)) {
            text.append(reinterpret_cast<const char*>(unit), 5);
        }
    }
    // The last entry has no head after it, so it is closed here.
    finish();
    return visited;
}

// The text of the first entry of `day`, read a search unit at a time; nothing when there is none.
std::optional<Bytes> readUnitByUnit(const Bytes& file, int day) {
    // Keeps two cases apart: no value means that the day has no entry, while an empty string is an
    // entry without text.
    std::optional<Bytes> text;
    for (size_t at = 0; at + 10 <= file.size(); at += 10) {
        uint8_t unit[10];
        std::memcpy(unit, file.data() + at, 10);
        decodeRecord(unit, 10);
        const bool head = unit[0] == '*' && unit[1] == ';' && unit[2] == '*';
        if (!text) {
            // Takes whatever day is asked for, including 0 and numbers above 31, because reading a
            // single day does not check the range either.
            if (head && unit[3] == day) text.emplace();
            continue;
        }
        if (head || text->size() + 5 > size_t(DiaryReadTextLimit)) break;
        text->append(reinterpret_cast<const char*>(unit), 5);
    }
    if (text) text->resize(strnlen(text->c_str(), text->size()));
    return text;
}

TEST_F(DiaryMonthScans, ScansAndReadingGiveWhatReadingPairByPairGivesOnSoundAndDamagedFiles) {
    // The fixed seed repeats the same files on each run, so a round number in a failure message
    // can be reproduced.
    std::mt19937 random(27);
    const uint8_t oddTags[] = {20, 99, UnshiftedTag, 101, 255};
    for (int round = 0; round < 400; ++round) {
        Bytes file;
        const int entries = 1 + int(random() % 12);
        for (int entry = 0; entry < entries; ++entry) {
            Bytes text;
            // Now and then a text beyond what reading keeps, without a head or zero that would end it earlier.
            const bool beyond = round % 50 == 0;
            const int length = int(beyond ? 20000 + random() % 1000 : random() % 700);
            // The usual alphabet contains the marker characters, a day value and a zero, so heads
            // and early ends also arise by chance. The alphabet for long texts has none of these,
            // since they would end the text before it reaches the limit.
            for (int i = 0; i < length; ++i)
                text += beyond ? "ab\r\nZ"[random() % 5] : "ab\r\n*;*\x01Z\0"[random() % 10];
            // Gives 0 to 33, so that days outside the calendar occur as well.
            const int day = int(random() % 34);
            file += random() % 2 ? freshlyStoredEntry(day, text) : rewrittenEntry(day, text);
        }
        // Damage: tags out of their sequence, unknown tags, other values, heads inside texts, a cut end.
        const int changes = round % 4 == 0 ? 0 : int(random() % 8);
        for (int change = 0; change < changes; ++change) {
            // Picks a pair rather than a byte: the even position is its tag and the odd one its
            // value.
            const size_t pair = random() % (file.size() / 2);
            switch (random() % 4) {
            case 0:
                file[2 * pair] = char(random() % 20);
                break;
            case 1:
                file[2 * pair] = char(oddTags[random() % std::size(oddTags)]);
                break;
            case 2:
                file[2 * pair + 1] = char(random());
                break;
            default:
                // Rounds down to a unit boundary, where readers look for heads: pair 13 starts at
                // byte 26, and the head goes to byte 20. The bound keeps the ten bytes inside the
                // file. The explicit length 5 is needed because the piece ends in a zero.
                file.replace(std::min(2 * pair / 10 * 10, file.size() - 10), 10, storedPiece(Bytes("*;*\x09\0", 5)));
                break;
            }
        }
        // Takes off up to 249 bytes, which can remove a whole block and part of the one before it.
        // The amount is less than the file's length, so something remains.
        if (round % 3 == 0) file.resize(file.size() - random() % std::min<size_t>(file.size(), 250));
        writeFile("DI0394.DI", file);

        std::vector<DiaryListEntry> listed;
        ASSERT_EQ(scanDiaryMonthForList("DI0394.DI", listed), 0);
        std::vector<PairByPairEntry> fast;
        for (const auto& entry : listed) fast.push_back({entry.day, entry.characterCount, entry.preview});
        ASSERT_EQ(fast, listedPairByPair(file)) << "round " << round;

        std::vector<std::pair<int, Bytes>> visited;
        ASSERT_EQ(forEachDiaryEntry("DI0394.DI",
                                    [&](int day, std::string_view text) { visited.emplace_back(day, Bytes(text)); }),
                  0);
        ASSERT_EQ(visited, visitedUnitByUnit(file)) << "round " << round;

        // The step varies from 1 to 5 with the round, which spares most rounds a read of all 34
        // days.
        for (int day = 0; day < 34; day += 1 + round % 5) {
            selectDay(day, 3, 1994);
            const auto expected = readUnitByUnit(file, day);
            ASSERT_EQ(readDiaryEntry(), expected ? 0 : -1) << "round " << round << " day " << day;
            ASSERT_EQ(Bytes(DiaryTextBuffer), expected.value_or("")) << "round " << round << " day " << day;
        }
    }
}

} // namespace

namespace {

using testing_support::ChildLimits;
using testing_support::runInChild;

// Faults on the way of a save: the month file keeps its old bytes, the save says it failed, and no
// temporary file is left.
struct SaveFaultCase {
    const char* name;
    platform::testing::FileFaults faults;
};

class DiaryMonthFileFaults : public DiaryMonthFiles, public ::testing::WithParamInterface<SaveFaultCase> {
protected:
    // The faults apply to the whole process, so they are cleared here too in case a test ends
    // before its own reset.
    void TearDown() override { platform::testing::resetFileFaults(); }
    // Three entries, 1000 stored bytes.
    static Bytes oldContent() {
        // Day 5 takes three blocks, because 5 + 250 + 1 is 256 characters, and the others take one
        // each: 200 + 600 + 200 bytes. The limits in the fault table are chosen for these sizes.
        return freshlyStoredEntry(3, "drei\r\n") + freshlyStoredEntry(5, Bytes(250, 'f')) +
               freshlyStoredEntry(7, "sieben");
    }
};

TEST_P(DiaryMonthFileFaults, ASaveThatFailsKeepsTheOldBytesAndSaysSo) {
    for (int day : {5, 9}) { // a rewrite that drops the day, and one that keeps every block
        SCOPED_TRACE(day);
        writeFile("DI0394.DI", oldContent());
        selectDay(day, 3, 1994);
        // Set after the month file is written and cleared before it is read back, so the fault
        // strikes the save and not the test's own file access.
        platform::testing::setFileFaults(GetParam().faults);
        EXPECT_EQ(saveDiaryEntry(PutDiaryText("neuer Text\r\n")), -1);
        platform::testing::resetFileFaults();
        EXPECT_EQ(readFile("DI0394.DI"), oldContent());
        EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
    }
}

// The old file is 1000 bytes long, so 990 lies in its fifth and last block. For day 5 the new
// content is three blocks, and a limit of 599 stops just one byte short. For day 9 it is 1200
// bytes, and the same limit strikes about half way.
const SaveFaultCase SaveFaultCases[] = {
    {"ReadFailsHalfWay", {.readFailsAfterBytes = 500}},
    {"ReadFailsInTheLastBlock", {.readFailsAfterBytes = 990}},
    {"DiskFullHalfWay", {.writeFailsAfterBytes = 500}},
    {"DiskFullAtTheLastByte", {.writeFailsAfterBytes = 599}}, // the new content of day 5 is 600 bytes
    {"SyncFails", {.syncFails = true}},
};
INSTANTIATE_TEST_SUITE_P(Rows, DiaryMonthFileFaults, ::testing::ValuesIn(SaveFaultCases), RowName());

// Covers both ways of saving: the first save creates the file and the second replaces an entry.
// Each adds exactly one flush to the count.
TEST_F(DiaryMonthFiles, TheNewContentIsFlushedToDiskOnceBeforeItReplacesTheMonthFile) {
    platform::testing::resetFileFaults();
    ASSERT_EQ(saveText(5, "Text\r\n"), 0);
    EXPECT_EQ(platform::testing::fileSyncCount(), 1);
    ASSERT_EQ(saveText(5, "anderer Text\r\n"), 0);
    EXPECT_EQ(platform::testing::fileSyncCount(), 2);
}

// A real full disk: the file size limit of a child process makes the final flush fail.
TEST_F(DiaryMonthFiles, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheOldBytes) {
    const Bytes old = freshlyStoredEntry(3, Bytes(1500, 'a'));
    writeFile("DI0394.DI", old);
    ChildLimits limited;
    // The old file has 16 blocks, or 3200 bytes, and the limit is 3300. One more entry needs 200
    // bytes, so the old content still fits and the new one does not.
    limited.fileSizeLimit = old.size() + 100;
    // The limit applies to the child alone, so the test process can still write files afterwards.
    // The child's result comes back as text.
    const auto result = runInChild(limited, [] {
        selectDay(9, 3, 1994);
        return std::to_string(saveDiaryEntry(PutDiaryText("neun\r\n")));
    });
    EXPECT_EQ(result.output, "-1");
    EXPECT_EQ(readFile("DI0394.DI"), old);
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

// A month file that is there but is no regular file or cannot be opened is never read, never waited
// for and never replaced.
TEST_F(DiaryMonthFiles, AMonthFileThatIsNoRegularFileIsNeitherWaitedForNorReplaced) {
    ChildLimits limited;
    // Opening a FIFO without a writer can block, and reading /dev/zero never reaches an end. The
    // time limit turns such a hang into a failed comparison.
    limited.timeLimitSeconds = 5;
    // Runs a read, a save and a scan and joins their results, so "-1-1-1" means that all three
    // refused the file.
    auto changesInChild = [&] {
        return runInChild(limited, [] {
            std::vector<DiaryListEntry> entries;
            return std::to_string(readDiaryEntry()) + std::to_string(saveDiaryEntry(PutDiaryText("x"))) +
                   std::to_string(scanDiaryMonthForList("DI0394.DI", entries));
        });
    };
    ASSERT_EQ(::mkfifo("DI0394.DI", 0644), 0);
    EXPECT_EQ(changesInChild().output, "-1-1-1") << "a FIFO";
    EXPECT_TRUE(std::filesystem::is_fifo("DI0394.DI"));
    std::filesystem::remove("DI0394.DI");

    // The link must survive as well: a save that replaced the name with a regular file would be
    // noticed by the next check.
    std::filesystem::create_symlink("/dev/zero", "DI0394.DI");
    EXPECT_EQ(changesInChild().output, "-1-1-1") << "a link to a device";
    EXPECT_TRUE(std::filesystem::is_symlink("DI0394.DI"));
    std::filesystem::remove("DI0394.DI");

    // Root may open any file, so the one that cannot be opened is tried as an unprivileged user.
    directory.openToEveryone();
    // The unprivileged child may write to the directory, so the refusal comes from the month
    // file's own permissions.
    std::filesystem::permissions(directory.path(), std::filesystem::perms(0777));
    writeFile("DI0394.DI", freshlyStoredEntry(3, "drei"));
    std::filesystem::permissions("DI0394.DI", std::filesystem::perms::none);
    limited.unprivileged = true;
    EXPECT_EQ(changesInChild().output, "-1-1-1") << "a file without read permission";
    // Gives the read permission back, so that the test can compare the content.
    std::filesystem::permissions("DI0394.DI", std::filesystem::perms(0644));
    EXPECT_EQ(readFile("DI0394.DI"), freshlyStoredEntry(3, "drei"));
    EXPECT_EQ(filesBesideMonthFiles(), std::set<std::string>{});
}

} // namespace

namespace {

// Kept outside the test because the progress callback is a lambda without captures.
int progressCalls = 0;

// A scan of a large month file gives its caller a chance to keep the windows responsive, now and then.
TEST_F(DiaryMonthScans, ScansOfALargeFileReportProgressNowAndThen) {
    Bytes content;
    // Each text needs 191 blocks, so the file has 9550. The days repeat after 28, which does not
    // matter here because progress is measured in blocks and not in entries.
    for (int entry = 0; entry < 50; ++entry) content += freshlyStoredEntry(1 + entry % 28, Bytes(19000, 't'));
    writeFile("DI0394.DI", content);
    const int64_t blocks = int64_t(content.size() / 200);
    setDiaryScanProgress([] { ++progressCalls; });
    std::vector<DiaryListEntry> entries;
    progressCalls = 0;
    ASSERT_EQ(scanDiaryMonthForList("DI0394.DI", entries), 0);
    // Integer division: a last stretch shorter than DiaryScanProgressBlocks makes no call.
    EXPECT_EQ(progressCalls, blocks / DiaryScanProgressBlocks);
    progressCalls = 0;
    ASSERT_EQ(forEachDiaryEntry("DI0394.DI", [](int, std::string_view) {}), 0);
    EXPECT_EQ(progressCalls, blocks / DiaryScanProgressBlocks);
    // Null switches the reports off, which the last scan confirms, and it also leaves no callback
    // behind for later tests.
    setDiaryScanProgress(nullptr);
    progressCalls = 0;
    ASSERT_EQ(scanDiaryMonthForList("DI0394.DI", entries), 0);
    EXPECT_EQ(progressCalls, 0);
}

} // namespace
