#include "DiaryEditor.h"

intptr_t TBTEXTMSGPROC(platform::Window&, const platform::Message&) { return 0; }
