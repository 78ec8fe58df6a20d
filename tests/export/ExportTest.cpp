// lorimak-export: the JSON export read back gives the month files byte for byte; an import keeps the
// days a diary has; damaged files are named and skipped; the readable formats; the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "CommandLine.h"
#include "DiaryText.h"
#include "Export.h"
#include "GeneratedMonthFiles.h"
#include "TempDir.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Paths.h"
#include "points/PointsMonthFiles.h"
#include "storage/Calendar.h"

namespace fs = std::filesystem;
using namespace lorimak_export;

namespace {

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWhole(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Every regular file of a directory with its bytes.
std::map<std::string, std::string> filesOf(const std::string& directory) {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::directory_iterator(directory))
        files[item.path().filename().string()] = readWhole(item.path());
    return files;
}

class MonthFileExport : public ::testing::Test {
protected:
    void SetUp() override { source.enter(); }
    void TearDown() override {
        ResetCurrentDay();
        ResetDiaryTextBuffer();
        ResetPointsEntry();
    }
    // Changes a day through the program's own month-file operations, as a user's editing does.
    static void onDay(int day, int month, int year) {
        CurrentDay = {int16_t(day), int16_t(month), int16_t(year - 1900)};
        BuildMonthFileNames();
    }
    // The files are compared, not kept: in memory, an import of thousands of them does not wait for the disk.
    TempDir source{TempDir::InMemory};
    TempDir target{TempDir::InMemory};
};

// Thirty years of daily entries, edited here and there, come back identical after export and import:
// deletions store the remaining blocks anew, so the tags of a file restart in different places.
TEST_F(MonthFileExport, JsonExportReadBackGivesEveryMonthFileByteForByte) {
    generated::writeYears(1990, 30);
    onDay(15, 6, 1994);
    ASSERT_EQ(deleteDiaryEntry(), 0);
    ASSERT_EQ(deletePointsEntry(), 0);
    onDay(3, 2, 2005);
    PutDiaryText("Eine Zeile\r\nmit \xfc und nur LF\nam Ende");
    ASSERT_EQ(saveDiaryEntry(int(std::strlen(DiaryTextBuffer))), 0);
    int8_t scores[CategoryCount] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 9};
    ASSERT_EQ(savePointsEntry(scores), 0);
    onDay(31, 12, 2019);
    PutDiaryText(std::string(95, 'x')); // fills the head block exactly: the entry takes a second block
    ASSERT_EQ(saveDiaryEntry(95), 0);

    const Result diary = exportDiary(source.path(), {}, DiaryFormat::Json);
    const Result points = exportPoints(source.path(), {}, PointsFormat::Json);
    EXPECT_TRUE(diary.problems.empty()) << diary.problems.front();
    EXPECT_TRUE(points.problems.empty());
    const Result diaryIn = importJson(diary.output, target.path(), {});
    const Result pointsIn = importJson(points.output, target.path(), {});
    EXPECT_TRUE(diaryIn.problems.empty()) << diaryIn.problems.front();
    EXPECT_TRUE(pointsIn.problems.empty());

    const auto before = filesOf(source.path());
    const auto after = filesOf(target.path());
    ASSERT_EQ(before.size(), 720u);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_TRUE(after.at(name) == bytes) << name << " differs";
    }
}

TEST_F(MonthFileExport, AnImportKeepsTheDaysTheDiaryHasUnlessToldToReplaceThem) {
    onDay(3, 6, 1994);
    PutDiaryText("alt");
    ASSERT_EQ(saveDiaryEntry(3), 0);
    const std::string json = R"({"lorimak": "diary", "version": 1, "entries": [
        {"date": "1994-06-03", "text": "neu\nzweite Zeile", "stored": {"position": 0, "restarts": [0, 3, 5]}},
        {"date": "1994-06-04", "text": "vierter", "stored": {"position": 1, "restarts": [0, 3, 5]}},
        {"date": "1994-13-01", "text": "kein Tag", "stored": {"position": 2, "restarts": [0]}},
        {"date": "1994-06-05", "text": "\u20ac und \u4e2d", "stored": {"position": 3, "restarts": [0]}}]})";
    Result result = importJson(json, source.path(), {});
    EXPECT_NE(result.output.find("skipped 1994-06-03"), std::string::npos) << result.output;
    ASSERT_EQ(result.problems.size(), 2u);
    EXPECT_NE(result.problems[0].find("1994-13-01"), std::string::npos);
    EXPECT_NE(result.problems[1].find("Windows-1252"), std::string::npos);
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "alt");
    onDay(4, 6, 1994);
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "vierter");

    ImportOptions replace;
    replace.replace = true;
    result = importJson(json, source.path(), replace);
    onDay(3, 6, 1994);
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "neu\r\nzweite Zeile") << "line ends go back to CR LF";
    onDay(4, 6, 1994);
    ASSERT_EQ(readDiaryEntry(), 0);
    EXPECT_STREQ(DiaryTextBuffer, "vierter") << "replaced, not added a second time";
    std::vector<DiaryListEntry> listed;
    scanDiaryMonthForList(source.path() + "/DI0694.DI", listed);
    EXPECT_EQ(listed.size(), 2u);
}

