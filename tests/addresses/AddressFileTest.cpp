/*
 * Checks how address records of 550 bytes are counted, read, written, deleted and searched in one
 * binary file, and how a record's number is read from a list entry. The file tests start from raw
 * bytes put into a temporary directory, call the address functions on that path, and compare the
 * resulting bytes, names or directory listing. Record numbers start at 1, and the count given to
 * writeAddress is the number of whole records before the call. Faults injected into file access
 * are shared state, so the fixture clears them before and after a test. Date, list text and tag
 * tests need no file.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "RowName.h"
#include "TempDir.h"
#include "addresses/AddressFile.h"
#include "platform/Ansi.h"
#include "platform/SafeRewrite.h"

namespace {

namespace F = AddressFields;

// Fills the four fields that the duplicate search compares, plus Anrede. Two calls with the same
// arguments therefore count as duplicates, and a test can vary one field at a time.
AddressRecord address(const std::string& name, const std::string& plz = "10000", const std::string& ort = "Berlin",
                      const std::string& strasse = "Zollweg 3") {
    AddressRecord record;
    record.setText(F::Anrede, "Herrn");
    record.setText(F::Name, name);
    record.setText(F::Plz, plz);
    record.setText(F::Ort, ort);
    record.setText(F::Strasse, strasse);
    return record;
}

class AddressFileTest : public ::testing::Test {
protected:
    // Faults outlive the test that set them. Clearing them at both ends also covers a test that
    // leaves early through a failed ASSERT.
    void SetUp() override { platform::testing::resetFileFaults(); }
    void TearDown() override { platform::testing::resetFileFaults(); }

    // Reads through a plain stream, not through the functions under test, so it works while file
    // faults are set. A missing file and an empty one both give an empty string.
    std::string bytes() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Builds the file without writeAddress, so the starting content does not depend on the code
    // under test. The records follow one another with no header: three records are 1650 bytes.
    void store(const std::vector<AddressRecord>& records) const {
        std::string content;
        for (const auto& r : records) content.append(reinterpret_cast<const char*>(r.bytes.data()), AddressRecordSize);
        directory.write("A0000000.000", content);
    }
    // Returning true from the callback keeps the scan going to the last whole record. A missing
    // file gives an empty list.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        scanAddresses(path, [&](int, const AddressRecord& r) {
            result.push_back(r.text(F::Name));
            return true;
        });
        return result;
    }
    // Used to show that no temporary file stays behind. The directory iterator has no fixed order,
    // so a comparison with more than one expected name would need sorting first.
    std::vector<std::string> filesInDirectory() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
            result.push_back(entry.path().filename().string());
        return result;
    }

    // Must stay declared before path: members are initialised in declaration order, and path is
    // built from this directory.
    TempDir directory;
    std::string path = directory.path() + "/A0000000.000";
};

// Number 1 with a count of 0 means appending to a book that has no file yet.
TEST_F(AddressFileTest, ANewRecordCreatesTheFileWithExactlyOneRecord) {
    EXPECT_EQ(countAddresses(path), 0);
    ASSERT_EQ(writeAddress(path, 1, 0, address("Meier")), 0);
    EXPECT_EQ(bytes().size(), size_t(AddressRecordSize));
    EXPECT_EQ(countAddresses(path), 1);
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"A0000000.000"});
}

// Record 3 of 5 covers the bytes from 2 * 550 = 1100 up to 1650. Everything before and after must
// be identical, and the whole stays 5 * 550 = 2750 bytes.
TEST_F(AddressFileTest, ReplacingARecordChangesOnlyItsBytes) {
    store({address("A"), address("B"), address("C"), address("D"), address("E")});
    const std::string before = bytes();
    ASSERT_EQ(writeAddress(path, 3, 5, address("Neu")), 0);
    const std::string after = bytes();
    ASSERT_EQ(after.size(), 2750u);
    EXPECT_EQ(after.substr(0, 1100), before.substr(0, 1100));
    EXPECT_EQ(after.substr(1650), before.substr(1650));
    EXPECT_NE(after.substr(1100, 550), before.substr(1100, 550));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "Neu", "D", "E"}));
}

// Numbers shift after a deletion: once A is gone, B is record 1 and C is record 2. Deleting the
// last record leaves a file of 0 bytes instead of removing it, and a further deletion returns -1.
TEST_F(AddressFileTest, DeletingMovesLaterRecordsDownAndLeavesNoTemporaryFile) {
    store({address("A"), address("B"), address("C")});
    ASSERT_EQ(deleteAddress(path, 1), 0);
    EXPECT_EQ(bytes().size(), 1100u);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
    ASSERT_EQ(deleteAddress(path, 2), 0);
    ASSERT_EQ(deleteAddress(path, 1), 0);
    EXPECT_EQ(bytes().size(), 0u);
    EXPECT_EQ(countAddresses(path), 0);
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"A0000000.000"});
    EXPECT_EQ(deleteAddress(path, 1), -1);
}

// A text that fills its field leaves no room for an end mark, so reading has to stop at the
// field's width. Of the 300 characters for Bemerkung 200 are kept, and Land, which was never set,
// still reads as empty.
TEST_F(AddressFileTest, FullWidthTextsComeBackWithoutTheNextField) {
    AddressRecord record = address(std::string(25, 'N'), "12345", "Ort");
    record.setText(F::Zusatz2, "Zusatz");
    record.setText(F::Bemerkung, std::string(300, 'b')); // cut to its width
    ASSERT_EQ(writeAddress(path, 1, 0, record), 0);
    AddressRecord read;
    ASSERT_EQ(readAddress(path, 1, read), 0);
    EXPECT_EQ(read.text(F::Name), std::string(25, 'N'));
    EXPECT_EQ(read.text(F::Plz), "12345");
    EXPECT_EQ(read.text(F::Bemerkung), std::string(200, 'b'));
    EXPECT_EQ(read.text(F::Land), "");
}

// The days start at byte 520, the months at 530 and the years at 540, with two bytes for each of
// the five events. Event 5 is thus found at 528, 538 and 548. Changing this layout would make
// existing address files unreadable.
TEST_F(AddressFileTest, EventNumbersAreStoredAsThreeArraysOfLittleEndianValues) {
    AddressRecord record;
    record.setEventDate(1, 24, 12, 50);
    record.setEventDate(5, 1, 2, 149);
    EXPECT_EQ(record.bytes[520], 24);
    EXPECT_EQ(record.bytes[530], 12);
    EXPECT_EQ(record.bytes[540], 50);
    EXPECT_EQ(record.bytes[528], 1);
    EXPECT_EQ(record.bytes[538], 2);
    EXPECT_EQ(record.bytes[548], 149);
    // High byte of the fifth year and last byte of the record; 149 fits into the low byte.
    EXPECT_EQ(record.bytes[549], 0);
    // setEventDate stores values as they are, without checking them; eventDateValid is the
    // separate check. The day comes back signed.
    record.setEventDate(2, -1, 0, 300);
    EXPECT_EQ(record.eventDay(2), -1);
    // 300 is stored as 44 in the low byte and 1 in the high byte: 44 + 256.
    EXPECT_EQ(record.bytes[542] | record.bytes[543] << 8, 300);
}

// The fourth record lacks its last byte (a write cut off from outside): it is not read, and every
// rewrite keeps its bytes as stored at the end of the file.
TEST_F(AddressFileTest, ATrailingPartialRecordIsNotReadAndKeptAtTheEndOfEveryRewrite) {
    store({address("Eins"), address("Zwei"), address("Drei")});
    AddressRecord vier = address("Vier");
    const std::string tail(reinterpret_cast<const char*>(vier.bytes.data()), AddressRecordSize - 1);
    // The temporary stream is closed at the end of this statement, so the tail is in the file
    // before its state is asked for.
    std::ofstream(path, std::ios::binary | std::ios::app) << tail;
    EXPECT_EQ(addressFileState(path), AddressFileState::Damaged);
    EXPECT_EQ(countAddresses(path), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"Eins", "Zwei", "Drei"}));
    // A failed read must leave the caller's record as it was.
    AddressRecord unchanged = address("keep");
    EXPECT_EQ(readAddress(path, 4, unchanged), -1);
    EXPECT_EQ(unchanged.text(F::Name), "keep");

    // The new record takes the place after the three whole ones and the tail moves behind it: 4 *
    // 550 + 549 = 2749 bytes.
    ASSERT_EQ(writeAddress(path, 4, 3, address("Neu")), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Eins", "Zwei", "Drei", "Neu"}));
    EXPECT_EQ(bytes().size(), 4u * AddressRecordSize + tail.size());
    EXPECT_EQ(bytes().substr(4 * AddressRecordSize), tail);
    // A replacement and then a deletion must carry the tail along too. With three whole records
    // left it starts at byte 1650.
    ASSERT_EQ(writeAddress(path, 2, 4, address("Zwo")), 0);
    ASSERT_EQ(deleteAddress(path, 1), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Zwo", "Drei", "Neu"}));
    EXPECT_EQ(bytes().substr(3 * AddressRecordSize), tail);
}

// One row: make brings the path into a condition, state is what addressFileState has to say about
// it.
struct FileStateCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    AddressFileState state;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. Failure messages then show the row's name.
void PrintTo(const FileStateCase& c, std::ostream* out) { *out << c.name; }

// Takes the temporary path and the clearing of faults from the file fixture and adds the row as
// parameter.
class AddressFileStates : public AddressFileTest, public ::testing::WithParamInterface<FileStateCase> {};

TEST_P(AddressFileStates, TellMissingUnreadableDamagedAndSoundApart) {
    GetParam().make(path);
    EXPECT_EQ(addressFileState(path), GetParam().state);
}

// Sound means a length that is a multiple of 550, and 0 is one; 549 bytes are Damaged. A FIFO has
// to be recognised without a plain blocking open, which would wait for a writer that never comes.
INSTANTIATE_TEST_SUITE_P(
    Rows, AddressFileStates,
    ::testing::Values(
        FileStateCase{"Missing", [](const std::string&) {}, AddressFileState::Missing},
        FileStateCase{"Empty", [](const std::string& p) { std::ofstream(p) << ""; }, AddressFileState::Sound},
        FileStateCase{"WholeRecords",
                      [](const std::string& p) { std::ofstream(p) << std::string(2 * AddressRecordSize, 'a'); },
                      AddressFileState::Sound},
        FileStateCase{"CutOff", [](const std::string& p) { std::ofstream(p) << std::string(549, 'a'); },
                      AddressFileState::Damaged},
        FileStateCase{"Directory", [](const std::string& p) { std::filesystem::create_directory(p); },
                      AddressFileState::Unreadable},
        FileStateCase{"Fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, AddressFileState::Unreadable}),
    RowName());

// An address file that is a link (the user's own arrangement) stays a link; its target gets the change.
TEST_F(AddressFileTest, AnAddressFileThatIsALinkKeepsItsLinkAndItsTargetIsRewritten) {
    // The real file lies in another directory than the link, so a rewrite that put its result at
    // the link's own path would turn the link into a regular file.
    const std::string target = directory.path() + "/elsewhere/adressen";
    std::filesystem::create_directory(directory.path() + "/elsewhere");
    AddressRecord a = address("A");
    std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(a.bytes.data()), AddressRecordSize);
    // A relative target counts from the directory of the link, not from the working directory.
    std::filesystem::create_symlink("elsewhere/adressen", path);
    ASSERT_EQ(writeAddress(path, 2, 1, address("B")), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(std::filesystem::file_size(target), 2u * AddressRecordSize);
    ASSERT_EQ(deleteAddress(path, 1), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(names(), std::vector<std::string>{"B"});
    // The target is the only entry here, so the rewrite left no temporary file beside it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path() + "/elsewhere"), {}), 1);
}

struct EventDateCase {
    const char* name;
    int16_t day, month, year; // as stored, the year from 1900
    bool valid;
};

void PrintTo(const EventDateCase& c, std::ostream* out) { *out << c.name; }

// Works on a record in memory only, so it does without the file fixture.
class EventDates : public ::testing::TestWithParam<EventDateCase> {};

// The rows show that day 0 and month 0 are allowed as not given, while a day of 32 is refused even
// without a month. Year 0 stands for an unknown year and accepts 29 February, although 1900 itself
// was no leap year. Year 126 is 2026, and 150 is already refused.
TEST_P(EventDates, AreValidOnlyAsTheEditorStoresThem) {
    AddressRecord record;
    record.setEventDate(3, GetParam().day, GetParam().month, GetParam().year);
    EXPECT_EQ(record.eventDateValid(3), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Rows, EventDates,
                         ::testing::Values(EventDateCase{"Christmas1950", 24, 12, 50, true},
                                           EventDateCase{"LeapDayOfAnUnknownYear", 29, 2, 0, true},
                                           EventDateCase{"NoDay", 0, 5, 126, true},
                                           EventDateCase{"NoMonth", 5, 0, 126, true},
                                           EventDateCase{"ThirtiethOfFebruary", 30, 2, 126, false},
                                           EventDateCase{"ThirtyFirstOfApril", 31, 4, 126, false},
                                           EventDateCase{"DayThirtyTwo", 32, 0, 126, false},
                                           EventDateCase{"MonthThirteen", 1, 13, 126, false},
                                           EventDateCase{"Garbage", -32768, -32768, -30868, false},
                                           EventDateCase{"YearBefore1900", 15, 1, -1000, false},
                                           EventDateCase{"Year2050", 1, 1, 150, false}),
                         RowName());

// Tab and byte 5 introduce the record number in a list entry, so a name must not bring them into a
// list. Each control character becomes one blank: two before the 1, three after it, one at the
// end. Umlauts in the ANSI code page stay. The literal is split because a hex escape would
// otherwise take in the digit after it.
TEST(ListText, ShowsControlCharactersAsBlanks) {
    AddressRecord record;
    record.setText(F::Name, std::string("Evil\t\x05"
                                        "1\r\n\x1b[2J\x7f"));
    EXPECT_EQ(record.listText(F::Name), "Evil  1   [2J ");
    EXPECT_EQ(BlankControlCharacters(platform::ansi("Müller")), platform::ansi("Müller"));
}

// No file is not an error when counting, which gives 0, but reading record 1 fails and leaves the
// record alone.
TEST_F(AddressFileTest, AMissingFileIsAnEmptyBook) {
    AddressRecord record = address("keep");
    EXPECT_EQ(countAddresses(path), 0);
    EXPECT_EQ(readAddress(path, 1, record), -1);
    EXPECT_EQ(record.text(F::Name), "keep");
    EXPECT_FALSE(scanAddresses(path, [](int, const AddressRecord&) { return true; }));
    EXPECT_FALSE(findDuplicateAddress(path, record));
}

// The match is the second record, so the search has to go past the first. A different Telefon does
// not matter; a change of case or of any one of the four compared fields does.
TEST_F(AddressFileTest, DuplicatesAreExactOverNamePlzOrtAndStrasse) {
    AddressRecord stored = address("Meier");
    stored.setText(F::Telefon, "123");
    store({address("Abel"), stored});
    AddressRecord otherPhone = address("Meier");
    otherPhone.setText(F::Telefon, "999");
    EXPECT_TRUE(findDuplicateAddress(path, otherPhone));
    EXPECT_FALSE(findDuplicateAddress(path, address("meier")));
    EXPECT_FALSE(findDuplicateAddress(path, address("Meier", "10001")));
    EXPECT_FALSE(findDuplicateAddress(path, address("Meier", "10000", "Bonn")));
    EXPECT_FALSE(findDuplicateAddress(path, address("Meier", "10000", "Berlin", "Zollweg 4")));
}

// The limit of 100 bytes lies within the first record, so both the longer file after adding and
// the shorter one after deleting fail to be written. Neither may touch the old file or leave a
// temporary one.
TEST_F(AddressFileTest, AFailedRewriteKeepsTheOldFileAndReportsTheFailure) {
    store({address("A"), address("B")});
    const std::string before = bytes();
    platform::testing::setFileFaults({.writeFailsAfterBytes = 100});
    EXPECT_EQ(writeAddress(path, 3, 2, address("C")), -1);
    EXPECT_EQ(deleteAddress(path, 1), -1);
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"A0000000.000"});
}

// The file is filled with zero bytes, which count as records because only the length matters. The
// next number would be one too high, so the write is refused and the length stays.
TEST_F(AddressFileTest, NoRecordIsAddedBeyondTheLargestRecordNumber) {
    std::string full(size_t(MaxAddressRecords) * AddressRecordSize, '\0');
    directory.write("A0000000.000", full);
    EXPECT_EQ(countAddresses(path), MaxAddressRecords);
    EXPECT_EQ(writeAddress(path, MaxAddressRecords + 1, MaxAddressRecords, address("X")), -1);
    EXPECT_EQ(bytes().size(), full.size());
}

// A child saves and deletes over and over and is killed from outside: the file holds one of the
// two states, never a mixture or a shortened file.
TEST_F(AddressFileTest, AKillAtAnyMomentLeavesTheOldOrTheNewContent) {
    store({address("A"), address("B")});
    const std::string twoRecords = bytes();
    std::string threeRecords = twoRecords;
    AddressRecord c = address("C");
    threeRecords.append(reinterpret_cast<const char*>(c.bytes.data()), AddressRecordSize);
    // Delays from 100 to 7900 microseconds in steps of 200 give 40 kills, spread over different
    // moments of the two rewrites.
    for (int delay = 100; delay < 8000; delay += 200) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child never leaves this loop, so it cannot go on into the rest of the test
            // program.
            for (;;) {
                // The two calls undo each other: the file goes from two records to three and back,
                // so the count of 2 is right again in the next round.
                writeAddress(path, 3, 2, c);
                deleteAddress(path, 3);
            }
        }
        ::usleep(useconds_t(delay));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read only after waitpid has returned, when the child can no longer write.
        const std::string left = bytes();
        EXPECT_TRUE(left == twoRecords || left == threeRecords) << "length " << left.size();
        // Puts back two records, since the kill may have left three.
        store({address("A"), address("B")});
    }
}

// number is empty where the entry carries no valid record number.
struct TagCase {
    const char* name;
    std::string entry;
    std::optional<int> number;
};

class RecordTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(RecordTagTest, ReadsOnlyAValidRecordNumber) { EXPECT_EQ(parseRecordTag(GetParam().entry), GetParam().number); }

// Valid numbers run from 1 to 32767. The entry of twenty digits exceeds even 64 bits and must be
// refused, not wrapped round. Where a name itself holds a tag, the last tag counts, so the result
// is 7 and not 1. A tab followed by digits is no tag without byte 5 between them.
INSTANTIATE_TEST_SUITE_P(Entries, RecordTagTest,
                         ::testing::Values(TagCase{"Plain",
                                                   "Meier\t\x05"
                                                   "12",
                                                   12},
                                           TagCase{"AfterColumns",
                                                   "Meier\t  10000 Berlin\t\x05"
                                                   "7",
                                                   7},
                                           TagCase{"Largest",
                                                   "x\t\x05"
                                                   "32767",
                                                   32767},
                                           TagCase{"TooLarge",
                                                   "x\t\x05"
                                                   "32768",
                                                   std::nullopt},
                                           TagCase{"Huge",
                                                   "x\t\x05"
                                                   "99999999999999999999",
                                                   std::nullopt},
                                           TagCase{"Zero",
                                                   "x\t\x05"
                                                   "0",
                                                   std::nullopt},
                                           TagCase{"NameHoldingATag",
                                                   "Evil\t\x05"
                                                   "1\t\x05"
                                                   "7",
                                                   7},
                                           TagCase{"NoDigits", "x\t\x05", std::nullopt},
                                           TagCase{"NoTag", "Meier\t12", std::nullopt},
                                           TagCase{"Empty", "", std::nullopt}),
                         RowName());

// Writer and reader have to agree on the format: tab, byte 5, then the number in decimal digits.
TEST(RecordTag, AppendedTagIsReadBack) {
    std::string entry = "Meier";
    appendRecordTag(entry, 431);
    EXPECT_EQ(entry, std::string("Meier\t\x05"
                                 "431"));
    EXPECT_EQ(parseRecordTag(entry), 431);
}

} // namespace

namespace {

// Root may open any file, so an address file without read permission is tried as an unprivileged
// user: neither a new address, a changed one nor a deletion replaces it, and each says it failed.
TEST_F(AddressFileTest, AnAddressFileWithoutReadPermissionIsNeverReplaced) {
    store({address("A"), address("B")});
    const std::string before = bytes();
    testing_support::ChildLimits asUser;
    asUser.unprivileged = true;
    // The user's own file, so that a replacement could keep its owner and only the failed read stops it.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), testing_support::UnprivilegedUser, testing_support::UnprivilegedGroup), 0);
    }
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // The child must be able to create and rename files here; otherwise the directory would stop
    // the rewrite and the test would say nothing about the unreadable file.
    std::filesystem::permissions(directory.path(), std::filesystem::perms(0777));
    // GoogleTest checks made in a child process would not reach this one, so the three results
    // come back as text: three times -1 gives "-1-1-1".
    const auto result = testing_support::runInChild(asUser, [this] {
        return std::to_string(writeAddress(path, 3, 2, address("C"))) +
               std::to_string(writeAddress(path, 1, 2, address("D"))) + std::to_string(deleteAddress(path, 1));
    });
    EXPECT_EQ(result.output, "-1-1-1");
    // Reading has to be allowed again before bytes() can compare the content.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"A0000000.000"});
}

} // namespace

namespace {

// The same through the seam, in this process: there a replacement would succeed, so only the check of
// the failed read keeps the file.
TEST_F(AddressFileTest, AnAddressFileWhoseOpenFailsIsNeverReplaced) {
    store({address("A"), address("B")});
    const std::string before = bytes();
    // If a failed open were treated like a missing file, adding an address would write a book
    // holding only the new record and lose A and B.
    platform::testing::setFileFaults({.unreadableName = "A0000000.000"});
    EXPECT_EQ(writeAddress(path, 3, 2, address("C")), -1);
    EXPECT_EQ(writeAddress(path, 1, 2, address("D")), -1);
    EXPECT_EQ(deleteAddress(path, 1), -1);
    platform::testing::resetFileFaults();
    // Compares with == inside EXPECT_TRUE so that a failure does not print the raw record bytes.
    EXPECT_TRUE(bytes() == before) << "the address file changed";
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"A0000000.000"});
}

} // namespace
