#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace paradox {

// The verified bytes of a few blocks of a table's accepted state, found by
// their place in the chain. Bounded: the least recently used block goes when
// a new one comes. Only bytes whose digest is the accepted one are ever put
// here (by an on-demand read that checked it, or by a refresh that read the
// block twice), so whatever it holds is the accepted state.
class BlockCache {
public:
    // What a refresh read of a cached block that changed: its new bytes.
    struct Refill {
        std::uint16_t number;
        std::uint64_t digest;
        std::vector<std::uint8_t> bytes;
    };

    // How many blocks of that size it keeps.
    static std::size_t capacityFor(std::uint32_t blockSize);
    // Forgets everything; blocks of `blockSize` bytes from now on.
    void reset(std::uint32_t blockSize, std::size_t chainLength);
    std::size_t capacity() const { return m_capacity; }
    // Blocks it can take without letting one go.
    std::size_t room() const;

    // The bytes of the block at chain place `place`, or null.
    const std::uint8_t* find(std::uint32_t place);
    // Keeps blockSize bytes for the block at `place`.
    const std::uint8_t* put(std::uint32_t place, std::uint16_t number, std::uint64_t digest, const std::uint8_t* bytes);

    // The chain changed. `digestAt(number)` is the new digest of a block
    // number and `placeOf(number)` its new place (or -1 when it left the
    // chain). A block whose digest stayed follows its number to its new
    // place; one that changed takes its bytes from `refills` when they are
    // there, else it goes.
    template <typename PlaceOf, typename DigestAt>
    void follow(std::size_t chainLength, PlaceOf placeOf, DigestAt digestAt, std::span<const Refill> refills)
    {
        m_placeOf.assign(chainLength, 0);
        for (std::size_t e = 0; e < m_entries.size(); ++e) {
            Entry& entry = m_entries[e];
            if (!entry.used)
                continue;
            const long place = placeOf(entry.number);
            entry.used = false;
            if (place < 0)
                continue;
            const std::uint64_t digest = digestAt(entry.number);
            if (digest != entry.digest && !refill(entry, e, digest, refills))
                continue;
            entry.used = true;
            entry.place = static_cast<std::uint32_t>(place);
            m_placeOf[entry.place] = static_cast<std::uint32_t>(e + 1);
        }
    }
    // Puts in the refills whose blocks it does not hold, as long as there is
    // room; nothing held goes for them.
    template <typename PlaceOf>
    void fill(PlaceOf placeOf, std::span<const Refill> refills)
    {
        for (const Refill& r : refills) {
            const long place = placeOf(r.number);
            if (place >= 0 && !holds(static_cast<std::uint32_t>(place)) && room() > 0
                && r.bytes.size() == m_blockSize)
                put(static_cast<std::uint32_t>(place), r.number, r.digest, r.bytes.data());
        }
    }
    // Whether the block at chain place `place` is cached; the LRU order stays.
    bool holds(std::uint32_t place) const { return place < m_placeOf.size() && m_placeOf[place] != 0; }

private:
    struct Entry {
        std::uint32_t place = 0;
        std::uint16_t number = 0;
        bool used = false;
        std::uint64_t digest = 0;
        std::uint64_t lastUse = 0;
    };
    bool refill(Entry& entry, std::size_t index, std::uint64_t digest, std::span<const Refill> refills);
    std::uint8_t* bytesOf(std::size_t index)
    {
        return index < m_firstBlocks ? m_bytes.get() + index * m_blockSize
                                     : m_moreBytes.get() + (index - m_firstBlocks) * m_blockSize;
    }

    std::uint32_t m_blockSize = 0;
    std::size_t m_capacity = 0;
    std::vector<Entry> m_entries;
    // The entries' blocks, in entry order: room from the first put for as many
    // blocks as the chain then had (at most the capacity), and room for the
    // rest of the capacity only once a grown chain needs it, so that bytes
    // handed out never move and a table of a few blocks allocates a few
    // blocks; left uninitialised, so that only the blocks cached take memory.
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_firstBlocks = 0;             // blocks m_bytes has room for
    std::unique_ptr<std::uint8_t[]> m_moreBytes; // entries from m_firstBlocks on
    std::vector<std::uint32_t> m_placeOf;   // chain place -> entry + 1; 0: not cached
    std::uint64_t m_clock = 0;
};

} // namespace paradox
