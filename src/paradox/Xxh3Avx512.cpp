// Compiled with -mavx512f: XXH3 with its AVX-512 loop. Includes nothing else.
#include "Xxh3Kernels.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

uint64_t paradox::xxh3::avx512(const void* data, size_t length)
{
    return XXH3_64bits(data, length);
}
