#pragma once

// XXH3-64 of a run of bytes, built more than once: for the baseline every
// x86-64 (and any other) processor runs, and on x86-64 for AVX2 and AVX-512
// as well. All give the same digest; the wide ones only run faster. Digest.cpp
// picks the widest the processor and the system support.
//
// The wide builds live in files of their own, compiled with -mavx2 and
// -mavx512f, that include nothing but xxhash.h (all of it static inline), so
// no function built for a wide processor can be shared with the rest of the
// program.

#include <stddef.h>
#include <stdint.h>

namespace paradox::xxh3 {

using Kernel = uint64_t (*)(const void* data, size_t length);

uint64_t baseline(const void* data, size_t length);

#if defined(JOBBOARD_XXH3_WIDE)
uint64_t avx2(const void* data, size_t length);
uint64_t avx512(const void* data, size_t length);
#endif

// The kernels this processor can run, widest last (for tests).
struct Available {
    Kernel kernels[3];
    int count;
};
Available available();

// The widest of them.
Kernel widest();

} // namespace paradox::xxh3
