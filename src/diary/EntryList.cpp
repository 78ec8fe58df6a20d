/*
 * Lists every diary or points entry of all month files in one sorted dialog, with totals, preview,
 * editing, text search and printing. TBLISTEMSGPROC receives the messages; at Init the list kind
 * is taken from CurrentPrintKind, and it then selects the texts, the scan and the editor. fillList
 * turns the month files into text lines and recounts the totals that EntryListSummary shows in the
 * title band. A line is the only record of its entry: its leading "YYYY/MM/DD" sorts by date, and
 * listLineDate reads it back into CurrentDay before the entry is loaded.
 */
#include "EntryList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "diary/DiaryMonthFiles.h"
#include "platform/Ansi.h"
#include "platform/App.h"
#include "platform/FileSearch.h"
#include "platform/MessageBox.h"
#include "platform/SafeRewrite.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "resources/controls/EntryListControls.h"

namespace {

using platform::MessageKind;
using platform::RGB;

using namespace EntryListControl;

// What differs between the two lists. Only the first tabStopCount tab stops count, the rest is
// padding; noEntriesMessage is shown when no month file is left after editing, and editor is the
// dialog opened for a selected line.
struct ListKindTexts {
    const char* caption;
    int tabStops[4];
    int tabStopCount;
    const char* headers[5]; // HeaderDate, HeaderWeekday, HeaderCount, HeaderText, HeaderMean
    const char* totalLabel;
    const char* monthFileExtension;
    int16_t printKind;
    int noEntriesMessage;
    const char* editor;
};

// Texts in UTF-8 as written here; converted to ANSI where they are shown.
const ListKindTexts DiaryKind = {"Liste aller Tagebuch-Einträge...",
                                 {53, 105, 146, 0},
                                 3,
                                 {" Datum", " Wochentag", " Zeichen", " Tagebuch-Text...", " "},
                                 "   -   Gesamt-Zeichen: ",
                                 "DI",
                                 PrintKind::DiaryList,
                                 303,
                                 "TBTEXT"};
const ListKindTexts PointsKind = {"Liste aller Punkteskala-Einträge...",
                                  {53, 105, 146, 271},
                                  4,
                                  {" Datum", " Wochentag", " Gesamt ", " Einzelwerte", " Mittel"},
                                  "   -   Gesamt-Punkte: ",
                                  "PS",
                                  PrintKind::PointsList,
                                  323,
                                  "PUSKALA"};

// Dialog state. The list runs under the function code of the entries it lists (DiaryEntry or
// PointsEntry), which the editor it opens needs too.
int16_t listKind = PrintKind::DiaryEntry;
bool previewShown = false;
// Both totals are rebuilt by fillList and cover only the files that could be scanned.
int entryCount = 0;
int32_t totalCount = 0;

// Every listKind other than PointsEntry falls back to the diary texts.
const ListKindTexts& kindTexts() { return listKind == PrintKind::PointsEntry ? PointsKind : DiaryKind; }

using platform::ansi;

// False means the scan failed; nothing of that file has then been added to the lines or the
// totals.
bool addDiaryLines(std::vector<std::string>& lines, const std::string& fileName) {
    std::vector<DiaryListEntry> entries;
    if (scanDiaryMonthForList(fileName, entries) != 0) return false;
    for (const auto& entry : entries) {
        ++entryCount;
        lines.push_back(diaryListLine(entry));
        totalCount += entry.characterCount;
    }
    return true;
}

bool addPointsLines(std::vector<std::string>& lines, const std::string& fileName) {
    std::vector<PointsListEntry> entries;
    if (scanPointsMonth(fileName, entries) != 0) return false;
    for (const auto& entry : entries) {
        ++entryCount;
        totalCount += entry.total();
        lines.push_back(pointsListLine(entry));
    }
    return true;
}

// Month files that are there but cannot be read are named, so that their entries are not missing
// from the list without a word.
void tellUnreadableFiles(platform::Window& dialog, const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string text = names.size() == 1 ? "Die Datei " : "Die Dateien ";
    for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
    // Only the plural text holds a character outside ASCII, so only it needs the conversion.
    text += names.size() == 1 ? " kann nicht gelesen werden!" : platform::ansi(" können nicht gelesen werden!");
    ShowNoticeBox(&dialog, text);
}

// Empties the list and adds the entries of every month file of the list kind; false when there is
// no month file.
bool fillList(platform::Window& dialog) {
    // The add functions only accumulate, so list and totals have to start from zero here;
    // otherwise a refill after editing would count every entry twice.
    dialog.ListResetContent(EntryListBox);
    entryCount = 0;
    totalCount = 0;
    bool anyFile = false;
    std::vector<std::string> unreadable;
    // The lines of all files go into the sorted list in one step, instead of one sorted insertion each.
    std::vector<std::string> lines;
    // The callback is global to the diary scans. It is set for this loop only and removed
    // afterwards, so that later scans do not call it.
    setDiaryScanProgress(platform::KeepResponsive);
    for (const auto& pattern : AllMonthFilePatterns(kindTexts().monthFileExtension)) {
        for (const auto& fileName : platform::findFiles(pattern)) {
            // Set even for a file that turns out empty or unreadable: the result tells whether
            // files exist, not whether the list has lines.
            anyFile = true;
            const bool listed =
                listKind == PrintKind::PointsEntry ? addPointsLines(lines, fileName) : addDiaryLines(lines, fileName);
            // A failed scan alone is not enough to report a file, since the diary scan also fails
            // for a name that is not a month file name.
            if (!listed && platform::existsButCannotBeRead(fileName)) unreadable.push_back(fileName);
        }
    }
    setDiaryScanProgress(nullptr);
    dialog.ListAddStrings(EntryListBox, std::move(lines));
    tellUnreadableFiles(dialog, unreadable);
    return anyFile;
}

void drawHeaders(platform::Window& dialog) {
    const int ids[5] = {HeaderDate, HeaderWeekday, HeaderCount, HeaderText, HeaderMean};
    for (int i = 0; i < 5; ++i)
        DrawCaptionBar(dialog, ids[i], ansi(kindTexts().headers[i]), RGB(255, 255, 0), SharedBrushes[BrushBand],
                       FontModern16Bold);
}

void drawRules(platform::Window& dialog) {
    // The diary list has no mean column, so 0 is passed in place of its header.
    DrawListRules(dialog, EntryListBox, HeaderWeekday, HeaderCount, HeaderText,
                  listKind == PrintKind::PointsEntry ? HeaderMean : 0, 0);
}

void initialise(platform::Window& dialog) {
    // Must come first: kindTexts and fillList below depend on listKind.
    listKind = CurrentPrintKind == PrintKind::PointsEntry ? PrintKind::PointsEntry : PrintKind::DiaryEntry;
    previewShown = false;
    const auto& texts = kindTexts();
    dialog.ListSetTabStops(EntryListBox, std::span<const int>(texts.tabStops, size_t(texts.tabStopCount)));
    dialog.SetCaption(ansi(texts.caption));
    // Preview and search work on diary texts, so the points list switches them off. Other code
    // relies on this: searchTexts always returns to DiaryEntry, and togglePreview re-enables the
    // search button.
    if (listKind == PrintKind::PointsEntry) {
        dialog.EnableWindow(PreviewButton, false);
        dialog.EnableWindow(SearchButton, false);
    }
    fillList(dialog);
    dialog.ListSetCurSel(EntryListBox, 0);
    drawHeaders(dialog);
    drawRules(dialog);
}

void paint(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 10);
    DrawTitleBand(dialog, dc, EntryListSummary(), 15);
}

