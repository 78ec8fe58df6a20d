// The special days "PERSDAT": the dated events of the address book on the current day, in its month
// or all of them.
#pragma once
#include <cstdint>
#include <string>

#include "addresses/AddressFile.h"
#include "platform/Window.h"

enum class SpecialDaysMode { Today, All, Month };

// The list entry of event row `row` of a record: its date with the full year, the years since
// then, the Name, the event text and the record tag.
std::string SpecialDayEntry(const AddressRecord& record, int number, int row, int currentYear);

// The count panel's text for a number of found events.
std::string SpecialDaysCountText(int count);

// The title of the current mode and day: "Alle Persönlichen Daten am 16.12.26" (ANSI).
std::string SpecialDaysTitle();

// Opened while CurrentPrintKind is 512; ends with 0. CurrentDay stays as the dialog leaves it.
intptr_t PERSDATMSGPROC(platform::Window& dialog, const platform::Message& message);
