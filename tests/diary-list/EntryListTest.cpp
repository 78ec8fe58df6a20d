#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "DiaryTestSupport.h"
#include "TempDir.h"
#include "addresses/AddressSearch.h"
#include "core/DialogRegistry.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "diary/TextFileDialogs.h"
#include "platform/Ansi.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "storage/Calendar.h"
#include "shell/MainWindow.h"

using platform::ansi;
using platform::testing::OpenDialog;
using platform::testing::QueueDialogScript;
using platform::testing::ShownMessageBoxes;

namespace {

TEST(FormatTwoDecimals, WritesTwoDecimalsCuttingFurtherOnes) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {4.5, "4.50"},       {0.05, "0.05"},     {0, "0.00"},           {123.456, "123.45"}, {176.2857, "176.28"},
        {5.4, "5.40"},       {54, "54.00"},      {1, "1.00"},           {0.456, "0.46"},     {0.099, "0.10"}, {0.0949, "0.09"},
        {9.999, "10.00"},    {22.5, "22.50"},    {1234.5678, "1234.56"}, {99999.5, "99999.50"},
        {123456789, "123456790.00"},
    };
    for (const auto& c : cases) {
        std::string text = "Mittel: ";
        formatTwoDecimals(c.value, text);
        EXPECT_EQ(text, std::string("Mittel: ") + c.text) << c.value;
    }
}

TEST(ListLineDate, ReadsTheFullYearAndRefusesWhatIsNoDate) {
    auto date = listLineDate("2026/12/16\tMittwoch\t5\tText");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->day, 16);
    EXPECT_EQ(date->month, 12);
    EXPECT_EQ(date->year, 126);
    for (const char* bad : {"", "2026/12/1", "2026/13/01", "2026/00/10", "2026/12/32", "2026/12/00", "1899/01/01",
                            "26/12/16xx", "2026-12-16", "20a6/12/16"})
        EXPECT_FALSE(listLineDate(bad)) << bad;
}

class EntryListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        directory.enter();
        SearchText.clear();
    }
    void TearDown() override {
        RemoveStubDialogs();
        SetDialogProcedure("TBTEXT", savedEditor);
    }

    static void writeDiary(int day, int month, int fullYear, const std::string& text) {
        CurrentDay = {int16_t(day), int16_t(month), int16_t(fullYear - 1900)};
        BuildMonthFileNames();
        std::memset(DiaryTextBuffer, 0, DiaryTextBufferSize);
        std::memcpy(DiaryTextBuffer, text.data(), text.size());
        ASSERT_EQ(appendDiaryEntry(int(text.size())), 0);
    }
    static void writePoints(int day, int month, int fullYear, const int8_t (&values)[CategoryCount]) {
        CurrentDay = {int16_t(day), int16_t(month), int16_t(fullYear - 1900)};
        BuildMonthFileNames();
        ASSERT_EQ(savePointsEntry(values), 0);
    }
    static std::vector<std::string> lines(platform::Window& dialog, int list) {
        std::vector<std::string> result;
        for (int i = 0; i < dialog.ListGetCount(list); ++i) result.push_back(dialog.ListGetText(list, i));
        return result;
    }
    void writeThreeDiaryEntries() {
        writeDiary(16, 12, 2026, "Heute war ein guter Tag.\r\nZweite Zeile\r\n");
        writeDiary(5, 3, 1994, "Alter Eintrag\r\n");
        writeDiary(2, 1, 2026, "WELT und Gr\xFC\xDF" "e\r\n");
    }
    std::unique_ptr<OpenDialog> openList(int16_t kind) {
        CurrentPrintKind = kind;
        return std::make_unique<OpenDialog>("TBLISTE", TBLISTEMSGPROC, &DiaryMainWindow());
    }

    TempDir directory;
    platform::WindowProc savedEditor = DialogProcedure("TBTEXT");
};

