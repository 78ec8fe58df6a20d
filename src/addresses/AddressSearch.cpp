#include "AddressSearch.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "addresses/AddressFile.h"
#include "addresses/AddressLists.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "diary/TextFileDialogs.h"
#include "platform/MessageBox.h"
#include "resources/controls/AddressSearchControls.h"
#include "resources/controls/EntryListControls.h"
#include "storage/Calendar.h"

namespace {

using platform::MessageKind;
using platform::RGB;

using namespace AddressSearchControl;

constexpr size_t PreviewLength = 50;

int matchCount = 0;

// The capitals A to Z in lower case; every other byte (umlauts too) stays. Sixteen bytes at a time, since
// the diary search lowers every entry's text.
void lowerCapitals(char* text, size_t size) {
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    size_t at = 0;
    for (; at + sizeof(Bytes16) <= size; at += sizeof(Bytes16)) {
        Bytes16 bytes;
        std::memcpy(&bytes, text + at, sizeof bytes);
        bytes += Bytes16((bytes >= 'A') & (bytes <= 'Z')) & ('a' - 'A');
        std::memcpy(text + at, &bytes, sizeof bytes);
    }
    for (; at < size; ++at)
        if (text[at] >= 'A' && text[at] <= 'Z') text[at] = char(text[at] - 'A' + 'a');
}

// The match line: the entry's date, a comma, the weekday and a tab, then the start of the entry's text.
std::string matchLine(const std::string& entry, std::string_view text) {
    std::string line = entry;
    auto firstTab = line.find('\t');
    if (firstTab != std::string::npos) {
        line[firstTab] = ',';
        auto secondTab = line.find('\t', firstTab + 1);
        if (secondTab != std::string::npos) line.resize(secondTab + 1);
    }
    for (char c : text.substr(0, PreviewLength)) line += (c == '\r' || c == '\n') ? ' ' : c;
    return line;
}

// The texts of one month file's days as readDiaryEntry gives them (no zero byte inside), with their
// capitals A to Z lowered; a day without an entry, or a file that cannot be read, gives an empty text.
struct LoweredMonth {
    std::string fileName;
    std::string texts[32];

