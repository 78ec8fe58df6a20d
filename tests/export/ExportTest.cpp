// lorimak-export: the JSON export read back gives the month files byte for byte; an import keeps the
// days a diary has; damaged files are named and skipped; the readable formats; the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>

#include "CommandLine.h"
#include "DiaryText.h"
#include "Export.h"
#include "GeneratedMonthFiles.h"
#include "RowName.h"
#include "TempDir.h"
#include "diary/DiaryEditor.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Paths.h"
#include "points/PointsMonthFiles.h"
#include "storage/Calendar.h"

namespace fs = std::filesystem;
using namespace lorimak_export;

namespace {

// A file that cannot be opened reads as an empty string, not as an error. Binary mode keeps CR LF
// and zero bytes as they are, which the byte comparisons depend on.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The old content is dropped, so a caller that wants to append reads the file first and passes old
// and new bytes together. The temporary stream closes at the end of the statement: the file is
// complete before a tool run that follows.
void writeWhole(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Every regular file of a directory with its bytes.
std::map<std::string, std::string> filesOf(const std::string& directory) {
    // The map sorts by name, so two snapshots compare equal whatever order the directory lists its
    // files in. Comparing them shows a created, a removed and a changed file alike.
    std::map<std::string, std::string> files;
    for (const auto& item : fs::directory_iterator(directory))
        files[item.path().filename().string()] = readWhole(item.path());
    return files;
}

// The diary's own functions fill the source directory, which is what gets exported; most imports
// go to the target, so the two can be compared. The functions work on process-wide state (current
// day, text buffer, points entry), which a test sets through onDay and PutDiaryText before it
// saves or reads.
class MonthFileExport : public ::testing::Test {
protected:
    // Saving and reading an entry take no directory: they work in the one entered here, and the
    // tests then pass source.path() to the export to reach the same files.
    void SetUp() override { source.enter(); }
    // Day, text buffer and points entry are globals that outlive the fixture. Without the reset
    // the next test in this process would start with what the last one left there.
    void TearDown() override {
        ResetCurrentDay();
        ResetDiaryTextBuffer();
        ResetPointsEntry();
    }
    // Changes a day through the program's own month-file operations, as a user's editing does.
    static void onDay(int day, int month, int year) {
        // The year is kept as its distance from 1900, so 1994 becomes 94 and 2000 becomes 100. The
        // file names follow from that: June 1994 is DI0694.DI and DI0694.PS, January 2000 is
        // DI01100.DI.
        CurrentDay = {int16_t(day), int16_t(month), int16_t(year - 1900)};
        // The names are built from CurrentDay, so this comes after the assignment. Without it a
        // save or read would still go to the files of the month chosen before.
        BuildMonthFileNames();
    }
    // The files are compared, not kept: in memory, an import of thousands of them does not wait for the disk.
    TempDir source{TempDir::InMemory};
    TempDir target{TempDir::InMemory};
};

// Thirty years of daily entries, edited here and there, come back identical after export and import:
// deletions store the remaining blocks anew, so the tags of a file restart in different places.
TEST_F(MonthFileExport, JsonExportReadBackGivesEveryMonthFileByteForByte) {
    // 1990 to 2019, one diary file and one points file a month: 30 * 12 * 2 = 720 files, the
    // number checked below. The edits that follow stay within these years and so add no file.
    generated::writeYears(1990, 30);
    onDay(15, 6, 1994);
    ASSERT_EQ(deleteDiaryEntry(), 0);
    ASSERT_EQ(deletePointsEntry(), 0);
    onDay(3, 2, 2005);
    // The text mixes CR LF with a lone LF, so one kind of line end applied to the whole text on
    // import could not rebuild it. The byte \xfc is a Windows-1252 letter that has to survive the
    // way through UTF-8 and back.
    PutDiaryText("Eine Zeile\r\nmit \xfc und nur LF\nam Ende");
    ASSERT_EQ(saveDiaryEntry(int(std::strlen(DiaryTextBuffer))), 0);
    int8_t scores[CategoryCount] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 9};
    ASSERT_EQ(savePointsEntry(scores), 0);
    onDay(31, 12, 2019);
    PutDiaryText(std::string(95, 'x')); // fills the head block exactly: the entry takes a second block
    ASSERT_EQ(saveDiaryEntry(95), 0);

    const Result diary = exportDiary(source.path(), {}, DiaryFormat::Json);
    const Result points = exportPoints(source.path(), {}, PointsFormat::Json);
    // front() would be undefined on an empty list, but gtest evaluates what is streamed only when
    // the expectation fails, which here means that there is a problem to show.
    EXPECT_TRUE(diary.problems.empty()) << diary.problems.front();
    EXPECT_TRUE(points.problems.empty());
    const Result diaryIn = importJson(diary.output, target.path(), {});
    const Result pointsIn = importJson(points.output, target.path(), {});
    EXPECT_TRUE(diaryIn.problems.empty()) << diaryIn.problems.front();
    EXPECT_TRUE(pointsIn.problems.empty());

    const auto before = filesOf(source.path());
    const auto after = filesOf(target.path());
    ASSERT_EQ(before.size(), 720u);
    // Equal counts, together with the loop finding each source name in the target, show that both
    // directories hold the same set of names and no extra file.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        // This stops the test before at() would throw for a missing name.
        ASSERT_TRUE(after.count(name)) << name;
        // Comparing inside EXPECT_TRUE keeps the two binary contents out of the failure message,
        // where EXPECT_EQ would print both; the name is enough to find the file.
        EXPECT_TRUE(after.at(name) == bytes) << name << " differs";
    }
}

