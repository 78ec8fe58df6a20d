#include "storage/MonthFileRewrite.h"

#include <cerrno>

#include "platform/SafeRewrite.h"

uint8_t RecordBuffer[RecordBufferSize];

namespace {

void (*rewriteProbe)() = nullptr;

void probe() {
    if (rewriteProbe) rewriteProbe();
}

} // namespace

MonthFileHandle openMonthFileForReading(const std::string& name, bool* missing) {
    errno = 0;
    MonthFileHandle file(std::fopen(name.c_str(), "rb"));
    if (missing) *missing = !file && errno == ENOENT;
    // A month file is read from start to end in small units; one buffer for a whole month of text
    // saves most of the system calls.
    if (file) std::setvbuf(file.get(), nullptr, _IOFBF, 64 * 1024);
    return file;
}

void setMonthFileRewriteProbe(void (*newProbe)()) { rewriteProbe = newProbe; }

std::string temporaryMonthFileName(const std::string& monthFileName) {
    const auto dot = monthFileName.rfind('.');
    const auto slash = monthFileName.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return monthFileName + ".SI";
    return monthFileName.substr(0, dot + 1) + "SI";
}

MonthFileRewrite::MonthFileRewrite(const std::string& monthFileName)
    : monthFileName_(monthFileName), temporaryName_(temporaryMonthFileName(monthFileName)) {}

MonthFileRewrite::~MonthFileRewrite() {
    if (file_) {
        std::fclose(file_);
        std::remove(temporaryName_.c_str());
    }
}

bool MonthFileRewrite::open() {
    file_ = std::fopen(temporaryName_.c_str(), "wb");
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
