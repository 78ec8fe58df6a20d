// The address book's special days as iCalendar, read back by a real iCalendar reader (Debian's
// python3-icalendar, with python3-dateutil expanding the yearly rules): one all-day yearly event per
// dated event, 29 February on the last day of February, damaged dates left out, UIDs that stay.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "CalendarExport.h"
#include "CommandLine.h"
#include "ReminderFixture.h"
#include "TempDir.h"

using namespace lorimak_export;

namespace {

// Prints one line for the calendar and one per event with seven fields separated by bars. The rule
// is expanded over 2027 and 2028, a year without and a year with 29 February, so both outcomes for
// such a date are seen. dateutil works on datetimes, so the plain start date is first turned into
// midnight of that day.
const char* const ReaderScript = R"(
import sys, icalendar
from dateutil.rrule import rrulestr
from datetime import datetime
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
print(calendar["VERSION"], calendar["PRODID"])
for event in calendar.walk("VEVENT"):
    start, end = event.decoded("DTSTART"), event.decoded("DTEND")
    rule = event["RRULE"].to_ical().decode()
    first = datetime(start.year, start.month, start.day)
    later = [d.date().isoformat() for d in rrulestr(rule, dtstart=first).between(datetime(2027, 1, 1), datetime(2029, 1, 1), inc=True)]
    print("|".join([str(event["UID"]), start.isoformat(), str((end - start).days), rule, str(event["SUMMARY"]),
                    ",".join(later), str(event["DTSTAMP"].to_ical().decode() != "")]))
)";

// Sets up the shared address book and the reader script in a temporary directory. The tests export
// the book, pass the result through readBack and compare what an independent reader understood;
// the raw text is searched only where the reader would hide a detail, such as folding or escaping.
class CalendarExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteFixtureAddressBook(directory.path()));
        std::ofstream(script) << ReaderScript;
    }
    // The reader's lines: the calendar's version and product, then one line per event.
    std::vector<std::string> readBack(const Result& result) {
        const std::string file = directory.path() + "/tage.ics";
        // Binary mode keeps the CRLF line ends as the export wrote them.
        std::ofstream(file, std::ios::binary) << result.output;
        const CommandRun run = RunCommand("/usr/bin/python3 " + script + " " + file + " 2>&1");
        // Names the missing package instead of leaving a Python traceback to be puzzled over. The
        // empty result then stops the caller at its check of the number of lines.
        if (run.output.find("No module named") != std::string::npos) {
            ADD_FAILURE() << "python3-icalendar is not installed (scripts/install-deps installs it): " << run.output;
            return {};
        }
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < run.output.size()) {
            size_t end = run.output.find('\n', start);
            // A last line without a newline is still taken, up to the end of the output.
            if (end == std::string::npos) end = run.output.size();
            lines.push_back(run.output.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    // Each event's UID by its summary.
    std::map<std::string, std::string> uidsBySummary(const std::vector<std::string>& lines) {
        std::map<std::string, std::string> uids;
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const size_t bar = line.find('|');
            size_t summary = bar;
            // The summary is the fifth field. bar is the first separator, and three more steps
            // pass start, days and rule, ending on the bar just before the summary. Events with
            // equal summaries would overwrite each other in the map, so callers check its size.
            for (int field = 0; field < 3; ++field) summary = line.find('|', summary + 1);
            const size_t summaryEnd = line.find('|', summary + 1);
            uids[line.substr(summary + 1, summaryEnd - summary - 1)] = line.substr(0, bar);
        }
        return uids;
    }
    TempDir directory;
    std::string file = directory.path() + "/A0000000.000";
    std::string script = directory.path() + "/read.py";
};

TEST_F(CalendarExport, OneYearlyAllDayEventPerSoundDateReadByARealReader) {
    const Result result = exportAddressCalendar(directory.path());
    // The three dates of the record "Kaputt". The empty third row of Jörg's record is no problem
    // and gives no event either.
    ASSERT_EQ(result.problems.size(), 3u);
    EXPECT_EQ(result.problems[0], "A0000000.000: record 3, event 1 (Geburtstag): 45.13.1980 is no date, left out");
    const std::vector<std::string> lines = readBack(result);
    // One calendar line and eight events: three of Anna, three of Jörg and two of Lea.
    ASSERT_EQ(lines.size(), 9u) << result.output;
    EXPECT_EQ(lines[0], "2.0 -//Lorimak//Besondere Tage//DE");
    // UID|start|days|rule|summary|occurrences in 2027 and 2028|stamp
    const char* const expected[] = {
        "1973-02-26|1|FREQ=YEARLY|Anna Müller hat Geburtstag|2027-02-26,2028-02-26|True",
        "1973-07-26|1|FREQ=YEARLY|Namenstag von Anna Müller|2027-07-26,2028-07-26|True",
        "2000-03-02|1|FREQ=YEARLY|Hochzeitstag von Anna Müller|2027-03-02,2028-03-02|True",
        "2026-02-28|1|FREQ=YEARLY|Jörg & <Söhne> hat Geburtstag|2027-02-28,2028-02-28|True",
        "1950-02-28|1|FREQ=YEARLY|Namenstag von Jörg & <Söhne>|2027-02-28,2028-02-28|True",
        "2027-03-01|1|FREQ=YEARLY|Kennengelernt von Jörg & <Söhne>|2027-03-01,2028-03-01|True",
        "1996-02-29|1|FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2|Lea hat Geburtstag|2027-02-28,2028-02-29|True",
        "1999-02-27|1|FREQ=YEARLY|Namenstag von Lea|2027-02-27,2028-02-27|True",
    };
    for (size_t i = 0; i < 8; ++i) {
        const std::string& line = lines[i + 1];
        // Cuts off the UID, which is no fixed text, and compares the other six fields as a whole.
        EXPECT_EQ(line.substr(line.find('|') + 1), expected[i]);
        EXPECT_NE(line.find("@lorimak|"), std::string::npos) << line;
    }
    // The reader prints the parts of the rule in its own order, so the written form is checked
    // here. DTEND is exclusive: an event on 29 February 1996 ends on 1 March. BYMONTHDAY=-1 means
    // the last day of the month, the 28th in 2027 and the 29th in 2028; a plain yearly rule
    // starting on 29 February would skip the years without it.
    EXPECT_NE(result.output.find("DTSTART;VALUE=DATE:19960229\r\nDTEND;VALUE=DATE:19960301\r\n"
                                 "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"),
              std::string::npos);
    EXPECT_EQ(result.output.find("Kaputt"), std::string::npos);
}

