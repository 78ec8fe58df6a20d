/*
 * Runs the table of all addresses and the actions on its selected row. Each refill scans the file
 * and builds one tagged entry per record with the chosen column first; no sorting is done here.
 * Sorting, editing and searching find their row again by record number, since positions change
 * with every refill. Printing and editing hand the record on through CurrentAddress and, for some
 * print kinds, AddressBuffer. The table fills only while CurrentPrintKind is AddressTable, so each
 * action that switches the kind must put it back.
 */
#include "AddressOverview.h"

#include "addresses/AddressLists.h"
#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "platform/Ansi.h"
#include "printing/PrintJob.h"
#include "resources/controls/AddressEditorControls.h"
#include "resources/controls/AddressOverviewControls.h"

namespace {

using platform::ansi;
using platform::MessageKind;
using platform::RGB;
using namespace AddressOverviewControl;
namespace F = AddressFields;

// A full Plz, the blank and a full Ort make 5 + 1 + 25 = 31 characters, so the longest Ort loses
// its last one in the table.
constexpr size_t PlzOrtWidth = 30;

AddressSortOrder currentOrder = AddressSortOrder::Name;
int entryCount = 0;

enum Column { NameColumn, PlzOrtColumn, StrasseColumn };

struct OrderRow {
    AddressSortOrder order;
    int button;
    Column columns[3];
};
// rowOf uses the enum value as the index, so these rows must stand in the order of
// AddressSortOrder. The first column of a row is the one its button sorts by.
constexpr OrderRow Orders[] = {
    {AddressSortOrder::Name, SortByName, {NameColumn, PlzOrtColumn, StrasseColumn}},
    {AddressSortOrder::PlzOrt, SortByPlzOrt, {PlzOrtColumn, NameColumn, StrasseColumn}},
    {AddressSortOrder::Strasse, SortByStrasse, {StrasseColumn, PlzOrtColumn, NameColumn}},
};
constexpr const char* ColumnCaptions[3] = {" Name/ Fa.", " Plz/ Ort", " Straße/ Nr."};

const OrderRow& rowOf(AddressSortOrder order) { return Orders[int(order)]; }

std::string columnText(const AddressRecord& record, Column column) {
    switch (column) {
    case NameColumn:
        return record.listText(F::Name);
    case PlzOrtColumn:
        return (record.listText(F::Plz) + " " + record.listText(F::Ort)).substr(0, PlzOrtWidth);
    case StrasseColumn:
        return record.listText(F::Strasse);
    }
    return {};
}

void fillTable(platform::Window& dialog, AddressSortOrder order) {
    dialog.ListResetContent(Table);
    // The button of the order on show is disabled, the other two are enabled.
    for (const auto& row : Orders) dialog.EnableWindow(row.button, row.order != order);
    const int captions[3] = {CaptionFirst, CaptionSecond, CaptionThird};
    for (int i = 0; i < 3; ++i)
        DrawCaptionBar(dialog, captions[i], ansi(ColumnCaptions[rowOf(order).columns[i]]), RGB(255, 255, 0),
                       SharedBrushes[BrushBand], FontModern16Bold);
    // Set to 0 before the check of the kind, so under another kind the table stays empty and the
    // callers see no entries.
    entryCount = 0;
    if (CurrentPrintKind != PrintKind::AddressTable) return;
    std::vector<std::string> entries;
    scanAddresses(AddressFileName, [&](int number, const AddressRecord& record) {
        entries.push_back(OverviewEntry(record, number, order));
        return true;
    });
    dialog.ListAddStrings(Table, std::move(entries));
    entryCount = dialog.ListGetCount(Table);
    // The title drawn by paint holds the number of entries, so it has to be drawn again after a
    // refill.
    dialog.InvalidateRect(false);
}

void initialise(platform::Window& dialog) {
    static const int tabStops[3] = {119, 240, 600};
    dialog.ListSetTabStops(Table, tabStops);
    currentOrder = AddressSortOrder::Name;
    fillTable(dialog, currentOrder);
    if (entryCount == 0) {
        // 0 makes the caller say that there are no addresses; an unreadable file has its own message.
        dialog.EndDialog(TellWhenAddressFileCannotBeRead(&dialog) ? 2 : 0);
        return;
    }
    dialog.SetFocus(Table);
    dialog.ListSetCurSel(Table, 0);
    DrawListRules(dialog, Table, CaptionSecond, CaptionThird, 0, 0, 0);
}

void paint(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 10);
    DrawTitleBand(dialog, dc, "Anzahl vorhandener Adressen: " + std::to_string(entryCount), 5);
}

