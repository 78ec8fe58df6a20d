// The address book as vCard 4.0 or CSV.
#pragma once
#include <string>

#include "Export.h"

namespace lorimak_export {

enum class AddressFormat { VCard, Csv };

// Every record of the address file A0000000.000 of `directory`, in file order.
Result exportAddresses(const std::string& directory, AddressFormat format);

} // namespace lorimak_export
