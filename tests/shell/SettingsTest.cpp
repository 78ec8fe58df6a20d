/*
 * Checks the settings block from its bytes in memory to its copy inside the program file, and then
 * the drawing helpers that use those settings. Most settings tests work on a private copy of the
 * running test executable: values are written to memory, persisted by entry and byte count, and
 * the file is compared with the bytes read beforehand. One test starts that copy as a new process,
 * where SavedSettings reads back what was stored. The drawing tests record the operations of an
 * image context and compare fonts, colours and positions. Memory and the program path are shared,
 * so each test begins with a reset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DiaryTestSupport.h"
#include "TempDir.h"
#include "core/DrawingHelpers.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"
#include "resources/Commands.h"
#include "shell/MainWindow.h"
#include "shell/Password.h"
#include "storage/SettingsFile.h"
#include "storage/SettingsLayout.h"

namespace fs = std::filesystem;
using platform::testing::ShownMessageBoxes;

namespace {

std::vector<unsigned char> bytesOf(const std::string& path) { return *platform::readFileBytes(path); }

// Positions where two files differ.
std::vector<size_t> differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // Only the common length is compared, so extra bytes at the end of a longer file are not
    // reported.
    std::vector<size_t> positions;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) positions.push_back(i);
    return positions;
}

class SettingsTest : public ::testing::Test {
protected:
    // ResetDiaryState points ProgramFilePath at a path that does not exist, so the path of the
    // copy must be set after it. The bytes in original are read before a test persists anything
    // and serve as the baseline for comparisons.
    void SetUp() override {
        ResetDiaryState();
        // This test program carries a settings block of its own: a copy of it is a program file.
        programFile = dir.path() + "/kolibant";
        fs::copy_file(platform::programFilePath(), programFile);
        original = bytesOf(programFile);
        ProgramFilePath = programFile;
    }
    TempDir dir;
    std::string programFile;
    std::vector<unsigned char> original;
};

TEST_F(SettingsTest, BlockHoldsItsDefaultsAtTheirOffsets) {
    ResetSettingsToDefaults();
    EXPECT_EQ(ReadSettingText(settings::UserName, 26), "kein Name vergeben");
    EXPECT_EQ(ReadSettingText(settings::StoredPassword, 26), "");
    EXPECT_EQ(ReadSettingText(settings::DiaryFont, 40), "System,16,7");
    // A font record takes 50 bytes, a 40-byte face and five 16-bit numbers, so 4 * 50 reaches the
    // fifth print font.
    EXPECT_EQ(ReadSettingText(settings::PrintFonts + 4 * 50, 40), "Roman (TrueType)");
}

struct DefaultNumber {
    int offset, value;
};

// Needs no program file: the rows look only at the block in memory, which is put back to its
// defaults before each one.
class DefaultNumberTest : public ::testing::TestWithParam<DefaultNumber> {
protected:
    void SetUp() override {
        ResetDiaryState();
        ResetSettingsToDefaults();
    }
};

TEST_P(DefaultNumberTest, BlockHoldsTheDefaultAtItsOffset) {
    const DefaultNumber& c = GetParam();
    EXPECT_EQ(ReadSettingInt(c.offset), c.value) << c.offset;
}

// Offsets count bytes from the start of the block. The diary font starts at 106, so its height is
// at 106 + 40 = 146, its width at 148 and its weight at 150. The print fonts follow from 156 in
// steps of 50, which puts the height of the second at 206 + 40 = 246.
const DefaultNumber DefaultNumbers[] = {{52, 1},  {54, 50},   {56, 5},   {58, 40},  {60, 15},   {62, 15},  {64, 0},
                                        {66, 0},  {68, 1},    {70, 1},   {72, 1},   {74, 1},    {76, 1},   {78, 1},
                                        {80, 1},  {82, 1},    {84, 1},   {86, 1},   {88, 0},    {92, 1},   {96, 1},
                                        {98, 0},  {104, 0},   {146, 16}, {148, 7},  {150, 400}, {196, 16}, {246, 25},
                                        {248, 0}, {250, 700}, {396, 17}, {400, 700}};

// The name of the field at `offset` in the layout table, a font value with its record and value:
// "LinesPerPage", "DiaryFont_weight", "PrintFonts4_height".
std::string fieldNameAt(int offset) {
    // Finds the field whose byte range contains the offset, then splits the distance into record
    // and position. For 250 the field is PrintFonts at 156: 94 / 50 gives record 1 and 94 % 50
    // gives 44, the weight, so the name is "PrintFonts1_weight".
    for (const settings::Field& f : settings::Fields) {
        if (offset < f.offset || offset >= f.offset + f.size) continue;
        std::string name(f.name);
        if (f.kind == settings::FieldKind::Int16 || f.kind == settings::FieldKind::Text) return name;
        int record = (offset - f.offset) / FontRecord::Size, within = (offset - f.offset) % FontRecord::Size;
        if (f.kind == settings::FieldKind::Fonts) name += std::to_string(record);
        for (const FontRecord::Value& value : FontRecord::Values)
            if (value.offset == within) return name + "_" + std::string(value.name);
        // An offset inside a font record that matches no listed value still gets a name of its
        // own, because GoogleTest requires the names within a suite to differ.
        return name + "_Offset" + std::to_string(within);
    }
    return "Offset" + std::to_string(offset);
}

INSTANTIATE_TEST_SUITE_P(Rows, DefaultNumberTest, ::testing::ValuesIn(DefaultNumbers),
                         [](const ::testing::TestParamInfo<DefaultNumber>& info) {
                             return fieldNameAt(info.param.offset);
                         });

// The default block, field after field, as program files carry it: a zero-filled text, then
// little-endian 16-bit numbers, then the FontRecords (a 40-byte face and five numbers).
std::string padded(const std::string& text, size_t size) { return text + std::string(size - text.size(), '\0'); }
// Low byte first: 400 is 0x0190 and becomes 0x90, 0x01.
std::string numbers(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += {char(value & 0xFF), char((value >> 8) & 0xFF)};
    return bytes;
}
// Gives 40 + 5 * 2 = 50 bytes when five values are passed, the size of one record.
std::string font(const std::string& face, std::initializer_list<int> values) {
    return padded(face, 40) + numbers(values);
}

TEST(SettingsLayout, TheDefaultBlockIsTheStoredFormatByteForByte) {
    std::string expected = padded("kein Name vergeben", 26) + padded("", 26) +
                           numbers({1, 50, 5, 40, 15, 15, 0, 0}) +      // background, print layout, zodiac
                           numbers({1, 1, 1, 1, 1, 1, 1, 1}) +          // display options, grid, chart style
                           numbers({1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0}) + // merge fields
                           font("System,16,7", {16, 7, 400, 0, 0}) + font("Roman (TrueType)", {16, 0, 400, 0, 0}) +
                           font("Roman (TrueType)", {25, 0, 700, 0, 0}) + font("Roman (TrueType)", {16, 0, 700, 0, 0}) +
                           font("Roman (TrueType)", {14, 0, 400, 0, 0}) + font("Roman (TrueType)", {17, 0, 700, 0, 0});
    // Two texts of 26 bytes, 27 numbers of 2 bytes and six fonts of 50 bytes: 52 + 54 + 300 = 406.
    // Checking the size first separates a mistake in the expected text from one in the block.
    ASSERT_EQ(expected.size(), 406u);
    // Being constexpr, the block has to be computable at compile time, or this test does not
    // build.
    constexpr auto block = settings::defaultBlock();
    EXPECT_EQ(std::string(block.begin(), block.end()), expected);
}

TEST_F(SettingsTest, TheBlockIsFoundThroughTheSectionTable) {
    auto position = settingsfile::findBlockPosition(original);
    ASSERT_TRUE(position);
    auto defaults = settings::defaultBlock();
    EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), original.begin() + long(*position)));
    // Files that are not well-formed give no position.
    std::vector<unsigned char> truncated(original.begin(), original.begin() + 200);
    // The two bytes at 0x3C are the number of sections, the loop bound used further down, so this
    // file claims to have none.
    std::vector<unsigned char> noSections = original;
    noSections[0x3C] = noSections[0x3D] = 0;
    // The table's position is an 8-byte number at 0x28 with its low byte first. 0x2F is its
    // highest byte, so 0x7F there moves the table far beyond the end of the file.
    std::vector<unsigned char> tableOutside = original;
    tableOutside[0x2F] = 0x7F;
    // The block's section made one byte shorter: a section of that name is not the block by its name alone.
    auto number = [&](uint64_t at, int bytes) {
        // Builds the number from its last byte down to its first, because the file stores the low
        // byte first.
        uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | original[size_t(at) + size_t(i)];
        return value;
    };
    std::vector<unsigned char> shorter = original;
    // Walks the table in entries of 64 bytes and picks the one whose position (at 0x18) and size
    // (at 0x20) are those of the block. 406 is 0x196, so lowering the low byte from 0x96 to 0x95
    // gives 405 without a borrow.
    for (uint64_t i = 0, table = number(0x28, 8); i < number(0x3C, 2); ++i)
        if (number(table + 64 * i + 0x18, 8) == *position && number(table + 64 * i + 0x20, 8) == 406)
            --shorter[size_t(table + 64 * i + 0x20)];
    // Proves that the loop found the block's section; otherwise the shorter file would be just
    // another copy of the sound one.
    ASSERT_NE(shorter, original);
    for (const auto& file : {std::vector<unsigned char>{}, std::vector<unsigned char>(100, 'x'), truncated, noSections,
                             tableOutside, shorter})
        EXPECT_FALSE(settingsfile::findBlockPosition(file));
}

TEST_F(SettingsTest, AChangeRewritesOnlyTheFieldsBytes) {
    auto position = *settingsfile::findBlockPosition(original);
    // Mode 0750 is set before the change so that the comparison below can show that rewriting the
    // file keeps its permissions.
    struct stat before {};
    ::chmod(programFile.c_str(), 0750);
    ::stat(programFile.c_str(), &before);
    original = bytesOf(programFile);

    WriteSettingText(settings::UserName, 26, "Anna Beispiel");
    ASSERT_EQ(PersistSetting(EntryUserName, 26), 0);
    auto changed = differences(original, bytesOf(programFile));
    ASSERT_FALSE(changed.empty());
    // The user name is the first field, so its 26 bytes start at the block's own position.
    for (size_t p : changed) EXPECT_TRUE(p >= position && p < position + 26) << p;
    // The table holds positions in the file, not in the block: the block's position plus the
    // field's offset, which is 0 for the name and 156 for the print fonts.
    EXPECT_EQ(SettingsOffsetTable[EntryUserName], position);
    EXPECT_EQ(SettingsOffsetTable[EntryPrintFonts], position + 156);

    struct stat after {};
    ::stat(programFile.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    // The program file must be the only entry in the directory, so no temporary file may be left
    // behind by the write.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(SettingsTest, DisplayFlagsWriteOneByteAndTogglingTwiceRestoresTheFile) {
    auto position = *settingsfile::findBlockPosition(original);
    // 0x0100 has a low byte of 0 and a high byte of 1. With a count of 1 only the low byte reaches
    // the file: offset 72 goes from its default 1 to 0, while offset 73 keeps its 0.
    WriteSettingInt(settings::ShowTitle, 0x0100); // a high byte in memory is never written
    ASSERT_EQ(PersistSetting(EntryShowTitle, 1), 0);
    EXPECT_EQ(differences(original, bytesOf(programFile)), std::vector<size_t>{position + 72});
    // The command goes through the window procedure, as a menu choice would. After two toggles the
    // flag at offset 70 must be back at 1 and its high byte at 71 still 0.
    for (int i = 0; i < 2; ++i) {
        platform::Message toggle{platform::MessageKind::Command};
        toggle.id = Command::EndQuery;
        WNDPROC(DiaryMainWindow(), toggle);
    }
    EXPECT_EQ(bytesOf(programFile)[position + 70], 1);
    EXPECT_EQ(bytesOf(programFile)[position + 71], 0);
}

TEST_F(SettingsTest, AWriteProtectedProgramFileShows905AndKeepsTheValueForThisRun) {
    ::chmod(programFile.c_str(), 0555);
    // The value goes into memory before the write is tried, so a failed write leaves the 7 in use
    // while the file keeps its old bytes.
    WriteSettingInt(settings::BackgroundIndex, 7);
    EXPECT_EQ(PersistSetting(EntryBackgroundIndex, 2), -1);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(905));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    EXPECT_EQ(BackgroundIndex(), 7);
    EXPECT_EQ(bytesOf(programFile), original);
    // Every later change tries again.
    ::chmod(programFile.c_str(), 0755);
    // The same call succeeds once the file is writable again, so one failure must not switch off
    // later writes.
    EXPECT_EQ(PersistSetting(EntryBackgroundIndex, 2), 0);
}

TEST_F(SettingsTest, GarbageInTheBlockGivesDefaultsAndNoCrash) {
    // The fixed seed gives the same garbage in each run, so a failing round can be repeated.
    std::mt19937 random(42);
    for (int round = 0; round < 20; ++round) {
        for (auto& byte : SettingsBlock) byte = static_cast<unsigned char>(random());
        int index = BackgroundIndex();
        // The stored number can be any 16-bit value, but the accessor must return an index from 0
        // to 11.
        EXPECT_TRUE(index >= 0 && index <= 11);
        // Random bytes may contain no terminating zero, so the length must be limited by the
        // 26-byte field, one byte of which is kept for the zero.
        EXPECT_LE(UserName().size(), 25u);
        auto client = DiaryMainWindow().GetClientRect();
        auto dc = platform::CreateImageDc(client.right, client.bottom);
        platform::Message paint{platform::MessageKind::Paint};
        paint.dc = dc.get();
        PasswordPromptPending = 0;
        WNDPROC(DiaryMainWindow(), paint);
        // The sign is passed on exactly as read, so the drawing code has to cope with numbers that
        // name no style.
        DrawPanelFrame(DiaryMainWindow(), *dc, ReadSettingInt(settings::ZodiacSign));
    }
    // Lets pending window events run while the block still holds the garbage of the last round.
    platform::ProcessEvents();
}

// A program file carries its settings into the next run: the copy of this test program is started
// again and reads what the first run wrote.
TEST_F(SettingsTest, ChangesAreThereWhenTheProgramStartsAgain) {
    WriteSettingText(settings::UserName, 26, "Anna Beispiel");
    WriteSettingInt(settings::BackgroundIndex, 11);
    SetDisplayOption(settings::ShowTitle, false);
    // Three fields are stored in one call, each with its own byte count: the whole name, a
    // two-byte number and a one-byte flag.
    ASSERT_EQ(PersistSettings({{EntryUserName, 26}, {EntryBackgroundIndex, 2}, {EntryShowTitle, 1}}), 0);
    pid_t child = fork();
    if (child == 0) {
        // Set in the child only. Without it SavedSettings would be skipped, and since a skipped
        // test also ends with code 0, the restart would prove nothing.
        setenv("LORIMAK_EXPECT_SAVED_SETTINGS", "1", 1);
        execl(programFile.c_str(), programFile.c_str(), "--gtest_filter=SavedSettings.*", nullptr);
        // Reached only when execl fails. The child must not return into the test runner, and 99
        // makes the parent's check of the exit code fail.
        _exit(99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code, so a crash is told apart from a failed
    // expectation here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SavedSettings, AreReadFromTheProgramFile) {
    if (!std::getenv("LORIMAK_EXPECT_SAVED_SETTINGS")) GTEST_SKIP() << "runs inside the restart test";
    EXPECT_EQ(UserName(), "Anna Beispiel");
    EXPECT_EQ(BackgroundIndex(), 11);
    EXPECT_FALSE(DisplayOption(settings::ShowTitle));
    // The first run did not change this option, so it shows that untouched fields keep their
    // defaults.
    EXPECT_TRUE(DisplayOption(settings::ShowName));
}

TEST(DrawingHelpers, CaptionBarFillsItsControlAndWritesAtOneTwo) {
    ResetDiaryState();
    auto dc = platform::CreateImageDc(200, 30);
    dc->startRecording();
    PaintCaptionBar(*dc, {0, 0, 180, 16}, "Text", platform::RGB(255, 255, 0), SharedBrushes[BrushBand], 11);
    PaintCaptionBar(*dc, {0, 0, 180, 16}, "Text", platform::RGB(255, 255, 0), SharedBrushes[BrushBand], 5);
    const auto& drawn = dc->recorded();
    // Each call records two operations, the filled bar and then its text, so the texts are at 1
    // and 3.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].rect, (platform::Rect{0, 0, 180, 16}));
    EXPECT_EQ(drawn[0].brush.colour, platform::RGB(0, 128, 127));
    EXPECT_EQ(drawn[1].rect.left, 1);
    EXPECT_EQ(drawn[1].rect.top, 2);
    EXPECT_EQ(drawn[1].textColour, platform::RGB(255, 255, 0));
    EXPECT_EQ(drawn[1].backgroundMode, platform::TRANSPARENT);
    EXPECT_EQ(drawn[1].font.height, 15);
    EXPECT_EQ(drawn[3].font, drawn[1].font); // an unknown selector keeps the context's font
    // Selector 12 lies just above 11, the one that chose the font here, and must also leave that
    // font in place.
    PaintCaptionBar(*dc, {0, 0, 180, 16}, "Text", 0, SharedBrushes[BrushBand], 12);
    EXPECT_EQ(dc->recorded().back().font, drawn[1].font);
}

TEST(DrawingHelpers, PrintFontsAreScaledAndCutToTheirFace) {
    ResetDiaryState();
    // Changes the second print font, which selector 1 picks below. The face must be cut at the
    // first comma, and the 13 and 5 in the text are not used as sizes: height 25 and width 5 come
    // from the record's numbers, giving 175 and 35 at scale 7.
    WriteSettingText(settings::PrintFonts + FontRecord::Size, FontRecord::FaceSize, "Arial,13,5");
    WriteSettingInt(settings::PrintFonts + FontRecord::Size + FontRecord::Width, 5);
    auto dc = platform::CreateImageDc(100, 100);
    dc->startRecording();
    FontScale = 0;
    DrawTextAt(*dc, "a", 0, 0, 0, false, 0, 0, 0);
    FontScale = 7;
    DrawTextAt(*dc, "b", 0, 0, 0, false, 0, 0, 0);
    DrawTextAt(*dc, "c", 0, 0, 1, false, 0, 0, 0);
    // Selector 99 takes these parameters as they are: the height stays 30 although FontScale is 7.
    CurrentFontParameters = platform::FontSpec{"Roman", 30, 0, 700, true, false};
    DrawTextAt(*dc, "d", 0, 0, 99, false, 0, 0, 0);
    const auto& drawn = dc->recorded();
    EXPECT_EQ(drawn[0].font.face, "Roman");
    EXPECT_EQ(drawn[0].font.height, 0); // the device's default size before the first print job
    EXPECT_EQ(drawn[1].font, (platform::FontSpec{"Roman", 16 * 7, 0, 400, false, false}));
    EXPECT_EQ(drawn[2].font, (platform::FontSpec{"Arial", 25 * 7, 5 * 7, 700, false, false}));
    EXPECT_EQ(drawn[3].font, CurrentFontParameters);
}

TEST(DrawingHelpers, TextAlignmentAndPanelFrameConditions) {
    ResetDiaryState();
    auto dc = platform::CreateImageDc(100, 100);
    dc->startRecording();
    // Alignment 1 sets right, 0 sets left and 2 changes nothing, so the second text is still
    // right-aligned from the first. The true flag asks for an opaque background.
    DrawTextAt(*dc, "a", 10, 20, 9, true, 1, platform::RGB(1, 2, 3), platform::RGB(4, 5, 6));
    DrawTextAt(*dc, "b", 10, 20, 9, false, 2, 0, 0);
    DrawTextAt(*dc, "c", 10, 20, 13, false, 0, 0, 0);
    const auto& drawn = dc->recorded();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].textAlign, platform::TA_RIGHT);
    EXPECT_EQ(drawn[0].backgroundMode, platform::OPAQUE);
    EXPECT_EQ(drawn[0].font.height, 12);
    EXPECT_EQ(drawn[1].textAlign, platform::TA_RIGHT); // alignment 2 keeps the context's
    EXPECT_EQ(drawn[2].textAlign, platform::TA_LEFT);
    EXPECT_EQ(drawn[2].font.face, "Modern");
    dc->clearRecorded();
    // Style 3 is tried without a colour screen and style 12 with one, so each call has just one
    // reason to draw nothing. Setting the flag back also keeps it from reaching later tests.
    ColourScreen = false;
    DrawPanelFrame(DiaryMainWindow(), *dc, 3);
    ColourScreen = true;
    DrawPanelFrame(DiaryMainWindow(), *dc, 12); // no such style
    EXPECT_TRUE(dc->recorded().empty());
}

} // namespace
