#include "Xxh3Kernels.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace paradox::xxh3 {

uint64_t baseline(const void* data, size_t length)
{
    return XXH3_64bits(data, length);
}

Available available()
{
    Available found{{&baseline, nullptr, nullptr}, 1};
#if defined(JOBBOARD_XXH3_WIDE)
    // The compiler's run-time library asks the processor, and the system
    // whether it saves the wide registers, once at start-up.
    if (__builtin_cpu_supports("avx2"))
        found.kernels[found.count++] = &avx2;
    if (__builtin_cpu_supports("avx512f"))
        found.kernels[found.count++] = &avx512;
#endif
    return found;
}

Kernel widest()
{
    const Available found = available();
    return found.kernels[found.count - 1];
}

} // namespace paradox::xxh3