TEST_F(CalendarExport, UidsStayWhenRecordsBeforeThemGoAndTheSameBookGivesTheSameFile) {
    const Result first = exportAddressCalendar(directory.path());
    // Equal output means that nothing in it, the DTSTAMP included, may change from one export to
    // the next.
    EXPECT_EQ(exportAddressCalendar(directory.path()).output, first.output);
    const auto before = uidsBySummary(readBack(first));
    ASSERT_EQ(before.size(), 8u);
    std::set<std::string> distinct;
    for (const auto& [summary, uid] : before) distinct.insert(uid);
    EXPECT_EQ(distinct.size(), 8u);

    // Record 1 takes three events with it, so 8 - 3 = 5 remain, now under lower record numbers.
    // Their UIDs must therefore not depend on the position in the file.
    ASSERT_EQ(deleteAddress(file, 1), 0);
    const auto after = uidsBySummary(readBack(exportAddressCalendar(directory.path())));
    ASSERT_EQ(after.size(), 5u);
    // at() throws for a summary that was not there before, which fails the test too.
    for (const auto& [summary, uid] : after) EXPECT_EQ(before.at(summary), uid) << summary;
}

TEST_F(CalendarExport, TheSamePersonTwiceKeepsApartAndTextIsEscapedAndFolded) {
    // Same name, label and date as Lea's first event, so nothing in the content can tell the two
    // apart; their UIDs still have to differ.
    const AddressRecord twin = FixtureRecord("Lea", {{"Geburtstag", 29, 2, 96}});
    ASSERT_EQ(writeAddress(file, 5, 4, twin), 0);
    const AddressRecord longName = FixtureRecord("Ärger, Öde; Übel äöü ÄÖÜ", {{"a,b,c,d,e,f,g,h,i,j,", 3, 3, 99}});
    ASSERT_EQ(writeAddress(file, 6, 5, longName), 0);
    const Result result = exportAddressCalendar(directory.path());
    const std::vector<std::string> lines = readBack(result);
    ASSERT_EQ(lines.size(), 11u) << result.output;
    // Collected line by line, since uidsBySummary would merge the two equal summaries.
    std::set<std::string> uids;
    for (size_t i = 1; i < lines.size(); ++i) uids.insert(lines[i].substr(0, lines[i].find('|')));
    EXPECT_EQ(uids.size(), 10u);
    EXPECT_NE(lines[10].find("|a,b,c,d,e,f,g,h,i,j, von Ärger, Öde; Übel äöü ÄÖÜ|"), std::string::npos) << lines[10];
    // The summary is longer than a line may be: it is folded, and its commas and semicolon escaped.
    EXPECT_NE(result.output.find("SUMMARY:a\\,b\\,c\\,d\\,e\\,f\\,g\\,h\\,i\\,j\\, von Ärger\\, Öde\\; Übel"),
              std::string::npos);
    // Unfolded, the SUMMARY line takes 78 bytes in UTF-8, three more than the 75 allowed, so it
    // must continue on a line starting with a blank. The part searched for above ends at byte 64
    // and so lies before any necessary break.
    EXPECT_NE(result.output.find("\r\n "), std::string::npos);
    // Measures each physical line in bytes without its CRLF; an umlaut counts as two.
    for (size_t start = 0, end; (end = result.output.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 75u);
}

TEST_F(CalendarExport, AMissingAddressFileIsNamedAndGivesNoCalendar) {
    std::remove(file.c_str());
    const Result result = exportAddressCalendar(directory.path());
    // Not even an empty calendar is produced, so a missing file cannot be mistaken for a book
    // without dates.
    EXPECT_EQ(result.output, "");
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].find("no address file"), std::string::npos);
}

} // namespace
