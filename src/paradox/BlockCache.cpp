/*
 * Keeps copies of table blocks in slots and hands out pointers to them, reusing the least recently
 * used slot when full. m_placeOf maps a chain place to its slot plus one, and a clock raised by
 * each hit and each store gives the order of use. reset must come first: until it sets a block
 * size the capacity is zero and put stores nothing.
 */
#include "BlockCache.h"

#include <algorithm>
#include <cstring>

namespace paradox {

namespace {

// Enough for the rows a wall shows and a screenful either side, at any block
// size, and small beside the table: 1 MiB, or 16 blocks when they are large.
constexpr std::size_t kCacheBytes = 1024 * 1024;
constexpr std::size_t kMinBlocks = 16;

} // namespace

std::size_t BlockCache::capacityFor(std::uint32_t blockSize)
{
    // Zero is caught before the division. Blocks of 4096 bytes give 256; at 128 KiB the quotient 8
    // is raised to 16.
    return blockSize == 0 ? 0 : std::max(kMinBlocks, kCacheBytes / blockSize);
}

std::size_t BlockCache::room() const
{
    const auto used = static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& x) { return x.used; }));
    return m_capacity - used;
}

void BlockCache::reset(std::uint32_t blockSize, std::size_t chainLength)
{
    m_blockSize = blockSize;
    m_capacity = capacityFor(blockSize);
    m_entries.clear();
    // Pointers handed out earlier are dead from here on; the next put allocates for the new block
    // size.
    m_bytes.reset();
    m_firstBlocks = 0;
    m_moreBytes.reset();
    m_placeOf.assign(chainLength, 0);
}

const std::uint8_t* BlockCache::find(std::uint32_t place)
{
    if (place >= m_placeOf.size() || m_placeOf[place] == 0)
        return nullptr;
    const std::size_t e = m_placeOf[place] - 1;
    m_entries[e].lastUse = ++m_clock;
    return bytesOf(e);
}

const std::uint8_t* BlockCache::put(std::uint32_t place, std::uint16_t number, std::uint64_t digest,
                                    const std::uint8_t* bytes)
{
    if (place >= m_placeOf.size() || m_capacity == 0)
        return nullptr;
    if (!m_bytes) {
        // With a capacity of 256 and a chain of 10, this buffer takes slots 0 to 9; slot 10 brings
        // in the second buffer, with room for the other 246.
        m_firstBlocks = std::min(m_capacity, m_placeOf.size());
        m_bytes.reset(new std::uint8_t[m_firstBlocks * m_blockSize]);
    }
    std::size_t e = 0;
    if (m_placeOf[place] != 0) {
        e = m_placeOf[place] - 1;
    } else {
        const auto unused = std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& x) { return !x.used; });
        if (unused != m_entries.end()) {
            e = static_cast<std::size_t>(unused - m_entries.begin());
        } else if (m_entries.size() < m_capacity) {
            e = m_entries.size();
            m_entries.emplace_back();
            if (e == m_firstBlocks)
                m_moreBytes.reset(new std::uint8_t[(m_capacity - m_firstBlocks) * m_blockSize]);
        } else {
            // All slots are in use here, so the entry's place is current and its mapping must be
            // cleared. A pointer handed out for the old block will show the new one's bytes.
            const auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                                 [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
            e = static_cast<std::size_t>(oldest - m_entries.begin());
            m_placeOf[oldest->place] = 0;
        }
    }
    Entry& entry = m_entries[e];
    entry = {place, number, true, digest, ++m_clock};
    std::memcpy(bytesOf(e), bytes, m_blockSize);
    m_placeOf[place] = static_cast<std::uint32_t>(e + 1);
    return bytesOf(e);
}

bool BlockCache::refill(Entry& entry, std::size_t index, std::uint64_t digest, std::span<const Refill> refills)
{
    // Number, digest and size must all match. The entry's slot and last use stay as they were;
    // follow sets its place.
    for (const Refill& r : refills)
        if (r.number == entry.number && r.digest == digest && r.bytes.size() == m_blockSize) {
            std::memcpy(bytesOf(index), r.bytes.data(), m_blockSize);
            entry.digest = digest;
            return true;
        }
    return false;
}

} // namespace paradox