    void load(const std::string& name) {
        fileName = name;
        for (auto& text : texts) text.clear();
        forEachDiaryEntry(name, [this](int day, std::string_view text) {
            std::string& lowered = texts[day];
            lowered.assign(text);
            lowerCapitals(lowered.data(), lowered.size());
        });
    }
};

// Each month file is read once, when the first of its list lines is reached; the list gives each
// month's lines together, so a file is read again only for a list out of date order.
void searchDiaryEntries(platform::Window& dialog) {
    static const int tabStop = 127;
    dialog.ListSetTabStops(MatchList, std::span<const int>(&tabStop, 1));
    platform::Window* caller = dialog.owner();
    if (!caller || !caller->HasControl(EntryListControl::EntryListBox)) return;
    const std::string_view searched = SearchText.c_str();
    LoweredMonth month;
    bool anyDay = false;
    for (int i = 0, count = caller->ListGetCount(EntryListControl::EntryListBox); i < count; ++i) {
        std::string entry = caller->ListGetText(EntryListControl::EntryListBox, i);
        auto date = listLineDate(entry);
        if (!date) continue;
        CurrentDay = *date;
        BuildMonthFileNames();
        if (!anyDay || DiaryFileName != month.fileName) month.load(DiaryFileName);
        anyDay = true;
        const std::string& text = month.texts[CurrentDay.day];
        if (std::string_view(text).find(searched) == std::string_view::npos) continue;
        dialog.ListAddString(MatchList, matchLine(entry, text));
        ++matchCount;
    }
    // The text buffer is left holding the last day's lowered text, as reading each day into it would.
    if (anyDay) {
        const std::string& last = month.texts[CurrentDay.day];
        std::memset(DiaryTextBuffer, 0, sizeof DiaryTextBuffer);
        std::memcpy(DiaryTextBuffer, last.data(), std::min(last.size(), size_t(DiaryReadTextLimit)));
    }
}

// The address fields a text search looks in, in this order; Zusatz 2, Land and the events are not.
constexpr AddressField SearchedFields[] = {
    AddressFields::Anrede, AddressFields::Zusatz1,   AddressFields::Name,    AddressFields::Plz,
    AddressFields::Ort,    AddressFields::Strasse,   AddressFields::Telefon, AddressFields::Telefax,
    AddressFields::Btx,    AddressFields::Bemerkung,
};

// Whether the search text occurs in a field of the record once its capitals A to Z are lowered.
bool containsSearchText(const AddressRecord& record) {
    char lowered[AddressFields::Bemerkung.width];
    for (const auto& field : SearchedFields) {
        const char* start = reinterpret_cast<const char*>(record.bytes.data()) + field.offset;
        size_t length = strnlen(start, size_t(field.width));
        std::memcpy(lowered, start, length);
        lowerCapitals(lowered, length);
        if (std::string_view(lowered, length).find(SearchText) != std::string_view::npos) return true;
    }
    return false;
}

bool nameStartsWith(const AddressRecord& record, char letter) {
    char first = char(record.bytes[AddressFields::Name.offset]);
    lowerCapitals(&first, 1);
    return first >= 'a' && first <= 'z' && first - 32 == letter;
}

void searchAddresses(platform::Window& dialog) {
    static const int tabStops[2] = {127, 600};
    dialog.ListSetTabStops(MatchList, tabStops);
    const bool byLetter = CurrentPrintKind == PrintKind::AddressLetterSearch;
    const char letter = SearchText.empty() ? 0 : SearchText[0];
    // An empty search text would match every record; the search dialog never returns one.
    if (!byLetter && SearchText.empty()) return;
    std::vector<std::string> entries;
    scanAddresses(AddressFileName, [&](int number, const AddressRecord& record) {
        if (byLetter ? nameStartsWith(record, letter) : containsSearchText(record)) {
            entries.push_back(NamePlzOrtText(record));
            appendRecordTag(entries.back(), number);
        }
        return true;
    });
    matchCount = int(entries.size());
    dialog.ListAddStrings(MatchList, std::move(entries));
}

void initialise(platform::Window& dialog) {
    matchCount = 0;
    if (CurrentPrintKind == PrintKind::AddressTextSearch || CurrentPrintKind == PrintKind::AddressLetterSearch) {
        DrawCaptionBar(dialog, CaptionFirst, " Name", RGB(255, 255, 0), SharedBrushes[BrushBand], FontModern16Bold);
        DrawCaptionBar(dialog, CaptionSecond, " Anschrift", RGB(255, 255, 0), SharedBrushes[BrushBand],
                       FontModern16Bold);
        searchAddresses(dialog);
    } else if (CurrentPrintKind == PrintKind::DiaryTextSearch) {
        DrawCaptionBar(dialog, CaptionFirst, " Datum, Wochentag", RGB(255, 255, 0), SharedBrushes[BrushBand],
                       FontModern16Bold);
        DrawCaptionBar(dialog, CaptionSecond, " Text", RGB(255, 255, 0), SharedBrushes[BrushBand], FontModern16Bold);
        searchDiaryEntries(dialog);
    }
    if (matchCount == 0) {
        dialog.EndDialog(0);
        return;
    }
    dialog.ListSetCurSel(MatchList, 0);
    DrawListRules(dialog, MatchList, CaptionSecond, 0, 0, 0, 0);
}

void paint(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 2);
    const char* label = CurrentPrintKind == PrintKind::AddressLetterSearch ? "Anfangsbuchstabe <" : "Zeichenfolge <";
    DrawTitleBand(dialog, dc, label + SearchText + ">", 5);
}

void choose(platform::Window& dialog) {
    int index = dialog.ListGetCurSel(MatchList);
    if (index < 0) return;
    TextBuffer = dialog.ListGetText(MatchList, index);
    if (CurrentPrintKind != PrintKind::DiaryTextSearch) {
        auto number = parseRecordTag(TextBuffer);
        if (!number) return;
        CurrentAddress = int16_t(*number);
    }
    dialog.EndDialog(1);
}

} // namespace

intptr_t ADRWAHLMSGPROC(platform::Window& dialog, const platform::Message& message) {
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
    case ChooseButton:
        choose(dialog);
        break;
    case HelpButton:
        ShowHelpTopic(&dialog, 408);
        break;
    case BackButton:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
    return 1;
}
