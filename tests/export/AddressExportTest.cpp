// The address book as vCard and CSV: umlauts, all five event rows, full years; the vCard read back by a
// real vCard reader (python3-vobject).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "AddressExport.h"
#include "CommandLine.h"
#include "LibreOffice.h"
#include "TempDir.h"
#include "addresses/AddressFile.h"
#include "platform/Ansi.h"

using namespace lorimak_export;

namespace {

// The remark combines a double quote, semicolon, comma and line break, so one record exercises the
// quoting of CSV and the escaping of vCard. Texts with umlauts are stored through platform::ansi,
// while the exports are compared with UTF-8 literals.
AddressRecord sampleRecord() {
    using namespace AddressFields;
    AddressRecord record;
    record.setText(Anrede, "Frau");
    record.setText(Zusatz1, "Dr. Anna");
    record.setText(Name, platform::ansi("Müller-Lüdenscheidt"));
    record.setText(Strasse, platform::ansi("Königstraße 5"));
    record.setText(Plz, "80331");
    record.setText(Ort, platform::ansi("München"));
    record.setText(Telefon, "089 123456");
    record.setText(Telefax, "089 123457");
    record.setText(Bemerkung, platform::ansi("Kennt \"alle\"; mag Käse,\r\nund Kuchen"));
    record.setText(Land, "Deutschland");
    // The fifth label is empty although its row has a date; both exports are expected to show it
    // as "?".
    const char* texts[] = {"Geburtstag", "Namenstag", "Hochzeitstag", "Kennengelernt", ""};
    // Day, month and years since 1900: 50 is 1950, 105 is 2005 and 149 is 2049. Year 0 is a real
    // year here, 1900, not a missing date.
    const int16_t dates[5][3] = {{24, 12, 50}, {26, 7, 0}, {1, 5, 105}, {29, 2, 96}, {3, 10, 149}};
    // Event rows count from 1, the arrays from 0.
    for (int row = 1; row <= EventRowCount; ++row) {
        record.setText(EventText(row), texts[row - 1]);
        record.setEventDate(row, dates[row - 1][0], dates[row - 1][1], dates[row - 1][2]);
    }
    return record;
}

// Each test gets its own directory with one address file of two records: a person with every kind
// of field the tests look at, and a firm without country, telephone or events. Tests that need a
// third record write it as number 3 after these two.
class AddressExport : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test judges an export of a
    // half-written file.
    void SetUp() override {
        ASSERT_EQ(writeAddress(file, 1, 0, sampleRecord()), 0);
        AddressRecord firm;
        firm.setText(AddressFields::Anrede, "Firma");
        firm.setText(AddressFields::Name, "Beispiel, Meier & Co");
        firm.setText(AddressFields::Strasse, "Weg 1");
        firm.setText(AddressFields::Plz, "1010");
        firm.setText(AddressFields::Ort, "Wien");
        ASSERT_EQ(writeAddress(file, 2, 1, firm), 0);
    }
    // Must stay declared before file, whose initializer calls directory.path(); members are
    // initialised in the order of declaration.
    TempDir directory;
    std::string file = directory.path() + "/A0000000.000";
};

TEST_F(AddressExport, VCardsAreReadByARealReaderWithBirthdayAndAnniversary) {
    const Result result = exportAddresses(directory.path(), AddressFormat::VCard);
    ASSERT_TRUE(result.problems.empty());
    const std::string cards = directory.path() + "/cards.vcf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the reader opens it. Binary mode leaves the line ends as exported.
    std::ofstream(cards, std::ios::binary) << result.output;
    const char* script = R"(
import sys, vobject
cards = list(vobject.readComponents(open(sys.argv[1], encoding="utf-8").read()))
a, b = cards
print(a.fn.value)
print(a.bday.value, a.anniversary.value)
print(a.adr.value.street, a.adr.value.city, a.adr.value.code, a.adr.value.country)
print(repr(a.note.value))
print(sorted(t.value for t in a.contents["tel"]))
print(sorted(c.value for c in a.contents["x-abdate"]))
print(sorted(c.value for c in a.contents["x-ablabel"]))
print(b.fn.value, b.org.value, b.kind.value, "bday" in b.contents)
)";
    const std::string scriptFile = directory.path() + "/read.py";
    std::ofstream(scriptFile) << script;
    // Debian's own interpreter, which the package installs the reader for.
    const CommandRun reader = RunCommand("/usr/bin/python3 " + scriptFile + " " + cards + " 2>&1");
    const std::string& read = reader.output;
    const int status = reader.status;
    // Has to come before the status check: a failed import also ends the script with a nonzero
    // status and would count as a failure instead of a skip.
    if (read.find("No module named 'vobject'") != std::string::npos)
        GTEST_SKIP() << "python3-vobject is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(status, 0) << read;
    // Geburtstag and Hochzeitstag become the birthday and anniversary; the other three rows appear
    // as dates with labels of their own. Telephone and telefax are both "tel" entries. The lists
    // are sorted by the script, so the order within the card does not matter, and "?" sorts before
    // the letters. The firm's name serves as both its formatted name and its organisation.
    EXPECT_EQ(read, "Müller-Lüdenscheidt\n"
                    "19501224 20050501\n"
                    "Königstraße 5 München 80331 Deutschland\n"
                    "'Kennt \"alle\"; mag Käse,\\nund Kuchen'\n"
                    "['089 123456', '089 123457']\n"
                    "['1900-07-26', '1996-02-29', '2049-10-03']\n"
                    "['?', 'Kennengelernt', 'Namenstag']\n"
                    "Beispiel, Meier & Co ['Beispiel, Meier & Co'] org False\n");
}

