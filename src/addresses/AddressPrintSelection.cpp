/*
 * Runs two dialogs: one to mark addresses for printing or for a mail merge file, one to choose the
 * fields of that file. Printing passes the wanted output through CurrentPrintKind and runs while
 * the dialog is still open. The merge file is built from copies of the records, either those
 * marked in the list or all in the file. The field choice is kept in the settings, not in the
 * dialogs: "SERBRIEF" writes it there, and it is read afresh each time a merge file is written.
 */
#include "AddressPrintSelection.h"

#include "addresses/AddressLists.h"
#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "platform/SafeRewrite.h"
#include "printing/PrintJob.h"
#include "resources/controls/AddressPrintControls.h"

namespace {

using platform::ansi;
using platform::MessageKind;
using platform::RGB;

// The check box of each flag, in the flags' stored order.
constexpr int FlagBoxes[MergeFieldCount] = {
    MergeFieldsControl::AnredeBox,    MergeFieldsControl::NameBox,    MergeFieldsControl::ZusatzOneBox,
    MergeFieldsControl::ZusatzTwoBox, MergeFieldsControl::PlzBox,     MergeFieldsControl::OrtBox,
    MergeFieldsControl::StrasseBox,   MergeFieldsControl::TelefonBox, MergeFieldsControl::TelefaxBox,
    MergeFieldsControl::BtxBox,       MergeFieldsControl::LandBox,
};

// The flags are 16-bit settings lying one after the other: flag 3 is 6 bytes after the first. The
// index is also the place in FlagBoxes, so reordering that table would give stored choices to
// other fields.
int flagOffset(int flag) { return settings::MergeFields + 2 * flag; }

// The flags are read here, so a choice saved in "SERBRIEF" applies to the next file without
// reopening the selection. An empty `records` is no error: the file is still written.
void writeMergeFile(platform::Window* owner, const std::vector<AddressRecord>& records) {
    if (!platform::replaceFileContent(MergeFileName, MergeFileContent(CurrentMergeFlags(), records))) {
        ShowNoticeBox(owner, ansi("Serienbriefdatei A0000000.STE konnte nicht erstellt werden!"));
        return;
    }
    ShowNoticeBox(owner, ansi("Serienbriefdatei A0000000.STE wurde erstellt"));
}

// --- DRUADAR ----------------------------------------------------------------------------------------

using namespace AddressPrintControl;

void initialise(platform::Window& dialog) {
    static const int tabStops[2] = {148, 497};
    dialog.ListSetTabStops(AddressList, tabStops);
    dialog.SetCaption(ansi("Adressen auswählen und drucken ..."));
    for (auto [id, text] : {std::pair{NameCaption, " Name/ Firma"}, std::pair{PlzOrtCaption, " Plz/ Ort"}})
        DrawCaptionBar(dialog, id, text, RGB(255, 255, 0), SharedBrushes[BrushBand], FontModern16Bold);
    std::vector<std::string> entries;
    scanAddresses(AddressFileName, [&](int number, const AddressRecord& record) {
        entries.push_back(NamePlzOrtText(record));
        // The tag goes on last, after the visible columns, where parseRecordTag looks for it. It
        // lets mergeMarked get from a marked row back to its record wherever the list has put the
        // row.
        appendRecordTag(entries.back(), number);
        return true;
    });
    dialog.ListAddStrings(AddressList, std::move(entries));
    DrawListRules(dialog, AddressList, PlzOrtCaption, 0, 0, 0, 0);
}

void paint(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 10);
    DrawTitleBand(dialog, dc, "bitte markieren...   ", 10);
}

void printMarked(platform::Window& dialog, int16_t kind) {
    // Makes sure that the kind saved and put back is AddressPrintSelection. A call that arrives
    // while a job has the kind switched does nothing.
    if (CurrentPrintKind != PrintKind::AddressPrintSelection) return;
    SavedPrintKind = CurrentPrintKind;
    CurrentPrintKind = kind;
    RunPrintJob(&dialog);
    CurrentPrintKind = SavedPrintKind;
    if (ConfirmationsOn()) ShowNoticeBox(&dialog, "Druckausgabe ist beendet !");
}

// Takes the marked rows from top to bottom, so the merge file gets its records in list order, not
// in the order of the file. A row whose tag or record cannot be read is left out. With nothing
// marked, writeMergeFile gets an empty set.
void mergeMarked(platform::Window& dialog) {
    std::vector<AddressRecord> records;
    for (int i = 0, count = dialog.ListGetCount(AddressList); i < count; ++i) {
        if (!dialog.ListGetSel(AddressList, i)) continue;
        auto number = parseRecordTag(dialog.ListGetText(AddressList, i));
        AddressRecord record;
        if (number && readAddress(AddressFileName, *number, record) == 0) records.push_back(record);
    }
    writeMergeFile(&dialog, records);
}

