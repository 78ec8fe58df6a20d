#include "PrintJob.h"

#include "core/ProgramState.h"

// Printing arrives with the print driver; until then a print job is recorded and prints nothing.
int RunPrintJob(platform::Window*) {
    PrintJobLog().push_back(CurrentPrintKind);
    return 0;
}

std::vector<int16_t>& PrintJobLog() {
    static std::vector<int16_t> log;
    return log;
}
