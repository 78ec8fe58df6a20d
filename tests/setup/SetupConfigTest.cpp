/*
 * Checks how the setup record turns into the global settings the setup program reads, and how the
 * record's fields are found inside a program image. Most tests build a record from defaults plus a
 * few given values, load it, parse the program list and compare the globals. Those globals are
 * shared by all tests, so a test that reads them loads a record first. The last two tests work on
 * byte images instead: one on fields that occur twice or are cut off, the other comparing the
 * quick check after a change with a full search.
 */
#include "setup/SetupConfig.h"
#include "RowName.h"
#include "platform/Ansi.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

using namespace setup;

namespace {

// A record with the defaults, except the given values (UTF-8, padded to the field's capacity).
SetupRecord recordWith(const std::map<char, std::string>& values) {
    // Fields not named in the map keep their default, so a test sets just what it is about. A key
    // that no field has is ignored without an error.
    SetupRecord record;
    for (std::size_t i = 0; i < SetupFields.size(); ++i) {
        record[i] = defaultFieldText(SetupFields[i]);
        if (auto value = values.find(SetupFields[i].key); value != values.end()) {
            // The conversion comes before the padding because the capacity counts stored bytes:
            // "ü" is two bytes in UTF-8 but one in ANSI. Padding first would leave the field one
            // byte short after the conversion.
            std::string stored = platform::ansi(value->second);
            // This also cuts a value longer than the field, so a row with too long a text tests
            // its beginning only.
            stored.resize(SetupFields[i].capacity, ' ');
            // The first four bytes, the three marker bytes and the key, stay as they are. Only the
            // value behind them is exchanged.
            record[i].replace(4, std::string::npos, stored);
        }
    }
    return record;
}

// parseProgramList takes no argument and works on what loadSetupConfig has just stored, so the
// order matters: swapped, ProgramList would come from the record of an earlier load.
void load(const std::map<char, std::string>& values) {
    loadSetupConfig(recordWith(values));
    parseProgramList();
}

} // namespace

// The placeholders &n, &q and &z are still in the texts after loading, while "\n" has already
// become a line break.
TEST(SetupConfig, ProgramCarriesTheDefaultRecord) {
    loadSetupConfig();
    parseProgramList();
    EXPECT_TRUE(FlatCopy);
    EXPECT_EQ(DiskCount, 1);
    EXPECT_EQ(SetupTitle, "Lorimak V3.0 - Setup");
    EXPECT_EQ(EndText, "Installation ist beendet.");
    EXPECT_EQ(DirectoryText, "Bitte geben Sie das Installations-Directory ein.");
    EXPECT_EQ(GroupName, "Lorimak");
    EXPECT_EQ(GroupFileName, "Lorimak");
    EXPECT_EQ(DirectoryProposal, "KOLIBANT");
    EXPECT_EQ(DiskPromptText, "Bitte legen Sie die Diskette Nummer &n ein ...");
    EXPECT_EQ(CopyProgressText, "Setup kopiert \r\nvon: &q \r\nnach: &z");
    EXPECT_EQ(DiskLabel, "");
    EXPECT_EQ(FollowUpProgram, "");
    EXPECT_EQ(FollowUpParameters, "");
    EXPECT_EQ(PreRunProgram, "");
    // Stops the test here if the list is empty, since the next lines index it.
    ASSERT_EQ(ProgramList.size(), 1u);
    EXPECT_EQ(ProgramList[0].File, "KOLIBANT.EXE");
    EXPECT_EQ(ProgramList[0].Title, "Lorimak");
    EXPECT_FALSE(ProgramList[0].Copied);
}

TEST(SetupConfig, StoredFieldsHaveLengthMarkerKeyAndPadding) {
    for (const auto& field : SetupFields) {
        auto text = defaultFieldText(field);
        ASSERT_EQ(text.size(), 4 + field.capacity) << field.key;
        EXPECT_EQ(text.substr(0, 4), std::string("\xE1\xE2\xE3") + field.key);
        // For an empty default the last character that is not a blank is the key at index 3, which
        // gives 3 + 1 = 4 + 0. The sum holds only for defaults that do not end in a blank
        // themselves.
        EXPECT_EQ(text.find_last_not_of(' ') + 1, 4 + std::string(field.defaultValue).size()) << field.key;
    }
}

namespace {

struct CopyModeCase {
    const char* name;
    std::string value;
    bool flat;
};

class CopyModeTest : public ::testing::TestWithParam<CopyModeCase> {};

} // namespace