// Sets CurrentDay from the selected line; false when no line is selected or it holds no date.
bool takeSelectedDay(platform::Window& dialog) {
    int index = dialog.ListGetCurSel(EntryListBox);
    if (index < 0) return false;
    auto date = listLineDate(dialog.ListGetText(EntryListBox, index));
    if (!date) return false;
    CurrentDay = *date;
    return true;
}

// Locked while the preview is shown, so that the selection cannot change beneath it. PreviewButton
// is left out because it has to close the preview again.
const int PreviewLockedControls[] = {EntryListBox, EditButton, PrintButton, HelpButton, BackButton, SearchButton};

void togglePreview(platform::Window& dialog) {
    if (!takeSelectedDay(dialog)) return;
    if (!previewShown) {
        previewShown = true;
        // The order matters: CurrentDay is already set, and readDiaryEntry looks in the file named
        // by DiaryFileName. If it finds nothing, the buffer is all zero and the preview is simply
        // empty.
        BuildMonthFileNames();
        readDiaryEntry();
        dialog.SetDlgItemText(PreviewField, DiaryTextBuffer);
        dialog.SetDlgItemText(PreviewButton, "Ausblenden");
        // The column lines lie above every control; the preview covers the list and its lines.
        dialog.SetDecoration(-EntryListBox, {});
        dialog.ShowWindow(PreviewField, true);
        for (int id : PreviewLockedControls) dialog.EnableWindow(id, false);
    } else {
        previewShown = false;
        dialog.SetDlgItemText(PreviewButton, "Anzeigen");
        dialog.ShowWindow(PreviewField, false);
        for (int id : PreviewLockedControls) dialog.EnableWindow(id, true);
        drawRules(dialog);
    }
}

