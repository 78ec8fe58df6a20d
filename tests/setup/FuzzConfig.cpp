// Fuzz target: the configuration record from arbitrary program file bytes and arbitrary field
// values, through loadSetupConfig and parseProgramList.
#include "FuzzPromise.h"
#include "setup/SetupConfig.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

using fuzzpromise::check;

// Loads one record into the global settings and checks the limits that the rest of setup relies
// on. The program list is parsed second because it is built from the loaded text.
void loadAndCheck(const setup::SetupRecord& record) {
    setup::loadSetupConfig(record);
    setup::parseProgramList();
    check(setup::DiskCount >= 1, "disk count at least 1");
    check(setup::SetupTitle.size() <= 50 && setup::GroupName.size() <= 50, "capacities");
    check(setup::GroupFileName.size() <= 8, "group file name of at most 8 characters");
    for (char c : setup::GroupFileName)
        check((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'), "group file name");
    // The list holds at least one entry for any input, even an empty program text.
    check(!setup::ProgramList.empty() && setup::ProgramList.size() <= 151, "program list size");
    for (const auto& entry : setup::ProgramList) check(entry.File.size() <= 255 && entry.Title.size() <= 255, "entry");
    check(setup::FollowUpProgram.size() <= 50 && setup::FollowUpParameters.size() <= 50, "follow-up capacities");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> image(data, size);
    auto located = setup::locateSetupFields(image);
    // Arbitrary bytes seldom contain all the fields, so this path often ends here; the second one
    // below reaches the parser for each input.
    if (located.locations) loadAndCheck(setup::readSetupRecord(image, *located.locations));

    // The same bytes as the values of the fields, one after the other, padded with blanks.
    setup::SetupRecord record;
    std::size_t at = 0;
    for (std::size_t i = 0; i < setup::SetupFields.size(); ++i) {
        const auto& field = setup::SetupFields[i];
        std::string value;
        // The position runs on across the fields, so each takes up where the last one stopped.
        // Once the input is used up, the remaining fields consist of blanks.
        for (std::size_t k = 0; k < field.capacity && at < size; ++k, ++at) value += static_cast<char>(data[at]);
        value.resize(field.capacity, ' ');
        // Each value follows a three-byte mark and the field's key.
        record[i] = "\xE1\xE2\xE3" + std::string(1, field.key) + value;
    }
    loadAndCheck(record);
    return 0;
}
