#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DiaryTestSupport.h"
#include "TempDir.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "resources/DiaryResources.h"
#include "storage/Calendar.h"
#include "core/Help.h"
#include "shell/MainWindow.h"
#include "core/Settings.h"

using platform::testing::ShownMessageBoxes;

namespace {

const std::vector<std::string> AllDialogs = {"TBTEXT", "TBLISTE", "TBMONJ", "PUSKALA", "STERNZ", "ADRESS",
                                             "ADRUEB", "DRUADAR", "SERBRIEF", "PERSDAT", "ARCHIV", "LAUFWERK",
                                             "ZEITRAUM", "PASSWORD", "DRUMENU", "GRLAYOUT", "HINGRUND", "ABOUT"};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        dir.enter();
    }
    void TearDown() override { RemoveStubDialogs(); }
    void command(int id) {
        platform::Message message{platform::MessageKind::Command};
        message.id = id;
        WNDPROC(DiaryMainWindow(), message);
        platform::ProcessEvents();
    }
    TempDir dir;
};

TEST_F(MainWindowTest, BandsShowTitleNameAndTodayInTwoDigitYearForm) {
    EXPECT_EQ(TitleBandText(), " Lorimak,  Version 3.0");
    EXPECT_EQ(NameBandText(), platform::ansi(" Persönliche Aufzeichnungen von: kein Name vergeben"));
    EXPECT_EQ(DayBandText(), platform::ansi(" Aktuell ausgewählter Tag:  16.12.26 - Wochentag: Mittwoch"));
    CurrentDay = {5, 3, 94};
    EXPECT_EQ(DayBandText(), platform::ansi(" Aktuell ausgewählter Tag:  05.03.94 - Wochentag: Samstag"));
}

// The recorded paint of a client area of the given size.
std::vector<platform::Primitive> paintMainWindow(int width, int height) {
    auto dc = platform::CreateImageDc(width, height);
    dc->startRecording();
    platform::Message message{platform::MessageKind::Paint};
    message.dc = dc.get();
    // The paint reads the window's client rectangle; draw through a window of the wanted size.
    platform::Window& window = DiaryMainWindow();
    WNDPROC(window, message);
    return dc->recorded();
}

std::vector<platform::Rect> rectangles(const std::vector<platform::Primitive>& primitives) {
    std::vector<platform::Rect> result;
    for (const auto& p : primitives)
        if (p.kind == platform::Primitive::Kind::Rectangle) result.push_back(p.rect);
    return result;
}

TEST_F(MainWindowTest, PaintTilesTheBackgroundAndDrawsBandsAndBars) {
    auto client = DiaryMainWindow().GetClientRect();
    auto primitives = paintMainWindow(client.right, client.bottom);
    int tiles = 0;
    for (const auto& p : primitives)
        if (p.kind == platform::Primitive::Kind::Bitmap) {
            EXPECT_EQ(p.text, "buch");
            ++tiles;
        }
    EXPECT_EQ(tiles, ((client.right + 31) / 32) * ((client.bottom + 31) / 32));
    int r = client.right, b = client.bottom;
    std::vector<platform::Rect> expected = {
        {0, b - 130, r, b - 75}, {0, b - 75, r, b - 50}, {0, b - 50, r, b - 25}, {0, 0, 640, 5}, {0, 69, 640, 74}};
    EXPECT_EQ(rectangles(primitives), expected);
    std::vector<std::string> texts;
    for (const auto& p : primitives)
        if (p.kind == platform::Primitive::Kind::Text) {
            texts.push_back(p.text);
            EXPECT_EQ(p.textAlign, platform::TA_RIGHT);
            EXPECT_EQ(p.rect.left, r - 30);
            EXPECT_EQ(p.textColour, platform::RGB(255, 255, 255));
            EXPECT_EQ(p.backgroundMode, platform::TRANSPARENT);
        }
    EXPECT_EQ(texts, (std::vector<std::string>{TitleBandText(), NameBandText(), DayBandText()}));
}