TEST_P(CopyModeTest, CopyModeIsFlatOnlyForLowerCaseF) {
    const CopyModeCase& c = GetParam();
    load({{'2', c.value}});
    EXPECT_EQ(FlatCopy, c.flat) << c.value;
}

// GoogleTest builds the test names from the last argument, so the rows of a suite need names that
// differ and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, CopyModeTest,
                         ::testing::Values(CopyModeCase{"LowerCaseF", "f", true},
                                           CopyModeCase{"UpperCaseF", "F", false}, CopyModeCase{"Blank", " ", false},
                                           CopyModeCase{"OtherLetter", "x", false}),
                         RowName());

namespace {

struct DiskCountCase {
    const char* name;
    std::string value;
    int count;
};

class DiskCountTest : public ::testing::TestWithParam<DiskCountCase> {};

// Values are padded on the right to two characters. "0" therefore fails as "3" does, because of
// its blank, and only "00" tests a real zero. A blank in front is accepted: " 3" gives 3.
const DiskCountCase DiskCountCases[] = {
    {"One", "01", 1},        {"Two", "02", 2},      {"Twelve", "12", 12}, {"LeadingBlank", " 3", 3},
    {"DoubleZero", "00", 1}, {"Zero", "0", 1},      {"Empty", "", 1},     {"LetterFirst", "x1", 1},
    {"LetterLast", "3x", 1}, {"Negative", "-1", 1}, {"OneDigit", "3", 1}, // "3" is stored as "3 ": not a number
};

} // namespace

TEST_P(DiskCountTest, DiskCountFallsBackToOne) {
    const DiskCountCase& c = GetParam();
    load({{'1', c.value}});
    EXPECT_EQ(DiskCount, c.count) << '"' << c.value << '"';
}

INSTANTIATE_TEST_SUITE_P(Rows, DiskCountTest, ::testing::ValuesIn(DiskCountCases), RowName());

TEST(SetupConfig, TrimmingRemovesPaddingAndTurnsBackslashNIntoLineBreaks) {
    // The literal is split after \xE3 because a hex escape takes every hex digit that follows;
    // written together, the key "3" would become part of the escape.
    EXPECT_EQ(trimField("\xE1\xE2\xE3"
                        "3"
                        "  Titel  mit Blanks   "),
              "  Titel  mit Blanks");
    EXPECT_EQ(trimField("\xE1\xE2\xE3"
                        "3"
                        "     "),
              "");
    EXPECT_EQ(trimField("\xE1\xE2\xE3"
                        "3"
                        "a\\nb\\n\\n"),
              "a\r\nb\r\n\r\n");
    // The value is two backslashes, "n" and "x". The first backslash stays and the second forms
    // the line break with the "n", so a doubled backslash is no escape.
    EXPECT_EQ(trimField("\xE1\xE2\xE3"
                        "3"
                        "\\\\nx"),
              "\\\r\nx");
    // A text shorter than the four bytes of markers and key gives an empty value.
    EXPECT_EQ(trimField("\xE1\xE2"), "");

    // The line breaks have to work in the fields that are processed further too: the group name
    // and a title inside the program list.
    load({{'3', "Setup\\nTeil 2"}, {'6', "Gruppe\\nZwei"}, {'7', "a.exe(Erste\\nZeile)"}});
    EXPECT_EQ(SetupTitle, "Setup\r\nTeil 2");
    EXPECT_EQ(GroupName, "Gruppe\r\nZwei");
    EXPECT_EQ(ProgramList.at(0).Title, "Erste\r\nZeile");
}

TEST(SetupConfig, FieldsOfBlanksGiveEmptySettings) {
    load({{'3', ""}, {'6', ""}, {'8', ""}, {'B', ""}, {'C', ""}, {'D', ""}});
    EXPECT_EQ(SetupTitle, "");
    EXPECT_EQ(GroupName, "");
    EXPECT_EQ(GroupFileName, "");
    EXPECT_EQ(DirectoryProposal, "");
    EXPECT_EQ(DiskLabel, "");
    EXPECT_EQ(FollowUpProgram, "");
    EXPECT_EQ(PreRunProgram, "");
}

