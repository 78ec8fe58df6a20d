#include "TextFileDialogs.h"

std::string SearchText;
std::string ImportPath;

intptr_t DATWAHLMSGPROC(platform::Window&, const platform::Message&) { return 0; }
intptr_t STRSUCHMSGPROC(platform::Window&, const platform::Message&) { return 0; }