void sortBy(platform::Window& dialog, AddressSortOrder order) {
    // The number must be read before fillTable empties the list; afterwards the same record is
    // selected at its new position.
    auto selected = SelectedRecordNumber(dialog, Table);
    fillTable(dialog, order);
    if (selected) SelectEntryOfRecord(dialog, Table, *selected);
    currentOrder = order;
}

void editSelected(platform::Window& dialog) {
    // The position is kept as a fallback for a record that is gone after editing.
    int index = dialog.ListGetCurSel(Table);
    auto number = SelectedRecordNumber(dialog, Table);
    if (!number) return;
    CurrentAddress = int16_t(*number);
    OpenDialogBox("ADRESS", &dialog);
    fillTable(dialog, currentOrder);
    if (entryCount == 0) {
        dialog.EndDialog(0);
        return;
    }
    // With the last of 8 rows selected (index 7) and 7 entries left, index 6 is selected. The next
    // line then moves to the record CurrentAddress names, if the table has it; otherwise this
    // selection stays.
    dialog.ListSetCurSel(Table, std::min(index, entryCount - 1));
    SelectEntryOfRecord(dialog, Table, CurrentAddress);
}

// Without putting the kind back, the next fillTable would leave the table empty.
void print(platform::Window& dialog, int16_t kind) {
    SavedPrintKind = CurrentPrintKind;
    CurrentPrintKind = kind;
    RunPrintJob(&dialog);
    CurrentPrintKind = SavedPrintKind;
}

void printSelected(platform::Window& dialog, int16_t kind) {
    auto number = SelectedRecordNumber(dialog, Table);
    if (!number) return;
    CurrentAddress = int16_t(*number);
    // Every kind but AddressSheets also gets the record in AddressBuffer. A failed read ends the
    // action, so that the buffer's earlier content is not printed in its place.
    if (kind != PrintKind::AddressSheets && readAddress(AddressFileName, *number, AddressBuffer) != 0) return;
    print(dialog, kind);
}

void afterSearch(platform::Window& dialog, int result) {
    if (result == 1) SelectEntryOfRecord(dialog, Table, CurrentAddress);
}

void command(platform::Window& dialog, int id) {
    switch (id) {
    case SortByName:
        sortBy(dialog, AddressSortOrder::Name);
        break;
    case SortByPlzOrt:
        sortBy(dialog, AddressSortOrder::PlzOrt);
        break;
    case SortByStrasse:
        sortBy(dialog, AddressSortOrder::Strasse);
        break;
    case EditButton:
        editSelected(dialog);
        break;
    case ListPrintButton:
        // Needs no switch of the kind, as the table is filled only under AddressTable.
        RunPrintJob(&dialog);
        break;
    case SheetButton:
        printSelected(dialog, PrintKind::AddressSheets);
        break;
    case LabelButton:
        printSelected(dialog, PrintKind::SingleLabel);
        break;
    case EnvelopeButton:
        printSelected(dialog, PrintKind::SingleEnvelope);
        break;
    case SearchButton:
        afterSearch(dialog, SearchAddressByText(dialog));
        break;
    case HelpButton:
        ShowHelpTopic(&dialog, 102);
        break;
    case BackButton:
        dialog.EndDialog(1);
        break;
    default:
        if (LetterButtons::isLetterButton(id))
            afterSearch(dialog, SearchAddressByLetter(dialog, LetterButtons::letterOf(id)));
        break;
    }
}

} // namespace

std::array<std::string, 3> OverviewColumnCaptions() {
    std::array<std::string, 3> captions;
    for (int i = 0; i < 3; ++i) captions[i] = ansi(ColumnCaptions[rowOf(currentOrder).columns[i]]);
    return captions;
}

// Name "Muster", Plz "12345", Ort "Ulm", Strasse "Weg 1" and number 7 in Name order give "Muster",
// "12345 Ulm" and "Weg 1", each followed by TAB and two blanks, then TAB, character 5 and "7". The
// longest entry has 80 + 9 + 7 = 96 characters, which fits the reserved 100.
std::string OverviewEntry(const AddressRecord& record, int number, AddressSortOrder order) {
    std::string entry;
    entry.reserve(100);
    for (Column column : rowOf(order).columns) entry += columnText(record, column) + "\t  ";
    appendRecordTag(entry, number);
    return entry;
}

intptr_t ADRUEBMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialise(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) paint(dialog, *message.dc);
        return 1;
    case MessageKind::Command:
        command(dialog, message.id);
        return 1;
    default:
        return 0;
    }
}
