// The setup program. This start reads the configuration record; the installation window comes later.
#include "SetupConfig.h"
#include "platform/Ansi.h"

#include <cstdio>

int main() {
    setup::loadSetupConfig();
    setup::parseProgramList();
    std::printf("%s\n", platform::ansiToUtf8(setup::SetupTitle).c_str());
    return 0;
}
