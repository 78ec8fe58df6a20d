// The address book as vCard 4.0 or CSV.
#pragma once
#include <string>

#include "Export.h"

namespace lorimak_export {

enum class AddressFormat { VCard, Csv };

// Every record of the address file A0000000.000 of `directory`, in file order.
Result exportAddresses(const std::string& directory, AddressFormat format);

// The path of the address file of `directory` for an export, or empty when there is none; either
// problem (no file, a cut-off last record) is named in `result`.
std::string addressFileToExport(const std::string& directory, Result& result);

} // namespace lorimak_export
