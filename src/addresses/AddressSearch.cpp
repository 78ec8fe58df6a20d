#include "AddressSearch.h"

intptr_t ADRWAHLMSGPROC(platform::Window&, const platform::Message&) { return 0; }