namespace {

// The value is UTF-8, while the expected names are ANSI bytes, hence \xFC for "ü".
struct GroupNameCase {
    const char* name;
    std::string value, groupName, fileName;
};

class GroupNameTest : public ::testing::TestWithParam<GroupNameCase> {};

const GroupNameCase GroupNameCases[] = {
    {"Umlaut17Characters", "Mein Büro-Paket 2", "Mein B\xFCro-Paket 2 ", "MeinBroP"}, // 17 characters
    {"Digits17Characters", "12345678901234567", "12345678901234567 ", "12345678"},    // 17 characters get a blank
    {"Digits16Characters", "1234567890123456", "1234567890123456", "12345678"},
    {"Digits18Characters", "123456789012345678", "123456789012345678", "12345678"},
    {"DashAndUnderscore", "A-B_C", "A-B_C", "ABC"},
    {"OnlyDashes", "---", "---", ""},
};

} // namespace

// The file name keeps unaccented letters and digits and stops at eight: "Mein Büro-Paket 2" loses
// its blanks, the "ü" and the dash and ends as "MeinBroP". A name of dashes alone leaves an empty
// file name. The added blank depends on a length of exactly 17; names of 16 and 18 characters stay
// unchanged.
TEST_P(GroupNameTest, GroupNameAndItsFileName) {
    const GroupNameCase& c = GetParam();
    load({{'6', c.value}});
    EXPECT_EQ(GroupName, c.groupName) << c.value;
    EXPECT_EQ(GroupFileName, c.fileName) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Rows, GroupNameTest, ::testing::ValuesIn(GroupNameCases), RowName());

struct ExpectedProgram {
    std::string file, title;
};
struct ProgramListCase {
    const char* name;
    std::string text;
    std::vector<ExpectedProgram> entries;
};

class ProgramListTest : public ::testing::TestWithParam<ProgramListCase> {};

TEST_P(ProgramListTest, ProgramList) {
    const ProgramListCase& c = GetParam();
    load({{'7', c.text}});
    // Has to stop the test on a mismatch, because the loop indexes ProgramList by the number of
    // expected entries.
    ASSERT_EQ(ProgramList.size(), c.entries.size()) << c.text;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_EQ(ProgramList[i].File, c.entries[i].file) << c.text << " #" << i;
        EXPECT_EQ(ProgramList[i].Title, c.entries[i].title) << c.text << " #" << i;
        EXPECT_FALSE(ProgramList[i].Copied);
    }
}

// File names are put in upper case and get .EXE if they have no extension; without a title the
// part before the first dot serves, so "x.y.z" gives "X". A semicolon at the end adds no entry,
// but an empty text and an empty place between two semicolons each give one named ".EXE".
INSTANTIATE_TEST_SUITE_P(
    Rows, ProgramListTest,
    ::testing::Values(
        ProgramListCase{"TwoPrograms", "a;b.hlp(Hilfe)", {{"A.EXE", "A"}, {"B.HLP", "Hilfe"}}},
        ProgramListCase{"NameOnly", "prog", {{"PROG.EXE", "PROG"}}},
        ProgramListCase{"EmptyTitle", "x.exe()", {{"X.EXE", "X"}}},
        ProgramListCase{"TitleAndEndingSemicolon", "Kolibant.Exe(Mein Tagebuch);", {{"KOLIBANT.EXE", "Mein Tagebuch"}}},
        ProgramListCase{"Empty", "", {{".EXE", ""}}},
        ProgramListCase{"EmptyMiddleEntry", "a;;b", {{"A.EXE", "A"}, {".EXE", ""}, {"B.EXE", "B"}}},
        ProgramListCase{"OwnExtensions", "readme.txt(Lies mich);x.y.z", {{"README.TXT", "Lies mich"}, {"X.Y.Z", "X"}}},
        // A title holding ";" splits the rest oddly.
        ProgramListCase{"SemicolonInTitle", "a(b;c)", {{"A.EXE", "b;c"}, {"C).EXE", "C)"}}},
        // No ")": the title is the name.
        ProgramListCase{"UnclosedTitle", "a(offen", {{"A.EXE", "A"}}}),
    RowName());

namespace {

struct ProposalCase {
    const char* name;
    std::string value, proposal;
};

class DirectoryProposalTest : public ::testing::TestWithParam<ProposalCase> {};

} // namespace

TEST_P(DirectoryProposalTest, DirectoryProposalLosesLeadingBlanks) {
    const ProposalCase& c = GetParam();
    load({{'8', c.value}});
    EXPECT_EQ(DirectoryProposal, c.proposal) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Rows, DirectoryProposalTest,
                         ::testing::Values(ProposalCase{"LeadingBlanksAndInnerBlank", "   KOLI BANT", "KOLI BANT"},
                                           ProposalCase{"OneLetter", "X", "X"},
                                           ProposalCase{"OneLetterAfterBlanks", "  X", "X"},
                                           ProposalCase{"OnlyBlanks", "     ", ""}),
                         RowName());