TEST_F(MonthFileExport, AnImportKeepsTheDaysTheDiaryHasUnlessToldToReplaceThem) {
    onDay(3, 6, 1994);
    PutDiaryText("alt");
    ASSERT_EQ(saveDiaryEntry(3), 0);
    // The first entry collides with the day just saved, the second is new, so one import shows
    // both outcomes. In the raw string \n stays a JSON escape and reaches the importer as a line
    // feed.
    const std::string json = R"({"lorimak": "diary", "version": 1, "entries": [
        {"date": "1994-06-03", "text": "neu\nzweite Zeile", "stored": {"position": 0, "restarts": [0, 3, 5]}},
        {"date": "1994-06-04", "text": "vierter", "stored": {"position": 1, "restarts": [0, 3, 5]}}]})";
    Result result = importJson(json, source.path(), {});
    // A day that is kept is reported in the output and not among the problems, so skipping does
    // not make the import fail; the command line test below gets status 0 for the same case.
    EXPECT_NE(result.output.find("skipped 1994-06-03"), std::string::npos) << result.output;
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();
    // The 3rd of June is still the current day from the start of the test, and the import has not
    // gone through the editor's buffer on purpose of this check: the read fills it anew from the
    // file.
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "alt");
    onDay(4, 6, 1994);
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "vierter");

    ImportOptions replace;
    replace.replace = true;
    // The same document again, now with both days present: the 3rd was kept the first time and the
    // 4th came from the first import. Both have to be overwritten.
    result = importJson(json, source.path(), replace);
    onDay(3, 6, 1994);
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "neu\r\nzweite Zeile") << "line ends go back to CR LF";
    onDay(4, 6, 1994);
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "vierter") << "replaced, not added a second time";
    std::vector<DiaryListEntry> listed;
    // Reading a day gives one entry even if the file held two for it. The list scan goes through
    // the whole month file, so a second copy of either day would make the count 3 or more.
    scanDiaryMonthForList(source.path() + "/DI0694.DI", listed);
    EXPECT_EQ(listed.size(), 2u);
}

TEST_F(MonthFileExport, DamagedFilesAreNamedAndTheirSoundEntriesKept) {
    onDay(1, 3, 1995);
    PutDiaryText("erster");
    ASSERT_EQ(saveDiaryEntry(6), 0);
    // The pieces alternate between damaged and sound: a stray block, day 2, day 40, then a cut-off
    // day 3. Day 2 is found only if the reader gets back in step after the stray block.
    std::string damaged = generated::storedPiece(std::string(100, 'y')); // a block outside an entry
    damaged += generated::freshEntry(2, "zweiter");
    damaged += generated::freshEntry(40, "Tag 40");                // no day of a month
    damaged += generated::freshEntry(3, "dritter").substr(0, 150); // cut off
    // The arguments are evaluated before writeWhole truncates the file, so the sound entry for day
    // 1 is read first and written back in front of the damage.
    writeWhole(source.path() + "/DI0395.DI", readWhole(source.path() + "/DI0395.DI") + damaged);
    // pointsRecord takes the month first and then the day, so this is the 7th of April, while
    // freshEntry takes the day alone. The three bytes behind it are the start of a record that
    // never ends.
    writeWhole(source.path() + "/DI0495.PS", generated::pointsRecord(4, 7) + "\x01\x02\x03");

    const Result diary = exportDiary(source.path(), {}, DiaryFormat::Text);
    EXPECT_NE(diary.output.find("erster"), std::string::npos);
    EXPECT_NE(diary.output.find("zweiter"), std::string::npos);
    EXPECT_EQ(diary.output.find("Tag 40"), std::string::npos);
    // One problem each for the stray block, the day 40 and the cut-off entry; the sound days 1 and
    // 2 add none.
    ASSERT_EQ(diary.problems.size(), 3u);
    // rfind with position 0 can match at the very start only, so this tests for a prefix: the
    // message has to begin with the file name and the byte offset.
    for (const auto& problem : diary.problems) EXPECT_EQ(problem.rfind("DI0395.DI at byte ", 0), 0u) << problem;
    const Result points = exportPoints(source.path(), {}, PointsFormat::Csv);
    EXPECT_NE(points.output.find("1995-04-07,"), std::string::npos);
    ASSERT_EQ(points.problems.size(), 1u);
    EXPECT_NE(points.problems[0].find("cut off"), std::string::npos);
    // An import does not append behind a cut-off record: the file stays as it is.
    const std::string before = readWhole(source.path() + "/DI0495.PS");
    // The export leaves out the three stray bytes, so what it gives is a sound document. Importing
    // it into the empty target works, which shows that the refusal further down comes from the
    // target file and not from the JSON.
    const Result imported = importJson(exportPoints(source.path(), {}, PointsFormat::Json).output, target.path(), {});
    EXPECT_TRUE(imported.problems.empty());
    writeWhole(target.path() + "/DI0495.PS", before);
    ImportOptions replace;
    // With replace the 7th of April is not passed over as a day already there, so the import has
    // to deal with the damaged file itself.
    replace.replace = true;
    const auto refused =
        importJson(exportPoints(source.path(), {}, PointsFormat::Json).output, target.path(), replace).problems;
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("DI0495.PS: ends in a cut-off record"), std::string::npos) << refused[0];
    EXPECT_EQ(refused[1], "nothing imported");
    EXPECT_EQ(readWhole(target.path() + "/DI0495.PS"), before);
}

