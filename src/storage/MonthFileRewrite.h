// The one way month files are changed: the complete new content is written into a temporary file of
// its own beside the month file, flushed, and renamed over the month file. A crash at any moment leaves
// the old or the new content; a successful change leaves no temporary file behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

inline constexpr int RecordBufferSize = 200;
// The unit buffer of every month-file read and rewrite (diary and points).
extern uint8_t RecordBuffer[RecordBufferSize];

struct MonthFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using MonthFileHandle = std::unique_ptr<std::FILE, MonthFileCloser>;

// Opens a month file for reading in byte mode, only when it is a regular file; null when that fails. `missing`, when
// given, is set to whether the failure was that the file does not exist (as opposed to a file that cannot be read).
MonthFileHandle openMonthFileForReading(const std::string& name, bool* missing = nullptr);

// Reads exactly `size` bytes; false at the end of the file, on a short final unit or a read error.
inline bool readMonthFileUnit(std::FILE* file, void* unit, size_t size) {
    return std::fread(unit, 1, size, file) == size;
}

class MonthFileRewrite {
public:
    explicit MonthFileRewrite(const std::string& monthFileName);
    ~MonthFileRewrite();
    MonthFileRewrite(const MonthFileRewrite&) = delete;
    MonthFileRewrite& operator=(const MonthFileRewrite&) = delete;

    // Creates the temporary file. False when it cannot be created.
    bool open();
    // Adds bytes to the new content. False once any write has failed.
    bool write(const void* bytes, size_t count);
    // Flushes the new content and puts it in place of the month file. False (and the month file
    // untouched, the temporary file removed) when anything went wrong on the way.
    bool commit();

private:
    std::string monthFileName_;
    std::string temporaryName_; // empty until open() has created it
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// For the crash test only: a function called at every step of a rewrite (after the temporary file is
// created, after each write into it, before and after it is put in place). Null by default.
void setMonthFileRewriteProbe(void (*probe)());
