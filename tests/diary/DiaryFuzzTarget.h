// The fuzzing entry over the month-file readers, shared by the libFuzzer target and the test that
// replays its corpus.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes `data` (after its first byte) as a diary and a points month file into the current directory
// and runs every reader over them, checking what they promise. The first byte picks the day, the month
// file name and whether a rewrite runs too. A broken promise goes to the handler below.
int fuzzMonthFileReaders(const uint8_t* data, size_t size);

// What happens when a promise is broken: by default the message is printed and the process aborts
// (the fuzzer keeps the input). A handler that returns lets the check go on; one that throws ends the
// input. Null restores the default.
using BrokenPromiseHandler = void (*)(const char* what);
void setBrokenPromiseHandler(BrokenPromiseHandler handler);