// A reader splits structured values at ";" and lists at ",": inside a value both are escaped, in every
// kind of field.
TEST_F(AddressExport, SemicolonsAndCommasInsideAValueAreEscaped) {
    AddressRecord firm;
    firm.setText(AddressFields::Anrede, "Firma");
    firm.setText(AddressFields::Name, "Meier; Erben, Nachfolger");
    firm.setText(AddressFields::Strasse, "Hof 1; Eingang B");
    firm.setText(AddressFields::Ort, "Berg, Tal");
    ASSERT_EQ(writeAddress(file, 3, 2, firm), 0);
    std::string cards = exportAddresses(directory.path(), AddressFormat::VCard).output;
    // A long line is folded by CRLF and a blank, which could split an expected text anywhere.
    // Removing those three bytes joins the parts, and the search resumes at the same position
    // because the next fold may now begin there.
    for (size_t fold = cards.find("\r\n "); fold != std::string::npos; fold = cards.find("\r\n ", fold))
        cards.erase(fold, 3); // lines unfolded
    // The "\n" before "N:" keeps that text from matching inside the "FN:" line. The closing "\r\n"
    // makes sure the value ends there. Semicolons without a backslash are the separators between
    // the parts of a name or address, and the remark's line break turns into a backslash and an
    // "n".
    for (const char* line : {"FN:Meier\\; Erben\\, Nachfolger\r\n", "\nN:Meier\\; Erben\\, Nachfolger;;;;\r\n",
                             "ORG:Meier\\; Erben\\, Nachfolger\r\n", "\":;;Hof 1\\; Eingang B;Berg\\, Tal;;;\r\n",
                             "NOTE:Kennt \"alle\"\\; mag Käse\\,\\nund Kuchen\r\n", "FN:Beispiel\\, Meier & Co\r\n",
                             "ORG:Beispiel\\, Meier & Co\r\n"})
        EXPECT_NE(cards.find(line), std::string::npos) << line << "\n" << cards;
}

TEST_F(AddressExport, CsvQuotesWhatNeedsQuotingAndWritesFullYears) {
    const Result result = exportAddresses(directory.path(), AddressFormat::Csv);
    ASSERT_TRUE(result.problems.empty());
    const std::string& csv = result.output;
    // The first CRLF ends the header, since no column title contains a line break.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Anrede,Zusatz 1,Name,Zusatz 2,Straße,PLZ,Ort,Land,Telefon,Telefax,BTX,Bemerkung,Ereignis 1,Datum 1,"
              "Ereignis 2,Datum 2,Ereignis 3,Datum 3,Ereignis 4,Datum 4,Ereignis 5,Datum 5");
    // Only the remark is quoted in this row, with its inner quotes doubled and its CRLF kept.
    // Empty fields keep their commas: the two before the remark enclose the empty BTX field.
    EXPECT_NE(csv.find("Frau,Dr. Anna,Müller-Lüdenscheidt,,Königstraße 5,80331,München,Deutschland,089 123456,"
                       "089 123457,,\"Kennt \"\"alle\"\"; mag Käse,\r\nund Kuchen\",Geburtstag,1950-12-24,"
                       "Namenstag,1900-07-26,Hochzeitstag,2005-05-01,Kennengelernt,1996-02-29,?,2049-10-03\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("Firma,,\"Beispiel, Meier & Co\",,Weg 1,1010,Wien,"), std::string::npos);
}