TEST_F(EntryListTest, DiaryLinesComeInDateOrderWithCountPreviewAndSummary) {
    writeThreeDiaryEntries();
    std::string longText(250, 'x');
    writeDiary(20, 12, 2026, longText);
    auto list = openList(101);
    auto& dialog = list->window();
    EXPECT_EQ(dialog.GetCaption(), ansi("Liste aller Tagebuch-Einträge..."));
    const std::vector<std::string> expected = {
        "1994/03/05\tSamstag\t13\tAlter Eintrag  ",
        "2026/01/02\tFreitag\t14\tWELT und Gr\xFC\xDF" "e  ",
        "2026/12/16\tMittwoch\t36\tHeute war ein guter Tag.  Zweite Zeile  ",
        "2026/12/20\tSonntag\t250\t" + std::string(95, 'x'),
    };
    EXPECT_EQ(lines(dialog, 102), expected);
    EXPECT_EQ(dialog.ListGetCurSel(102), 0);
    EXPECT_EQ(EntryListSummary(), ansi("Einträge: 4   -   Gesamt-Zeichen: 313   -   Mittel: 78.25"));
    EXPECT_TRUE(dialog.IsWindowEnabled(105));
    EXPECT_TRUE(dialog.IsWindowEnabled(123));
    EXPECT_FALSE(dialog.IsWindowVisible(107));
}

TEST_F(EntryListTest, PointsLinesShowTotalSingleValuesAndMean) {
    writePoints(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    writePoints(3, 11, 1999, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2});
    auto list = openList(201);
    auto& dialog = list->window();
    EXPECT_EQ(dialog.GetCaption(), ansi("Liste aller Punkteskala-Einträge..."));
    const std::vector<std::string> expected = {
        "1999/11/03\tMittwoch\t11\t1 - 1 - 1 - 1 - 1 - 1 - 1 - 1 - 1 - 2 - \t1.10",
        "2026/12/16\tMittwoch\t54\t1 - 2 - 3 - 4 - 5 - 6 - 7 - 8 - 9 - 9 - \t5.40",
    };
    EXPECT_EQ(lines(dialog, 102), expected);
    EXPECT_EQ(EntryListSummary(), "Eintr\xE4ge: 2   -   Gesamt-Punkte: 65   -   Mittel: 32.50");
    EXPECT_FALSE(dialog.IsWindowEnabled(105));
    EXPECT_FALSE(dialog.IsWindowEnabled(123));
}

TEST_F(EntryListTest, MonthFilesWithoutEntriesGiveAnEmptyListWhereNothingOpens) {
    directory.write("DI0394.DI", "");
    directory.write("DI12126.DI", "");
    InstallStubDialogs({"TBTEXT"});
    auto list = openList(101);
    auto& dialog = list->window();
    EXPECT_EQ(dialog.ListGetCount(102), 0);
    EXPECT_EQ(EntryListSummary(), ansi("Einträge: 0   -   Gesamt-Zeichen: 0"));
    DayDate before = CurrentDay;
    dialog.ClickButton(105);
    dialog.ClickButton(103);
    EXPECT_FALSE(dialog.IsWindowVisible(107));
    EXPECT_TRUE(StubRuns().empty());
    EXPECT_EQ(CurrentDay.day, before.day);
    EXPECT_FALSE(list->ended());
}

TEST_F(EntryListTest, PreviewShowsTheSelectedTextAndLocksTheListUntilHidden) {
    writeThreeDiaryEntries();
    auto list = openList(101);
    auto& dialog = list->window();
    dialog.ListSelectAsUser(102, 2);
    dialog.ClickButton(105);
    EXPECT_TRUE(dialog.IsWindowVisible(107));
    EXPECT_EQ(dialog.GetDlgItemText(107), "Heute war ein guter Tag.\r\nZweite Zeile\r\n");
    EXPECT_EQ(dialog.GetDlgItemText(105), "Ausblenden");
    EXPECT_EQ(CurrentDay.day, 16);
    EXPECT_EQ(CurrentDay.month, 12);
    EXPECT_EQ(CurrentDay.year, 126);
    for (int id : {102, 103, 106, 111, 104, 123}) EXPECT_FALSE(dialog.IsWindowEnabled(id)) << id;
    EXPECT_TRUE(dialog.IsWindowEnabled(105));

    dialog.ClickButton(105);
    EXPECT_FALSE(dialog.IsWindowVisible(107));
    EXPECT_EQ(dialog.GetDlgItemText(105), "Anzeigen");
    for (int id : {102, 103, 106, 111, 104, 123}) EXPECT_TRUE(dialog.IsWindowEnabled(id)) << id;

    // Closed with Esc while a preview is shown: the next opening starts without it.
    dialog.ClickButton(105);
    dialog.PressKey({platform::VK_ESCAPE});
    EXPECT_TRUE(list->ended());
    auto again = openList(101);
    EXPECT_FALSE(again->window().IsWindowVisible(107));
    again->window().ClickButton(105);
    EXPECT_EQ(again->window().GetDlgItemText(105), "Ausblenden");
}

