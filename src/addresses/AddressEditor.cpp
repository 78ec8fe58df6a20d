/*
 * Runs the dialog in which address records are browsed, edited, saved, deleted, searched and
 * printed. ADRESSMSGPROC passes messages on to initialise, paint and command; the browsing
 * commands only move CurrentAddress and leave it to refresh to read that record into AddressBuffer
 * and the fields. Saving goes the other way: buildRecord checks the fields and fills
 * AddressBuffer, which writeAddress then stores. Record numbers start at 1, and the number after
 * AddressCount stands for a new entry. This position, the count and lastShown outlive the dialog,
 * so initialise sets them up again on each opening.
 */
#include "AddressEditor.h"

#include <array>
#include <set>
#include <string>

#include "addresses/AddressLists.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/SharedObjects.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "printing/PrintJob.h"
#include "resources/controls/AddressEditorControls.h"

// Number of stored records: counted from the file by initialise, then kept in step by save and
// deleteEntry.
int16_t AddressCount = 0;

namespace {

using platform::ansi;
using platform::MessageKind;
using platform::RGB;
using namespace AddressEditorControl;
namespace F = AddressFields;

constexpr const char* Salutations[6] = {"Herrn", "Frau", "Herrn/Frau", "Fräulein", "Firma", "Fa."};
// Shown in event rows whose stored text is empty. buildRecord reads what the fields show, so
// saving stores these words in the record.
constexpr const char* DefaultEventTexts[5] = {"Geburtstag", "Namenstag", "Hochzeitstag", "?", "?"};
constexpr int NameTabStop = 200;

// The edit fields with the record field each one holds, in the order they are read into the record.
struct FieldControl {
    int id;
    AddressField field;
};
// The order matters to buildRecord: its duplicate check runs on reaching Land, when name, street,
// Plz and town are already in the record but telephone and the later fields are not.
constexpr FieldControl EditFields[] = {
    {ZusatzOneField, F::Zusatz1}, {NameField, F::Name}, {ZusatzTwoField, F::Zusatz2},   {StrasseField, F::Strasse},
    {PlzField, F::Plz},           {OrtField, F::Ort},   {LandField, F::Land},           {TelefonField, F::Telefon},
    {TelefaxField, F::Telefax},   {BtxField, F::Btx},   {BemerkungField, F::Bemerkung},
};

// Number of the record last loaded into the fields. 0 matches no record and so forces refresh to
// load again.
int lastShown = 0;
AddressRecord clipboardRecord; // "Zwischenpuffer": lives for the program run, never stored
std::string title;

std::string path() { return AddressFileName; }

bool bookFull() { return AddressCount >= MaxAddressRecords; }

// The place of the new entry after the stored records; a full book has none and shows its last record.
int16_t newEntryPosition() { return int16_t(bookFull() ? AddressCount : AddressCount + 1); }

// With 12 records, number 13 is the new entry. In a full book newEntryPosition stays at the last
// record, so this is false there.
bool isNewEntry() { return AddressCount == 0 || CurrentAddress > AddressCount; }

// The address files already reported as damaged in this run.
std::set<std::string> damagedFilesTold;

void tellBookFull(platform::Window& dialog) {
    ShowNoticeBox(&dialog, ansi("Das Adressbuch ist voll: es kann keine weitere Adresse aufgenommen werden!"));
}

// Says once what is wrong with the address file: unreadable, damaged (its partial record is kept as
// stored by every change) or full.
void tellFileState(platform::Window& dialog) {
    // A damaged file is reported only when its path enters the set for the first time, so
    // reopening the dialog does not repeat that notice; the other two states are reported on each
    // opening.
    const AddressFileState state = addressFileState(path());
    if (state == AddressFileState::Unreadable) ShowNoticeBox(&dialog, AddressFileUnreadableText(path()));
    if (state == AddressFileState::Damaged && damagedFilesTold.insert(path()).second)
        ShowNoticeBox(&dialog, ansi("Die Adressdatei ") + path() +
                                   ansi(" ist beschädigt: der unvollständige Eintrag an ihrem Ende bleibt "
                                        "unverändert erhalten."));
    if (bookFull()) tellBookFull(dialog);
}

// --- The two lists of names and towns ---------------------------------------------------------------

void addToLists(platform::Window& dialog, int number, const AddressRecord& record) {
    // Empty names and towns are left out, so a list position says nothing about the record number;
    // each entry therefore carries its number as a tag.
    for (auto [list, field] : {std::pair{NameList, F::Name}, std::pair{OrtList, F::Ort}}) {
        std::string entry = record.listText(field);
        if (entry.empty()) continue;
        appendRecordTag(entry, number);
        dialog.ListAddString(list, entry);
    }
}

// Rebuilds both lists in a single pass over the file. Needed after a deletion too, because the
// later records then have new numbers and the old tags would lead to the wrong ones.
void fillLists(platform::Window& dialog) {
    for (int list : {NameList, OrtList}) {
        dialog.ListSetTabStops(list, std::span<const int>(&NameTabStop, 1));
        dialog.ListResetContent(list);
    }
    std::vector<std::string> names, towns;
    scanAddresses(path(), [&](int number, const AddressRecord& record) {
        for (auto [entries, field] : {std::pair{&names, F::Name}, std::pair{&towns, F::Ort}}) {
            std::string entry = record.listText(field);
            if (entry.empty()) continue;
            appendRecordTag(entry, number);
            entries->push_back(std::move(entry));
        }
        return true;
    });
    dialog.ListAddStrings(NameList, std::move(names));
    dialog.ListAddStrings(OrtList, std::move(towns));
    dialog.ListSetCurSel(NameList, 0);
    dialog.ListSetCurSel(OrtList, 0);
}

// --- Fields and record ------------------------------------------------------------------------------

void selectNumber(platform::Window& dialog, int id, int value, int first) {
    // Turns a value into a list position counted from `first`; a value outside the list clears the
    // selection. In a day list of 0 to 31, 31 selects position 31 and 32 selects nothing.
    dialog.ComboSetCurSel(id, value - first >= 0 && value - first < dialog.ComboGetCount(id) ? value - first : -1);
}

// The selected salutation is compared with the stored text again, and a differing one is not
// accepted. An empty salutation then falls back to the first entry, while an unknown one leaves
// nothing selected, which buildRecord refuses until the user chooses.
void fillFields(platform::Window& dialog, const AddressRecord& record) {
    int salutation = dialog.ComboSelectString(AnredeList, record.text(F::Anrede));
    if (salutation < 0 || dialog.ComboGetText(AnredeList, salutation) != record.text(F::Anrede))
        dialog.ComboSetCurSel(AnredeList, record.text(F::Anrede).empty() ? 0 : -1);
    for (const auto& edit : EditFields) dialog.SetDlgItemText(edit.id, record.text(edit.field));
    for (int row = 1; row <= EventRowCount; ++row) {
        std::string text = record.text(F::EventText(row));
        dialog.SetDlgItemText(EventTextFirst + row - 1, text.empty() ? DefaultEventTexts[row - 1] : text);
        selectNumber(dialog, EventDayFirst + row - 1, record.eventDay(row), 0);
        selectNumber(dialog, EventMonthFirst + row - 1, record.eventMonth(row), 0);
        selectNumber(dialog, EventYearFirst + row - 1, record.eventYear(row), 0);
    }
}

// Shows the message, puts the focus on the field concerned and returns false, so that buildRecord
// can return the result directly.
bool refuse(platform::Window& dialog, int id, int message) {
    ShowNoticeBox(&dialog, LoadText(message));
    dialog.SetFocus(id);
    return false;
}

// True for an empty text as well; buildRecord refuses an empty Plz before it asks.
bool allDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Builds AddressBuffer from the fields; false (after the message) when a required field is missing,
// the Plz is not numeric or, for a new entry being saved, the address is stored already.
bool buildRecord(platform::Window& dialog, bool checkDuplicate) {
    // Filled separately and copied to AddressBuffer only at the end, so a refused entry leaves the
    // buffer as it was.
    AddressRecord record;
    int salutation = dialog.ComboGetCurSel(AnredeList);
    std::string anrede = salutation >= 0 ? dialog.ComboGetText(AnredeList, salutation) : "";
    if (anrede.empty()) return refuse(dialog, AnredeList, 916);
    record.setText(F::Anrede, anrede);
    for (const auto& edit : EditFields) {
        std::string text = dialog.GetDlgItemText(edit.id, size_t(edit.field.width));
        record.setText(edit.field, text);
        if ((edit.id == NameField || edit.id == StrasseField || edit.id == PlzField || edit.id == OrtField) &&
            text.empty())
            return refuse(dialog, edit.id, 916);
        if (edit.id == PlzField && !allDigits(text)) return refuse(dialog, edit.id, 917);
        // Runs in the middle of the loop, once the fields up to Land are in the record. Only
        // saving a new entry asks for it: a changed record would otherwise be compared with its
        // own stored copy, and copying stores nothing.
        if (edit.id == LandField && checkDuplicate && findDuplicateAddress(path(), record)) {
            ShowNoticeBox(&dialog, LoadText(913));
            return false;
        }
    }
    for (int row = 1; row <= EventRowCount; ++row) {
        record.setText(F::EventText(row), dialog.GetDlgItemText(EventTextFirst + row - 1, 20));
        // Dates are stored as list positions, with no selection stored as 0. For day and month the
        // position equals the number; for the year it is the distance from FirstEventYear.
        auto chosen = [&](int id) { return int16_t(std::max(0, dialog.ComboGetCurSel(id))); };
        record.setEventDate(row, chosen(EventDayFirst + row - 1), chosen(EventMonthFirst + row - 1),
                            chosen(EventYearFirst + row - 1));
    }
    AddressBuffer = record;
    return true;
}

// --- Display ----------------------------------------------------------------------------------------

void enable(platform::Window& dialog, std::initializer_list<int> ids, bool on) {
    for (int id : ids) dialog.EnableWindow(id, on);
}

// Shows the record CurrentAddress (or the new entry) and builds the title.
void refresh(platform::Window& dialog) {
    // The second call overrides the first for the buttons named in both. With 5 records and the
    // new entry shown, browsing and searching stay available while New, Delete, Label and Envelope
    // are off; in an empty book all of them are off.
    enable(dialog,
           {DeleteButton, NextButton, PreviousButton, FirstButton, LastButton, SearchButton, NewButton, LabelButton,
            EnvelopeButton},
           AddressCount != 0);
    const bool newEntry = isNewEntry();
    enable(dialog, {NewButton, DeleteButton, PrintButton, LabelButton, EnvelopeButton}, !newEntry);
    // The fields are loaded only when the number has changed. Pressing Next on the last record
    // therefore keeps text that was typed but not saved.
    if (CurrentAddress != lastShown) {
        lastShown = CurrentAddress;
        if (newEntry) {
            AddressBuffer.clear();
            AddressBuffer.setText(F::Anrede, "Herrn");
        } else {
            readAddress(path(), CurrentAddress, AddressBuffer);
        }
        fillFields(dialog, AddressBuffer);
    }
    // Only builds the text, such as "Nr. 13 von 12 - Neueintrag"; the InvalidateRect below makes
    // paint draw it.
    title = "Nr. " + std::to_string(CurrentAddress) + " von " + std::to_string(AddressCount);
    if (newEntry) title += " - Neueintrag";
    // Labels and envelopes print the stored record, whatever the fields show.
    else readAddress(path(), CurrentAddress, AddressBuffer);
    dialog.SetFocus(AnredeList);
    dialog.InvalidateRect(false);
}

void paint(platform::Window& dialog, platform::Dc& dc) {
    DrawPanelFrame(dialog, dc, 10);
    DrawTitleBand(dialog, dc, title, 15);
}

void drawCaptions(platform::Window& dialog) {
    const platform::Colour white = RGB(255, 255, 255), yellow = RGB(255, 255, 0);
    const std::pair<int, const char*> bars[] = {
        {AnredeCaption, " Anrede"},       {NameCaption, " Name/ Fa."},
        {ZusatzOneCaption, " Zusatz 1"},  {ZusatzTwoCaption, " Zusatz 2"},
        {StrasseCaption, " Straße"},      {PlzOrtCaption, " Plz/ Ort"},
        {LandCaption, " Land"},           {TelefonCaption, " Telefon"},
        {TelefaxCaption, " Telefax"},     {BtxCaption, " BTX"},
        {BemerkungCaption, " Bemerkung"},
    };
    for (auto [id, text] : bars)
        DrawCaptionBar(dialog, id, ansi(text), white, SharedBrushes[BrushBand], FontModern16Bold);
    DrawCaptionBar(dialog, NameListCaption, " Name...", yellow, SharedBrushes[BrushBand], FontArial15);
    DrawCaptionBar(dialog, OrtListCaption, " Ort...", yellow, SharedBrushes[BrushBand], FontArial15);
}

void initialise(platform::Window& dialog) {
    // The value survives from the previous opening. Without the reset, refresh could take the
    // record for already shown and leave the new dialog's fields empty.
    lastShown = 0;
    AddressCount = int16_t(countAddresses(path()));
    // The previous position is kept only while the print kind is AddressTable and the number still
    // fits the file; otherwise the dialog opens on the new entry.
    if (CurrentPrintKind != PrintKind::AddressTable || CurrentAddress < 1 || CurrentAddress > newEntryPosition())
        CurrentAddress = newEntryPosition();
    for (const char* salutation : Salutations) dialog.ComboAddString(AnredeList, ansi(salutation));
    fillLists(dialog);
    // These lists must be filled before refresh, which selects by position. Days and months start
    // at 0 so that position and number agree.
    for (int row = 0; row < EventRowCount; ++row) {
        for (int day = 0; day <= 31; ++day) dialog.ComboAddString(EventDayFirst + row, std::to_string(day));
        for (int month = 0; month <= 12; ++month) dialog.ComboAddString(EventMonthFirst + row, std::to_string(month));
        for (int year = 0; year < EventYearCount; ++year)
            dialog.ComboAddString(EventYearFirst + row, std::to_string(FirstEventYear + year));
    }
    drawCaptions(dialog);
    refresh(dialog);
    tellFileState(dialog);
}

// --- Commands ---------------------------------------------------------------------------------------

void save(platform::Window& dialog) {
    // Must be read before the count changes: with 12 records the new entry is 13, and once the
    // count is 13 the same number passes for a stored record.
    const bool newEntry = isNewEntry();
    if (!buildRecord(dialog, newEntry)) return;
    // On failure the count, the lists and the fields stay as they are, so the user can try again.
    if (writeAddress(path(), CurrentAddress, AddressCount, AddressBuffer) != 0) {
        ShowNoticeBox(&dialog, ansi("Die Adresse konnte nicht gesichert werden!"));
        return;
    }
    if (ConfirmationsOn()) ShowNoticeBox(&dialog, LoadText(909));
    if (newEntry) {
        ++AddressCount;
        addToLists(dialog, AddressCount, AddressBuffer);
        // Moves on to the next empty entry, which refresh then shows cleared. If this save filled
        // the book, the number stays the same and the record just saved remains on display.
        CurrentAddress = newEntryPosition();
        if (bookFull()) tellBookFull(dialog);
    }
    refresh(dialog);
}

// Applies the same field checks as saving, except for duplicates, so an incomplete entry cannot be
// copied.
void copyEntry(platform::Window& dialog) {
    if (!buildRecord(dialog, false)) return;
    clipboardRecord = AddressBuffer;
    if (ConfirmationsOn()) ShowNoticeBox(&dialog, LoadText(915));
}

void pasteEntry(platform::Window& dialog) {
    // A zero first byte marks a clipboard into which nothing has been copied.
    if (clipboardRecord.bytes[0] == 0) {
        ShowNoticeBox(&dialog, LoadText(914));
        return;
    }
    // Pasting fills only the fields. CurrentAddress stays, so a later save overwrites the record
    // shown, or adds one if the new entry is shown.
    AddressBuffer = clipboardRecord;
    fillFields(dialog, AddressBuffer);
}

// Empties the fields but not the stored record; the file changes only if the user saves
// afterwards.
void clearEntry(platform::Window& dialog) {
    AddressBuffer.clear();
    fillFields(dialog, AddressBuffer);
}

void deleteEntry(platform::Window& dialog) {
    if (AddressCount <= 0 || isNewEntry()) return;
    if (platform::MessageBox(&dialog, LoadText(919), QueryCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    if (deleteAddress(path(), CurrentAddress) != 0) {
        ShowNoticeBox(&dialog, ansi("Der Eintrag konnte nicht gelöscht werden!"));
        return;
    }
    if (ConfirmationsOn()) ShowInfoBox(&dialog, LoadText(912));
    fillLists(dialog);
    // Deleting number 5 shows number 4; deleting number 1 shows the record that takes its place,
    // or the new entry if the book is now empty.
    if (CurrentAddress > 1) --CurrentAddress;
    --AddressCount;
    // Needed when number 1 was deleted: CurrentAddress is still 1, and refresh would otherwise
    // keep the deleted record's text in the fields.
    lastShown = 0;
    refresh(dialog);
}

// The kind applies only while the job runs and is then put back, because initialise reads
// CurrentPrintKind to decide where the dialog opens.
void print(platform::Window& dialog, int16_t kind) {
    SavedPrintKind = CurrentPrintKind;
    CurrentPrintKind = kind;
    RunPrintJob(&dialog);
    CurrentPrintKind = SavedPrintKind;
}

// Does nothing without a selected entry, or when the tag names a number beyond the stored records.
void showListEntry(platform::Window& dialog, int list) {
    if (auto number = SelectedRecordNumber(dialog, list); number && *number <= AddressCount) {
        CurrentAddress = int16_t(*number);
        refresh(dialog);
    }
}

// Any result other than 1 leaves the display alone. On 1, a CurrentAddress outside the stored
// records is replaced by the new entry's position before it is shown.
void afterSearch(platform::Window& dialog, int result) {
    if (result != 1) return;
    if (CurrentAddress < 1 || CurrentAddress > AddressCount) CurrentAddress = newEntryPosition();
    refresh(dialog);
}

// Cases that break have only moved CurrentAddress and rely on the refresh at the end. Cases that
// return have updated the display themselves or must leave the fields untouched, as printing and
// help do.
void command(platform::Window& dialog, int id, int notification) {
    switch (id) {
    case NextButton:
        if (CurrentAddress < AddressCount) ++CurrentAddress;
        break;
    case PreviousButton:
        if (CurrentAddress > 1) --CurrentAddress;
        break;
    case LastButton:
        CurrentAddress = AddressCount;
        break;
    case FirstButton:
        CurrentAddress = 1;
        break;
    case NewButton:
        if (bookFull()) {
            tellBookFull(dialog);
            return;
        }
        CurrentAddress = newEntryPosition();
        lastShown = 0;
        break;
    case SaveButton:
        save(dialog);
        return;
    case DeleteButton:
        deleteEntry(dialog);
        return;
    case CopyButton:
        copyEntry(dialog);
        return;
    case PasteButton:
        pasteEntry(dialog);
        return;
    case ClearButton:
        clearEntry(dialog);
        return;
    case PrintButton:
        // Printing works from the stored record, so the new entry, which has none, is excluded
        // here and for labels and envelopes.
        if (!isNewEntry()) print(dialog, PrintKind::AddressSheets);
        return;
    case LabelButton:
        if (!isNewEntry()) print(dialog, PrintKind::SingleLabel);
        return;
    case EnvelopeButton:
        if (!isNewEntry()) print(dialog, PrintKind::SingleEnvelope);
        return;
    case NameList:
    case OrtList:
        if (notification == platform::LBN_DBLCLK) showListEntry(dialog, id);
        return;
    case SearchButton:
        afterSearch(dialog, SearchAddressByText(dialog));
        return;
    case HelpButton:
        ShowHelpTopic(&dialog, 101);
        return;
    case BackButton:
        dialog.EndDialog(0);
        return;
    default:
        if (LetterButtons::isLetterButton(id))
            afterSearch(dialog, SearchAddressByLetter(dialog, LetterButtons::letterOf(id)));
        return;
    }
    refresh(dialog);
}

} // namespace

// Returns 1 for the messages it handles and 0 for the rest; a paint message without a drawing
// context is accepted but draws nothing.
intptr_t ADRESSMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case MessageKind::Init:
        initialise(dialog);
        return 1;
    case MessageKind::Paint:
        if (message.dc) paint(dialog, *message.dc);
        return 1;
    case MessageKind::Command:
        command(dialog, message.id, message.notification);
        return 1;
    default:
        return 0;
    }
}

const std::string& AddressEditorTitle() { return title; }

// Puts the state that outlives the dialog back to its starting values, including the copied entry
// and the record of damage notices already given. The title is not touched; the next refresh
// builds it anew.
void ResetAddressEditorState() {
    clipboardRecord.clear();
    AddressBuffer.clear();
    CurrentAddress = 0;
    AddressCount = 0;
    lastShown = 0;
    damagedFilesTold.clear();
}
