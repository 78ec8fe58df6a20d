// The special days ahead: which events fall into the window, 29 February in years without it, the
// turn of the year, German plurals, labels as the address book names them, and damaged files and dates.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "ReminderFixture.h"
#include "RowName.h"
#include "TempDir.h"
#include "addresses/Reminders.h"

namespace {

// The scan gives its lines in the ANSI encoding of the address file, while the expected texts are
// UTF-8. The order of the scan is kept, so comparing the result also checks the sorting.
std::string utf8Lines(const ReminderScan& scan) {
    std::string lines;
    for (const auto& reminder : scan.reminders) lines += platform::ansiToUtf8(reminder.line) + "\n";
    return lines;
}

// Writes a fresh address book for each test, so a test may add records to it or damage it. The
// parameterized suites below derive from it to start from the same book.
class Reminders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteFixtureAddressBook(directory.path())); }
    TempDir directory;
    std::string file = directory.path() + "/A0000000.000";
};

TEST_F(Reminders, TodayAndTheNextThreeDaysInDayOrderWithoutDamagedDates) {
    const ReminderScan scan = FindSpecialDayReminders(file, {26, 2, 2027}, DefaultReminderDays);
    // Damaged dates do not make the file unreadable: they are listed in skippedEvents while
    // fileProblem stays empty.
    EXPECT_EQ(scan.fileProblem, "");
    EXPECT_EQ(utf8Lines(scan), FixtureReminderLines);
    // One entry for each event of record 3. Stored years count from 1900, so 300 reads as 2200.
    // That event falls on today's 26 February and would otherwise have been shown. Jörg's empty
    // row with day 0 is not reported.
    ASSERT_EQ(scan.skippedEvents.size(), 3u);
    EXPECT_EQ(platform::ansiToUtf8(scan.skippedEvents[0]),
              "Eintrag 3 (Kaputt), Geburtstag: 45.13.1980 ist kein Datum und wird übergangen.");
    EXPECT_EQ(platform::ansiToUtf8(scan.skippedEvents[1]),
              "Eintrag 3 (Kaputt), Namenstag: 26.2.2200 ist kein Datum und wird übergangen.");
    EXPECT_EQ(platform::ansiToUtf8(scan.skippedEvents[2]),
              "Eintrag 3 (Kaputt), Hochzeitstag: 31.4.1990 ist kein Datum und wird übergangen.");
}

struct WindowCase {
    const char* name;
    // The scan takes the date as an argument, so no case depends on the clock.
    ReminderDate today;
    // Days after today that still count: 0 leaves today alone, 4 from 26 February 2027 reaches 2
    // March.
    int days;
    const char* lines;
};

class ReminderWindow : public Reminders, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ReminderWindow, GivesExactlyTheEventsOfTheWindow) {
    const WindowCase& c = GetParam();
    // The whole text is compared, so an extra, missing or misplaced line fails as well.
    EXPECT_EQ(utf8Lines(FindSpecialDayReminders(file, c.today, c.days)), c.lines);
}