// The editor stand-in deletes the day it was opened for.
intptr_t deletingEditor(platform::Window& dialog, const platform::Message& message) {
    if (message.kind != platform::MessageKind::Init) return 0;
    StubRuns().push_back({"TBTEXT", CurrentPrintKind});
    deleteDiaryEntry();
    CurrentPrintKind = 0;
    dialog.EndDialog(0);
    return 1;
}

TEST_F(EntryListTest, EditingRefillsTheListAndKeepsOrFallsBackInSelection) {
    writeThreeDiaryEntries();
    InstallStubDialogs({"TBTEXT"});
    SetDialogProcedure("TBTEXT", deletingEditor);
    auto list = openList(101);
    auto& dialog = list->window();

    dialog.ListSelectAsUser(102, 1);
    dialog.ClickButton(103);
    ASSERT_EQ(StubRuns().size(), 1u);
    EXPECT_EQ(StubRuns()[0].printKind, 101);
    EXPECT_EQ(CurrentDay.day, 2);
    EXPECT_EQ(CurrentDay.month, 1);
    EXPECT_EQ(CurrentPrintKind, 101);
    EXPECT_EQ(dialog.ListGetCount(102), 2);
    EXPECT_EQ(dialog.ListGetCurSel(102), 1);
    EXPECT_EQ(dialog.ListGetText(102, 1).substr(0, 10), "2026/12/16");
    EXPECT_EQ(EntryListSummary(), ansi("Einträge: 2   -   Gesamt-Zeichen: 49   -   Mittel: 24.50"));

    dialog.ClickButton(103);
    EXPECT_EQ(dialog.ListGetCount(102), 1);
    EXPECT_EQ(dialog.ListGetCurSel(102), 0);

    // The files stay when their last entry goes, so the list is empty but open.
    dialog.ClickButton(103);
    EXPECT_EQ(dialog.ListGetCount(102), 0);
    EXPECT_FALSE(list->ended());
}

TEST_F(EntryListTest, NoMonthFileLeftAfterEditingEndsTheListWithItsMessage) {
    writeDiary(16, 12, 2026, "Text\r\n");
    InstallStubDialogs({"TBTEXT"});
    SetDialogProcedure("TBTEXT", [](platform::Window& dialog, const platform::Message& message) -> intptr_t {
        if (message.kind != platform::MessageKind::Init) return 0;
        std::filesystem::remove(DiaryFileName);
        dialog.EndDialog(0);
        return 1;
    });
    auto list = openList(101);
    list->window().ClickButton(103);
    EXPECT_TRUE(list->ended());
    EXPECT_EQ(list->endCode(), 0);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, platform::LoadString(303));
    EXPECT_EQ(ShownMessageBoxes()[0].caption, InfoCaption);
}

