#include "DiaryEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/TextFileDialogs.h"
#include "platform/Ansi.h"
#include "platform/DosDirectory.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/PrintLayout.h"
#include "resources/controls/DiaryEditorControls.h"
#include "storage/Calendar.h"

using platform::Window;

TextSelection RememberedSelection;

const std::array<KeyHelpRow, 15> KeyHelpTable = {{
    {"Enter", "Neue Zeile"},
    {"Pfeiltaste", "1 Zeichen vor/zurück"},
    {"Shift+Pfeilt.", "Auswählen und 1 Zeichen vor/zurück"},
    {"End", "Gehezu Zeilenende"},
    {"Shift+End", "Auswählen bis Zeilenende"},
    {"Ctrl+End", "Gehezu Textende"},
    {"Home", "Gehezu Zeilenanfang"},
    {"Shift+Home", "Auswählen bis Zeilenanfang"},
    {"Ctrl+Home", "Gehezu Textanfang"},
    {"Delete", "Zeichen löschen"},
    {"Shift+Delete", "Ausgewählter Text in Zwischenablage"},
    {"Shift+Insert", "aus Zwischenablage einfügen"},
    {"Ctrl+Insert", "Ausgewählter Text in Zwischenablage"},
    {"Page Up", "1 Seite nach oben"},
    {"Page Down", "1 Seite nach unten"},
}};

