#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace paradox {

// A 64-bit digest of a run of bytes, to tell whether two reads of a file got
// the same bytes without keeping both. Not cryptographic: it only has to
// differ when a writer changed something between two reads.
class Digest {
public:
    void add(std::span<const std::uint8_t> bytes)
    {
        mix(bytes.size());
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            mix(word);
        }
        if (i < bytes.size()) {
            std::uint64_t tail = 0;
            std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
            mix(tail);
        }
    }
    void add(std::uint64_t value) { mix(value); }
    std::uint64_t value() const { return m_state; }

private:
    void mix(std::uint64_t word)
    {
        m_state ^= word * 0x9E3779B97F4A7C15ull;
        m_state = (m_state << 27 | m_state >> 37) * 0xC2B2AE3D27D4EB4Full;
    }

    std::uint64_t m_state = 0x243F6A8885A308D3ull;
};

} // namespace paradox
