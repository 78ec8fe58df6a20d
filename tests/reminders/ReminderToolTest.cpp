// lorimak-erinnerung as the user runs it: one notification on a private session bus to a stand-in
// service that records what it receives, its text output, and nothing sent when the address file is
// missing or damaged or when no service answers. The address file is never changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "CommandLine.h"
#include "ReminderFixture.h"
#include "RowName.h"
#include "TempDir.h"

namespace {

const std::string Tool = LORIMAK_REMINDER_TOOL;
const std::string Recorder = LORIMAK_NOTIFICATION_RECORDER;
const std::string BusConfig = LORIMAK_PRIVATE_BUS_CONFIG;

// Wraps a word in single quotes so that the shell takes it literally. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. This also holds when a
// finished command line is quoted once more for sh -c.
std::string shellWord(const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

struct RecordedRun {
    // Stays -1 when no status line arrives, so a run that broke off early matches neither the
    // expected 0 nor the expected 1.
    int status = -1;
    std::string errors;
    std::vector<nlohmann::json> notifications;
};

// Runs the tool with `arguments` under a private session bus whose notification service reports
// `capabilities`; "none" runs it on a bus without any notification service.
RecordedRun runOnPrivateBus(const std::string& today, const std::string& arguments, const std::string& capabilities,
                            const std::string& errorsFile) {
    // LORIMAK_TODAY replaces the clock, so the window is the same on any day the tests run. The
    // arguments are inserted as they are; callers quote directory names themselves.
    std::string command = "env LORIMAK_TODAY=" + today + " " + shellWord(Tool) + " " + arguments;
    // Both forms report the tool's exit status on a line of its own. Without a service a small
    // shell does it: its $? is inside single quotes, so the inner shell expands it after the tool
    // has ended. Otherwise the recorder starts the command given behind the "--".
    std::string line = capabilities == "none"
                           ? "dbus-run-session --config-file=" + shellWord(BusConfig) + " -- sh -c " +
                                 shellWord(command + "; echo status $?")
                           : "dbus-run-session --config-file=" + shellWord(BusConfig) + " -- /usr/bin/python3 " +
                                 shellWord(Recorder) + " " + capabilities + " -- " + command;
    // Standard error goes to a file of its own, so that messages do not mix with the status and
    // JSON lines read from standard output.
    const CommandRun run = RunCommand(line + " 2>" + shellWord(errorsFile));
    RecordedRun result;
    std::ifstream errors(errorsFile);
    result.errors.assign(std::istreambuf_iterator<char>(errors), {});
    size_t start = 0;
    while (start < run.output.size()) {
        size_t end = run.output.find('\n', start);
        if (end == std::string::npos) end = run.output.size();
        const std::string text = run.output.substr(start, end - start);
        // The number starts behind the seven characters of "status ". Other lines that are not
        // empty have to be JSON: parse throws on anything else, which fails the test.
        if (text.rfind("status ", 0) == 0) result.status = std::atoi(text.c_str() + 7);
        else if (!text.empty()) result.notifications.push_back(nlohmann::json::parse(text));
        start = end + 1;
    }
    return result;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> directoryListing(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
    // A directory iterator promises no order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// The text output ends each line with a newline, while the body of a notification has none after
// its last line. This lets both be compared with the same fixture text.
std::string withoutLastNewline(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Puts the address book into a program directory of its own and remembers its bytes and the names
// beside it. The tests run the tool on that directory and may then ask expectUntouched whether
// anything there changed.
class ReminderTool : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(program);
        ASSERT_TRUE(WriteFixtureAddressBook(program));
        before = fileBytes(program + "/A0000000.000");
        listing = directoryListing(program);
    }
    void expectUntouched() {
        EXPECT_EQ(fileBytes(program + "/A0000000.000"), before);
        // Also notices a lock, backup or temporary file left beside an unchanged address book.
        EXPECT_EQ(directoryListing(program), listing);
    }
    TempDir directory;
    std::string program = directory.path() + "/KOLIBANT";
    // Lies outside the program directory, as it would otherwise show up in the listing.
    std::string errors = directory.path() + "/errors.txt";
    std::string before;
    std::vector<std::string> listing;
};

TEST_F(ReminderTool, SendsOneNotificationWithTheDaysOfTheWindow) {
    const RecordedRun run = runOnPrivateBus("2027-02-26", shellWord(program), "body", errors);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.notifications.size(), 1u) << run.errors;
    // The recorded array holds the arguments of the desktop's Notify call in their order: 0 is the
    // application, 1 the notification to replace (0 for none), 3 the title, 4 the body and 7 the
    // display time, where -1 leaves it to the service.
    const nlohmann::json& n = run.notifications[0];
    EXPECT_EQ(n[0], "Lorimak");
    EXPECT_EQ(n[1], 0);
    EXPECT_EQ(n[3], "Besondere Tage");
    EXPECT_EQ(n[4], withoutLastNewline(FixtureReminderLines));
    EXPECT_EQ(n[7], -1);
    // The damaged record is named on standard error, and nothing of it is sent.
    EXPECT_NE(run.errors.find("Eintrag 3 (Kaputt), Namenstag: 26.2.2200 ist kein Datum"), std::string::npos)
        << run.errors;
    EXPECT_EQ(n[4].get<std::string>().find("Kaputt"), std::string::npos);
    expectUntouched();
}

TEST_F(ReminderTool, EscapesTheBodyForAServiceThatReadsMarkup) {
    // With body-markup among the capabilities, & and < must be escaped or the service would read
    // them as markup; the test above, with plain "body", expects them unchanged. --tage 2 also
    // cuts off the event in three days.
    const RecordedRun run = runOnPrivateBus("2027-02-26", "--tage 2 " + shellWord(program), "body,body-markup", errors);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.notifications.size(), 1u);
    EXPECT_EQ(run.notifications[0][4], "Heute: Anna Müller hat Geburtstag (54 Jahre)\n"
                                       "Morgen: Namenstag von Lea (28 Jahre)\n"
                                       "In 2 Tagen: Jörg &amp; &lt;Söhne&gt; hat Geburtstag (1 Jahr)\n"
                                       "In 2 Tagen: Namenstag von Jörg &amp; &lt;Söhne&gt; (77 Jahre)\n"
                                       "In 2 Tagen: Lea hat Geburtstag (31 Jahre)");
}

TEST_F(ReminderTool, TextPrintsTheLinesAndSendsNothing) {
    const RecordedRun run = runOnPrivateBus("2027-02-26", "--text " + shellWord(program), "body", errors);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.notifications.empty());
    // Run again without the bus to compare standard output exactly. Standard error is dropped
    // because the damaged dates are reported there.
    const CommandRun text = RunCommand("env LORIMAK_TODAY=2027-02-26 " + shellWord(Tool) + " --text " +
                                       shellWord(program) + " 2>/dev/null");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.output, FixtureReminderLines);
    expectUntouched();
}