namespace {

struct FollowUpCase {
    const char* name;
    std::string value, program, parameters;
};

class FollowUpTest : public ::testing::TestWithParam<FollowUpCase> {};

} // namespace

// Only one blank separates program and parameters. In "  nach.exe  a b" the leading blanks go, the
// first blank after the name is used up and the second stays, giving " a b".
TEST_P(FollowUpTest, FollowUpProgramAndParameters) {
    const FollowUpCase& c = GetParam();
    load({{'C', c.value}});
    EXPECT_EQ(FollowUpProgram, c.program) << c.value;
    EXPECT_EQ(FollowUpParameters, c.parameters) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Rows, FollowUpTest,
                         ::testing::Values(FollowUpCase{"WithParameter", "INST.EXE /q", "INST.EXE", "/q"},
                                           FollowUpCase{"LowerCaseAlone", "inst.exe", "INST.EXE", ""},
                                           FollowUpCase{"BlanksAroundTheProgram", "  nach.exe  a b", "NACH.EXE",
                                                        " a b"},
                                           FollowUpCase{"Empty", "", "", ""}),
                         RowName());

// Unlike the follow-up program, this name keeps its lower case.
TEST(SetupConfig, PreRunProgramLosesLeadingBlanksAndDiskLabelStaysAsGiven) {
    load({{'D', "  vorher.exe"}, {'B', "INSTALL&n"}});
    EXPECT_EQ(PreRunProgram, "vorher.exe");
    EXPECT_EQ(DiskLabel, "INSTALL&n");
}

TEST(SetupConfig, FieldsAreFoundOnlyWhenEachOccursOnce) {
    std::vector<unsigned char> image = {'x', 'y'};
    for (const auto& field : SetupFields) {
        // A field in the image is a length byte, counting markers, key and value, and then the
        // text itself. The zero pushed after it is not part of the field.
        image.push_back(static_cast<unsigned char>(4 + field.capacity));
        auto text = defaultFieldText(field);
        image.insert(image.end(), text.begin(), text.end());
        image.push_back(0);
    }
    auto located = locateSetupFields(image);
    ASSERT_TRUE(located.locations);
    EXPECT_EQ(readSetupRecord(image, *located.locations)[2], defaultFieldText(SetupFields[2]));

    auto doubled = image;
    // Skips the two filler bytes "xy" and copies the first field: length byte, three markers, key
    // and one character make 6, and the zero is the seventh.
    doubled.insert(doubled.end(), image.begin() + 2, image.begin() + 2 + 6 + 1); // field 2 once more
    EXPECT_EQ(locateSetupFields(doubled).error, LocateError::Ambiguous);
    EXPECT_EQ(locateSetupFields(doubled).failedKey, '2');

    // A field cut off by the end of the file does not count.
    std::vector<unsigned char> cut(image.begin(), image.end() - 3);
    // Three bytes less removes the final zero and the last two characters of field D. Taking off
    // the zero alone would leave the field whole.
    EXPECT_EQ(locateSetupFields(cut).error, LocateError::Missing);
    EXPECT_EQ(locateSetupFields(cut).failedKey, 'D');
}