TEST_F(MonthFileExport, DamagedFilesAreNamedAndTheirSoundEntriesKept) {
    onDay(1, 3, 1995);
    PutDiaryText("erster");
    ASSERT_EQ(saveDiaryEntry(6), 0);
    std::string damaged = generated::storedPiece(std::string(100, 'y')); // a block outside an entry
    damaged += generated::freshEntry(2, "zweiter");
    damaged += generated::freshEntry(40, "Tag 40");                // no day of a month
    damaged += generated::freshEntry(3, "dritter").substr(0, 150); // cut off
    writeWhole(source.path() + "/DI0395.DI", readWhole(source.path() + "/DI0395.DI") + damaged);
    writeWhole(source.path() + "/DI0495.PS", generated::pointsRecord(4, 7) + "\x01\x02\x03");

    const Result diary = exportDiary(source.path(), {}, DiaryFormat::Text);
    EXPECT_NE(diary.output.find("erster"), std::string::npos);
    EXPECT_NE(diary.output.find("zweiter"), std::string::npos);
    EXPECT_EQ(diary.output.find("Tag 40"), std::string::npos);
    ASSERT_EQ(diary.problems.size(), 3u);
    for (const auto& problem : diary.problems) EXPECT_EQ(problem.rfind("DI0395.DI at byte ", 0), 0u) << problem;
    const Result points = exportPoints(source.path(), {}, PointsFormat::Csv);
    EXPECT_NE(points.output.find("1995-04-07,"), std::string::npos);
    ASSERT_EQ(points.problems.size(), 1u);
    EXPECT_NE(points.problems[0].find("cut off"), std::string::npos);
    // An import does not append behind a cut-off record: the file stays as it is.
    const std::string before = readWhole(source.path() + "/DI0495.PS");
    const Result imported = importJson(exportPoints(source.path(), {}, PointsFormat::Json).output, target.path(), {});
    EXPECT_TRUE(imported.problems.empty());
    writeWhole(target.path() + "/DI0495.PS", before);
    ImportOptions replace;
    replace.replace = true;
    EXPECT_EQ(
        importJson(exportPoints(source.path(), {}, PointsFormat::Json).output, target.path(), replace).problems.size(),
        1u);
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

    EXPECT_EQ(exportDiary(source.path(), {}, DiaryFormat::Markdown).output,
              "## Mittwoch, 15.06.1994\n\nIm B\xc3\xbcro\nzweite Zeile\n\n## Donnerstag, 01.01.2026\n\nNeujahr\n\n");
    MonthRange onlyNewer;
    onlyNewer.from = *parseMonth("2000-01");
    EXPECT_EQ(exportDiary(source.path(), onlyNewer, DiaryFormat::Text).output,
              "Donnerstag, 01.01.2026\n----------------------\nNeujahr\n\n");
    EXPECT_EQ(exportPoints(source.path(), {}, PointsFormat::Csv).output,
              "date,Beruf,Finanzen,Familie,Liebe,Hobby,Kultur,Sport,Essen,Trinken,Gesundheit\n"
              "1994-06-15,3,7,7,1,1,3,7,3,1,7\n");
    EXPECT_FALSE(parseMonth("1994-13"));
    EXPECT_FALSE(parseMonth("1994-6"));
}

using ToolRun = CommandRun;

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
    const ToolRun again = runTool("import --format json " + json + " " + target.path());
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.output.find("skipped 1994-06-15"), std::string::npos);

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
    for (const char* wrong : {"", "diary", "diary --format pdf .", "points --format markdown .", "diary --from 1994 .",
                              "diary --from 2026-12 --to 2026-11 .", "import .", "import --format json a", "export ."})
        EXPECT_EQ(runTool(wrong).status, 2) << wrong;
}

} // namespace
