// Spell checking in the diary editor's text field, with the German dictionary that is installed:
// underlines, the suggestion menu, the personal word list, the switch and what is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DiaryTestSupport.h"
#include "DiaryText.h"
#include "RowName.h"
#include "TempDir.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "diary/DiaryEditor.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/Spelling.h"
#include "resources/controls/DiaryEditorControls.h"
#include "storage/Calendar.h"

using platform::testing::OpenDialog;

namespace {

using namespace DiaryEditorControl;
using Words = std::vector<std::string>;

// The personal word list of the desktop's checker lives below XDG_CONFIG_HOME. This binary uses a
// fresh one, set before the checker is first opened, so the user's own list is never touched.
struct PersonalListOfThisRun {
    // The dir member is built before this body runs, although it is declared last, so its path
    // already exists when the variable is set. The final 1 makes setenv replace a value inherited
    // from the user's session.
    PersonalListOfThisRun() { setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1); }
    // The spelling library keeps one list per language tag below the configuration directory.
    // AddedWordsGoToThePersonalListIgnoredOnesOnlyForThisRun reads this file directly.
    std::string file() const { return dir.path() + "/enchant/de_DE.dic"; }
    TempDir dir;
};
// The object is made at the first call and lives until the program ends, so all tests in one
// process share the same directory and the same list.
PersonalListOfThisRun& personalList() {
    static PersonalListOfThisRun list;
    return list;
}
// Calling personalList() from an initialiser at namespace scope sets the variable during program
// start, before a test runs. The comma operator drops the returned reference and yields true; the
// value itself is not read, hence maybe_unused.
[[maybe_unused]] const bool personalListMade = (personalList(), true);

// Binary mode keeps line ends as they are stored. A file that cannot be opened gives an empty
// string, so a caller that compares two results must also check that they are not empty.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Must be called before open(), which reads the stored entry into the field. A failed assertion
// leaves only this helper; the calling test carries on.
void storeText(const std::string& text) {
    BuildMonthFileNames();
    ASSERT_EQ(saveDiaryEntry(PutDiaryText(text)), 0);
}

// Expected words are written as UTF-8 in the source but the field holds ANSI text, so they are
// converted before a comparison with underlined().
Words ansiWords(std::initializer_list<const char*> utf8) {
    Words words;
    for (const char* word : utf8) words.push_back(platform::ansi(word));
    return words;
}

class SpellCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDiaryState();
        dir.enter();
        // ProgramDirectory is a global that outlives the test, so TearDown puts this value back.
        savedProgramDirectory = ProgramDirectory;
        ProgramDirectory = dir.path();
        SetDisplayOption(settings::ShowConfirmations, false);
        // Only the directory is made, because an ofstream would not create it. WIN.INI itself
        // stays absent until a test or the editor writes it, which the test without a dictionary
        // relies on.
        std::filesystem::create_directories(windowsDir());
        setenv("LORIMAK_WINDOWS_DIR", windowsDir().c_str(), 1);
        platform::testing::HideSpellDictionary(false);
        // A failed assertion here makes the test framework skip the test body, while TearDown
        // still runs and restores the globals.
        ASSERT_TRUE(platform::testing::WaitForSpellChecker()) << "the German dictionary (hunspell-de-de) is needed";
    }
    void TearDown() override {
        unsetenv("LORIMAK_WINDOWS_DIR");
        // Undone here as well as in SetUp, so a test that hides the dictionary cannot affect what
        // runs after it.
        platform::testing::HideSpellDictionary(false);
        RemoveStubDialogs();
        ProgramDirectory = savedProgramDirectory;
    }
    std::string windowsDir() const { return dir.path() + "/win"; }
    std::string winIni() const { return readWhole(windowsDir() + "/WIN.INI"); }
    // The entry is read before the dialog is created, so stored text and WIN.INI have to be in
    // place before the call. Pending events are processed before returning, so the caller sees the
    // dialog after its start-up work.
    std::unique_ptr<OpenDialog> open() {
        CurrentPrintKind = PrintKind::DiaryEntry;
        BuildMonthFileNames();
        readDiaryEntry();
        platform::testing::Reset();
        auto dialog = std::make_unique<OpenDialog>("TBTEXT", TBTEXTMSGPROC, &DiaryMainWindow());
        platform::ProcessEvents();
        return dialog;
    }
    // Types the text as the user would, then puts the caret at the start, away from the last word.
    void type(OpenDialog& dialog, const std::string& utf8) {
        dialog->TypeText(TextField, platform::ansi(utf8));
        dialog->SetSel(TextField, 0, 0);
    }
    Words underlined(OpenDialog& dialog) { return platform::testing::UnderlinedWords(dialog.window(), TextField); }
    // Right click at the first occurrence of the word; returns the entries of the menu shown.
    Words menuAt(OpenDialog& dialog, const std::string& utf8Word, const std::string& choice = "") {
        // The field's text is ANSI with one byte per character, so the byte offset found below
        // also serves as the character position for the click.
        std::string text = dialog->GetDlgItemText(TextField);
        size_t at = text.find(platform::ansi(utf8Word));
        EXPECT_NE(at, std::string::npos) << utf8Word;
        // Queued before the click so that the choice is already waiting when the menu opens.
        if (!choice.empty()) platform::testing::QueueContextMenuChoice(platform::ansi(choice));
        // Menus pile up in one list during a test. Comparing the count before and after the click
        // tells a new menu from an earlier one; if not exactly one was added, the result is empty.
        size_t shown = platform::testing::ShownContextMenus().size();
        // Two characters further on lies inside the word rather than at its edge: in "Mein
        // Tagebuhc." the word starts at 5 and the click goes to 7. A word of three letters, such
        // as "Ein", is the shortest this suits.
        platform::testing::RightClickText(dialog.window(), TextField, int(at) + 2);
        platform::ProcessEvents();
        if (platform::testing::ShownContextMenus().size() != shown + 1) return {};
        return platform::testing::ShownContextMenus().back();
    }
    void closeWithoutSaving(OpenDialog& dialog) {
        // The answer has to be waiting before the button is clicked, since the question comes up
        // while the dialog is closing.
        platform::testing::QueueMessageBoxAnswer(platform::IDNO);
        dialog->ClickButton(CloseButton);
        platform::ProcessEvents();
    }
    TempDir dir;
    std::string savedProgramDirectory;
};