namespace {

using namespace DiaryEditorControl;

// The controls that the key help disables, and enables again when it ends.
constexpr int KeyHelpDisabled[] = {
    BoldBox,         ItalicBox,     UnderlineBox,       EndButton,    StartButton,     SaveButton,
    DeleteButton,    NextDayButton, PreviousDayButton,  PrintButton,  FaceList,        SizeList,
    ChooseDayButton, JoinButton,    TodayButton,        ImportButton, StoreFontButton, HelpButton,
    TextField,       SearchButton,  SearchOnwardButton, CopyButton,   InsertButton,    DeleteSelectionButton,
    UndoButton,      SearchField};

constexpr int HelpContext = 101;
// Where the switch "Rechtschreibprüfung" is remembered in WIN.INI.
constexpr std::string_view SpellCheckSection = "Lorimak";
constexpr std::string_view SpellCheckKey = "Rechtschreibpruefung";
constexpr int SmallestSize = 4;
constexpr int LargestSize = 30;
constexpr int SizeOfNewScalableFace = 15;

// The DiaryFont record of the settings block.
constexpr int FaceEntrySize = FontRecord::FaceSize;
constexpr int FontHeight = settings::DiaryFont + FontRecord::Height;
constexpr int FontWidth = settings::DiaryFont + FontRecord::Width;
constexpr int FontWeight = settings::DiaryFont + FontRecord::Weight;
constexpr int FontItalic = settings::DiaryFont + FontRecord::Italic;
constexpr int FontUnderline = settings::DiaryFont + FontRecord::Underline;
constexpr int DiaryFontRecordSize = FontRecord::Size;
constexpr std::string_view ScalableMark = " (TrueType)";

// The dialog's state while it is open.
bool modified = false;
bool keyHelpShown = false;
// The day's stored text filled all the room that readDiaryEntry has: it may be longer than the field shows.
bool storedTextCut = false;

int weightOfBox(bool ticked) { return ticked ? 700 : 400; }
bool confirmationsOn() { return DisplayOption(settings::ShowConfirmations); }

int askYesNo(Window& dialog, int stringId) {
    return platform::MessageBox(&dialog, LoadText(stringId), QueryCaption,
                                platform::MB_YESNO | platform::MB_ICONQUESTION);
}

// ---- The editor font ----------------------------------------------------------------------------

std::string storedFaceEntry() { return ReadSettingText(settings::DiaryFont, FaceEntrySize); }

// A record read from the program file may hold anything; sizes that no face offers would make the
// text unusable, so such a record gives way to the default font for this run.
void keepStoredFontUsable() {
    int height = ReadSettingInt(FontHeight), width = ReadSettingInt(FontWidth);
    if (height >= 1 && height <= 100 && width >= 0 && width <= 100 && !storedFaceEntry().empty()) return;
    WriteSettingText(settings::DiaryFont, FaceEntrySize, "System,16,7");
    WriteSettingInt(FontHeight, 16);
    WriteSettingInt(FontWidth, 7);
    WriteSettingInt(FontWeight, 400);
    WriteSettingInt(FontItalic, 0);
    WriteSettingInt(FontUnderline, 0);
}

// The face name of the stored entry: cut at the first "," for a raster face (width not 0), at
// " (TrueType)" for a scalable one.
std::string editorFaceName() {
    std::string entry = storedFaceEntry();
    size_t cut = ReadSettingInt(FontWidth) != 0 ? entry.find(',') : entry.find(ScalableMark);
    return cut == std::string::npos ? entry : entry.substr(0, cut);
}

void createEditorFont(Window& dialog) {
    platform::FontSpec font;
    font.face = editorFaceName();
    font.height = ReadSettingInt(FontHeight);
    font.width = ReadSettingInt(FontWidth);
    font.weight = ReadSettingInt(FontWeight);
    font.italic = ReadSettingInt(FontItalic) != 0;
    font.underline = ReadSettingInt(FontUnderline) != 0;
    dialog.SetControlFont(TextField, font);
}

// Raster faces add one entry per size ("System,16,7"), the others one entry "Name (TrueType)", through
// the font list entries the print layout dialog uses; they go to this dialog's list under code 101.
void fillFaceList(Window& dialog) {
    dialog.ComboResetContent(FaceList);
    int16_t previousKind = CurrentPrintKind;
    CurrentPrintKind = PrintKind::DiaryEntry;
    for (const auto& face : platform::EnumerateFonts()) FONTFUNC1(dialog, face);
    CurrentPrintKind = previousKind;
}

void fillSizeList(Window& dialog) {
    dialog.ComboResetContent(SizeList);
    for (int size = SmallestSize; size <= LargestSize; ++size) dialog.ComboAddString(SizeList, std::to_string(size));
}

void selectSize(Window& dialog, int height) {
    if (height >= SmallestSize && height <= LargestSize) dialog.ComboSetCurSel(SizeList, height - SmallestSize);
}

// The number after the n-th comma of a raster entry ("System,16,7": 1 gives 16, 2 gives 7).
int numberAfterComma(const std::string& entry, int n) {
    size_t at = std::string::npos;
    for (int i = 0; i < n; ++i) {
        at = entry.find(',', at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) return 0;
    }
    int value = 0;
    for (size_t i = at + 1; i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && value < 1000; ++i)
        value = value * 10 + (entry[i] - '0');
    return value;
}

int numberOf(const std::string& text) {
    int value = 0;
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

void chooseFace(Window& dialog) {
    int index = dialog.ComboGetCurSel(FaceList);
    if (index < 0) return;
    std::string entry = dialog.ComboGetText(FaceList, index);
    if (entry.find(ScalableMark) == std::string::npos) {
        dialog.EnableWindow(SizeList, false);
        WriteSettingText(settings::DiaryFont, FaceEntrySize, entry);
        WriteSettingInt(FontHeight, int16_t(numberAfterComma(entry, 1)));
        WriteSettingInt(FontWidth, int16_t(numberAfterComma(entry, 2)));
    } else {
        dialog.EnableWindow(SizeList, true);
        fillSizeList(dialog);
        selectSize(dialog, SizeOfNewScalableFace);
        WriteSettingText(settings::DiaryFont, FaceEntrySize, entry);
        WriteSettingInt(FontHeight, SizeOfNewScalableFace);
        WriteSettingInt(FontWidth, 0);
    }
    createEditorFont(dialog);
}

void chooseSize(Window& dialog) {
    int index = dialog.ComboGetCurSel(SizeList);
    if (index < 0) return;
    WriteSettingInt(FontHeight, int16_t(numberOf(dialog.ComboGetText(SizeList, index))));
    createEditorFont(dialog);
}

void chooseStyle(Window& dialog, int box) {
    bool ticked = dialog.IsDlgButtonChecked(box) == platform::BST_CHECKED;
    if (box == BoldBox) WriteSettingInt(FontWeight, int16_t(weightOfBox(ticked)));
    else WriteSettingInt(box == ItalicBox ? FontItalic : FontUnderline, ticked ? 1 : 0);
    createEditorFont(dialog);
}

void storeFont(Window& dialog) {
    if (PersistSetting(EntryDiaryFont, DiaryFontRecordSize) == 0 && confirmationsOn())
        ShowInfoBox(&dialog, LoadText(308));
}

// ---- The text and the month file ----------------------------------------------------------------

// Collects text into DiaryTextBuffer, never past the longest text a month file gives back.
class TextCollector {
public:
    TextCollector() { std::memset(DiaryTextBuffer, 0, sizeof DiaryTextBuffer); }
    void append(std::string_view text) {
        size_t room = size_t(DiaryReadTextLimit - length_);
        size_t count = std::min(room, text.size());
        std::memcpy(DiaryTextBuffer + length_, text.data(), count);
        length_ += int(count);
        if (count < text.size()) cut_ = true;
    }
    int length() const { return length_; }
    bool cut() const { return cut_; }

private:
    int length_ = 0;
    bool cut_ = false;
};

// Each displayed line, as the field wraps it, becomes one stored line ended by CR LF. A displayed
// line longer than a stored line may be (very small fonts) is stored as several lines, so that no
// character is lost. `cut` tells whether the lines needed more room than an entry has.
int collectDisplayedLines(Window& dialog, bool& cut) {
    TextCollector collector;
    int count = dialog.GetLineCount(TextField);
    for (int i = 0; i < count; ++i) {
        std::string line = dialog.GetLine(TextField, i, 0);
        size_t at = 0;
        do {
            collector.append(std::string_view(line).substr(at, StoredLineLimit));
            collector.append("\r\n");
            at += StoredLineLimit;
        } while (at < line.size());
    }
    cut = collector.cut();
    return collector.length();
}

// Remembers whether the text that readDiaryEntry left in DiaryTextBuffer may have been cut there.
void noteStoredText() {
    storedTextCut = strnlen(DiaryTextBuffer, sizeof DiaryTextBuffer) > size_t(EditorWholeTextLimit);
}

// A save that would cut a text asks first: the day's stored text may be longer than the field could
// show (month files may come from elsewhere), or the field's lines need more room than an entry has.
bool mayCutOnSave(Window& dialog) {
    const char* question = storedTextCut
                               ? "Der gespeicherte Eintrag ist länger, als der Editor anzeigen kann! Beim Sichern "
                                 "geht der nicht angezeigte Rest verloren. Trotzdem sichern ?"
                               : "Der Text ist zu lang für einen Tagebucheintrag! Beim Sichern wird er gekürzt. "
                                 "Trotzdem sichern ?";
    // Losing text is not the answer Enter should give.
    return platform::MessageBox(&dialog, platform::ansi(question), QueryCaption,
                                platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

// Saves the field's text as the current day's entry; false when the month file could not be
// changed (the user is told, and the text stays unsaved).
bool saveEntry(Window& dialog) {
    BuildMonthFileNames();
    bool cut = false;
    int length = collectDisplayedLines(dialog, cut);
    if ((cut || storedTextCut) && !mayCutOnSave(dialog)) return false;
    // One replacement of the month file drops the day's old entry and appends the new one, so a
    // crash between the two cannot lose the day's text.
    if (saveDiaryEntry(length) != 0) {
        ShowNoticeBox(&dialog, platform::ansi("Tagebucheintrag konnte nicht gesichert werden!"));
        return false;
    }
    storedTextCut = false;
    if (confirmationsOn()) ShowInfoBox(&dialog, LoadText(301));
    return true;
}

// Question 804 while the text has unsaved changes. False when the text must stay because the
// answer "Ja" could not save it.
bool askBeforeReplacing(Window& dialog) {
    if (!modified) return true;
    if (askYesNo(dialog, 804) != platform::IDYES) return true;
    return saveEntry(dialog);
}

std::string bufferText() { return std::string(DiaryTextBuffer, strnlen(DiaryTextBuffer, sizeof DiaryTextBuffer)); }

// The date band is drawn anew, and with it the caret returns to the remembered selection.
void redrawDateBand(Window& dialog) {
    dialog.InvalidateRect(true);
    dialog.SetSel(TextField, RememberedSelection.start, RememberedSelection.end);
}

void showCurrentDay(Window& dialog) {
    BuildMonthFileNames();
    readDiaryEntry();
    noteStoredText();
    dialog.SetDlgItemText(TextField, bufferText());
    dialog.SetFocus(TextField);
    redrawDateBand(dialog);
}

void changeDay(Window& dialog, int button) {
    if (!askBeforeReplacing(dialog)) return;
    modified = false;
    switch (button) {
    case NextDayButton:
        NextDay();
        break;
    case PreviousDayButton:
        PreviousDay();
        break;
    case TodayButton:
        GoToToday();
        break;
    case ChooseDayButton:
        CurrentPrintKind = PrintKind::ChooseDay;
        OpenDialogBox("ZEITRAUM", &dialog);
        CurrentPrintKind = PrintKind::DiaryEntry;
        break;
    }
    showCurrentDay(dialog);
}

void deleteEntry(Window& dialog) {
    if (askYesNo(dialog, 802) == platform::IDYES) {
        BuildMonthFileNames();
        if (deleteDiaryEntry() == 0) {
            storedTextCut = false;
            if (confirmationsOn()) ShowInfoBox(&dialog, LoadText(302));
            dialog.SetDlgItemText(TextField, "");
        } else {
            ShowNoticeBox(&dialog, platform::ansi("Tagebucheintrag konnte nicht gelöscht werden!"));
        }
    } else {
        ShowInfoBox(&dialog, LoadText(803));
    }
    dialog.SetFocus(TextField);
}

void printEntry(Window& dialog) {
    auto [start, end] = dialog.GetSel(TextField);
    RememberedSelection = {start, end};
    RunPrintJob(&dialog);
    dialog.SetSel(TextField, RememberedSelection.start, RememberedSelection.end);
}

// Every empty displayed line becomes one line break; all other line ends disappear.
void joinLines(Window& dialog) {
    modified = true;
    TextCollector collector;
    int count = dialog.GetLineCount(TextField);
    for (int i = 0; i < count; ++i) {
        std::string line = dialog.GetLine(TextField, i, 0);
        collector.append(line.empty() ? std::string_view("\r\n") : std::string_view(line));
    }
    dialog.SetDlgItemText(TextField, bufferText());
}

void readImportFile(Window& dialog) {
    std::memset(DiaryTextBuffer, 0, sizeof DiaryTextBuffer);
    // The file dialog names the file as a DOS path, which the current drive and directory complete.
    auto hostPath = platform::hostPathOfDosPath(ImportPath);
    if (!hostPath) return;
    std::error_code error;
    if (!std::filesystem::is_regular_file(*hostPath, error)) return;
    std::ifstream file(*hostPath, std::ios::binary | std::ios::ate);
    if (!file) return;
    std::streamoff size = file.tellg();
    if (size < 0) return;
    if (size > ImportFileLimit) {
        ShowInfoBox(&dialog, LoadText(307));
        return;
    }
    file.seekg(0);
    std::string text(size_t(size), '\0');
    file.read(text.data(), size);
    text.resize(size_t(file.gcount()));
    // Text files on this system are mostly UTF-8: such a file (with or without its byte order mark)
    // is taken over in the diary's Windows-1252, each character it cannot hold shown as "?". Any other
    // file is Windows-1252 already. The text only gets shorter, so it stays within the buffer.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    const bool nonAscii = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    if (nonAscii && platform::isUtf8(text)) text = platform::utf8ToAnsiShown(text);
    std::memcpy(DiaryTextBuffer, text.data(), text.size());
    dialog.SetDlgItemText(TextField, bufferText());
}

void importTextFile(Window& dialog) {
    if (!askBeforeReplacing(dialog)) return;
    if (OpenDialogBox("DATWAHL", &dialog) == 1) readImportFile(dialog);
    // The file dialog may have moved the current directory; month files are found by bare name.
    std::error_code error;
    if (!ProgramDirectory.empty()) std::filesystem::current_path(ProgramDirectory, error);
}

// ---- Searching ----------------------------------------------------------------------------------

// Looks for the search text line by line from the first line (or from the line after the caret's
// line) and selects the first match; a text that a line wrap splits is not found.
void search(Window& dialog, bool onward) {
    std::string needle = dialog.GetDlgItemText(SearchField, SearchTextLimit);
    if (needle.empty()) {
        ShowInfoBox(&dialog, LoadText(304));
        return;
    }
    dialog.SetFocus(TextField);
    int count = dialog.GetLineCount(TextField);
    int first = 0;
    if (onward) {
        int caretLineStart = dialog.LineIndex(TextField, -1);
        first = count;
        for (int i = 0; i < count; ++i)
            if (dialog.LineIndex(TextField, i) > caretLineStart) {
                first = i;
                break;
            }
    }
    for (int i = first; i < count; ++i) {
        size_t at = dialog.GetLine(TextField, i, 0).find(needle);
        if (at == std::string::npos) continue;
        int start = dialog.LineIndex(TextField, i) + int(at);
        dialog.SetSel(TextField, start, start + int(needle.size()));
        dialog.SetFocus(TextField);
        return;
    }
}

// ---- Copy buffer and caret ----------------------------------------------------------------------

void copySelection(Window& dialog) {
    if (CopyBuffer) {
        auto [start, end] = dialog.GetSel(TextField);
        std::string text = dialog.GetDlgItemText(TextField);
        start = std::clamp(start, 0, int(text.size()));
        end = std::clamp(end, start, int(text.size()));
        size_t count = std::min(size_t(end - start), size_t(CopyBufferSize - 1));
        std::memcpy(CopyBuffer.get(), text.data() + start, count);
        CopyBuffer[count] = 0;
    }
    dialog.SetFocus(TextField);
}

// The copied text goes in as typed text does, so the field's limit holds.
void insertCopy(Window& dialog) {
    std::string text = CopyBuffer ? std::string(CopyBuffer.get(), strnlen(CopyBuffer.get(), CopyBufferSize)) : "";
    if (text.empty()) dialog.ReplaceSel(TextField, "");
    else dialog.TypeText(TextField, text);
    dialog.SetFocus(TextField);
}

// ---- Key help -----------------------------------------------------------------------------------

void drawKeyHelp(Window& dialog) {
    auto dc = dialog.GetDC();
    dc->SelectBrush(SharedBrushes[BrushGreen]);
    dc->Rectangle(20, 60, 443, 373);
    dc->SelectBrush(SharedBrushes[BrushNavy]);
    dc->Rectangle(23, 63, 440, 370);
    const platform::Colour red = platform::RGB(255, 0, 0);
    for (size_t row = 0; row < KeyHelpTable.size(); ++row) {
        int y = 70 + 20 * int(row);
        std::string key = platform::ansi(KeyHelpTable[row].key).substr(0, 14);
        DrawTextAt(*dc, key, 30, y, FontRoman19Bold, false, 0, red, red);
        DrawTextAt(*dc, platform::ansi(KeyHelpTable[row].description), 180, y, FontModern16Bold, false, 0, red, red);
    }
}

void toggleKeyHelp(Window& dialog) {
    keyHelpShown = !keyHelpShown;
    dialog.SetDlgItemText(KeyHelpButton, keyHelpShown ? "AUS" : "?");
    for (int id : KeyHelpDisabled) dialog.EnableWindow(id, !keyHelpShown);
    if (keyHelpShown) drawKeyHelp(dialog);
    else redrawDateBand(dialog);
}

// ---- Opening, painting, closing -----------------------------------------------------------------

void openEditor(Window& dialog) {
    modified = false;
    keyHelpShown = false;
    dialog.LimitText(TextField, DiaryTextLimit);
    // Misspelt words are marked on the screen only; the switch lives in the field's context menu.
    dialog.EnableSpellChecking(TextField, SpellCheckSection, SpellCheckKey);
    fillFaceList(dialog);
    keepStoredFontUsable();
    if (ReadSettingInt(FontWidth) == 0) {
        dialog.EnableWindow(SizeList, true);
        fillSizeList(dialog);
        selectSize(dialog, ReadSettingInt(FontHeight));
    } else {
        dialog.EnableWindow(SizeList, false);
    }
    dialog.ComboSelectString(FaceList, storedFaceEntry());
    dialog.CheckDlgButton(BoldBox, ReadSettingInt(FontWeight) == 700 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    dialog.CheckDlgButton(ItalicBox, ReadSettingInt(FontItalic) == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    dialog.CheckDlgButton(UnderlineBox,
                          ReadSettingInt(FontUnderline) == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    createEditorFont(dialog);
    // The prompt line is a kept decoration of its static: it is there whenever the static paints.
    DrawCaptionBar(dialog, PromptLine, " Bitte Text eingeben ...", platform::RGB(255, 255, 0), SharedBrushes[BrushGrey],
                   FontArial15);
    noteStoredText();
    dialog.SetDlgItemText(TextField, bufferText());
    dialog.SetFocus(TextField);
    dialog.SetSel(TextField, RememberedSelection.start, RememberedSelection.end);
}

void paintEditor(Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 8);
    DrawTitleBand(dialog, dc, DiaryEditorDateText(), 15);
}

void closeEditor(Window& dialog) {
    if (!askBeforeReplacing(dialog)) return;
    CurrentPrintKind = PrintKind::None;
    dialog.EndDialog(0);
}

void insertLineBreak(Window& dialog) {
    // While the key help covers the field, Enter has nothing to write into.
    if (!dialog.IsWindowEnabled(TextField)) return;
    dialog.TypeText(TextField, "\r\n");
    dialog.SetFocus(TextField);
}

bool command(Window& dialog, int id, int notification) {
    if (id == TextField) {
        if (notification == platform::EN_CHANGE) modified = true;
        return true;
    }
    if (id == FaceList || id == SizeList) {
        if (notification != platform::CBN_SELCHANGE) return false;
        if (id == FaceList) chooseFace(dialog);
        else chooseSize(dialog);
        return true;
    }
    if (notification != platform::BN_CLICKED) return false;
    switch (id) {
    case HiddenDefault:
        insertLineBreak(dialog);
        return true;
    case SaveButton:
        if (saveEntry(dialog)) modified = false;
        dialog.SetFocus(TextField);
        return true;
    case DeleteButton:
        deleteEntry(dialog);
        return true;
    case PrintButton:
        printEntry(dialog);
        return true;
    case NextDayButton:
    case PreviousDayButton:
    case TodayButton:
    case ChooseDayButton:
        changeDay(dialog, id);
        return true;
    case SearchButton:
        search(dialog, false);
        return true;
    case SearchOnwardButton:
        search(dialog, true);
        return true;
    case CopyButton:
        copySelection(dialog);
        return true;
    case InsertButton:
        insertCopy(dialog);
        return true;
    case DeleteSelectionButton:
        dialog.ReplaceSel(TextField, "");
        dialog.SetFocus(TextField);
        return true;
    case UndoButton:
        dialog.Undo(TextField);
        dialog.SetFocus(TextField);
        return true;
    case EndButton: {
        int length = dialog.GetTextLength(TextField);
        dialog.SetSel(TextField, length, length);
        dialog.SetFocus(TextField);
        return true;
    }
    case StartButton:
        dialog.SetSel(TextField, 0, 0);
        dialog.SetFocus(TextField);
        return true;
    case JoinButton:
        joinLines(dialog);
        return true;
    case ImportButton:
        importTextFile(dialog);
        return true;
    case StoreFontButton:
        storeFont(dialog);
        return true;
    case KeyHelpButton:
        toggleKeyHelp(dialog);
        return true;
    case BoldBox:
    case ItalicBox:
    case UnderlineBox:
        chooseStyle(dialog, id);
        return true;
    case HelpButton:
        ShowHelpTopic(&dialog, HelpContext);
        return true;
    case CloseButton:
    case platform::IDCANCEL:
        closeEditor(dialog);
        return true;
    default:
        return false;
    }
}

} // namespace

std::string DiaryEditorDateText() {
    std::string text;
    AppendDateText(CurrentDay, text);
    text += ", ";
    AppendWeekdayName(CurrentDay.day, CurrentDay.month, CurrentDay.year + 1900, text);
    text += ' ';
    return text;
}

intptr_t TBTEXTMSGPROC(Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case platform::MessageKind::Init:
        openEditor(dialog);
        return 1;
    case platform::MessageKind::Paint:
        if (message.dc) paintEditor(dialog, *message.dc);
        return 1;
    case platform::MessageKind::Command:
        return command(dialog, message.id, message.notification) ? 1 : 0;
    default:
        return 0;
    }
}

void ResetDiaryEditorState() {
    RememberedSelection = {};
    modified = false;
    keyHelpShown = false;
    storedTextCut = false;
}