// Checking only around the changed bytes finds what a search of the whole image finds: random values,
// made of field starts and their pieces, put into one or two random fields. A start may cross the
// beginning of a value (the key '6' is the length byte of the fields of 50 characters) or its end (a
// value that fills its field is followed by the rest of a start); in the second record field D lies
// inside the value of field 7, so a value can also overwrite a start.
TEST(SetupConfig, ChangedValuesKeepTheFieldsExactlyWhenAWholeSearchFindsThemUnmoved) {
    // The seed is fixed and the numbers are reduced with % instead of a library distribution, so a
    // failing round can be repeated with any standard library.
    std::mt19937 random(11);
    const std::vector<unsigned char> alphabet = {5, 54, 104, 0xE1, 0xE2, 0xE3, '3', '6', '7', 'C', 'D', ' '};
    const std::vector<unsigned char> startOf50 = {54, 0xE1, 0xE2, 0xE3, 'C'}; // of any field of 50 characters
    auto startOf = [](const SetupFieldInfo& field) {
        return std::vector<unsigned char>{static_cast<unsigned char>(4 + field.capacity), 0xE1, 0xE2, 0xE3,
                                          static_cast<unsigned char>(field.key)};
    };
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "field D inside field 7" : "fields one after the other");
        std::vector<unsigned char> image;
        for (std::size_t i = 0; i < SetupFields.size(); ++i) {
            const auto& field = SetupFields[i];
            // D is the last field; in this layout it is written into the value of field 7 instead.
            if (nested && field.key == 'D') break;
            const auto start = startOf(field);
            image.insert(image.end(), start.begin(), start.end());
            std::string value = defaultFieldText(field).substr(4);
            if (nested && field.key == '7') {
                std::string inner = defaultFieldText(SetupFields.back()).substr(4);
                // Replaces as many bytes as it inserts, 5 for the start and the rest for D's
                // value, so field 7 keeps its length. The first four bytes are borrowed from field
                // 7's own start, which is why the length byte is set to D's on the next line.
                value.replace(10, 5 + inner.size(), std::string(start.begin(), start.end() - 1) + 'D' + inner);
                value[10] = char(4 + SetupFields.back().capacity);
            }
            image.insert(image.end(), value.begin(), value.end());
            // The rest of a start after every field: 1 to 4 of its last bytes.
            image.insert(image.end(), startOf50.begin() + 1 + std::ptrdiff_t(i % 4), startOf50.end());
        }
        const auto located = locateSetupFields(image);
        ASSERT_TRUE(located.locations) << int(located.error) << located.failedKey;
        const FieldLocations& locations = *located.locations;
        int kept = 0, refused = 0;
        for (int round = 0; round < 4000; ++round) {
            // Each round starts from the untouched image, so the locations found above are still
            // the right ones to compare with.
            auto changed = image;
            std::vector<std::pair<std::size_t, std::size_t>> ranges;
            // With two changes the same field may be drawn twice, or field 7 together with the D
            // inside it, so the ranges can overlap and come in any order.
            for (int fields = 1 + int(random() % 2); fields > 0; --fields) {
                const std::size_t i = random() % SetupFields.size();
                const std::size_t capacity = SetupFields[i].capacity;
                // At least a third of the values fill their field, since only those reach the
                // bytes behind it. A shorter value leaves the rest of the field as it was.
                const std::size_t length = random() % 3 == 0 ? capacity : 1 + random() % capacity;
                std::vector<unsigned char> value;
                // Aims at the beginning of a value: behind the key '6', which is byte 54, these
                // four bytes complete a second start of field C.
                if (random() % 4 == 0) value.assign(startOf50.begin() + 1, startOf50.end());
                while (value.size() < length) {
                    if (random() % 16 == 0) value.insert(value.end(), startOf50.begin(), startOf50.end());
                    else value.push_back(alphabet[random() % alphabet.size()]);
                }
                // The value can have grown too long, by the four bytes put in first or by a whole
                // start added near the end. Without the cut it would overwrite what follows the
                // field.
                value.resize(length);
                // Aims at the end of a value. The piece fits the bytes behind the field when it is
                // 1 + i % 4 long: for i % 4 = 1 the value ends in 54, 0xE1 and 0xE2, 0xE3, 'C'
                // follow. The minimum keeps the piece inside a field of one character.
                if (length == capacity && random() % 2 == 0) {
                    const std::size_t piece = std::min<std::size_t>(length, 1 + random() % 4);
                    std::copy(startOf50.begin(), startOf50.begin() + std::ptrdiff_t(piece),
                              value.end() - std::ptrdiff_t(piece));
                }
                // The value begins five bytes after the field's offset, behind length byte,
                // markers and key.
                const std::size_t from = locations.offsets[i] + 5;
                std::copy(value.begin(), value.end(), changed.begin() + std::ptrdiff_t(from));
                ranges.emplace_back(from, from + length);
            }
            const auto whole = locateSetupFields(changed);
            // Finding every field is not enough, because one whose start was overwritten could
            // turn up once at another place. The offsets must be equal too.
            const bool unmoved = whole.locations && whole.locations->offsets == locations.offsets;
            ASSERT_EQ(keepsFieldLocations(changed, locations, ranges), unmoved) << "round " << round;
            ++(unmoved ? kept : refused);
        }
        // Both answers must occur often, or a check that always gave the same one could pass
        // unnoticed.
        EXPECT_GT(kept, 100);
        EXPECT_GT(refused, 100);
    }
}