void command(platform::Window& dialog, int id) {
    // For an empty list this is -1, and the range call below is skipped.
    const int last = dialog.ListGetCount(AddressList) - 1;
    switch (id) {
    case SelectAllButton:
    case DeselectAllButton:
        // One call serves both buttons: the comparison gives true to mark the whole range and
        // false to unmark it.
        if (last >= 0) dialog.ListSelItemRange(AddressList, id == SelectAllButton, 0, last);
        break;
    case LabelsButton:
        printMarked(dialog, PrintKind::AddressLabels);
        break;
    case EnvelopesButton:
        printMarked(dialog, PrintKind::AddressEnvelopes);
        break;
    case TableButton:
        printMarked(dialog, PrintKind::AddressList);
        break;
    case SheetsButton:
        printMarked(dialog, PrintKind::AddressSheets);
        break;
    case MergeButton:
        mergeMarked(dialog);
        break;
    case FieldsButton:
        OpenDialogBox("SERBRIEF", &dialog);
        break;
    case HelpButton:
        ShowHelpTopic(&dialog, 403);
        break;
    case BackButton:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
}

// --- SERBRIEF ---------------------------------------------------------------------------------------

void initialiseFields(platform::Window& dialog) {
    MergeFlags flags = CurrentMergeFlags();
    for (int i = 0; i < MergeFieldCount; ++i)
        dialog.CheckDlgButton(FlagBoxes[i], flags[size_t(i)] ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// Puts all flags into the settings first and then has them persisted. A box that is not checked is
// stored as 0.
void saveFields(platform::Window& dialog) {
    for (int i = 0; i < MergeFieldCount; ++i)
        WriteSettingInt(flagOffset(i), dialog.IsDlgButtonChecked(FlagBoxes[i]) == platform::BST_CHECKED ? 1 : 0);
    // Each flag is persisted as an entry of its own, 2 bytes wide. The list below names the
    // entries 0 to 10 one by one, so a change of MergeFieldCount needs a matching change there.
    auto entry = [](int i) { return SettingWrite{EntryMergeFields + i, 2}; };
    int written = PersistSettings({entry(0), entry(1), entry(2), entry(3), entry(4), entry(5), entry(6), entry(7),
                                   entry(8), entry(9), entry(10)});
    // Only the result 0 brings the confirmation, and only when confirmations are on; the dialog
    // closes with 1 in each case.
    if (written == 0 && ConfirmationsOn()) ShowInfoBox(&dialog, LoadText(910));
    dialog.EndDialog(1);
}

} // namespace

MergeFlags CurrentMergeFlags() {
    MergeFlags flags{};
    // Only the value 1 counts as chosen, matching the 1 or 0 that saveFields writes; any other
    // stored number leaves the field out.
    for (int i = 0; i < MergeFieldCount; ++i) flags[size_t(i)] = ReadSettingInt(flagOffset(i)) == 1;
    return flags;
}

void WriteMergeFileOfAllAddresses(platform::Window* owner) {
    std::vector<AddressRecord> records;
    bool opened = scanAddresses(AddressFileName, [&](int, const AddressRecord& record) {
        // A copy is needed because scanAddresses reuses its record for the next call.
        records.push_back(record);
        return true;
    });
    // Reached when the file could not be opened, not when it is empty: an empty file gives a merge
    // file without addresses. The state is asked again to tell an unreadable file, which is named
    // in the message, from the other cases.
    if (!opened) {
        const bool unreadable = addressFileState(AddressFileName) == AddressFileState::Unreadable;
        ShowNoticeBox(owner, unreadable ? AddressFileUnreadableText(AddressFileName) : LoadText(911));
        return;
    }
    writeMergeFile(owner, records);
}

intptr_t DRUADARMSGPROC(platform::Window& dialog, const platform::Message& message) {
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

// Init and Paint return at once; only a command goes on to the second switch. Leaving by the back
// button or IDCANCEL ends with 0 and writes no settings, so changed boxes are dropped.
intptr_t SERBRIEFMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialiseFields(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) DrawPanelFrame(dialog, *message.dc, 2);
        return 1;
    case MessageKind::Command:
        break;
    default:
        return 0;
    }
    switch (message.id) {
    case MergeFieldsControl::SaveButton:
        saveFields(dialog);
        break;
    case MergeFieldsControl::HelpButton:
        ShowHelpTopic(&dialog, 405);
        break;
    case MergeFieldsControl::BackButton:
    case platform::IDCANCEL:
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
    return 1;
}