TEST_F(MonthFileExport, ReadableFormatsCarryFullDatesWeekdaysAndUtf8) {
    onDay(15, 6, 1994);
    PutDiaryText("Im B\xfcro\r\nzweite Zeile");
    ASSERT_EQ(saveDiaryEntry(int(std::strlen(DiaryTextBuffer))), 0);
    int8_t scores[CategoryCount] = {3, 7, 7, 1, 1, 3, 7, 3, 1, 7};
    ASSERT_EQ(savePointsEntry(scores), 0);
    onDay(1, 1, 2026);
    PutDiaryText("Neujahr");
    ASSERT_EQ(saveDiaryEntry(7), 0);

    // Line ends come out as plain LF whatever the month file holds, and the byte \xfc becomes the
    // two UTF-8 bytes c3 bc. Both entries are in one output, although 2026 lies in a file with a
    // three-digit year.
    EXPECT_EQ(exportDiary(source.path(), {}, DiaryFormat::Markdown).output,
              "## Mittwoch, 15.06.1994\n\nIm B\xc3\xbcro\nzweite Zeile\n\n## Donnerstag, 01.01.2026\n\nNeujahr\n\n");
    MonthRange onlyNewer;
    // Only the lower end is set, which leaves the range open towards later months: June 1994 falls
    // out, January 2026 stays.
    onlyNewer.from = *parseMonth("2000-01");
    EXPECT_EQ(exportDiary(source.path(), onlyNewer, DiaryFormat::Text).output,
              "Donnerstag, 01.01.2026\n----------------------\nNeujahr\n\n");
    // Points were saved for June 1994 alone, so the diary entry of 2026 gives no row here. The
    // scores stand in the order of the array that was saved.
    EXPECT_EQ(exportPoints(source.path(), {}, PointsFormat::Csv).output,
              "date,Beruf,Finanzen,Familie,Liebe,Hobby,Kultur,Sport,Essen,Trinken,Gesundheit\n"
              "1994-06-15,3,7,7,1,1,3,7,3,1,7\n");
    // A month is four digits, a dash and two digits from 01 to 12; anything else gives an empty
    // optional, so a caller tests the result before using it as above.
    EXPECT_FALSE(parseMonth("1994-13"));
    EXPECT_FALSE(parseMonth("1994-6"));
}

using ToolRun = CommandRun;

// Error messages are merged into the output, so one string can be searched for both. The arguments
// are put into a shell command unquoted: they may hold several options, and a path with a space
// would fall apart.
ToolRun runTool(const std::string& arguments) {
    return RunCommand(std::string(LORIMAK_EXPORT_TOOL) + " " + arguments + " 2>&1");
}

TEST_F(MonthFileExport, TheCommandLineSaysWhatWentWrongInItsExitStatus) {
    onDay(15, 6, 1994);
    PutDiaryText("Text");
    ASSERT_EQ(saveDiaryEntry(4), 0);
    const std::string json = target.path() + "/diary.json";
    EXPECT_EQ(runTool("diary --format json -o " + json + " " + source.path()).status, 0);
    EXPECT_EQ(runTool("import --format json " + json + " " + target.path()).status, 0);
    EXPECT_EQ(readWhole(target.path() + "/DI0694.DI"), readWhole(source.path() + "/DI0694.DI"));
    // The second import finds the day already there. It says so, but the status stays 0, since
    // keeping a day is no failure.
    const ToolRun again = runTool("import --format json " + json + " " + target.path());
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.output.find("skipped 1994-06-15"), std::string::npos);

    // Three bytes are too few for an entry, and the name is that of a month file, so the export
    // has something to name. The status is 1 even though June is sound.
    writeWhole(source.path() + "/DI0794.DI", "abc");
    const ToolRun damaged = runTool("diary " + source.path());
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.output.find("DI0794.DI"), std::string::npos);
    // An import waits for nobody: while a diary holds the directory it refuses and changes nothing.
    TempDir open;
    ASSERT_TRUE(platform::LockProgramDirectory(open.path())); // held by this process until it ends
    const ToolRun refused = runTool("import --format json " + json + " " + open.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("the diary is open"), std::string::npos);
    EXPECT_FALSE(fs::exists(open.path() + "/DI0694.DI"));
    // An input that is no export file: named, nothing changed, nothing waited for, and a device is not
    // read until memory runs out (each run has a time and a memory limit).
    const auto before = filesOf(target.path());
    // A directory, an endless device and a missing file. The list holds std::string throughout,
    // because a loop over a braced list needs elements of one type.
    for (const std::string& input : {source.path(), std::string("/dev/zero"), source.path() + "/fehlt.json"}) {
        // If the tool hung, timeout would end it with status 124, and the check for status 1 would
        // fail instead of the test run standing still.
        const ToolRun run = RunCommand(MemoryLimitForShell(293) + "timeout 20 " + std::string(LORIMAK_EXPORT_TOOL) +
                                       " import --format json " + input + " " + target.path() + " 2>&1");
        EXPECT_EQ(run.status, 1) << input << run.output;
        EXPECT_NE(run.output.find("lorimak-export: cannot read " + input), std::string::npos) << run.output;
    }
    EXPECT_EQ(filesOf(target.path()), before);
    // Status 2 is kept for a command line that makes no sense, status 1 for work that failed. The
    // rows cover missing arguments, an unknown command, options or formats the command does not
    // take, a month without its number and a range that ends before it begins.
    for (const char* wrong : {"", "diary", "diary --skip-long-texts .", "diary --format pdf .",
                              "points --format markdown .", "diary --from 1994 .",
                              "diary --from 2026-12 --to 2026-11 .", "import .", "import --format json a", "export ."})
        EXPECT_EQ(runTool(wrong).status, 2) << wrong;
}

// ---- What an import refuses -----------------------------------------------------------------

// A month file of June 1994 holding day 3, for a diary and for points.
void writeJuneWithDay3(const std::string& directory) {
    // Both kinds of file are written, so a document of either kind meets an existing month file
    // that a faulty import could damage. Day 3 is free of the days 4 and 5 that the rows use.
    writeWhole(directory + "/DI0694.DI", generated::freshEntry(3, "dritter\r\n"));
    writeWhole(directory + "/DI0694.PS", generated::pointsRecord(6, 3));
}