TEST_F(ReminderTool, NoDayInTheWindowSendsNothing) {
    const RecordedRun run = runOnPrivateBus("2027-06-01", shellWord(program), "body", errors);
    // Having nothing to remind of is a success, unlike the failures below that end with 1.
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.notifications.empty());
}

struct FailureCase {
    const char* name;
    // Gets the program directory, not the address file, and damages the book before the tool
    // starts.
    void (*prepare)(const std::string& program);
    const char* message;
};

class ReminderToolFailure : public ReminderTool, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReminderToolFailure, SaysWhyEndsWithOneAndSendsNothing) {
    const FailureCase& c = GetParam();
    c.prepare(program);
    const RecordedRun run = runOnPrivateBus("2027-02-26", shellWord(program), "body", errors);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.notifications.empty());
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // Besides the cause, the user is told the consequence: no reminder comes.
    EXPECT_NE(run.errors.find("Es wird an nichts erinnert."), std::string::npos) << run.errors;
}

// The cut-off file keeps 550 * 3 + 100 = 1750 bytes, which is no whole number of records, so the
// tool must refuse it although it starts with sound ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderToolFailure,
    ::testing::Values(
        FailureCase{"MissingAddressFile", [](const std::string& p) { std::filesystem::remove(p + "/A0000000.000"); },
                    "/A0000000.000 gibt es nicht."},
        FailureCase{"CutOffAddressFile",
                    [](const std::string& p) { std::filesystem::resize_file(p + "/A0000000.000", 550 * 3 + 100); },
                    "ist beschädigt: sie endet mitten in einem Eintrag."},
        FailureCase{"AddressFileIsAFifo",
                    [](const std::string& p) {
                        // Frees the name for mkfifo. The tool has to recognise the FIFO by its
                        // type, since waiting for data from it would never end.
                        std::filesystem::remove(p + "/A0000000.000");
                        ::mkfifo((p + "/A0000000.000").c_str(), 0600);
                    },
                    "keine gewöhnliche Datei"}),
    RowName());

TEST_F(ReminderTool, WithoutANotificationServiceItSaysSoAndEndsWithOne) {
    const RecordedRun run = runOnPrivateBus("2027-02-26", shellWord(program), "none", errors);
    // The reminder was due but could not be shown, so this must not look like a day without
    // events.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Die Erinnerung konnte nicht gezeigt werden"), std::string::npos) << run.errors;
    expectUntouched();
}

TEST_F(ReminderTool, NamesTenDamagedDatesAndCountsTheRest) {
    std::string file = program + "/A0000000.000";
    // Four records are added behind the fixture's four. Each contributes three damaged dates, as
    // one of its four rows is passed over silently. With the three of "Kaputt" that makes 3 + 4 *
    // 3 = 15.
    for (int n = 5; n <= 8; ++n)
        ASSERT_EQ(
            writeAddress(file, n, n - 1,
                         FixtureRecord("Kaputt", {{"", 0, 1, 0}, {"", 32, 1, 0}, {"", 1, 13, 0}, {"", 1, 1, -1}})),
            0);
    // The order of the redirections matters: standard error first takes over the pipe, then
    // standard output is thrown away. The other way round both would be lost.
    const CommandRun run = RunCommand("env LORIMAK_TODAY=2027-02-26 " + shellWord(Tool) + " --text " +
                                      shellWord(program) + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 0);
    size_t lines = 0;
    for (char c : run.output) lines += c == '\n';
    // Ten damaged dates by name and one line for the other 15 - 10 = 5.
    EXPECT_EQ(lines, 11u) << run.output;
    EXPECT_NE(run.output.find("lorimak-erinnerung: ... und 5 weitere Ereignisse ohne gültiges Datum\n"),
              std::string::npos)
        << run.output;
}

TEST_F(ReminderTool, RefusesAWrongCommandLine) {
    // In turn: a missing number, no number, a number that is too large, an unknown option and two
    // directories. The arguments go in unquoted, so "a b" reaches the tool as two words.
    for (const char* arguments : {"--tage", "--tage x", "--tage 367", "--laut", "a b"}) {
        const CommandRun run = RunCommand(shellWord(Tool) + " " + arguments + " 2>&1");
        // Status 2 sets a wrong call apart from 1, a reminder that failed.
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find("Aufruf: lorimak-erinnerung"), std::string::npos) << arguments;
    }
}

} // namespace