// ---- Between the field's text and the checker --------------------------------------------------

// A dictionary that records what it is asked and answers from a list.
struct RecordingDictionary : platform::spelling::Dictionary {
    // The checker takes ownership of the dictionary, so the record is kept in a vector of the
    // test, which must outlive the checker.
    std::vector<std::string>* asked;
    std::vector<std::string> offered;
    RecordingDictionary(std::vector<std::string>* asked, std::vector<std::string> offered)
        : asked(asked), offered(std::move(offered)) {}
    // Calling each word wrong makes the checker report all it asks about. The view is copied into
    // a string, as it may not stay valid after the call.
    bool check(std::string_view word) override {
        asked->emplace_back(word);
        return false;
    }
    // The same list is returned whatever the word, so the filtering seen in the test is the
    // checker's own work.
    std::vector<std::string> suggest(std::string_view) override { return offered; }
    void addToPersonal(std::string_view) override {}
    void ignoreForSession(std::string_view) override {}
};

TEST(SpellCheckerText, WordsGoToTheCheckerAsUtf8AndSuggestionsComeBackAsAnsi) {
    std::vector<std::string> asked;
    // The literals are split after \x9f because a hexadecimal escape takes in all hex digits that
    // follow, and the "e" is one. The ten offers hold one duplicate, one word with a Greek letter
    // and one word more than the limit allows.
    platform::spelling::Checker checker(std::make_unique<RecordingDictionary>(
        &asked, std::vector<std::string>{"Stra\xc3\x9f"
                                         "e",
                                         "Stra\xc3\x9f"
                                         "e",
                                         "\xce\xa9mega", "Strasse", "Strafe", "Strahl", "Strand", "Strang", "Strebe",
                                         "Strich"}));
    // Positions count ANSI characters, not UTF-8 bytes: "Straße" is 6 long in the field but 7
    // bytes in what the dictionary receives.
    EXPECT_EQ(checker.misspeltWords(platform::ansi("Straße")), (std::vector<platform::spelling::WordSpan>{{0, 6}}));
    EXPECT_EQ(asked, std::vector<std::string>{"Stra\xc3\x9f"
                                              "e"});
    checker.misspeltWords(platform::ansi("Straße Straße"));
    EXPECT_EQ(asked.size(), 1u) << "an answer is remembered";
    // Of ten offers, the second "Straße" and the Greek word drop out, leaving eight; the limit of
    // seven then cuts "Strich". Discarded offers therefore do not use up places.
    EXPECT_EQ(checker.suggestions(platform::ansi("Strase")),
              (std::vector<std::string>{platform::ansi("Straße"), "Strasse", "Strafe", "Strahl", "Strand", "Strang",
                                        "Strebe"}))
        << "seven, best first, each once, none that Windows-1252 cannot hold";
}