void editSelectedEntry(platform::Window& dialog) {
    if (!takeSelectedDay(dialog)) return;
    // Remembered before the editor opens, because fillList empties the list and the selection with
    // it.
    int index = dialog.ListGetCurSel(EntryListBox);
    if (MainWindow) MainWindow->InvalidateRect(true);
    BuildMonthFileNames();
    // The entry is loaded before the editor opens; for the diary this puts its text into
    // DiaryTextBuffer.
    if (listKind == PrintKind::PointsEntry) readPointsEntry();
    else readDiaryEntry();
    OpenDialogBox(kindTexts().editor, &dialog);

    if (!fillList(dialog)) {
        ShowInfoBox(&dialog, LoadText(kindTexts().noEntriesMessage));
        dialog.EndDialog(0);
    } else {
        // If the last line was deleted, its index no longer exists: with index 11 and 11 lines
        // left, the first line is selected instead.
        dialog.ListSetCurSel(EntryListBox, index < dialog.ListGetCount(EntryListBox) ? index : 0);
    }
    CurrentPrintKind = listKind;
    // Repaints the title band too, whose totals fillList has just changed.
    dialog.InvalidateRect(true);
}

void searchTexts(platform::Window& dialog) {
    if (OpenDialogBox("STRSUCH", &dialog) == 1) {
        CurrentPrintKind = PrintKind::DiaryTextSearch;
        // The search result list reads the entries of this dialog, its owner.
        if (OpenDialogBox("ADRWAHL", &dialog) == 1) {
            // Ten characters are the length of "YYYY/MM/DD", so the chosen search result is
            // located in this list by its date.
            int found = dialog.ListFindString(EntryListBox, std::string_view(TextBuffer).substr(0, 10));
            if (found >= 0) dialog.ListSetCurSel(EntryListBox, found);
        }
    }
    CurrentPrintKind = PrintKind::DiaryEntry;
}

void printList(platform::Window& dialog) {
    // The print job runs under the list's own print kind; afterwards the function code of the
    // entries is restored for the editor.
    CurrentPrintKind = kindTexts().printKind;
    RunPrintJob(&dialog);
    CurrentPrintKind = listKind;
}

} // namespace

