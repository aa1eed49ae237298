#include "Digest.h"

#include "Xxh3Kernels.h"

// Header-only use of Debian's libxxhash-dev: nothing to link, and the same
// header builds for Windows with mingw.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace paradox {

std::uint64_t blockDigest(std::span<const std::uint8_t> bytes)
{
    // Every block of every read goes through here: the widest build of
    // XXH3 the processor runs, chosen once.
    static const xxh3::Kernel kernel = xxh3::widest();
    return kernel(bytes.data(), bytes.size());
}

void Digest::add(std::span<const std::uint8_t> bytes)
{
    // The length goes in first, so that runs split differently differ.
    add(static_cast<std::uint64_t>(bytes.size()));
    m_state = XXH3_64bits_withSeed(bytes.data(), bytes.size(), m_state);
}

void Digest::add(std::uint64_t value)
{
    m_state = XXH3_64bits_withSeed(&value, sizeof value, m_state);
}

} // namespace paradox