TEST_F(EntryListTest, PointsEditingReadsTheDayAndKeepsTheListWithoutItsDialog) {
    writePoints(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    writePoints(1, 12, 2026, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    CurrentDay = {3, 3, 90};
    auto list = openList(201);
    auto& dialog = list->window();
    dialog.ListSelectAsUser(102, 1);
    dialog.ClickButton(103);
    EXPECT_EQ(CurrentDay.day, 16);
    EXPECT_EQ(CurrentPointsEntry[8], 9);
    EXPECT_EQ(CurrentPointsEntry[0], 1);
    EXPECT_EQ(CurrentPrintKind, 201);
    EXPECT_EQ(dialog.ListGetCount(102), 2);
    EXPECT_EQ(dialog.ListGetCurSel(102), 1);
    EXPECT_FALSE(list->ended());
}

TEST_F(EntryListTest, PrintingUsesTheListPrintKindAndSetsTheListKindBack) {
    writeDiary(16, 12, 2026, "Text\r\n");
    writePoints(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    for (auto [kind, printKind] : {std::pair<int16_t, int16_t>{101, 105}, {201, 225}}) {
        PrintJobLog().clear();
        auto list = openList(kind);
        list->window().ClickButton(106);
        EXPECT_EQ(PrintJobLog(), std::vector<int16_t>{printKind});
        EXPECT_EQ(CurrentPrintKind, kind);
    }
}

TEST_F(EntryListTest, TextSearchListsMatchesIgnoringCaseOfAToZAndSelectsTheChosenDay) {
    writeThreeDiaryEntries();
    writeDiary(20, 12, 2026, "Die Welt\r\nist gro\xDF und GR\xDCN\r\n");
    std::vector<std::string> found;
    std::string title;
    QueueDialogScript("STRSUCH", [](platform::Window& search) {
        search.SetDlgItemText(103, "");
        search.TypeText(103, "WeLt");
        search.ClickButton(1);
    });
    QueueDialogScript("ADRWAHL", [&](platform::Window& results) {
        found = lines(results, 101);
        EXPECT_EQ(CurrentPrintKind, 106);
        EXPECT_EQ(results.ListGetCurSel(101), 0);
        results.ListSelectAsUser(101, 1);
        results.ClickButton(102);
    });
    auto list = openList(101);
    auto& dialog = list->window();
    dialog.ClickButton(123);
    EXPECT_EQ(SearchText, "welt");
    const std::vector<std::string> expected = {
        "2026/01/02,Freitag\twelt und gr\xFC\xDF" "e  ",
        "2026/12/20,Sonntag\tdie welt  ist gro\xDF und gr\xDCn  ",
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(TextBuffer, expected[1]);
    EXPECT_EQ(dialog.ListGetCurSel(102), 3);
    EXPECT_EQ(CurrentPrintKind, 101);
    // The search visits every listed entry; the current day is the last one.
    EXPECT_EQ(CurrentDay.day, 20);
    EXPECT_EQ(CurrentDay.month, 12);

    // Umlauts keep their case: "grün" is not in "GRÜN"; nothing found leaves the selection alone.
    dialog.ListSelectAsUser(102, 1);
    QueueDialogScript("STRSUCH", [](platform::Window& search) {
        search.SetDlgItemText(103, "gr\xFCn");
        search.ClickButton(1);
    });
    size_t runsBefore = platform::testing::DialogRuns().size();
    dialog.ClickButton(123);
    auto& runs = platform::testing::DialogRuns();
    ASSERT_EQ(runs.size(), runsBefore + 2);
    EXPECT_EQ(runs.back().name, "ADRWAHL");
    EXPECT_EQ(runs.back().endCode, 0);
    EXPECT_EQ(dialog.ListGetCurSel(102), 1);
    EXPECT_EQ(CurrentPrintKind, 101);
}

TEST_F(EntryListTest, SearchResultTextIsCutToFiftyCharactersWithLineBreaksAsBlanks) {
    writeDiary(16, 12, 2026, "a\r\nb" + std::string(60, 'c') + "\r\n");
    SearchText = "b";
    auto list = openList(101);
    CurrentPrintKind = 106;
    OpenDialog results("ADRWAHL", ADRWAHLMSGPROC, &list->window());
    ASSERT_FALSE(results.ended());
    EXPECT_EQ(results->ListGetText(101, 0), "2026/12/16,Mittwoch\ta  b" + std::string(46, 'c'));
    results->ClickButton(2);
    EXPECT_TRUE(results.ended());
    EXPECT_EQ(results.endCode(), 0);
}

TEST_F(EntryListTest, SearchResultListEndsAtOnceInTheAddressModes) {
    writeDiary(16, 12, 2026, "Text\r\n");
    SearchText = "text";
    auto list = openList(101);
    for (int16_t kind : {505, 511, 0}) {
        CurrentPrintKind = kind;
        OpenDialog results("ADRWAHL", ADRWAHLMSGPROC, &list->window());
        EXPECT_TRUE(results.ended()) << kind;
        EXPECT_EQ(results.endCode(), 0);
    }
}

TEST_F(EntryListTest, Screenshots) {
    writeThreeDiaryEntries();
    writePoints(16, 12, 2026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9});
    writePoints(3, 11, 1999, {5, 7, 3, 9, 1, 4, 6, 8, 2, 5});
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    const std::string dir = LORIMAK_SCREENSHOT_DIR;
    {
        auto list = openList(101);
        EXPECT_TRUE(list->window().RenderToPng(dir + "/tbliste-diary.png"));
        list->window().ClickButton(105);
        EXPECT_TRUE(list->window().RenderToPng(dir + "/tbliste-preview.png"));
        list->window().ClickButton(105);
        SearchText = "tag";
        CurrentPrintKind = 106;
        OpenDialog results("ADRWAHL", ADRWAHLMSGPROC, &list->window());
        EXPECT_TRUE(results->RenderToPng(dir + "/adrwahl-diary.png"));
    }
    auto points = openList(201);
    EXPECT_TRUE(points->window().RenderToPng(dir + "/tbliste-points.png"));
}

} // namespace