// Control characters of a stored name (a TAB, the list tag's character, an escape sequence) reach no
// other program: they are exported as blanks; the remark keeps its line break. A date that cannot be
// (30 February) is left empty instead of being written as another day.
TEST_F(AddressExport, ControlCharactersBecomeBlanksAndImpossibleDatesStayEmpty) {
    AddressRecord evil;
    evil.setText(AddressFields::Anrede, "Herrn");
    // The literal is split after \x05 because a hex escape takes in every hex digit that follows,
    // so "\x051" would be the single character 0x51. Tab and \x05 become two blanks and the escape
    // character one, which gives "Evil  1 [2J".
    evil.setText(AddressFields::Name, std::string("Evil\t\x05") + "1\x1b[2J");
    evil.setText(AddressFields::Strasse, "Weg 2");
    evil.setText(AddressFields::Plz, "1010");
    evil.setText(AddressFields::Ort, "Wien");
    evil.setText(AddressFields::EventText(1), "Geburtstag");
    evil.setEventDate(1, 30, 2, 90);
    ASSERT_EQ(writeAddress(file, 3, 2, evil), 0);
    for (AddressFormat format : {AddressFormat::Csv, AddressFormat::VCard}) {
        const std::string output = exportAddresses(directory.path(), format).output;
        EXPECT_NE(output.find("Evil  1 [2J"), std::string::npos) << output;
        EXPECT_EQ(output.find('\t'), std::string::npos);
        EXPECT_EQ(output.find('\x05'), std::string::npos);
        EXPECT_EQ(output.find('\x1b'), std::string::npos);
        // Both spellings are searched in both formats: the dashed one is how the CSV writes dates,
        // the compact one how the vCard writes a birthday.
        EXPECT_EQ(output.find("1990-02-30"), std::string::npos);
        EXPECT_EQ(output.find("19900230"), std::string::npos);
    }
}

// A spreadsheet reads the CSV into the same cells: LibreOffice, given comma, double quote and UTF-8,
// keeps the quoted comma, the doubled quotes and the line break inside one cell each.
TEST_F(AddressExport, LibreOfficeReadsTheCsvIntoTheSameCells) {
    const std::string soffice = LibreOfficeProgram();
    if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const Result result = exportAddresses(directory.path(), AddressFormat::Csv);
    ASSERT_TRUE(result.problems.empty());
    const std::string csv = directory.path() + "/adressen.csv";
    std::ofstream(csv, std::ios::binary) << result.output;
    // 44 and 34 are the character codes of comma and double quote, and 76 selects UTF-8. The
    // result is written with tabs (9) between the cells, so a comma inside a cell can no longer be
    // mistaken for a separator.
    const auto cells = ConvertWithLibreOffice(soffice, csv, "CSV:44,34,76", "csv:Text - txt - csv (StarCalc):9,34,76",
                                              directory.path());
    // Dereferencing an empty optional below would be undefined, so a failed conversion has to end
    // the test here.
    ASSERT_TRUE(cells.has_value());
    // LibreOffice quotes the remark again because it holds quotes and a line break, which comes
    // back as a bare "\n". The firm's name needs no quotes now that tabs separate the cells, and
    // its row keeps a tab for each empty cell at the end.
    EXPECT_EQ(*cells, "Anrede\tZusatz 1\tName\tZusatz 2\tStraße\tPLZ\tOrt\tLand\tTelefon\tTelefax\tBTX\tBemerkung\t"
                      "Ereignis 1\tDatum 1\tEreignis 2\tDatum 2\tEreignis 3\tDatum 3\tEreignis 4\tDatum 4\tEreignis 5\t"
                      "Datum 5\n"
                      "Frau\tDr. Anna\tMüller-Lüdenscheidt\t\tKönigstraße 5\t80331\tMünchen\tDeutschland\t089 123456\t"
                      "089 123457\t\t\"Kennt \"\"alle\"\"; mag Käse,\nund Kuchen\"\tGeburtstag\t1950-12-24\tNamenstag\t"
                      "1900-07-26\tHochzeitstag\t2005-05-01\tKennengelernt\t1996-02-29\t?\t2049-10-03\n"
                      "Firma\t\tBeispiel, Meier & Co\t\tWeg 1\t1010\tWien\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n");
}

TEST_F(AddressExport, ACutOffRecordIsNamedAndTheWholeOnesExported) {
    // Appends 100 bytes behind the two whole records, as if writing a third had stopped early.
    std::ofstream(file, std::ios::binary | std::ios::app) << std::string(100, 'x');
    const Result result = exportAddresses(directory.path(), AddressFormat::Csv);
    // ASSERT rather than EXPECT, since the next line reads the first element.
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].find("cut-off"), std::string::npos);
    EXPECT_NE(result.output.find("Wien"), std::string::npos);
    // A directory without any address file is reported as a problem too, so it cannot pass for an
    // address book with no entries.
    TempDir empty;
    EXPECT_EQ(exportAddresses(empty.path(), AddressFormat::VCard).problems.size(), 1u);
}

} // namespace
