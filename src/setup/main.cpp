// The setup program: "t" as the first parameter allows the source drive as the installation drive;
// "--titel" prints the configured title and ends (so a configured copy can be checked without a
// display).
#include "InstallationRun.h"
#include "SetupConfig.h"
#include "SetupWindow.h"
#include "platform/Ansi.h"
#include "platform/App.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    setup::SameDriveAllowed = argc > 1 && std::strcmp(argv[1], "t") == 0;
    setup::loadSetupConfig();
    if (argc > 1 && std::strcmp(argv[1], "--titel") == 0) {
        std::printf("%s\n", platform::ansiToUtf8(setup::SetupTitle).c_str());
        return 0;
    }
    platform::InitApplication(argc, argv);
    return setup::runSetupProgram();
}