// Years are the year of the occurrence minus the stored one: Lea, born in 1996, turns 32 on 29
// February 2028, and in 2025 her day moves to the 28th with 29 years. Jörg's birthday lies in
// 2026, so in 2025 the difference is -1 and the years are left out. Events on the same day keep
// the order of the records and, within one, of its rows.
INSTANTIATE_TEST_SUITE_P(Cases, ReminderWindow,
                         ::testing::Values(WindowCase{"OnlyTodayWithNoDays",
                                                      {26, 2, 2027},
                                                      0,
                                                      "Heute: Anna Müller hat Geburtstag (54 Jahre)\n"},
                                           WindowCase{"TheFourthDayReachesMarch",
                                                      {26, 2, 2027},
                                                      4,
                                                      "Heute: Anna Müller hat Geburtstag (54 Jahre)\n"
                                                      "Morgen: Namenstag von Lea (28 Jahre)\n"
                                                      "In 2 Tagen: Jörg & <Söhne> hat Geburtstag (1 Jahr)\n"
                                                      "In 2 Tagen: Namenstag von Jörg & <Söhne> (77 Jahre)\n"
                                                      "In 2 Tagen: Lea hat Geburtstag (31 Jahre)\n"
                                                      "In 3 Tagen: Kennengelernt von Jörg & <Söhne>\n"
                                                      "In 4 Tagen: Hochzeitstag von Anna Müller (27 Jahre)\n"},
                                           WindowCase{"LeapYearKeepsTheTwentyNinth",
                                                      {28, 2, 2028},
                                                      1,
                                                      "Heute: Jörg & <Söhne> hat Geburtstag (2 Jahre)\n"
                                                      "Heute: Namenstag von Jörg & <Söhne> (78 Jahre)\n"
                                                      "Morgen: Lea hat Geburtstag (32 Jahre)\n"},
                                           WindowCase{"NothingInTheSummer", {1, 6, 2027}, 3, ""},
                                           WindowCase{"AFutureEventShowsNoYears",
                                                      {28, 2, 2025},
                                                      1,
                                                      "Heute: Jörg & <Söhne> hat Geburtstag\n"
                                                      "Heute: Namenstag von Jörg & <Söhne> (75 Jahre)\n"
                                                      "Heute: Lea hat Geburtstag (29 Jahre)\n"
                                                      "Morgen: Kennengelernt von Jörg & <Söhne>\n"}),
                         RowName());

// Seen from 30 December 2026 the birthday falls on 1 January 2027: 2027 - 2000 = 27. Counting with
// today's year would give 26.
TEST_F(Reminders, YearsAreCountedInTheYearTheDayFallsIn) {
    AddressRecord record = FixtureRecord("Neujahr", {{"Geburtstag", 1, 1, 100}});
    ASSERT_EQ(writeAddress(file, 5, 4, record), 0);
    EXPECT_EQ(utf8Lines(FindSpecialDayReminders(file, {30, 12, 2026}, 3)),
              "In 2 Tagen: Neujahr hat Geburtstag (27 Jahre)\n");
}

TEST(ReminderTexts, PluralsDaysAndLabels) {
    EXPECT_EQ(YearsText(1), "1 Jahr");
    EXPECT_EQ(YearsText(2), "2 Jahre");
    // Only 1 itself is singular; 21 takes the plural although it ends in 1.
    EXPECT_EQ(YearsText(21), "21 Jahre");
    EXPECT_EQ(ReminderDayText(0), "Heute");
    EXPECT_EQ(ReminderDayText(1), "Morgen");
    EXPECT_EQ(ReminderDayText(2), "In 2 Tagen");
    // The first three rows have no label of their own and take the standard one of their position.
    // "geburtstag" in row 4 keeps its spelling but is still phrased as a birthday, with "hat".
    const AddressRecord record = FixtureRecord(
        "Eva", {{"", 1, 1, 0}, {"", 1, 1, 0}, {"", 1, 1, 0}, {"geburtstag", 1, 1, 0}, {"Todestag", 1, 1, 0}});
    EXPECT_EQ(platform::ansiToUtf8(ReminderEventText(record, 1, 30)), "Eva hat Geburtstag (30 Jahre)");
    // The last argument is the number of years. With 0 here, or -3 below, the bracket is left out.
    EXPECT_EQ(platform::ansiToUtf8(ReminderEventText(record, 2, 0)), "Namenstag von Eva");
    EXPECT_EQ(platform::ansiToUtf8(ReminderEventText(record, 3, 1)), "Hochzeitstag von Eva (1 Jahr)");
    EXPECT_EQ(platform::ansiToUtf8(ReminderEventText(record, 4, 2)), "Eva hat geburtstag (2 Jahre)");
    EXPECT_EQ(platform::ansiToUtf8(ReminderEventText(record, 5, -3)), "Todestag von Eva");
    // Control characters of a file from elsewhere reach no terminal or notification: blanks, as in
    // every list.
    const AddressRecord hostile = FixtureRecord("\x1b[2JEva\tX", {{"Tauf\ntag", 1, 1, 0}});
    // Escape, tab and newline are all gone, and the escape at the start of the name leaves no
    // second blank after "von". The text is plain ASCII, so it needs no conversion.
    EXPECT_EQ(ReminderEventText(hostile, 1, 0), "Tauf tag von [2JEva X");
}

