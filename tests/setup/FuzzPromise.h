// What the setup fuzz targets do when one of their checks fails. By default the message is printed and
// the process aborts, so that the fuzzer keeps the input; the corpus replay installs a handler that
// throws, so that the input fails its test and the inputs after it are still replayed.
#pragma once
#include <cstdio>
#include <cstdlib>

namespace fuzzpromise {

using Handler = void (*)(const char* what);

inline void abortOnBrokenPromise(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline Handler brokenPromise = abortOnBrokenPromise;

inline void check(bool condition, const char* what) {
    if (!condition) brokenPromise(what);
}

} // namespace fuzzpromise