TEST_F(MainWindowTest, WithEveryBandOffOnlyBackgroundAndBarsArePainted) {
    for (int command : {4840, 4750, 4700}) this->command(command);
    auto client = DiaryMainWindow().GetClientRect();
    auto primitives = paintMainWindow(client.right, client.bottom);
    EXPECT_EQ(rectangles(primitives), (std::vector<platform::Rect>{{0, 0, 640, 5}, {0, 69, 640, 74}}));
    for (int command : {4840, 4750, 4700}) this->command(command);
    EXPECT_EQ(rectangles(paintMainWindow(client.right, client.bottom)).size(), 5u);
}

TEST_F(MainWindowTest, DisplayOptionsToggleTheirCheckMarks) {
    for (int command : {4700, 4750, 4800, 4820, 4830, 4840}) {
        EXPECT_TRUE(DiaryMainWindow().IsMenuItemChecked(command));
        this->command(command);
        EXPECT_FALSE(DiaryMainWindow().IsMenuItemChecked(command));
        this->command(command);
        EXPECT_TRUE(DiaryMainWindow().IsMenuItemChecked(command));
    }
}

struct DispatchCase {
    int command;
    std::vector<std::string> files;             // made in the program directory first
    std::vector<std::pair<std::string, int>> ends; // queued end codes of stand-in dialogs
    std::vector<StubRun> opened;               // dialogs opened, with the code they saw
    int kindAfter;                             // CurrentPrintKind afterwards (it was 7 before)
    int message = 0;                           // string shown, 0 for none
    std::vector<int16_t> printed = {};
};

// DI1226.DI and the like: the month files of the fixed today, 16.12.2026.
const std::string MonthDiary = "DI12126.DI", MonthPoints = "DI12126.PS";

const DispatchCase DispatchCases[] = {
    {1100, {}, {{"TBTEXT", 1}}, {{"TBTEXT", 101}, {"TBTEXT", 101}}, 101},
    {1001, {}, {}, {{"TBTEXT", 101}}, 101},
    {1200, {}, {}, {}, 7, 303},
    {1200, {MonthDiary}, {}, {{"TBLISTE", 101}}, 101},
    {1002, {"DI0394.DI"}, {}, {{"TBLISTE", 101}}, 101},
    {1300, {}, {}, {}, 7, 0, {104}},
    {1350, {}, {}, {}, 7, 0, {101}},
    {1450, {}, {}, {}, 7, 303},
    {1450, {MonthDiary}, {{"TBMONJ", 1}}, {{"TBMONJ", 102}, {"TBMONJ", 102}}, 7},
    {1500, {"DI0125.DI"}, {}, {}, 7, 303},
    {1500, {"DI01126.DI"}, {}, {{"TBMONJ", 103}}, 7},
    {2100, {}, {{"PUSKALA", 1}}, {{"PUSKALA", 201}, {"PUSKALA", 201}}, 7},
    {1003, {}, {}, {{"PUSKALA", 201}}, 7},
    {2150, {MonthDiary}, {}, {}, 7, 323},
    {2150, {MonthPoints}, {{"TBLISTE", 1}}, {{"TBLISTE", 201}, {"PUSKALA", 201}}, 7},
    {1004, {MonthPoints}, {}, {{"TBLISTE", 201}}, 7},
    {2250, {}, {}, {}, 7, 0, {224}},
    {2300, {}, {}, {}, 7, 0, {201}},
    {2400, {}, {}, {}, 7, 323},
    {2400, {"DI03126.PS"}, {}, {{"TBMONJ", 223}}, 7},
    {2450, {}, {}, {}, 7, 323},
    {2450, {MonthPoints}, {}, {{"TBMONJ", 210}}, 7},
    {2500, {MonthPoints}, {}, {{"TBMONJ", 211}}, 7},
    {2700, {MonthPoints}, {}, {{"TBMONJ", 215}}, 7},
    {2950, {MonthPoints}, {}, {{"TBMONJ", 220}}, 7},
    {3100, {}, {}, {{"PUSKALA", 301}}, 7},
    {1005, {}, {}, {{"PUSKALA", 301}}, 7},
    {3200, {}, {}, {{"TBMONJ", 302}}, 7},
    {3300, {}, {}, {{"TBMONJ", 303}}, 7},
    {3350, {}, {}, {{"STERNZ", 7}}, 7},
    {3510, {}, {}, {{"ADRESS", 501}}, 501},
    {1006, {}, {}, {{"ADRESS", 501}}, 501},
    {3520, {}, {}, {{"ADRUEB", 502}}, 502, 911},
    {3520, {}, {{"ADRUEB", 1}}, {{"ADRUEB", 502}}, 502},
    {3530, {}, {}, {{"DRUADAR", 503}}, 503},
    {3540, {}, {}, {}, 7, 911},
    {3545, {}, {}, {{"SERBRIEF", 7}}, 7},
    {3550, {}, {}, {{"PERSDAT", 512}}, 512},
    {1007, {}, {}, {{"PERSDAT", 512}}, 512},
    {3610, {}, {}, {{"ARCHIV", 351}}, 351},
    {1008, {}, {}, {{"ARCHIV", 351}}, 351},
    {3620, {}, {}, {{"LAUFWERK", 352}}, 352},
    {3620, {}, {{"LAUFWERK", 1}}, {{"LAUFWERK", 352}, {"ARCHIV", 352}}, 352},
    {4100, {}, {}, {{"ZEITRAUM", 406}}, 7},
    {1009, {}, {}, {{"ZEITRAUM", 406}}, 7},
    {4150, {}, {}, {{"ZEITRAUM", 406}}, 7},
    {4250, {}, {}, {{"PASSWORD", 401}}, 7},
    {4400, {}, {}, {{"PASSWORD", 403}}, 7},
    {4500, {}, {}, {{"DRUMENU", 0}}, 0},
    {4550, {}, {}, {{"GRLAYOUT", 7}}, 7},
    {4600, {}, {}, {{"HINGRUND", 7}}, 7},
    {5100, {}, {}, {{"ABOUT", 7}}, 7},
};