TEST(ReminderDates, TwentyNinthOfFebruaryAndDayArithmetic) {
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(AnniversaryIn(29, 2, 2027), (ReminderDate{28, 2, 2027}));
    EXPECT_EQ(AnniversaryIn(29, 2, 2028), (ReminderDate{29, 2, 2028}));
    // Divisible by 100 but not by 400, so 2100 is no leap year; 2000, below, is one.
    EXPECT_EQ(AnniversaryIn(29, 2, 2100), (ReminderDate{28, 2, 2100}));
    EXPECT_EQ(AnniversaryIn(29, 2, 2000), (ReminderDate{29, 2, 2000}));
    EXPECT_EQ(AddDays({28, 2, 2027}, 1), (ReminderDate{1, 3, 2027}));
    EXPECT_EQ(AddDays({28, 2, 2028}, 1), (ReminderDate{29, 2, 2028}));
    EXPECT_EQ(AddDays({31, 12, 2026}, 1), (ReminderDate{1, 1, 2027}));
    // 2027 has 365 days, so the sum lands exactly on the next New Year, after passing through all
    // twelve months.
    EXPECT_EQ(AddDays({1, 1, 2027}, 365), (ReminderDate{1, 1, 2028}));
}

struct DamagedFileCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and get the path as
    // their argument.
    void (*damage)(const std::string& file);
    // The end of the message, from just behind the path of the address file.
    const char* problem;
};

class DamagedAddressFile : public Reminders, public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedAddressFile, GivesAClearProblemAndNoReminders) {
    const DamagedFileCase& c = GetParam();
    c.damage(file);
    const ReminderScan scan = FindSpecialDayReminders(file, {26, 2, 2027}, 3);
    // The cut-off file still begins with four whole records, yet nothing of them is reported: a
    // damaged file is refused as a whole.
    EXPECT_TRUE(scan.reminders.empty());
    EXPECT_EQ(platform::ansiToUtf8(scan.fileProblem), "Die Adressdatei " + file + c.problem);
}

// Three stray bytes are enough to make the length no whole number of records. The FIFO and the
// directory give their owner full access, so it is their type that has to be noticed. Opening a
// FIFO that has no writer for ordinary reading would block, and the test would hang.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAddressFile,
    ::testing::Values(
        DamagedFileCase{"Missing", [](const std::string& f) { std::remove(f.c_str()); }, " gibt es nicht."},
        DamagedFileCase{"CutOffInARecord",
                        [](const std::string& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "xyz"; },
                        " ist beschädigt: sie endet mitten in einem Eintrag."},
        DamagedFileCase{"AFifo",
                        [](const std::string& f) {
                            // mkfifo fails on a name that is already taken, so the regular file
                            // has to go first.
                            std::remove(f.c_str());
                            ::mkfifo(f.c_str(), 0600);
                        },
                        " kann nicht gelesen werden (keine gewöhnliche Datei oder keine Leserechte)."},
        DamagedFileCase{"ADirectory",
                        [](const std::string& f) {
                            // mkdir, too, needs the name to be free.
                            std::remove(f.c_str());
                            ::mkdir(f.c_str(), 0700);
                        },
                        " kann nicht gelesen werden (keine gewöhnliche Datei oder keine Leserechte)."}),
    RowName());

TEST_F(Reminders, AnEmptyAddressBookHasNothingToRemindOf) {
    // Truncates the file to zero bytes and closes it at once. No records is a valid address book,
    // unlike a missing file, which is reported.
    std::ofstream(file, std::ios::trunc | std::ios::binary);
    const ReminderScan scan = FindSpecialDayReminders(file, {26, 2, 2027}, 3);
    EXPECT_EQ(scan.fileProblem, "");
    EXPECT_TRUE(scan.reminders.empty());
}

} // namespace
