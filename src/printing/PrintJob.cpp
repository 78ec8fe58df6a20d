#include "PrintJob.h"

#include "core/ProgramState.h"

namespace {

std::vector<int16_t>& printJobLog() {
    static std::vector<int16_t> log;
    return log;
}

} // namespace

// Printing arrives with the print driver; until then a print job is recorded and prints nothing.
int RunPrintJob(platform::Window*) {
    printJobLog().push_back(CurrentPrintKind);
    return 0;
}

const std::vector<int16_t>& PrintJobLog() { return printJobLog(); }

void ResetPrintJobLog() { printJobLog().clear(); }
