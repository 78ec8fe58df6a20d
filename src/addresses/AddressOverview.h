// The address overview "ADRUEB": all addresses in a table of three columns, sorted by one of them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "addresses/AddressFile.h"
#include "platform/Window.h"

enum class AddressSortOrder { Name, PlzOrt, Strasse };

// The table entry of a record in a sort order: the three columns, each followed by a TAB and two
// blanks, then the record tag.
std::string OverviewEntry(const AddressRecord& record, int number, AddressSortOrder order);

// The three column captions of the table in its current sort order, left to right (ANSI).
std::array<std::string, 3> OverviewColumnCaptions();

// Opened while CurrentPrintKind is 502; ends with 1, or with 0 when there is no address to show, or with
// 2 when the address file is there but cannot be read (the user has been told).
intptr_t ADRUEBMSGPROC(platform::Window& dialog, const platform::Message& message);
