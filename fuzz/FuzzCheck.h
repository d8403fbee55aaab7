#pragma once

#include <cstdio>
#include <cstdlib>

// A property that must hold for every input: a failure aborts, so libFuzzer keeps the input as a
// crash and prints what was broken.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