// The value for Beruf goes in as raw JSON, without quotes added, so a row can pass a number, true
// or a quoted text. The other nine scores are valid, which leaves Beruf or the date as the only
// fault.
std::string pointsEntry(const std::string& date, const std::string& beruf) {
    return R"({"date": ")" + date + R"(", "scores": {"Beruf": )" + beruf +
           R"(, "Finanzen": 1, "Familie": 2, "Liebe": 3, "Hobby": 4, "Kultur": 5, "Sport": 6, "Essen": 7,
           "Trinken": 8, "Gesundheit": 9}, "stored": {}})";
}

// Text and stored are raw JSON as well: a text needs its own quotes, as in R"("x")", and 7 without
// them gives a number where a text belongs. The date gets its quotes here.
std::string diaryEntry(const std::string& date, const std::string& text, const std::string& stored = "{}") {
    return R"({"date": ")" + date + R"(", "text": )" + text + R"(, "stored": )" + stored + "}";
}

// Says how documentOf uses the row: as it stands, or as the second entry of an otherwise valid
// diary or points document.
enum class Document { Whole, DiaryEntry, PointsEntry };

struct MalformedImport {
    std::string name;
    Document document;
    std::string json;    // the whole document, or the entry that follows a sound one for 1994-06-04
    std::string message; // what names the place and the fault
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the type.
// Without it a failure would print the raw bytes of the row.
void PrintTo(const MalformedImport& row, std::ostream* out) { *out << row.name; }

// The sound entry comes first, so the messages speak of entry 2. It also is a trap: an import that
// wrote entry by entry would have stored the 4th before meeting the fault, and the directory
// comparison would show it.
std::string documentOf(const MalformedImport& row) {
    if (row.document == Document::Whole) return row.json;
    if (row.document == Document::DiaryEntry)
        return R"({"lorimak": "diary", "version": 1, "entries": [)" + diaryEntry("1994-06-04", R"("vierter")") + ", " +
               row.json + "]}";
    return R"({"lorimak": "points", "version": 1, "entries": [)" + pointsEntry("1994-06-04", "5") + ", " + row.json +
           "]}";
}

std::vector<MalformedImport> malformedImports() {
    using enum Document;
    const std::string day5 = "1994-06-05";
    // Messages are searched for as parts of the output, so a row may give only the telling piece.
    // The large numbers would pass if narrowed to 32 bits before the range check: 4294967297 and
    // -4294967295 both wrap to 1, a valid score, and 4294967301 wraps to 5. Likewise 2.7 would be
    // cut to 2 and true would count as 1.
    return {
        {"TopLevelList", Whole, "[]", "the top level is [], not an object"},
        {"TopLevelText", Whole, R"("x")", R"(the top level is "x", not an object)"},
        {"TopLevelNumber", Whole, "5", "the top level is 5, not an object"},
        {"CutOffDocument", Whole, R"({"lorimak": "diary", "entries": [)", "not JSON"},
        {"KindNumber", Whole, R"({"lorimak": 5, "entries": []})", R"(field "lorimak": 5, not "diary" or "points")"},
        {"KindMissing", Whole, R"({"entries": []})", R"(field "lorimak": missing)"},
        {"VersionUnknown", Whole, R"({"lorimak": "diary", "version": 2, "entries": []})",
         R"(field "version": 2 is not a version this tool reads)"},
        {"VersionText", Whole, R"({"lorimak": "diary", "version": "1", "entries": []})", R"(field "version": "1")"},
        {"EntriesObject", Whole, R"({"lorimak": "points", "entries": {}})", R"(field "entries": {} is not a list)"},
        {"EntriesMissing", Whole, R"({"lorimak": "points"})", R"(field "entries": missing)"},
        {"EntryNumber", DiaryEntry, "1", "entry 2: 1 is not an object"},
        {"EntryList", PointsEntry, "[]", "entry 2: [] is not an object"},
        {"DateNumber", DiaryEntry, R"({"date": 5, "text": "x", "stored": {}})",
         R"(entry 2, field "date": 5 is not a text)"},
        {"DateMissing", DiaryEntry, R"({"text": "x", "stored": {}})", R"(entry 2, field "date": missing)"},
        {"DateImpossible", DiaryEntry, diaryEntry("1994-13-01", R"("x")"),
         R"(entry 2, field "date": "1994-13-01" is no date the diary keeps)"},
        {"DateLoose", PointsEntry, pointsEntry("1994-6-05", "5"), R"(entry 2, field "date": "1994-6-05" is no date)"},
        {"TextNumber", DiaryEntry, diaryEntry(day5, "7"), R"(entry 2 (1994-06-05), field "text": 7 is not a text)"},
        {"TextMissing", DiaryEntry, R"({"date": "1994-06-05", "stored": {}})",
         R"(entry 2 (1994-06-05), field "text": missing)"},
        {"TextOutsideWindows1252", DiaryEntry, diaryEntry(day5, R"("\u4e2d")"),
         R"(field "text": characters that Windows-1252 cannot hold)"},
        {"TextWithZeroByte", DiaryEntry, diaryEntry(day5, R"("a\u0000b")"), R"(field "text": a zero byte)"},
        {"TextWithCrAndCrLfEnds", DiaryEntry, diaryEntry(day5, R"("a\rb")"), R"(field "text": a CR although)"},
        {"TextLongerThanTheEditorHolds", DiaryEntry, diaryEntry(day5, '"' + std::string(100000, 'A') + '"'),
         R"(entry 2 (1994-06-05), field "text": a text of 100000 characters, longer than the diary editor holds)"},
        {"LineLongerThanTheEditorKeeps", DiaryEntry, diaryEntry(day5, R"("kurz\n)" + std::string(129, 'A') + R"(\n")"),
         R"(entry 2 (1994-06-05), field "text": line 2 has 129 characters, more than a line of the diary editor)"},
        {"LineLongerThanTheEditorKeepsAsStored", DiaryEntry,
         diaryEntry(day5, R"("a\r)" + std::string(129, 'A') + R"(")", R"({"lineEnds": "as stored"})"),
         R"(field "text": line 2 has 129 characters)"},
        {"StoredMissing", DiaryEntry, R"({"date": "1994-06-05", "text": "x"})",
         R"(entry 2 (1994-06-05), field "stored": missing)"},
        {"StoredList", PointsEntry, R"({"date": "1994-06-05", "scores": {}, "stored": []})",
         R"(field "stored": [] is not an object)"},
        {"PositionFraction", DiaryEntry, diaryEntry(day5, R"("x")", R"({"position": 2.7})"),
         R"(field "stored"."position": 2.7 is not a whole number from 0)"},
        {"PositionHuge", DiaryEntry, diaryEntry(day5, R"("x")", R"({"position": 1e30})"),
         R"(field "stored"."position": 1e+30 is not a whole number)"},
        {"PositionWraps", DiaryEntry, diaryEntry(day5, R"("x")", R"({"position": 4294967301})"),
         R"(field "stored"."position": 4294967301 is not a whole number)"},
        {"PositionBoolean", DiaryEntry, diaryEntry(day5, R"("x")", R"({"position": true})"),
         R"(field "stored"."position": true is not)"},
        {"PositionNegative", DiaryEntry, diaryEntry(day5, R"("x")", R"({"position": -1})"),
         R"(field "stored"."position": -1 is not)"},
        {"RestartsText", DiaryEntry, diaryEntry(day5, R"("x")", R"({"restarts": "0"})"),
         R"(field "stored"."restarts": "0" is not a list)"},
        {"RestartWraps", DiaryEntry, diaryEntry(day5, R"("x")", R"({"restarts": [0, 4294967301]})"),
         R"(field "stored"."restarts": 4294967301 is not a whole number)"},
        {"RestartsOutOfOrder", DiaryEntry, diaryEntry(day5, R"("x")", R"({"restarts": [0, 5, 3]})"),
         R"(field "stored"."restarts": restarts that describe no entry)"},
        {"LineEndsUnknown", DiaryEntry, diaryEntry(day5, R"("x")", R"({"lineEnds": "LF"})"),
         R"(field "stored"."lineEnds": "LF" is neither)"},
        {"DiaryDayTwice", DiaryEntry, diaryEntry("1994-06-04", R"("Zweiter")"),
         "entry 2 (1994-06-04): the day appears already in entry 1"},
        {"ScoreWraps", PointsEntry, pointsEntry(day5, "4294967297"),
         R"(entry 2 (1994-06-05), field "scores"."Beruf": 4294967297 is not a whole number from 1 to 9)"},
        {"ScoreWrapsBelow", PointsEntry, pointsEntry(day5, "-4294967295"),
         R"(field "scores"."Beruf": -4294967295 is not a whole number from 1 to 9)"},
        {"ScoreFraction", PointsEntry, pointsEntry(day5, "2.7"), R"(field "scores"."Beruf": 2.7 is not)"},
        {"ScoreBoolean", PointsEntry, pointsEntry(day5, "true"), R"(field "scores"."Beruf": true is not)"},
        {"ScoreZero", PointsEntry, pointsEntry(day5, "0"), R"(field "scores"."Beruf": 0 is not)"},
        {"ScoreTen", PointsEntry, pointsEntry(day5, "10"), R"(field "scores"."Beruf": 10 is not)"},
        {"ScoreText", PointsEntry, pointsEntry(day5, R"("5")"), R"(field "scores"."Beruf": "5" is not)"},
        {"ScoreMissing", PointsEntry, R"({"date": "1994-06-05", "scores": {"Beruf": 5}, "stored": {}})",
         R"(field "scores"."Finanzen": missing)"},
        {"ScoresList", PointsEntry, R"({"date": "1994-06-05", "scores": [5], "stored": {}})",
         R"(field "scores": [5] is not an object)"},
        {"PointsDayTwice", PointsEntry, pointsEntry("1994-06-04", "9"),
         "entry 2 (1994-06-04): the day appears already in entry 1"},
    };
}

// The first base brings the two directories and the resets, the second GetParam.
class MalformedImportTest : public MonthFileExport, public ::testing::WithParamInterface<MalformedImport> {};

// Each malformed document, with and without --replace: exit status 1, a message naming the place, and
// the directory exactly as it was (no file changed, none created).
TEST_P(MalformedImportTest, IsRefusedNamingThePlaceAndChangesNoFile) {
    const MalformedImport& row = GetParam();
    writeJuneWithDay3(target.path());
    const std::string json = source.path() + "/import.json";
    // The document lies in the source directory, so the target holds month files alone and its
    // snapshot can be compared as a whole.
    writeWhole(json, documentOf(row));
    const auto before = filesOf(target.path());
    // The second run starts from what the first one left, which works because each has to leave
    // the directory unchanged. The blank at the end of the option separates it from the path.
    for (const std::string option : {"", "--replace "}) {
        const ToolRun run = runTool("import --format json " + option + json + " " + target.path());
        EXPECT_EQ(run.status, 1) << option << run.output;
        EXPECT_NE(run.output.find(row.message), std::string::npos) << option << run.output;
        EXPECT_NE(run.output.find("lorimak-export: nothing imported\n"), std::string::npos) << option;
        EXPECT_EQ(filesOf(target.path()), before) << option;
    }
}

// RowName gives each test its suffix. gtest wants these unique and made of letters, digits and
// underscores, which a new row has to keep to.
INSTANTIATE_TEST_SUITE_P(Rows, MalformedImportTest, ::testing::ValuesIn(malformedImports()), RowName{});

// Texts up to what the diary editor shows whole and lines up to what it keeps come back whole; one
// character more is refused, or skipped and named when asked.
TEST_F(MonthFileExport, TextsUpToWhatTheEditorHoldsImportAndReadBackWhole) {
    std::string text, stored; // as the JSON gives it, as the month file keeps it
    // Adds full lines as long as line and CR LF still fit. The limit counts the stored form with
    // two bytes for a line end. With a line limit of 100 and a text limit of 300, say, two lines
    // make 204 bytes, a third would make 306, and the rest is 96.
    while (stored.size() + StoredLineLimit + 2 <= size_t(EditorWholeTextLimit)) {
        text += std::string(StoredLineLimit, 'a') + "\\n";
        stored += std::string(StoredLineLimit, 'a') + "\r\n";
    }
    const size_t rest = size_t(EditorWholeTextLimit) - stored.size();
    // The loop can leave up to one character more than a line may hold. That would make the last
    // line too long and the refusal would come from the wrong limit, so the test stops here if the
    // constants ever work out that way.
    ASSERT_LE(rest, size_t(StoredLineLimit));
    text += std::string(rest, 'b');
    stored += std::string(rest, 'b');
    // The texts are put between quotes as they come, so they must already be escaped JSON. The
    // document has no version field, which the import accepts.
    auto document = [](const std::string& fifth, const std::string& sixth) {
        return R"({"lorimak": "diary", "entries": [)" + diaryEntry("1994-06-05", '"' + fifth + '"') + ", " +
               diaryEntry("1994-06-06", '"' + sixth + '"') + "]}";
    };
    Result result = importJson(document(text, "sechster"), source.path(), {});
    ASSERT_TRUE(result.problems.empty()) << result.problems.front();
    onDay(5, 6, 1994);
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_EQ(std::string(DiaryTextBuffer), stored);

    // One character more, in July: refused, or skipped by the option while the other day is imported.
    const std::string longer = std::regex_replace(document(text + "b", "sechster"), std::regex("1994-06"), "1994-07");
    result = importJson(longer, source.path(), {});
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_EQ(result.problems[0],
              "entry 1 (1994-07-05), field \"text\": a text of " + std::to_string(EditorWholeTextLimit + 1) +
                  " characters, longer than the diary editor holds (" + std::to_string(EditorWholeTextLimit) + ")");
    // The 6th of July is sound, yet it is not written either: one refused entry holds back the
    // whole document.
    EXPECT_FALSE(fs::exists(source.path() + "/DI0794.DI"));
    ImportOptions skip;
    skip.skipTextsTheEditorCannotHold = true;
    result = importJson(longer, source.path(), skip);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(result.output, "skipped 1994-07-05: a text of " + std::to_string(EditorWholeTextLimit + 1) +
                                 " characters, longer than the diary editor holds (" +
                                 std::to_string(EditorWholeTextLimit) + ")\nDI0794.DI: 1 entry\n");
    onDay(5, 7, 1994);
    // -1 means that the month file has no entry for the day; the 6th, read next, is there.
    EXPECT_EQ(readDiaryEntry(), -1);
    onDay(6, 7, 1994);
    EXPECT_EQ(readDiaryEntry(), 0);
}

TEST_F(MonthFileExport, WholeNumbersAtTheEdgesOfTheirRangeImport) {
    // Scores alternate between the two ends 1 and 9, and the position is 2147483647, the largest
    // 32-bit signed number. It is far beyond the one entry in the file and still accepted.
    const std::string json = R"({"lorimak": "points", "entries": [{"date": "1994-06-05", "scores": {"Beruf": 1,
        "Finanzen": 9, "Familie": 1, "Liebe": 9, "Hobby": 1, "Kultur": 9, "Sport": 1, "Essen": 9, "Trinken": 1,
        "Gesundheit": 9}, "stored": {"position": 2147483647, "restarts": [0]}}]})";
    const Result result = importJson(json, source.path(), {});
    ASSERT_TRUE(result.problems.empty()) << result.problems.front();
    onDay(5, 6, 1994);
    ASSERT_EQ(readPointsEntry(), 0);
    // Categories are counted from 0 in the order of the JSON above: Beruf is 0 and has 1, Finanzen
    // is 1 and has 9, and so on.
    for (int c = 0; c < CategoryCount; ++c) EXPECT_EQ(CurrentPointsEntry[c], c % 2 == 0 ? 1 : 9) << c;
}