// Appends the value with two decimals and a point, whatever the locale-free digits need: 0.5 gives
// "0.50", 10 gives "10.00". Infinite and undefined values count as 0.
void formatTwoDecimals(double value, std::string& destination) {
    if (!std::isfinite(value)) value = 0;
    if (value < 0) {
        destination += '-';
        value = -value;
    }
    bool leadingOne = false;
    // Small values are shifted by 1 and the leading digit is set back to 0 at the end: 0.05 is
    // formatted as "1.05" and becomes "0.05".
    if (value < 0.1) {
        value += 1;
        leadingOne = true;
    }
    // The number of significant digits grows with the size of the value. 33.333 gets 4, of which 2
    // are integer digits, leaving 2 decimals: "33.33".
    int significant = value < 1 ? 2 : value <= 10 ? 3 : value <= 100 ? 4 : value <= 1000 ? 6 : value <= 10000 ? 7 : 8;
    int integerDigits = value < 1 ? 0 : int(std::floor(std::log10(value))) + 1;
    int decimals = std::max(0, significant - integerDigits);
    // Beyond 8 integer digits the surplus ones are rounded away: 123456789 becomes 123456790.
    if (integerDigits > significant) {
        double unit = std::pow(10.0, integerDigits - significant);
        value = std::round(value / unit) * unit;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Trailing zeros may be stripped only behind a point; without this test 123456790 would lose
    // its last integer digit.
    if (text.find('.') == std::string::npos) {
        text += '.';
    } else {
        while (text.back() == '0') text.pop_back();
    }
    size_t point = text.find('.');
    if (point == text.size() - 1) text += "00";
    else if (point == text.size() - 2) text += "0";
    // Up to five integer digits, a third decimal is cut off, not rounded: 123.456 ends as
    // "123.45".
    if (point < 6) text.resize(point + 3);
    if (leadingOne && point > 0) text[point - 1] = '0';
    destination += text;
}

namespace {

// A stored score (0 to 255) as the points list shows it: its digits and " - ".
struct ScoreText {
    char bytes[6] = {};
    int length = 0;
};
struct ScoreTextTable {
    ScoreText of[256];
    constexpr ScoreTextTable() {
        for (int value = 0; value < 256; ++value) {
            ScoreText& text = of[value];
            if (value >= 100) text.bytes[text.length++] = char('0' + value / 100);
            // Tests the value, not the digit, so that the inner zero of 205 is kept.
            if (value >= 10) text.bytes[text.length++] = char('0' + value / 10 % 10);
            text.bytes[text.length++] = char('0' + value % 10);
            for (char c : {' ', '-', ' '}) text.bytes[text.length++] = c;
        }
    }
};
constexpr ScoreTextTable ScoreTexts;

} // namespace

// Builds the columns in the order of the headers, separated by tabs. The date has to stay in
// front, as sorting and listLineDate depend on it.
std::string pointsListLine(const PointsListEntry& entry) {
    const int total = entry.total();
    std::string line;
    line.reserve(80);
    AppendListDate(1900 + entry.storedYear, entry.month, entry.day, line);
    line += '\t';
    AppendWeekdayName(entry.day, entry.month, 1900 + entry.storedYear, line);
    line += '\t';
    // The rest of the line is put together here and appended at once: at most 4 + 1 + 10 * 6 + 1 + 6 bytes.
    char rest[96];
    char* end = rest + sizeof rest;
    char* at = std::to_chars(rest, end, total).ptr;
    *at++ = '\t';
    for (uint8_t value : entry.values) {
        const ScoreText& text = ScoreTexts.of[value];
        // Copies all six bytes whatever the length, then advances by the used ones only; the next
        // write covers the surplus. "7 - " advances by 4.
        std::memcpy(at, text.bytes, sizeof text.bytes);
        at += text.length;
    }
    *at++ = '\t';
    // The mean of the ten scores is a whole number of tenths (the total is 0 to 2550), so its two decimals
    // are the tenth and a zero.
    at = std::to_chars(at, end, total / 10).ptr;
    *at++ = '.';
    *at++ = char('0' + total % 10);
    *at++ = '0';
    line.append(rest, at);
    return line;
}

// Reads the date back from the head of a list line: "2004/02/29" gives day 29, month 2, year 104.
// The length is checked first, so the fixed positions exist.
std::optional<DayDate> listLineDate(std::string_view line) {
    if (line.size() < 10 || line[4] != '/' || line[7] != '/') return std::nullopt;
    auto number = [&](size_t from, size_t count) -> int {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) {
            // The -1 for a non-digit fails the range checks below, so no separate error path is
            // needed.
            if (line[i] < '0' || line[i] > '9') return -1;
            value = value * 10 + (line[i] - '0');
        }
        return value;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // Keeps the stored year within 0 to 999. The day is compared with 31, not with the length of
    // the month.
    if (year < 1900 || year > 1900 + 999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return DayDate{int16_t(day), int16_t(month), int16_t(year - 1900)};
}

std::string EntryListSummary() {
    std::string text =
        ansi("Einträge: ") + std::to_string(entryCount) + ansi(kindTexts().totalLabel) + std::to_string(totalCount);
    // Without entries there is no mean, which also avoids a division by zero.
    if (entryCount > 0) {
        text += "   -   Mittel: ";
        formatTwoDecimals(double(totalCount) / entryCount, text);
    }
    return text;
}

// Returns 1 for Init, Paint and every command, even one with an unknown id, and 0 for all other
// messages.
intptr_t TBLISTEMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialise(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) paint(dialog, *message.dc);
        return 1;
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    switch (message.id) {
    case PreviewButton:
        togglePreview(dialog);
        break;
    case EditButton:
        editSelectedEntry(dialog);
        break;
    case SearchButton:
        searchTexts(dialog);
        break;
    case PrintButton:
        printList(dialog);
        break;
    case HelpButton:
        ShowHelpTopic(&dialog, 102);
        break;
    case BackButton:
    case platform::IDCANCEL:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
    return 1;
}

// Restores the values at program start, so that EntryListSummary reports zero entries and no mean.
void ResetEntryListState() {
    listKind = PrintKind::DiaryEntry;
    previewShown = false;
    entryCount = 0;
    totalCount = 0;
}
