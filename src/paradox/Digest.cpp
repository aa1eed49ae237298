#include "Digest.h"

// Header-only use of Debian's libxxhash-dev: nothing to link, and the same
// header builds for Windows with mingw.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace paradox {

std::uint64_t blockDigest(std::span<const std::uint8_t> bytes)
{
    return XXH3_64bits(bytes.data(), bytes.size());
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
