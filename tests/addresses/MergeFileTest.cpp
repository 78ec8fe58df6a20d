/*
 * Compares the text that MergeFileContent builds from column flags and address records with the
 * exact bytes expected. Two sample records, one plain and one with a semicolon in its name, run
 * through a table of flag sets, and a further test fills three fields with long values. The last
 * test writes such a text to a file and has LibreOffice convert it, which checks separators,
 * quoting and character set with a real reader.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "LibreOffice.h"
#include "RowName.h"
#include "TempDir.h"
#include "addresses/MergeFile.h"

namespace {

namespace F = AddressFields;

// The values index MergeFlags, so their order must stay that of the flags there. It is not the
// order of the columns: Land is last here but is written before Telefon.
enum Flag { Anrede, Name, Zusatz1, Zusatz2, Plz, Ort, Strasse, Telefon, Telefax, Btx, Land };

MergeFlags flagsOf(std::initializer_list<Flag> set) {
    MergeFlags flags{};
    for (Flag f : set) flags[f] = true;
    return flags;
}

AddressRecord meier() {
    AddressRecord r;
    r.setText(F::Anrede, "Herrn");
    r.setText(F::Name, "Meier");
    r.setText(F::Plz, "10000");
    r.setText(F::Ort, "Berlin");
    r.setText(F::Strasse, "Zollweg 3");
    r.setText(F::Telefon, "030 1234");
    return r;
}

AddressRecord withLand() {
    AddressRecord r = meier();
    r.setText(F::Land, "Deutschland");
    r.setText(F::Name, "Mei;er");
    return r;
}

struct MergeCase {
    const char* name;
    MergeFlags flags;
    std::string content;
};

class MergeFileTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeFileTest, WritesTheFlaggedColumnsInTheirOrder) {
    EXPECT_EQ(MergeFileContent(GetParam().flags, {meier(), withLand()}), GetParam().content);
}

// Meier has no Land, so the OnlyLand row expects an empty line for that record instead of a
// dropped one. With no flag set not even line ends are written. Five columns with four empty
// values give Meier;;;; with four separators.
INSTANTIATE_TEST_SUITE_P(
    Flags, MergeFileTest,
    ::testing::Values(MergeCase{"Shipped", flagsOf({Anrede, Name, Plz, Ort, Strasse}),
                                "Anrede;Name;PLZ;Ort;Strasse\r\nHerrn;Meier;10000;Berlin;Zollweg 3\r\n"
                                "Herrn;\"Mei;er\";10000;Berlin;Zollweg 3\r\n"},
                      MergeCase{"OnlyLand", flagsOf({Land}), "Land\r\n\r\nDeutschland\r\n"},
                      MergeCase{"None", flagsOf({}), ""},
                      MergeCase{"LandBeforeTelefon", flagsOf({Telefon, Land}),
                                "Land;Telefon\r\n;030 1234\r\nDeutschland;030 1234\r\n"},
                      MergeCase{"EmptyFieldsInside", flagsOf({Name, Zusatz1, Zusatz2, Telefax, Btx}),
                                "Name;Zusatz1;Zusatz2;Telefax;BTX\r\nMeier;;;;\r\n\"Mei;er\";;;;\r\n"}),
    RowName());

TEST(MergeFile, FullWidthFieldsAreWrittenWhole) {
    AddressRecord r;
    r.setText(F::Anrede, std::string(15, 'a'));
    r.setText(F::Name, std::string(25, 'n'));
    r.setText(F::Zusatz1, std::string(25, 'z'));
    MergeFlags all{};
    all.fill(true);
    std::string content = MergeFileContent(all, {r});
    std::string line = content.substr(content.find("\r\n") + 2);
    // Eleven columns need ten separators: two between the filled fields and eight after them.
    EXPECT_EQ(line, std::string(15, 'a') + ";" + std::string(25, 'n') + ";" + std::string(25, 'z') + ";;;;;;;;\r\n");
}

// The full path of a program on PATH; empty when there is none.
// A word processor's mail merge reads the file as semicolon-separated Windows-1252 text: LibreOffice,
// when it is installed, converts it to comma-separated UTF-8 with the expected columns.
TEST(MergeFile, LibreOfficeReadsTheColumns) {
    const std::string soffice = LibreOfficeProgram();
    if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempDir directory;
    AddressRecord abel = meier();
    abel.setText(F::Name, "Abel");
    abel.setText(F::Ort, "M\xFCnchen");
    // Separators and quotes inside values stay inside their field.
    AddressRecord semicolons = meier();
    semicolons.setText(F::Name, "Der \"Laden\"");
    semicolons.setText(F::Strasse, "Weg; mit Semikolon 1");
    semicolons.setText(F::Ort, "Ort;Semi");
    const std::string input = directory.path() + "/A0000000.csv";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LibreOffice opens it.
    std::ofstream(input, std::ios::binary)
        << MergeFileContent(flagsOf({Anrede, Name, Plz, Ort, Strasse}), {meier(), abel, semicolons});
    // 59 and 44 are the character codes of semicolon and comma, 34 that of the quote; 1 and 76
    // select Windows-1252 and UTF-8.
    const auto converted = ConvertWithLibreOffice(soffice, input, "CSV:59,34,1",
                                                  "csv:Text - txt - csv (StarCalc):44,34,76", directory.path());
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(*converted, "Anrede,Name,PLZ,Ort,Strasse\nHerrn,Meier,10000,Berlin,Zollweg 3\n"
                          "Herrn,Abel,10000,M\xC3\xBCnchen,Zollweg 3\n"
                          "Herrn,\"Der \"\"Laden\"\"\",10000,Ort;Semi,Weg; mit Semikolon 1\n");
}

} // namespace
