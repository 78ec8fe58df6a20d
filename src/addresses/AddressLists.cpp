/*
 * Holds the list and search steps that the address dialogs share. An entry's place in a list says
 * nothing about its place in the file, so selections are turned into record numbers, and back,
 * through the tag at the end of the entry. The searches tell "ADRWAHL" what to do through the
 * global CurrentPrintKind.
 */
#include "AddressLists.h"

#include "core/DialogRegistry.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "diary/TextFileDialogs.h"
#include "platform/SafeRewrite.h"

std::string NamePlzOrtText(const AddressRecord& record) {
    return record.listText(AddressFields::Name) + "\t  " + record.listText(AddressFields::Plz) + " " +
           record.listText(AddressFields::Ort);
}

void AddSortedListEntries(platform::Window& dialog, int list, std::vector<std::string> entries) {
    dialog.ListAddStrings(list, entries);
}

bool SelectEntryOfRecord(platform::Window& dialog, int list, int number) {
    for (int i = 0, count = dialog.ListGetCount(list); i < count; ++i)
        if (parseRecordTag(dialog.ListGetText(list, i)) == number) {
            dialog.ListSetCurSel(list, i);
            return true;
        }
    return false;
}

std::optional<int> SelectedRecordNumber(const platform::Window& dialog, int list) {
    int index = dialog.ListGetCurSel(list);
    if (index < 0) return std::nullopt;
    return parseRecordTag(dialog.ListGetText(list, index));
}

namespace {

int runAddressSearch(platform::Window& dialog, int16_t kind) {
    // SavedPrintKind is a single shared slot, so whatever runs before the kind is put back must
    // leave it as it is.
    SavedPrintKind = CurrentPrintKind;
    CurrentPrintKind = kind;
    int result = OpenDialogBox("ADRWAHL", &dialog);
    CurrentPrintKind = SavedPrintKind;
    return result;
}

} // namespace

int SearchAddressByText(platform::Window& dialog) {
    if (OpenDialogBox("STRSUCH", &dialog) == 0) return 0;
    return runAddressSearch(dialog, PrintKind::AddressTextSearch);
}

int SearchAddressByLetter(platform::Window& dialog, char letter) {
    SearchText = std::string(1, letter);
    return runAddressSearch(dialog, PrintKind::AddressLetterSearch);
}

bool ConfirmationsOn() { return DisplayOption(settings::ShowConfirmations); }

bool TellWhenAddressFileCannotBeRead(platform::Window* owner) {
    // A missing or damaged file gives false and no message.
    if (addressFileState(AddressFileName) != AddressFileState::Unreadable) return false;
    ShowNoticeBox(owner, AddressFileUnreadableText(AddressFileName));
    return true;
}