// ---- What is underlined ---------------------------------------------------------------------------

struct UnderlineCase {
    const char* name;
    const char* text; // UTF-8
    // An initializer_list only refers to its elements. Copies of a case stay valid because the
    // arrays belong to UnderlineCases, which lives as long as the program.
    std::initializer_list<const char*> underlined;
};

class UnderlineTest : public SpellCheckTest, public ::testing::WithParamInterface<UnderlineCase> {};

TEST_P(UnderlineTest, MarksTheWordsAGermanReaderWouldMark) {
    auto dialog = open();
    type(*dialog, GetParam().text);
    // The whole list is compared, so a correct word that gets marked fails the row just as a
    // missed mistake does. Expected words stand in text order.
    EXPECT_EQ(underlined(*dialog), ansiWords(GetParam().underlined));
}

// Rows with an empty list guard against false marks. In compounds only the wrong part is expected,
// so "Ost-West-Gesprech" yields "Gesprech" alone. "Haus" and "haus" share a row to show that the
// answer for one spelling is not reused for the other.
const UnderlineCase UnderlineCases[] = {
    {"Misspelt", "Heute schrieb ich ins Tagebuhc und ging schlafen.", {"Tagebuhc"}},
    {"UmlautsAndSharpS", "Auf der Straße grüßte mich der Bäcker; Öl und Übermut.", {}},
    {"CompoundKnownAsAWhole", "Eine Bindestrich-Wortverbindung und eine E-Mail.", {}},
    {"CompoundPartsCheckedOneByOne",
     "Die Bindestrich-Wortverbindumg und Ost-West-Gesprech.",
     {"Wortverbindumg", "Gesprech"}},
    {"NounsAreCapitalised", "Das Haus steht, das haus nicht.", {"haus"}},
    {"SentenceStartsAreCapitalised", "Gestern regnete es. Heute scheint die Sonne.", {}},
    {"NumbersAreNoWords", "Am 3. Dezember 1994 um 10:30 Uhr, der 2te Tag, eine 10er-Karte.", {}},
    {"AddressesAreNoWords", "Post an anna.muster@beispiel.de, siehe www.beispiel.de/seite_1.", {}},
    {"CapitalsOnlyAreAbbreviations", "Der ADAC, der TÜV, der ÖPNV und der HNO-Arzt.", {}},
    {"SeveralParagraphs", "Erster Absatz ohne Fehlr.\r\n\r\nZweiter Absatz mit Feler.", {"Fehlr", "Feler"}},
};
INSTANTIATE_TEST_SUITE_P(Rows, UnderlineTest, ::testing::ValuesIn(UnderlineCases), RowName());

TEST_F(SpellCheckTest, TheWordBeingTypedIsMarkedOnlyWhenTheCaretLeavesIt) {
    auto dialog = open();
    (*dialog)->TypeText(TextField, "Ein Tagebuhc");
    EXPECT_EQ(underlined(*dialog), Words{}) << "still being typed";
    (*dialog)->TypeText(TextField, " ");
    EXPECT_EQ(underlined(*dialog), Words{"Tagebuhc"});
    (*dialog)->TypeText(TextField, "Fehlr");
    EXPECT_EQ(underlined(*dialog), Words{"Tagebuhc"});
    (*dialog)->SetSel(TextField, 0, 0);
    // No text changed since the last check; moving the caret away is enough to get the word
    // marked.
    EXPECT_EQ(underlined(*dialog), (Words{"Tagebuhc", "Fehlr"}));
}

// ---- The menu --------------------------------------------------------------------------------------

