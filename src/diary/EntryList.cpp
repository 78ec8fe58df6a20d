#include "EntryList.h"

intptr_t TBLISTEMSGPROC(platform::Window&, const platform::Message&) { return 0; }
