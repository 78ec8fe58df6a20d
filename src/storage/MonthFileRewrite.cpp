#include "storage/MonthFileRewrite.h"

#include <unistd.h>

#include "platform/SafeRewrite.h"

uint8_t RecordBuffer[RecordBufferSize];

namespace {

void (*rewriteProbe)() = nullptr;

void probe() {
    if (rewriteProbe) rewriteProbe();
}

} // namespace

MonthFileHandle openMonthFileForReading(const std::string& name, bool* missing) {
    MonthFileHandle file(platform::openRegularFileForReading(name, missing));
    // A month file is read from start to end in small units; one buffer for a whole month of text
    // saves most of the system calls.
    if (file) std::setvbuf(file.get(), nullptr, _IOFBF, 64 * 1024);
    return file;
}

void setMonthFileRewriteProbe(void (*newProbe)()) { rewriteProbe = newProbe; }

// A month file that is a link keeps its link: the new content replaces the link's target.
MonthFileRewrite::MonthFileRewrite(const std::string& monthFileName)
    : monthFileName_(platform::dataFileRewriteTarget(monthFileName)) {}

MonthFileRewrite::~MonthFileRewrite() {
    if (file_) {
        std::fclose(file_);
        std::remove(temporaryName_.c_str());
    }
}

bool MonthFileRewrite::open() {
    auto temporary = platform::createTemporaryBeside(monthFileName_);
    if (temporary) {
        temporaryName_ = temporary->path;
        if (platform::adoptTargetAttributes(temporary->descriptor, monthFileName_)) {
            file_ = platform::openTemporaryForWriting(*temporary);
        } else {
            ::close(temporary->descriptor);
        }
        if (!file_) std::remove(temporaryName_.c_str());
    }
    probe();
    return file_ != nullptr;
}
bool MonthFileRewrite::write(const void* bytes, size_t count) {
    if (!file_ || failed_) return false;
    if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) failed_ = true;
    probe();
    return !failed_;
}

bool MonthFileRewrite::commit() {
    if (!file_) return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) {
        std::remove(temporaryName_.c_str());
        return false;
    }
    probe();
    const bool committed = platform::commitReplacement(temporaryName_, monthFileName_);
    probe();
    return committed;
}