TEST_F(SpellCheckTest, TheMenuOffersSuggestionsThenAddAndIgnoreAndTheEditorsEntries) {
    auto dialog = open();
    type(*dialog, "Mein Tagebuhc.");
    Words menu = menuAt(*dialog, "Tagebuhc");
    // Guards the access to menu[0] and menu.back() below.
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[0], "Tagebuch") << "best suggestion first";
    // Suggestions come first, so the index of this entry is also their number. If the entry is
    // missing, the index equals menu.size() and the next assertion stops the test.
    size_t add = std::find(menu.begin(), menu.end(), platform::ansi("Zum Wörterbuch hinzufügen")) - menu.begin();
    ASSERT_LT(add, menu.size());
    EXPECT_GE(add, 1u);
    EXPECT_LE(add, 7u) << "at most seven suggestions";
    EXPECT_EQ(menu[add + 1], "Ignorieren");
    EXPECT_EQ(menu[add + 2], "-");
    EXPECT_EQ(menu.back(), platform::ansi("Rechtschreibprüfung"));
    for (const char* entry : {"Rückgängig", "Ausschneiden", "Kopieren", "Einfügen", "Alles markieren"})
        EXPECT_NE(std::find(menu.begin(), menu.end(), platform::ansi(entry)), menu.end()) << entry;

    // A correct word gets only the editor's entries.
    Words plain = menuAt(*dialog, "Mein");
    EXPECT_EQ(plain.front(), platform::ansi("Rückgängig"));
    EXPECT_EQ(std::find(plain.begin(), plain.end(), "Ignorieren"), plain.end());
}

TEST_F(SpellCheckTest, AChosenSuggestionReplacesTheWordAndOneUndoBringsItBack) {
    auto dialog = open();
    type(*dialog, "Mein Tagebuhc ist voll.");
    menuAt(*dialog, "Tagebuhc", "Tagebuch");
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Mein Tagebuch ist voll.");
    // The new word is checked again after the replacement, and the old underline must not linger
    // on it.
    EXPECT_EQ(underlined(*dialog), Words{});
    (*dialog)->ClickButton(UndoButton);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Mein Tagebuhc ist voll.");
    EXPECT_EQ(underlined(*dialog), Words{"Tagebuhc"});
    // The replacement was a change of the text: leaving asks to save it.
    closeWithoutSaving(*dialog);
    // The question appears although SetUp switched ShowConfirmations off.
    EXPECT_EQ(platform::testing::ShownMessageBoxes().size(), 1u);
}

struct MenuKeyCase {
    const char* name;
    platform::KeyPress key;
};

class MenuKeyTest : public SpellCheckTest, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeyTest, OpensTheMenuForTheWordAtTheCaret) {
    auto dialog = open();
    type(*dialog, "Ein Tagebuhc.");
    (*dialog)->SetSel(TextField, 6, 6);
    // In "Ein Tagebuhc." the misspelt word covers positions 4 to 11, so the caret at 6 is inside
    // it. Choosing a suggestion proves that the menu belongs to that word and not to the first
    // one.
    platform::testing::QueueContextMenuChoice("Tagebuch");
    (*dialog)->PressKey(GetParam().key);
    platform::ProcessEvents();
    ASSERT_EQ(platform::testing::ShownContextMenus().size(), 1u);
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Ein Tagebuch.");
}

const MenuKeyCase MenuKeyCases[] = {
    {"MenuKey", {platform::VK_APPS}},
    {"ShiftF10", {platform::VK_F10, 0, true}},
};
INSTANTIATE_TEST_SUITE_P(Rows, MenuKeyTest, ::testing::ValuesIn(MenuKeyCases), RowName());

TEST_F(SpellCheckTest, AddedWordsGoToThePersonalListIgnoredOnesOnlyForThisRun) {
    auto dialog = open();
    type(*dialog, "Herr Müller und Frau Kühnböck trafen Xaverlo.");
    // "Müller" is capitalised and unusual too, but the dictionary knows it, so only the other two
    // names are marked.
    EXPECT_EQ(underlined(*dialog), ansiWords({"Kühnböck", "Xaverlo"}));
    menuAt(*dialog, "Kühnböck", "Zum Wörterbuch hinzufügen");
    menuAt(*dialog, "Xaverlo", "Ignorieren");
    // Both marks vanish without the text being typed again.
    EXPECT_EQ(underlined(*dialog), Words{});
    // The expected text is not passed through ansi(), since the file holds UTF-8. The comparison
    // covers the whole file, so another test in the same process that adds a word would break it.
    EXPECT_EQ(readWhole(personalList().file()), "Kühnböck\n") << "UTF-8, and the ignored word not kept";
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
}

// ---- The switch -------------------------------------------------------------------------------------