TEST_F(MainWindowTest, EveryCommandSetsItsCodeOpensItsDialogAndChecksItsData) {
    InstallStubDialogs(AllDialogs);
    for (const auto& c : DispatchCases) {
        TempDir programDirectory;
        programDirectory.enter();
        for (const auto& file : c.files) programDirectory.write(file);
        StubRuns().clear();
        PrintJobLog().clear();
        platform::testing::Reset();
        for (const auto& [name, code] : c.ends) QueueStubEnd(name, code);
        CurrentPrintKind = 7;
        command(c.command);
        SCOPED_TRACE("command " + std::to_string(c.command));
        ASSERT_EQ(StubRuns().size(), c.opened.size());
        for (size_t i = 0; i < c.opened.size(); ++i) {
            EXPECT_EQ(StubRuns()[i].name, c.opened[i].name);
            EXPECT_EQ(StubRuns()[i].printKind, c.opened[i].printKind) << c.opened[i].name;
        }
        EXPECT_EQ(CurrentPrintKind, c.kindAfter);
        EXPECT_EQ(PrintJobLog(), c.printed);
        if (c.message == 0) {
            EXPECT_TRUE(ShownMessageBoxes().empty());
        } else {
            ASSERT_EQ(ShownMessageBoxes().size(), 1u);
            EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(c.message));
            bool notice = c.message == 911;
            EXPECT_EQ(ShownMessageBoxes()[0].caption, notice ? NoticeCaption : InfoCaption);
            EXPECT_EQ(ShownMessageBoxes()[0].flags & 0xF0u,
                      unsigned(notice ? platform::MB_ICONEXCLAMATION : platform::MB_ICONINFORMATION));
        }
    }
}

