// The special days of the address book as an iCalendar file: one yearly all-day event per dated
// event row, so every calendar program shows the birthdays and other days of the address book.
#pragma once
#include <string>

#include "Export.h"

namespace lorimak_export {

// Every dated event of the address file A0000000.000 of `directory`, in file order. An event whose
// date is damaged is left out and named in the problems.
Result exportAddressCalendar(const std::string& directory);

} // namespace lorimak_export