TEST_F(SpellCheckTest, TheSwitchIsRememberedInWinIniAndChangesNoText) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog opens. The foreign section and key are there to show that the editor leaves them
    // alone.
    std::ofstream(windowsDir() + "/WIN.INI") << "[windows]\ndevice=PDF\n\n[Lorimak]\nStandardPasswort=Sonne7\n";
    // Stored rather than typed, so the dialog opens without unsaved changes and the later check
    // for no message box tests the switch alone.
    storeText("Ein Tagebuhc\r\n");
    auto dialog = open();
    EXPECT_EQ(underlined(*dialog), Words{"Tagebuhc"}) << "on by default";
    menuAt(*dialog, "Ein", "Rechtschreibprüfung");
    EXPECT_EQ(underlined(*dialog), Words{});
    // The new key goes to the end of the program's own section and all other bytes stay the same.
    EXPECT_EQ(winIni(), "[windows]\ndevice=PDF\n\n[Lorimak]\nStandardPasswort=Sonne7\nRechtschreibpruefung=0\n");
    Words off = menuAt(*dialog, "Tagebuhc");
    EXPECT_EQ(std::find(off.begin(), off.end(), "Ignorieren"), off.end()) << "no suggestions while off";
    (*dialog)->ClickButton(CloseButton);
    platform::ProcessEvents();
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty()) << "switching is no change of the text";

    // A second dialog has to take the setting from what was stored, not from the state of the
    // first window.
    auto again = open();
    EXPECT_EQ(underlined(*again), Words{}) << "still off when opened again";
    menuAt(*again, "Ein", "Rechtschreibprüfung");
    EXPECT_EQ(underlined(*again), Words{"Tagebuhc"});
    EXPECT_NE(winIni().find("Rechtschreibpruefung=1\n"), std::string::npos);
}

TEST_F(SpellCheckTest, TheStoredBytesAreTheSameWithTheCheckerOnAndOff) {
    const std::string text = platform::ansi("Ein Tagebuhc über Grüße an Müller-Lüdenscheid, 3. Mai 1994.");
    auto bytesSavedWith = [&](bool on) {
        // Each round starts without an earlier entry, so the second result cannot contain bytes
        // from the first.
        std::filesystem::remove(DiaryFileName);
        // Opening the stream truncates the file, so each round sees only its own value. It must be
        // written before open().
        std::ofstream(windowsDir() + "/WIN.INI") << "[Lorimak]\nRechtschreibpruefung=" << (on ? 1 : 0) << "\n";
        auto dialog = open();
        (*dialog)->TypeText(TextField, text + "\r\n" + text);
        // Proves that the switch really took effect; otherwise both rounds could run in the same
        // mode and the comparison would show nothing.
        EXPECT_EQ(underlined(*dialog).empty(), !on);
        (*dialog)->ClickButton(SaveButton);
        platform::ProcessEvents();
        (*dialog)->ClickButton(CloseButton);
        platform::ProcessEvents();
        return readWhole(DiaryFileName);
    };
    std::string on = bytesSavedWith(true);
    std::string off = bytesSavedWith(false);
    // readWhole() gives an empty string for a missing file, so two failed saves would otherwise
    // count as equal.
    EXPECT_FALSE(on.empty());
    EXPECT_EQ(on, off);
}

TEST_F(SpellCheckTest, WithoutADictionaryTheFieldWorksAsBeforeAndSaysNothing) {
    // Must come after SetUp, which makes the dictionary visible and waits for it, and before the
    // dialog opens.
    platform::testing::HideSpellDictionary(true);
    auto dialog = open();
    type(*dialog, "Ein Tagebuhc.");
    EXPECT_EQ(underlined(*dialog), Words{});
    // The switch is chosen on purpose: the entry is in the menu but disabled, so the choice must
    // have no effect. The missing WIN.INI below shows that nothing was stored.
    Words menu = menuAt(*dialog, "Tagebuhc", "Rechtschreibprüfung");
    EXPECT_EQ(menu.front(), platform::ansi("Rückgängig"));
    EXPECT_FALSE(std::filesystem::exists(windowsDir() + "/WIN.INI")) << "the switch is disabled";
    EXPECT_EQ((*dialog)->GetDlgItemText(TextField), "Ein Tagebuhc.");
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
}

TEST_F(SpellCheckTest, ScreenshotsWithUnderlinesAndTheSuggestionMenu) {
    // Does nothing if the directory is already there. The path is a macro that is joined as a
    // string below.
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    auto dialog = open();
    type(*dialog, "Liebes Tagebuhc, heute war ich mit Frau Müller auf der Straße. Die "
                  "Bindestrich-Wortverbindung stimmt, das Wetr nicht.");
    // Checked before the picture is taken, so that it shows exactly these two marks.
    EXPECT_EQ(underlined(*dialog), (Words{"Tagebuhc", "Wetr"}));
    EXPECT_TRUE((*dialog)->RenderToPng(std::string(LORIMAK_SCREENSHOT_DIR) + "/tbtext-spelling.png"));
}

} // namespace