TEST_F(MainWindowTest, TheDiaryCommandLoadsTheDaysTextBeforeTheEditorOpens) {
    InstallStubDialogs({"TBTEXT"});
    std::string text = "Heute war ein guter Tag.\r\n";
    std::copy(text.begin(), text.end(), DiaryTextBuffer);
    DiaryTextBuffer[text.size()] = 0;
    BuildMonthFileNames();
    ASSERT_EQ(appendDiaryEntry(int(text.size())), 0);
    DiaryTextBuffer[0] = 0;
    command(1100);
    EXPECT_EQ(std::string(DiaryTextBuffer), text);
    NextDay();
    command(1100);
    EXPECT_EQ(std::string(DiaryTextBuffer), "");
}

TEST_F(MainWindowTest, CommandsWhoseDialogsDoNotExistYetDoNothing) {
    const std::vector<std::string> notYetBuilt = {"TBMONJ",  "PUSKALA", "STERNZ",   "ADRESS",  "ADRUEB", "DRUADAR",
                                                  "SERBRIEF", "PERSDAT", "ARCHIV",  "LAUFWERK", "DRUMENU", "GRLAYOUT"};
    for (const auto& name : notYetBuilt) ASSERT_EQ(platform::FindDialogTemplate(name), nullptr) << name;
    for (const auto& c : DispatchCases) {
        CurrentPrintKind = 7;
        command(c.command);
    }
    for (const auto& run : platform::testing::DialogRuns())
        EXPECT_EQ(std::count(notYetBuilt.begin(), notYetBuilt.end(), run.name), 0) << run.name;
}

TEST_F(MainWindowTest, DecliningTheEndQueryKeepsTheProgramRunning) {
    platform::testing::QueueMessageBoxAnswer(platform::IDNO);
    command(1700);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(950));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, QueryCaption);
    EXPECT_EQ(ShownMessageBoxes()[0].flags & 0xFu, unsigned(platform::MB_YESNO));
    EXPECT_NE(CopyBuffer, nullptr);
    EXPECT_TRUE(platform::testing::HelpRequests().empty());

    // A close request asks too; the help program is asked to quit whatever the answer.
    platform::testing::QueueMessageBoxAnswer(platform::IDNO);
    WNDPROC(DiaryMainWindow(), platform::Message{platform::MessageKind::Close});
    EXPECT_EQ(ShownMessageBoxes().size(), 2u);
    ASSERT_EQ(platform::testing::HelpRequests().size(), 1u);
    EXPECT_EQ(platform::testing::HelpRequests()[0].command, platform::HELP_QUIT);
    EXPECT_NE(CopyBuffer, nullptr);
}

TEST_F(MainWindowTest, AcceleratorsMapKeysAndTypedCharacters) {
    using platform::KeyPress;
    struct Case {
        KeyPress key;
        int command; // 0: none
    } cases[] = {
        {{platform::VK_F2, 0}, 1100},
        {{platform::VK_F4, 0}, 1350},
        {{platform::VK_F4, 0, false, false, true}, 1700},
        {{platform::VK_F1, 0, true}, 3100},
        {{platform::VK_F1, 0, false, true}, 3610},
        {{platform::VK_F10, 0, true}, 3550},
        {{platform::VK_RETURN, 13}, 2600},
        {{'M', 13, false, true}, 2600},
        {{platform::VK_BACK, 8}, 2700},
        {{'H', 8, false, true}, 2700},
        {{'E', 5, false, true}, 2100},
        {{'A', 'A', true}, 4100},
        {{'A', 'a'}, 0},
        {{'A', 0, false, false, true}, 0},
        {{'S', 'S', true}, 4300},
        {{platform::VK_F11, 0}, 0},
    };
    auto table = resources::DiaryAccelerators();
    for (const auto& c : cases) {
        auto command = platform::TranslateAccelerator(table, c.key);
        EXPECT_EQ(command.value_or(0), c.command) << c.key.virtualKey << "/" << c.key.character;
    }
}

