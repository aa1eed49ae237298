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

std::uint64_t dataBlockDigest(std::span<const std::uint8_t> block, std::uint32_t recordSize)
{
    if (block.size() >= 6 && recordSize > 0) {
        // Bytes 4-5: the offset of the last record, -recordSize when none.
        const auto last = static_cast<std::int16_t>(block[4] | block[5] << 8);
        const std::int64_t used = std::int64_t(last) + recordSize; // bytes of records
        if (used >= 0 && used % recordSize == 0 && 6 + used <= static_cast<std::int64_t>(block.size()))
            return blockDigest(block.first(6 + static_cast<std::size_t>(used)));
    }
    return blockDigest(block);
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
