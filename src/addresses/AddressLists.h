// What the address dialogs share: list entries with their record tags, the letter and text searches
// through "ADRWAHL", and the full years of event dates.
#pragma once
#include <string>
#include <vector>

#include "addresses/AddressFile.h"
#include "platform/Window.h"

// The first event year offered in the year lists; stored years count from 1900, so 0 to 149.
constexpr int FirstEventYear = 1900;
constexpr int EventYearCount = 150;

// The name column (at most 25 characters), a TAB and two blanks, the Plz, a blank and the Ort:
// the entry of the print selection and of the search results, without its tag.
std::string NamePlzOrtText(const AddressRecord& record);

// Selects the entry whose record tag carries `number`; false (selection unchanged) when none does.
bool SelectEntryOfRecord(platform::Window& dialog, int list, int number);

// The record number of the selected entry of a list; nothing when none is selected or its tag is bad.
std::optional<int> SelectedRecordNumber(const platform::Window& dialog, int list);

// Runs the text search ("STRSUCH", then "ADRWAHL" with 505); 1 when the user chose an address, which
// is then CurrentAddress. CurrentPrintKind is kept in SavedPrintKind and put back.
int SearchAddressByText(platform::Window& dialog);
// The same for the letter of an "A" to "Z" button ("ADRWAHL" with 511).
int SearchAddressByLetter(platform::Window& dialog, char letter);

// Whether confirmations of completed changes are to be shown.
bool ConfirmationsOn();

// When the address file is there but cannot be read, tells the user so, naming the file, and gives
// true: such a file is no empty address book.
bool TellWhenAddressFileCannotBeRead(platform::Window* owner);