TEST_F(MainWindowTest, KeysReachCommandsOnlyWhileNoDialogIsOpen) {
    InstallStubDialogs({"TBTEXT"});
    platform::testing::QueueDialogScript("ZEITRAUM", [](platform::Window& dialog) {
        DiaryMainWindow().PressKey({platform::VK_F2, 0});
        dialog.ClickButton(107);
    });
    DiaryMainWindow().PressKey({'A', 'A', true});
    platform::ProcessEvents();
    ASSERT_EQ(platform::testing::DialogRuns().size(), 1u);
    EXPECT_EQ(platform::testing::DialogRuns()[0].name, "ZEITRAUM");
    EXPECT_TRUE(StubRuns().empty());
    DiaryMainWindow().PressKey({platform::VK_F2, 0});
    platform::ProcessEvents();
    ASSERT_EQ(StubRuns().size(), 1u);
    EXPECT_EQ(StubRuns()[0].name, "TBTEXT");
}

TEST_F(MainWindowTest, OnlyADiaryFileWithAThreeDigitYearIsEnoughForTheList) {
    InstallStubDialogs({"TBLISTE"});
    dir.write("DI12126.DI");
    DiaryMainWindow().PressKey({platform::VK_F3, 0});
    platform::ProcessEvents();
    EXPECT_TRUE(ShownMessageBoxes().empty());
    ASSERT_EQ(StubRuns().size(), 1u);
}

TEST_F(MainWindowTest, HelpMenuAsksTheContentsAndEachMenuTopic) {
    HelpFilePath = LORIMAK_HELP_FILE;
    struct Case {
        int command, helpCommand;
        uint32_t context;
    } cases[] = {{5200, platform::HELP_INDEX, 0}, {5300, 1, 2},  {5400, 1, 8},  {5450, 1, 9}, {5500, 1, 10},
                 {5510, 1, 11},                   {5520, 1, 12}, {5550, 1, 13}, {5650, 1, 14}};
    for (const auto& c : cases) {
        platform::testing::Reset();
        command(c.command);
        ASSERT_EQ(platform::testing::HelpRequests().size(), 1u) << c.command;
        EXPECT_EQ(platform::testing::HelpRequests()[0].command, c.helpCommand);
        EXPECT_EQ(platform::testing::HelpRequests()[0].data, c.context);
        EXPECT_EQ(platform::testing::HelpRequests()[0].result, 1);
        if (c.context) {
            EXPECT_EQ(LastHelpContext, c.context);
        }
        EXPECT_TRUE(ShownMessageBoxes().empty());
    }
    platform::WinHelp(nullptr, HelpFilePath, platform::HELP_QUIT, 0);
}

TEST_F(MainWindowTest, AMissingHelpFileShows902FromTheMainWindowOnly) {
    HelpFilePath = dir.path() + "/KOLIBANT.HLP";
    command(5400);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(902));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, NoticeCaption);
    ShowHelpTopic(&DiaryMainWindow(), 601);
    EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST(HelpFile, HasATopicForEveryContextTheProgramAsks) {
    auto topics = platform::ReadHelpFile(LORIMAK_HELP_FILE);
    ASSERT_TRUE(topics);
    for (uint32_t context : {0u,   2u,   8u,   9u,   10u,  11u,  12u,  13u,  14u,  101u, 102u, 105u, 106u, 201u, 205u,
                             206u, 207u, 208u, 209u, 210u, 211u, 212u, 213u, 214u, 215u, 216u, 301u, 302u, 303u, 304u,
                             403u, 405u, 406u, 408u, 409u, 501u, 502u, 503u, 601u, 603u, 605u, 606u, 607u, 608u})
        EXPECT_TRUE(topics->count(context)) << context;
}

TEST_F(MainWindowTest, MainWindowLooksRight) {
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    platform::ShowMainWindow(DiaryMainWindow());
    DiaryMainWindow().InvalidateRect(true);
    platform::ProcessEvents();
    EXPECT_TRUE(DiaryMainWindow().RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/main-window.png"));
    platform::testing::QueueDialogScript("ABOUT", [](platform::Window& about) {
        EXPECT_TRUE(about.RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/about.png"));
        about.ClickButton(1);
    });
    command(5100);
    ASSERT_EQ(platform::testing::DialogRuns().size(), 1u);
    EXPECT_EQ(platform::testing::DialogRuns()[0].endCode, 1);
}

} // namespace