struct NoRegularFile {
    const char* name;
    void (*make)(const std::string& path);
};

// Opening the FIFO for reading would block, and the link to /dev/zero would be read without end.
// The last link points nowhere, so a check that follows links would take the month file for
// missing. An ASSERT inside a lambda leaves only the lambda.
const NoRegularFile NoRegularFiles[] = {
    {"Directory", [](const std::string& path) { fs::create_directory(path); }},
    {"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
    {"LinkToDevZero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
    {"LinkToNothing", [](const std::string& path) { fs::create_symlink(path + ".weg", path); }},
};

class NoRegularFileTest : public MonthFileExport, public ::testing::WithParamInterface<NoRegularFile> {};

// Named like a month file but no regular file: the import and the export never open it (a FIFO would
// wait for ever: each run has a time limit), name it, and leave the directory as it was.
TEST_P(NoRegularFileTest, IsNamedAndNeverOpened) {
    const std::string monthFile = target.path() + "/DI0694.DI";
    GetParam().make(monthFile);
    // symlink_status looks at the link itself. status would follow it and report a device for one
    // row and no file for another, and a link replaced by something else could go unseen.
    const auto kind = fs::symlink_status(monthFile).type();
    // Only names are collected: filesOf would open the entry, and so wait on the FIFO or read the
    // device for ever.
    std::set<std::string> before;
    for (const auto& item : fs::directory_iterator(target.path())) before.insert(item.path().filename());
    const std::string json = source.path() + "/import.json";
    writeWhole(json, R"({"lorimak": "diary", "entries": [)" + diaryEntry("1994-06-04", R"("vierter")") + "]}");

    const ToolRun imported = RunCommand("timeout 20 " + std::string(LORIMAK_EXPORT_TOOL) + " import --format json " +
                                        json + " " + target.path() + " 2>&1");
    EXPECT_EQ(imported.status, 1) << imported.output; // 124: the time limit ended it
    EXPECT_NE(imported.output.find("DI0694.DI: not a regular file, nothing can be imported into it"), std::string::npos)
        << imported.output;
    const ToolRun exported =
        RunCommand("timeout 20 " + std::string(LORIMAK_EXPORT_TOOL) + " diary " + target.path() + " 2>&1");
    EXPECT_EQ(exported.status, 1) << exported.output;
    EXPECT_NE(exported.output.find("DI0694.DI: not a regular file, left out"), std::string::npos) << exported.output;

    // The names alone would not show that a regular file had been renamed over the entry, so its
    // kind is compared too.
    EXPECT_EQ(fs::symlink_status(monthFile).type(), kind);
    std::set<std::string> after;
    for (const auto& item : fs::directory_iterator(target.path())) after.insert(item.path().filename());
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Rows, NoRegularFileTest, ::testing::ValuesIn(NoRegularFiles), RowName{});

mode_t modeOf(const std::string& path) {
    struct stat info {};
    // The mask drops the file type bits and keeps the permissions. A file that stat cannot reach
    // gives 0, which looks the same as a file without any permission.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(MonthFileExport, ANewMonthFileGetsTheModeTheDiaryGivesItsOwn) {
    // The mask belongs to the whole process and is inherited by the tool, so it is set back before
    // the tool runs. With 027 a file asked for with 0666 gets 0640, the value checked below.
    const mode_t previous = ::umask(027);
    onDay(3, 6, 1994);
    PutDiaryText("dritter");
    ASSERT_EQ(saveDiaryEntry(7), 0);
    ::umask(previous);
    const std::string json = source.path() + "/import.json";
    writeWhole(json, R"({"lorimak": "diary", "entries": [)" + diaryEntry("1994-06-04", R"("vierter")") + "]}");
    const ToolRun run = runTool("import --format json " + json + " " + target.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(modeOf(source.path() + "/DI0694.DI"), mode_t(0640));
    // The tool runs with the test's mask, the diary's file was made with 027: the same rule gives both.
    EXPECT_EQ(modeOf(target.path() + "/DI0694.DI"), mode_t(0666 & ~previous));
}

// ---- The command line's edges -----------------------------------------------------------------

// The readable form of one day in the text export.
std::string textBlock(const std::string& title, const std::string& text) {
    return title + "\n" + std::string(title.size(), '-') + "\n" + text + "\n\n";
}

TEST_F(MonthFileExport, TheMonthRangeHoldsBothEndsAndTheEntriesComeInDateOrder) {
    // Saved out of order, in files whose names have two and three year digits (a directory lists them
    // in any order: in memory, the newest first).
    const struct {
        int day, month, year;
        const char* text;
    } days[] = {
        {31, 12, 1999, "Silvester"}, {1, 2, 2000, "Februar"}, {20, 1, 2000, "zwanzigster"}, {3, 1, 2000, "dritter"}};
    for (const auto& day : days) {
        onDay(day.day, day.month, day.year);
        PutDiaryText(day.text);
        ASSERT_EQ(saveDiaryEntry(int(std::strlen(day.text))), 0);
        // The last score depends on the day and tells the rows apart while staying within 1 to 9:
        // day 3 gives 3 % 9 + 1 = 4, day 20 gives 20 % 9 + 1 = 3.
        int8_t scores[CategoryCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, int8_t(day.day % 9 + 1)};
        ASSERT_EQ(savePointsEntry(scores), 0);
    }
    const std::string silvester = textBlock("Freitag, 31.12.1999", "Silvester");
    const std::string third = textBlock("Montag, 03.01.2000", "dritter");
    const std::string twentieth = textBlock("Donnerstag, 20.01.2000", "zwanzigster");
    const std::string february = textBlock("Dienstag, 01.02.2000", "Februar");
    const struct {
        const char* range;
        std::string expected;
    } ranges[] = {
        {"", silvester + third + twentieth + february},
        {"--from 2000-01 --to 2000-01 ", third + twentieth},
        {"--from 1999-12 --to 2000-01 ", silvester + third + twentieth},
        {"--to 1999-12 ", silvester},
        {"--from 2000-02 ", february},
    };
    for (const auto& range : ranges) {
        // Called without runTool, so error messages are not mixed into the output, which is
        // compared as a whole.
        const ToolRun run = RunCommand(std::string(LORIMAK_EXPORT_TOOL) + " diary " + range.range + source.path());
        EXPECT_EQ(run.status, 0) << range.range;
        EXPECT_EQ(run.output, range.expected) << range.range;
    }
    const ToolRun points =
        RunCommand(std::string(LORIMAK_EXPORT_TOOL) + " points --from 2000-01 --to 2000-01 " + source.path());
    EXPECT_EQ(points.output, "date,Beruf,Finanzen,Familie,Liebe,Hobby,Kultur,Sport,Essen,Trinken,Gesundheit\n"
                             "2000-01-03,1,2,3,4,5,6,7,8,9,4\n"
                             "2000-01-20,1,2,3,4,5,6,7,8,9,3\n");

    // A damaged entry is left out and named, the sound ones around it exported, the exit status 1.
    writeWhole(source.path() + "/DI01100.DI", readWhole(source.path() + "/DI01100.DI") +
                                                  generated::freshEntry(40, "Tag 40") +
                                                  generated::freshEntry(25, "danach"));
    // The shell creates this file in the exported directory before the tool starts. Its name is
    // not that of a month file, and the exact comparison below shows that the export passes over
    // it without a word.
    const std::string errors = source.path() + "/errors.txt";
    const ToolRun damaged = RunCommand(std::string(LORIMAK_EXPORT_TOOL) + " diary --from 2000-01 --to 2000-01 " +
                                       source.path() + " 2>" + errors);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.output, third + twentieth + textBlock("Dienstag, 25.01.2000", "danach"));
    // January already held two short entries, which take the first 400 bytes, so the damaged one
    // starts at byte 400. The entry for the 25th behind it is exported and not mentioned.
    EXPECT_EQ(readWhole(errors), "lorimak-export: DI01100.DI at byte 400: a damaged entry, left out\n");
}

TEST_F(MonthFileExport, AnOutputThatCannotBeWrittenIsAFailure) {
    onDay(3, 6, 1994);
    PutDiaryText("dritter");
    ASSERT_EQ(saveDiaryEntry(7), 0);
    const std::string json = target.path() + "/import.json";
    writeWhole(json, R"({"lorimak": "diary", "entries": [)" + diaryEntry("1994-06-04", R"("vierter")") + "]}");
    const std::string directory = source.path();
    const std::string tool = LORIMAK_EXPORT_TOOL;
    // Three ways to fail: /dev/full opens but refuses each write, the second path lies in a
    // directory that does not exist, and the last one breaks standard output instead of a file
    // named by -o.
    for (const std::string& output :
         {std::string("-o /dev/full"), "-o " + target.path() + "/fehlt/aus.txt", std::string("> /dev/full")}) {
        // Standard output may itself be the broken one, so the messages go to a file of their own,
        // written anew by each run.
        const std::string errors = " 2>" + target.path() + "/fehler.txt";
        const ToolRun exported = RunCommand(tool + " diary " + output + " " + directory + errors);
        EXPECT_EQ(exported.status, 1) << output;
        EXPECT_NE(readWhole(target.path() + "/fehler.txt").find("lorimak-export: cannot write"), std::string::npos)
            << output;
        const ToolRun imported =
            RunCommand(tool + " import --format json " + output + " " + json + " " + target.path() + errors);
        EXPECT_EQ(imported.status, 1) << output;
        EXPECT_NE(readWhole(target.path() + "/fehler.txt").find("lorimak-export: cannot write"), std::string::npos)
            << output;
        // The import may have stored its entry before its report failed. Removing the file gives
        // the next round the same start; remove does nothing if there is none.
        fs::remove(target.path() + "/DI0694.DI");
    }
}

// As an ordinary user (root may write and read anything): a month file that cannot be replaced or
// cannot be read is named, the import fails, and the file stays as it was.
TEST_F(MonthFileExport, AMonthFileThatCannotBeWrittenOrReadFailsTheImportAndStays) {
    TempDir directory;
    writeJuneWithDay3(directory.path());
    const std::string before = readWhole(directory.path() + "/DI0694.DI");
    const std::string json = directory.path() + "/import.json";
    writeWhole(json, R"({"lorimak": "diary", "entries": [)" + diaryEntry("1994-06-04", R"("vierter")") + "]}");
    fs::permissions(json, fs::perms(0644), fs::perm_options::replace);
    // Root passes over file permissions, so under root the tool is started with another user id
    // and without supplementary groups. Otherwise it runs as the user of the test.
    const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : std::string();
    const std::string import =
        asUser + LORIMAK_EXPORT_TOOL + " import --format json " + json + " " + directory.path() + " 2>&1";

    // In a directory with 0555 no file can be created or renamed, while the month file keeps its
    // own mode. What fails is therefore putting a new file in its place.
    fs::permissions(directory.path(), fs::perms(0555), fs::perm_options::replace);
    ToolRun run = RunCommand(import);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, "lorimak-export: DI0694.DI: cannot be written, nothing imported into it\n");
    EXPECT_EQ(readWhole(directory.path() + "/DI0694.DI"), before);

    // Now the directory allows everything and only the month file is closed. Replacing a file
    // needs rights on the directory alone, so an import that went ahead without reading it could
    // put a new file there and lose day 3.
    fs::permissions(directory.path(), fs::perms(0777), fs::perm_options::replace);
    fs::permissions(directory.path() + "/DI0694.DI", fs::perms::none, fs::perm_options::replace);
    run = RunCommand(import);
    EXPECT_EQ(run.status, 1) << run.output;
    // An unreadable file refuses the import as a whole, hence the second line, which the failed
    // write above does not have.
    EXPECT_EQ(run.output, "lorimak-export: DI0694.DI: cannot be read, nothing can be imported into it\n"
                          "lorimak-export: nothing imported\n");
    // Mode 0 shows that no new file took its place. The permissions are given back only after
    // this, so that an ordinary user can read the content for the comparison.
    EXPECT_EQ(modeOf(directory.path() + "/DI0694.DI"), mode_t(0));
    fs::permissions(directory.path() + "/DI0694.DI", fs::perms(0644), fs::perm_options::replace);
    EXPECT_EQ(readWhole(directory.path() + "/DI0694.DI"), before);
    // The three are DI0694.DI, DI0694.PS and import.json. filesOf reads each file, so this too has
    // to wait until the month file is readable again.
    EXPECT_EQ(filesOf(directory.path()).size(), 3u) << "no temporary file left";
}

} // namespace
